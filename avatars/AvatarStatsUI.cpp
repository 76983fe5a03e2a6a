/*
 * Fills the panel from an avatar's settings and runs its opening and closing. Setup writes the
 * texts, gem, colours and star widths and keeps the close callback, while Start or PoolStart leads
 * to Enter, which starts the child transitions. Exit passes once per opening: it blocks input,
 * fires the callback, plays the exit transitions and returns the panel to the pool after
 * EXIT_TIME.
 */
#include "avatars/AvatarStatsUI.h"

#include <algorithm>

#include "avatars/Avatar.h"
#include "avatars/AvatarSettings.h"
#include "core/Utils.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/UICanvasGroup.h"
#include "engine/UIRectTransform.h"
#include "services/I18NSupport.h"
#include "services/Log.h"
#include "services/Services.h"
#include "ui/UIObjectTransitionController.h"

namespace {

constexpr const char* AVATAR_NAME_PREFIX = "AVATAR_NAME_";

// The enumeration's own name of a value, as the game names it everywhere.
template <class Enum>
std::string NameOf(Enum value) {
    // A value the design table does not list comes out as its digits, so an unlisted 9 gives "9".
    const auto& info = GameDesignEnumOf(Enum{});
    for (const auto& [name, number] : info.members)
        if (number == static_cast<int32_t>(value)) return std::string(name);
    return std::to_string(static_cast<int32_t>(value));
}

// Without the language service the key itself is shown.
std::string Localized(const std::string& key) {
    auto* i18n = MarrowgateUtils::Services::GetInstance().GetI18NSupport();
    return i18n != nullptr ? i18n->LocalizeString(key) : key;
}

} // namespace

// Rarities 0 and 1 both give band 0, 2 gives 1, 4 gives 3, and 7 is held at 3.
int AvatarStatsUI::RarityBand(int rarity) {
    // Clamped as well: the rarity is a tunable, and a value past Legendary must not read past
    // the tables.
    return std::clamp(rarity - 1, 0, BANDS - 1);
}

void AvatarStatsUI::Setup(AvatarSettings* settings, std::function<void()> exitCallback,
                          bool exitAnywhere_) {
    // Stored before the settings check, so a panel that could not be filled still closes and
    // reports it.
    onExitCallback = std::move(exitCallback);
    exitAnywhere = exitAnywhere_;
    if (settings == nullptr) {
        MarrowgateUtils::Log::e("AvatarStatsUI: no settings for the avatar shown");
        return;
    }
    if (avNameLabel != nullptr)
        avNameLabel->SetText(Localized(AVATAR_NAME_PREFIX + NameOf(settings->avatarId)));
    if (avRarityLabel != nullptr) avRarityLabel->SetText(NameOf(settings->rarity));

    const int band = RarityBand(static_cast<int>(settings->rarity));
    if (gemSpriteRenderer != nullptr) gemSpriteRenderer->SetSprite(rarityGemsSprites[band]);
    for (engine::Image* bar :
         {buildSpeedStars.get(), damageStars.get(), respawnTimeStars.get(), staminaStars.get()})
        if (bar != nullptr) bar->SetColor(rarityColorSprites[band]);

    SetStars(buildSpeedStars.get(), settings->buildSpeedStars);
    SetStars(damageStars.get(), settings->damageStars);
    SetStars(respawnTimeStars.get(), settings->respawnStars);
    SetStars(staminaStars.get(), settings->staminaStars);

    if (foundAtLabel != nullptr)
        foundAtLabel->SetText(engine::FormatNumber(settings->foundAt, "0"));
    if (avDescriptionLabel != nullptr)
        avDescriptionLabel->SetText(Localized(settings->descriptionKey));
}

// Width alone sets the number of stars: a rating of 3.5 with a sprite 40 wide gives 140, and a
// negative rating gives 0.
void AvatarStatsUI::SetStars(engine::Image* bar, float rating) {
    if (bar == nullptr) return;
    const float starWidth = bar->sprite().size.x;
    bar->rectTransform()->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal,
                                                    std::max(0.0f, rating) * starWidth);
}

void AvatarStatsUI::Start() { Enter(); }

void AvatarStatsUI::PoolStart(bool firstTime) {
    // The first hand-out enters from Start.
    if (!firstTime) Enter();
}

void AvatarStatsUI::Enter() {
    // Cleared on each entry, or a panel reused from the pool could not be closed again.
    exiting = false;
    onEnter.Raise();
    for (auto* transition : gameObject()->GetComponentsInChildren<UIObjectTransitionController>())
        transition->Enter();
}

void AvatarStatsUI::Exit(bool onButton) {
    // A tap outside the button counts only with exitAnywhere, and a second close during the exit
    // is dropped.
    if ((!onButton && !exitAnywhere) || exiting) return;
    exiting = true;
    if (auto* group = GetComponent<engine::CanvasGroup>()) group->SetInteractable(false);
    if (onExitCallback) {
        // Taken first, so a callback that closes the panel again cannot run twice.
        std::function<void()> callback = std::move(onExitCallback);
        onExitCallback = nullptr;
        callback();
    }
    onExit.Raise();
    for (auto* transition : gameObject()->GetComponentsInChildren<UIObjectTransitionController>())
        transition->Exit();
    // The panel may be destroyed by other means during the delay, so the lambda checks a Ref.
    engine::Ref<engine::GameObject> self(gameObject());
    StartRoutine(Utils::DelayedExecute(
        [self] {
            if (self != nullptr) Pool::Destroy(self.get());
        },
        EXIT_TIME, true));
}
