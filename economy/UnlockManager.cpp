/*
 * Decides which avatar the player wins next and carries the win through until that avatar is
 * unlocked. A tower height event fills a single pending slot, with an owed avatar or with a new
 * draw once the gem is reached; the slot is then consumed, cancelled or cleared by the unlock
 * itself. The gem's record holds the unlock count and the owed id, so an avatar that was counted
 * but not yet given is remembered. Initialize must run before the draws, as it loads the settings
 * and finds the gem they depend on.
 */
#include "economy/UnlockManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "avatars/AvatarCloudFactory.h"
#include "avatars/AvatarSettings.h"
#include "avatars/UnlockAvatarCloud.h"
#include "core/BuildState.h"
#include "core/GameEventDispatcher.h"
#include "core/GameManager.h"
#include "core/GamePlayStats.h"
#include "core/Tower.h"
#include "core/Utils.h"
#include "economy/UnlockGem.h"
#include "engine/Random.h"
#include "engine/Template.h"
#include "engine/Trace.h"
#include "monetisation/IStore.h"
#include "monetisation/Saturate.h"
#include "services/Log.h"
#include "services/RemoteGameDesign.h"
#include "services/Services.h"

using MarrowgateUtils::Log;
using MarrowgateUtils::Services;
using Rarity = Avatar::AvatarRarity;

namespace {

constexpr int RARITIES = static_cast<int>(Rarity::Length);

// Limits to 0..1; a ratio that is not a number (an empty median) counts as 0.
float Clamp01(float value) { return std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f); }

// Guards the arrays indexed by rarity: Length and negative numbers fail.
bool IsRarity(Rarity rarity) {
    return static_cast<int>(rarity) >= 0 && static_cast<int>(rarity) < RARITIES;
}

// A passing id can index the availability flags, which have Lenght entries.
bool NamesAvatar(Avatar::AvatarId id) {
    return static_cast<int32_t>(id) >= 0 && id < Avatar::AvatarId::Lenght;
}

// The copies rule of one rarity.
struct CopiesRule {
    int32_t maxCount;
    // Both bounds are ratios of tower height to median score, not heights.
    float minHeght;
    float maxHeght;
};

CopiesRule RuleFor(Rarity rarity) {
    switch (rarity) {
    case Rarity::Basic:
        return {UnlockManager::basicMaxCount, UnlockManager::basicMinHeght,
                UnlockManager::basicMaxHeght};
    case Rarity::Common:
        return {UnlockManager::commonMaxCount, UnlockManager::commonMinHeght,
                UnlockManager::commonMaxHeght};
    case Rarity::Rare:
        return {UnlockManager::rareMaxCount, UnlockManager::rareMinHeght,
                UnlockManager::rareMaxHeght};
    case Rarity::Epic:
        return {UnlockManager::epicMaxCount, UnlockManager::epicMinHeght,
                UnlockManager::epicMaxHeght};
    case Rarity::Legendary:
        return {UnlockManager::legendaryMaxCount, UnlockManager::legendaryMinHeght,
                UnlockManager::legendaryMaxHeght};
    default:
        // One copy at any height: with a maximum of 1 the ramp adds nothing, whatever the bounds.
        return {1, 0, 0};
    }
}

} // namespace

bool UnlockManager::RegisterParams() {
    MarrowgateUtils::RemoteGameDesign::ProcessStaticParams<UnlockManager>();
    return true;
}

void UnlockManager::Awake() {
    Singleton::Awake();
    // A duplicate subscribes to nothing, and OnDestroy skips the matching removals for it.
    if (IsDuplicate()) return;
    // The function static makes the registration run once, however many managers come and go.
    static const bool registered = RegisterParams();
    (void)registered;
    // Before the game states subscribe, so that their handlers of the same event already see a
    // new pending unlock.
    GameEventDispatcher::OnTowerHeightChanged.Add(this, &UnlockManager::HandleTowerHeightChanged);
    GameEventDispatcher::OnAvatarsBought.Add(this, &UnlockManager::HandleAvatarsBought);
}

void UnlockManager::OnDestroy() {
    if (!IsDuplicate()) {
        GameEventDispatcher::OnTowerHeightChanged.Remove(this,
                                                         &UnlockManager::HandleTowerHeightChanged);
        GameEventDispatcher::OnAvatarsBought.Remove(this, &UnlockManager::HandleAvatarsBought);
        // The hub may be gone first at shutdown; never make a new one here.
        if (Services::FullInitReady()) Services::GetInstance().UnregisterReset(RESET_NAME);
    }
    Singleton::OnDestroy();
}

void UnlockManager::FindAvatarSettings() { allAvatarSettings = AvatarSettings::All(); }

void UnlockManager::Initialize() {
    // The settings come first: without them a fixed unlock finds no avatar, and a new gem's rarity
    // would be drawn by weight instead.
    FindAvatarSettings();
    UnlockGem* gem = GetUnlockGem();
    if (gem == nullptr) {
        Log::e("Unlock manager: no unlock gem below it; there are no unlocks in this scene");
    } else if (!gem->Load()) {
        gem->SetupNew(CalculateNextAvatarRarity());
    }
    UpdateAvailableAvatars();
    // Needs the gem's record for the owed id and the settings to find its template, so it follows
    // both.
    RestoreOwedUnlock();
    // Outside the game scene no avatar is registered: the saved entry is left as it is.
    if (MarrowgateUtils::IStore* store = Services::GetInstance().GetStore()) {
        store->RegisterAdditionalMetadata(AVATARS_METADATA, [](const std::string&) {
            if (AvatarSettings::GetAvatarsSettingsDic().empty())
                return MarrowgateUtils::BoxedValue{};
            return MarrowgateUtils::BoxedValue{GetUnlockedAvatarsCount()};
        });
    }
    // A reset of the whole game starts the unlocks afresh in the running scene.
    engine::Ref<UnlockManager> self(this);
    Services::GetInstance().RegisterReset(RESET_NAME, [self] {
        if (self != nullptr) self->ResetUnlockMng();
    });
}

// The gem found is kept in unlockGem. UnlockCount, NextUnlock and the height handler read that
// field directly, so until this has run they behave as if there were no gem.
UnlockGem* UnlockManager::GetUnlockGem() {
    if (unlockGem == nullptr) unlockGem = GetComponentInChildren<UnlockGem>(true);
    return unlockGem.get();
}

Tower* UnlockManager::GetTower() {
    if (GameManager* manager = GameManager::Instance(); manager != nullptr) {
        if (manager->tower != nullptr) return manager->tower.get();
    }
    return engine::FindObjectOfType<Tower>(false);
}

int32_t UnlockManager::UnlockCount() const {
    return unlockGem != nullptr ? unlockGem->GetUnlockCount() : 0;
}

// Fills the pending slot if it is empty. An owed avatar goes first and ends the handling, so a gem
// reached by the same event waits for a later one. Otherwise the tower must reach the gem's height
// with its bob included: for a gem at 15.4 a tower of 15 changes nothing, while one of 16 draws an
// avatar.
void UnlockManager::HandleTowerHeightChanged(Tower* tower) {
    // Set ahead of the early returns, so it marks every height event and not just those that
    // release a gem.
    towerHeightChanged = true;
    if (avatarToUnlock != nullptr || tower == nullptr || unlockGem == nullptr) return;
    if (RestoreOwedUnlock()) return;
    if (unlockGem->unlockHeight() > static_cast<float>(tower->Height())) return;
    avatarToUnlock = GetNextUnlockAvatar(unlockGem->avatarRarity());
    if (avatarToUnlock == nullptr) return;
    const AvatarSettings* settings = AvatarSettings::GetSettings(avatarToUnlock);
    engine::Trace::Emit("UnlockGemReleased",
                        {{"avatar", settings != nullptr ? settings->avatarName : ""},
                         {"height", unlockGem->unlockHeight()}});
}

// Puts the owed avatar back into the pending slot and returns true if it did. The pendingIsOwed
// flag says that the count and the next gem are already settled, so ConsumeNextUnlock and
// CancelUnlock leave both alone.
bool UnlockManager::RestoreOwedUnlock() {
    if (avatarToUnlock != nullptr || GetUnlockGem() == nullptr) return false;
    const Avatar::AvatarId owed = unlockGem->OwedAvatar();
    if (owed == Avatar::AvatarId::None) return false;
    const engine::Template* avatar = FindAvatarForAvatarId(owed);
    if (avatar == nullptr) {
        Log::w("Owed unlock {0} names no avatar of this scene; it is dropped",
               static_cast<int32_t>(owed));
        unlockGem->SetOwedAvatar(Avatar::AvatarId::None);
        return false;
    }
    // Its gem is still being broken.
    if (AvatarCloudFactory* factory = AvatarCloudFactory::Instance()) {
        UnlockAvatarCloud* cloud = factory->GetUnlockAvatarCloud();
        if (cloud != nullptr && cloud->locked && cloud->avatarTemplate == avatar) return false;
    }
    avatarToUnlock = avatar;
    pendingIsOwed = true;
    const AvatarSettings* settings = AvatarSettings::GetSettings(avatar);
    engine::Trace::Emit(
        "UnlockGemReleased",
        {{"avatar", settings != nullptr ? settings->avatarName : ""}, {"owed", true}});
    return true;
}

// The argument is the number of unlocks already counted, so 0 asks for the first one.
Avatar::AvatarId UnlockManager::FixedUnlockId(int32_t n) {
    switch (n) {
    case 0:
        return firstUnlock;
    case 1:
        return secondUnlock;
    case 2:
        return thirdUnlock;
    case 3:
        return fourthUnlock;
    default:
        return Avatar::AvatarId::None;
    }
}

const engine::Template* UnlockManager::FixedUnlockAvatar(Avatar::AvatarId id) const {
    // None and Lenght name no avatar on purpose: the unlock is drawn by rarity.
    if (id == Avatar::AvatarId::None || id == Avatar::AvatarId::Lenght) return nullptr;
    const engine::Template* avatar = NamesAvatar(id) ? FindAvatarForAvatarId(id) : nullptr;
    if (avatar == nullptr) {
        Log::w("Fixed unlock {0} names no avatar; the unlock is drawn by rarity",
               static_cast<int32_t>(id));
    }
    return avatar;
}

// The fixed unlock for the current count wins over the rarity passed in; the draw by rarity is the
// fallback, and gives null when no settings have that rarity.
const engine::Template* UnlockManager::GetNextUnlockAvatar(Rarity rarity) const {
    int32_t n = UnlockCount();
    if (n < FIXED_UNLOCKS) {
        if (const engine::Template* fixed = FixedUnlockAvatar(FixedUnlockId(n))) return fixed;
    }
    return CalculateAvatarForRarity(rarity);
}

const engine::Template* UnlockManager::CalculateAvatarForRarity(Rarity rarity) const {
    if (!IsRarity(rarity)) return nullptr;
    std::vector<const engine::Template*> avatars = GetAvatars();
    bool any = std::any_of(allAvatarSettings.begin(), allAvatarSettings.end(),
                           [rarity](const AvatarSettings* s) { return s->rarity == rarity; });
    // The one-hot weights would otherwise fall through to another rarity.
    if (!any) {
        Log::w("No avatar of rarity {0} to unlock", static_cast<int32_t>(rarity));
        return nullptr;
    }
    float w[RARITIES] = {};
    // All the weight goes to one rarity: for the value 3 the weights are 0, 0, 0, 1, 0.
    w[static_cast<int>(rarity)] = 1;
    return Utils::SelectAvatarByRarity(avatars, w[0], w[1], w[2], w[3], w[4]);
}

const engine::Template* UnlockManager::CalculateNextAvatar() const {
    return Utils::SelectAvatarByRarity(GetAvatars(), basicWeight, commonWeight, rareWeight,
                                       epicWeight, legendaryWeight);
}

// Draws a rarity first and an avatar within it second, so a rarity's chance doesn't grow with its
// number of avatars. With six locked avatars of one rarity and one of another, the single one
// comes up half the time and each of the six one time in twelve.
const engine::Template* UnlockManager::CalculateNextAvatarInOrder() const {
    std::vector<AvatarSettings*> candidates;
    for (AvatarSettings* settings : allAvatarSettings)
        if (!IsAvatarUnlocked(*settings)) candidates.push_back(settings);
    // Once everything is unlocked the draw uses the full list again; null is left for a list with
    // no settings at all.
    if (candidates.empty()) candidates = allAvatarSettings;
    if (candidates.empty()) return nullptr;
    std::vector<Rarity> rarities;
    for (const AvatarSettings* settings : candidates)
        if (std::find(rarities.begin(), rarities.end(), settings->rarity) == rarities.end())
            rarities.push_back(settings->rarity);
    Rarity rarity = rarities[engine::Random::Range(0, static_cast<int>(rarities.size()))];
    // The rarity was taken from the candidates, so at least one of them remains to be picked.
    std::erase_if(candidates, [rarity](const AvatarSettings* s) { return s->rarity != rarity; });
    return candidates[engine::Random::Range(0, static_cast<int>(candidates.size()))]
        ->avatarTemplate;
}

// Gives the rarity for the next gem. It looks at the same fixed unlock as GetNextUnlockAvatar, so
// that the gem announces the rarity of the avatar that will come out of it.
Rarity UnlockManager::CalculateNextAvatarRarity() const {
    int32_t n = UnlockCount();
    if (n < FIXED_UNLOCKS) {
        if (const engine::Template* fixed = FixedUnlockAvatar(FixedUnlockId(n))) {
            if (const AvatarSettings* settings = AvatarSettings::GetSettings(fixed))
                return settings->rarity;
        }
        // A fixed unlock without an avatar is drawn by rarity, so its gem is too.
    }
    const float weights[RARITIES] = {basicWeight, commonWeight, rareWeight, epicWeight,
                                     legendaryWeight};
    float sum = 0;
    for (float weight : weights) sum += weight;
    // Walks the weights until the drawn amount is used up. With weights 1, 2, 1, 0, 0 and a random
    // value of 0.5 the amount is 2; it falls to 1, then to -1, so index 1 is chosen. The index is
    // cast to a rarity, so the weights must stay in the order of the enumeration.
    float u = engine::Random::value() * sum;
    for (int i = 0; i < RARITIES; ++i) {
        u -= weights[i];
        if (u <= 0) return static_cast<Rarity>(i);
    }
    // Rounding can leave a tiny remainder after the last weight, and this catches it.
    return Rarity::Basic;
}

// Empties the pending slot and returns what was in it, which may be null. The caller now has to
// see that the avatar is given, through a gem cloud or through UnlockAvatar.
const engine::Template* UnlockManager::ConsumeNextUnlock() {
    UnlockManager* self = Instance();
    if (self == nullptr) return nullptr;
    UnlockGem* gem = self->GetUnlockGem();
    const engine::Template* avatar = self->avatarToUnlock;
    self->avatarToUnlock = nullptr;
    // Counted, and its gem replaced, when it was first handed over.
    if (self->pendingIsOwed) {
        self->pendingIsOwed = false;
        return avatar;
    }
    if (gem == nullptr) return avatar;
    // The count goes up before the next rarity is worked out, because that rarity depends on it:
    // after the first unlock it is 1, and the new gem takes the rarity of the second fixed unlock.
    gem->AddUnlockCount();
    if (avatar != nullptr) {
        gem->SetupNew(self->CalculateNextAvatarRarity());
        // The avatar stays noted as owed until UnlockAvatar clears it, so RestoreOwedUnlock can
        // offer it again.
        if (const AvatarSettings* settings = AvatarSettings::GetSettings(avatar))
            gem->SetOwedAvatar(settings->avatarId);
    }
    return avatar;
}

void UnlockManager::CancelUnlock() {
    if (avatarToUnlock == nullptr) return;
    avatarToUnlock = nullptr;
    // An owed avatar stays owed and comes with the next floor; the gem is already the next one.
    if (pendingIsOwed) {
        pendingIsOwed = false;
        return;
    }
    // This unlock was never consumed, so the count is unchanged and the same gem is pushed back.
    if (GetUnlockGem() != nullptr) unlockGem->PushBackOnGameOver();
}

void UnlockManager::UnlockAvatar(const engine::Template* avatar) {
    AvatarSettings* settings = AvatarSettings::GetSettings(avatar);
    if (settings == nullptr) {
        Log::w("Unlock of an avatar without settings is ignored");
        return;
    }
    // Read before the flag is set; afterwards a first unlock could not be told from a repeated
    // one.
    bool wasUnlocked = settings->unlocked();
    settings->SetUnlocked(true);
    if (UnlockManager* self = Instance()) {
        // Must follow SetUnlocked, since the list and the availability string are built from the
        // unlocked flags.
        self->UpdateAvailableAvatars();
        if (avatar == self->avatarToUnlock) {
            self->avatarToUnlock = nullptr;
            self->pendingIsOwed = false;
        }
        // The debt is cleared for this very avatar; unlocking a different one leaves the owed id
        // in place.
        UnlockGem* gem = self->GetUnlockGem();
        if (gem != nullptr && gem->OwedAvatar() == settings->avatarId)
            gem->SetOwedAvatar(Avatar::AvatarId::None);
    }
    // A kind has no live copy to carry; listeners that need the kind read its settings.
    GameEventDispatcher::AvatarUnlocked(nullptr);
    if (!wasUnlocked) GameEventDispatcher::NewAvatarDiscover(nullptr);
    if (GameManager* manager = GameManager::Instance())
        manager->DecreaseDifficultyLevel(difficultyUnlockDecrement);
    BuildState::avatarJustUnlocked = true;
}

// Scales the copies from 1 up to the rarity's maximum as the tower's partial height grows against
// the median score. With bounds 0.5 and 1.5 and a maximum of 5, a height equal to the median gives
// a ratio of 1, a factor of 0.5 and 3 copies; twice the median is clamped to a factor of 1 and
// gives 5. Fractions are rounded down.
int32_t UnlockManager::CalculateAvatarCountForRating(Rarity rarity) {
    Tower* tower = GetTower();
    GamePlayStats* stats = GamePlayStats::Instance();
    float p = tower != nullptr ? static_cast<float>(tower->PartialHeight()) : 0.0f;
    float m = stats != nullptr ? static_cast<float>(stats->GetScoreMedian()) : 0.0f;
    CopiesRule rule = RuleFor(rarity);
    float u = Clamp01((p / m - rule.minHeght) / (rule.maxHeght - rule.minHeght));
    float copies = 1.0f + (static_cast<float>(rule.maxCount) - 1.0f) * u;
    return static_cast<int32_t>(std::floor(copies));
}

float UnlockManager::NextUnlock() const {
    // Infinity lies above any tower, so without a gem no unlock comes within reach.
    if (unlockGem == nullptr) return std::numeric_limits<float>::infinity();
    return unlockGem->unlockHeight();
}

float UnlockManager::NextUnlockAnchor() const {
    if (unlockGem == nullptr) return std::numeric_limits<float>::infinity();
    return unlockGem->anchorHeight();
}

bool UnlockManager::IsThereFixedUnlocks() const { return UnlockCount() < FIXED_UNLOCKS; }

bool UnlockManager::IsAvatarUnlocked(AvatarSettings& settings) {
    return settings.unlocked() || settings.initiallyUnlocked;
}

bool UnlockManager::IsAvatarUnlocked(const engine::Template* avatar) {
    AvatarSettings* settings = AvatarSettings::GetSettings(avatar);
    return settings != nullptr && IsAvatarUnlocked(*settings);
}

// The first match in the settings list wins, and settings without a template are passed over, so a
// found result is never null.
const engine::Template* UnlockManager::FindAvatarForAvatarId(Avatar::AvatarId id) const {
    for (const AvatarSettings* settings : allAvatarSettings)
        if (settings->avatarTemplate != nullptr && settings->avatarId == id)
            return settings->avatarTemplate;
    return nullptr;
}

const engine::Template* UnlockManager::FindAvatarForName(const std::string& name) const {
    for (const AvatarSettings* settings : allAvatarSettings)
        if (settings->avatarTemplate != nullptr && settings->avatarName == name)
            return settings->avatarTemplate;
    return nullptr;
}

std::vector<const engine::Template*> UnlockManager::GetAvatars() const {
    std::vector<const engine::Template*> avatars;
    for (const AvatarSettings* settings : allAvatarSettings)
        if (settings->avatarTemplate != nullptr) avatars.push_back(settings->avatarTemplate);
    return avatars;
}

// Collects whatever is unlocked by play or from the start; whether an avatar is active plays no
// part in the test.
std::vector<const engine::Template*> UnlockManager::GetUnlockedAvatarsButNotActive() const {
    std::vector<const engine::Template*> avatars;
    for (AvatarSettings* settings : allAvatarSettings)
        if (settings->avatarTemplate != nullptr && IsAvatarUnlocked(*settings))
            avatars.push_back(settings->avatarTemplate);
    return avatars;
}

// Reads the static settings table instead of a manager's list, so it can answer without a manager.
// Avatars unlocked from the start count here, but not in GetWonAvatarsCount.
int32_t UnlockManager::GetUnlockedAvatarsCount() {
    int32_t count = 0;
    for (const auto& [avatarTemplate, settings] : AvatarSettings::GetAvatarsSettingsDic())
        if (IsAvatarUnlocked(*settings)) ++count;
    return count;
}

int32_t UnlockManager::GetWonAvatarsCount() {
    int32_t count = 0;
    for (const auto& [avatarTemplate, settings] : AvatarSettings::GetAvatarsSettingsDic())
        if (settings->unlocked() && !settings->initiallyUnlocked) ++count;
    return count;
}

// Rebuilds the list and the string together, so it has to run after any change to the unlocked
// flags. The string has one digit per id, in id order, joined by colons: with four ids of which 0
// and 2 are unlocked it reads 1:0:1:0.
void UnlockManager::UpdateAvailableAvatars() {
    availableAvatars = GetUnlockedAvatarsButNotActive();
    constexpr int IDS = static_cast<int>(Avatar::AvatarId::Lenght);
    std::string flags(IDS, '0');
    for (AvatarSettings* settings : allAvatarSettings) {
        if (settings->avatarTemplate == nullptr || !IsAvatarUnlocked(*settings)) continue;
        if (!NamesAvatar(settings->avatarId)) continue;
        flags[static_cast<size_t>(settings->avatarId)] = '1';
    }
    availabilityString_.clear();
    for (int i = 0; i < IDS; ++i) {
        if (i > 0) availabilityString_ += ':';
        availabilityString_ += flags[static_cast<size_t>(i)];
    }
}

// Length stands for no rarity, so callers must check for it before they index by the result.
Rarity UnlockManager::GetAvatarToUnlockRarity() const {
    if (avatarToUnlock == nullptr) return Rarity::Length;
    const AvatarSettings* settings = AvatarSettings::GetSettings(avatarToUnlock);
    return settings != nullptr ? settings->rarity : Rarity::Length;
}

void UnlockManager::ResetUnlockMng() {
    // An owed avatar belonged to the progress the reset drops.
    if (pendingIsOwed) {
        avatarToUnlock = nullptr;
        pendingIsOwed = false;
    }
    if (GetUnlockGem() != nullptr) unlockGem->ResetUnlockGem();
}

// The temporal part can be negative, which lowers the total: a stock of 3 with -1 gives 2, and a
// stock of 1 with -2 gives 0.
int32_t UnlockManager::GetStackedAvatars(AvatarSettings& settings) {
    return std::max(0, MarrowgateUtils::SaturatingAdd(settings.stock(), settings.temporalStock));
}

// Temporal copies go first: from a stock of 2 and one temporal copy, the first call leaves the
// stock at 2 and the second takes it to 1.
void UnlockManager::ConsumeStackedAvatar(AvatarSettings& settings) {
    if (GetStackedAvatars(settings) <= 0) return;
    if (settings.temporalStock > 0)
        --settings.temporalStock;
    else
        settings.SetStock(settings.stock() - 1);
}

// There is no lower limit here; a count below zero is set against the stock by GetStackedAvatars
// and PersistTemporalStock.
void UnlockManager::ConsumeTemporalStock(AvatarSettings& settings) { --settings.temporalStock; }

void UnlockManager::AddTemporalStock(AvatarSettings& settings) { ++settings.temporalStock; }

void UnlockManager::ClearTemporalStock() {
    for (const auto& [avatarTemplate, settings] : AvatarSettings::GetAvatarsSettingsDic())
        settings->temporalStock = 0;
}

// Folds the temporal copies into the stock, so a stock of 3 with -1 becomes 2. Zeroing them
// afterwards keeps a second call from adding them twice, whereas ClearTemporalStock drops them
// without touching the stock.
void UnlockManager::PersistTemporalStock() {
    for (const auto& [avatarTemplate, settings] : AvatarSettings::GetAvatarsSettingsDic()) {
        settings->SetStock(
            MarrowgateUtils::SaturatingAdd(settings->stock(), settings->temporalStock));
        settings->temporalStock = 0;
    }
}
