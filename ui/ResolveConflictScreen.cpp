/*
 * Shows what the local game and the cloud save hold and hands the player's choice to the services.
 * Setup writes all the labels and can run again on an open screen when newer data comes. Each of
 * the three answers passes through Answer, so only the first one counts, and ends in
 * InternalDestroy, which releases the screen lock and destroys the object.
 */
#include "ui/ResolveConflictScreen.h"

#include "avatars/AvatarSettings.h"
#include "core/Pool.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/UIGraphics.h"
#include "services/I18NSupport.h"
#include "services/PersistentStorageGameServices.h"
#include "services/Services.h"
#include "ui/UIWidgetMaker.h"

using MarrowgateUtils::SaveMetadata;
using MarrowgateUtils::Services;

namespace {

// Falls back to the key itself when there is no localisation service.
std::string Localised(const std::string& key) {
    MarrowgateUtils::II18NSupport* i18n = Services::GetInstance().GetI18NSupport();
    return i18n != nullptr ? i18n->GetString(key) : key;
}

// A count of the metadata, 0 when it is missing, negative or not a whole number: the cloud's
// side comes from another device and is shown only as what it can mean.
int64_t Count(const SaveMetadata& side, const char* key) {
    auto it = side.find(key);
    if (it == side.end()) return 0;
    int64_t v = 0;
    // The number may be stored in either width, so both are tried; a value of another type matches
    // neither and leaves 0.
    if (const auto* i = std::get_if<int32_t>(&it->second)) v = *i;
    if (const auto* l = std::get_if<int64_t>(&it->second)) v = *l;
    return v < 0 ? 0 : v;
}

// Pads but never cuts: 7 becomes "07" and 125 stays "125". It expects a value of zero or more,
// since a minus sign would end up behind the added zero.
std::string TwoDigits(int64_t v) { return (v < 10 ? "0" : "") + std::to_string(v); }

void SetText(const engine::Ref<engine::Text>& label, const std::string& text) {
    if (label != nullptr) label->SetText(text);
}

} // namespace

void ResolveConflictScreen::Setup(const SaveMetadata& local, const SaveMetadata& remote) {
    for (const auto& [label, key] : captions) SetText(label, Localised(key));
    auto fill = [](const SaveMetadata& side, const engine::Ref<engine::Text>& playtime,
                   const engine::Ref<engine::Text>& gems, const engine::Ref<engine::Text>& coins,
                   const engine::Ref<engine::Text>& characters) {
        SetText(playtime, GenTimeSpanFromMillisec(Count(side, PLAYTIME)));
        SetText(gems, std::to_string(Count(side, GEMS)));
        SetText(coins, std::to_string(Count(side, COINS)));
        SetText(characters, GetUnlockedCharsText(std::to_string(Count(side, AVATARS))));
    };
    fill(local, localPlaytime, localGems, localCoins, localUnlockedCharacters);
    fill(remote, remotePlaytime, remoteGems, remoteCoins, remoteUnlockedCharacters);
}

std::string ResolveConflictScreen::GenTimeSpanFromMillisec(int64_t millisec) {
    return FormatTimeSpan(Localised(TIME_PLAYED), millisec);
}

std::string ResolveConflictScreen::FormatTimeSpan(std::string_view format, int64_t millisec) {
    // Negative times count as zero and part seconds are dropped. For example, 93784000 ms is 93784
    // s, which gives "26", "03" and "04": a day and two hours read as 26 hours.
    const int64_t secs = millisec < 0 ? 0 : millisec / 1000;
    // Whole hours, days included: a long game must not read as a short one.
    return engine::Format(format, TwoDigits(secs / 3600), TwoDigits(secs / 60 % 60),
                          TwoDigits(secs % 60));
}

std::string ResolveConflictScreen::GetUnlockedCharsText(const std::string& unlockedChars) {
    return engine::Format(Localised(CHARACTERS_FORMAT_KEY), unlockedChars,
                          static_cast<int64_t>(AvatarSettings::Count()));
}

bool ResolveConflictScreen::Answer() {
    if (answered_) return false;
    // Set before the service is called and not cleared again, so later clicks do nothing while the
    // object waits to be destroyed. The conflict handler reads it too: should the service report a
    // new conflict during the call, the handler makes a new screen instead of refilling this one.
    answered_ = true;
    return true;
}

void ResolveConflictScreen::ResolveCloud() {
    if (!Answer()) return;
    Services::GetInstance().CloudConflictResolveRemote();
    InternalDestroy();
}

void ResolveConflictScreen::ResolveLocal() {
    if (!Answer()) return;
    Services::GetInstance().CloudConflictResolveLocal();
    InternalDestroy();
}

void ResolveConflictScreen::ResolveLocalDisableRemote() {
    if (!Answer()) return;
    Services::GetInstance().CloudConflictResolveDisable();
    InternalDestroy();
}

void ResolveConflictScreen::InternalDestroy() {
    // Gives back the lock the widget factory took. Answer lets this run once per screen, so the
    // lock is not released twice.
    if (UIWidgetMaker* maker = UIWidgetMaker::Instance()) maker->LockScreen(false);
    Pool::Destroy(gameObject());
}
