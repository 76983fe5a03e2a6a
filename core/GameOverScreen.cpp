/*
 * Keeps the height and the distance to the next unlock up to date on screen, and slides the height
 * aside when a reward appears. Start fills both once and publishes the screen as Current.
 * LateUpdate then compares them with lastHeight and lastUnlockDistance each frame and writes a
 * text only when its whole number has changed. A change to currentHeight is therefore enough to
 * animate the height. RewardAppear switches the general buttons off, tells its listeners and then
 * starts the slide.
 */
#include "core/GameOverScreen.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/GameManager.h"
#include "core/Tower.h"
#include "economy/UnlockGem.h"
#include "economy/UnlockManager.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/UIRectTransform.h"
#include "services/I18NSupport.h"
#include "services/Services.h"

namespace {

const Tower* TheTower() {
    GameManager* manager = GameManager::Instance();
    return manager != nullptr ? manager->tower.get() : nullptr;
}

std::string Localised(const std::string& key) {
    if (auto* i18n = MarrowgateUtils::Services::GetInstance().GetI18NSupport())
        return i18n->LocalizeString(key);
    return key;
}

void SetCountCaption(const engine::Ref<engine::Text>& caption, const std::string& key,
                     int32_t count) {
    // An empty key leaves the caption's present text alone. A count of 1 looks up the key with the
    // suffix, so FLOORS becomes FLOORS_ONE, while 0 and 2 use the plain key.
    if (caption == nullptr || key.empty()) return;
    caption->SetText(Localised(count == 1 ? key + GameOverScreen::ONE_SUFFIX : key));
}

} // namespace

void GameOverScreen::Start() {
    const Tower* tower = TheTower();
    currentHeight = tower != nullptr ? static_cast<float>(tower->PartialHeight()) : 0;
    // Remembered together with the text written below, so the first UpdateHeight does not write
    // the same number again.
    lastHeight = static_cast<int32_t>(std::lround(currentHeight));
    if (towerHeight != nullptr) towerHeight->SetText(engine::Format("{0}", lastHeight));
    SetCountCaption(towerHeightCaption, towerHeightCaptionKey, lastHeight);
    UnlockManager* unlocks = UnlockManager::Instance();
    const UnlockGem* gem = unlocks != nullptr ? unlocks->GetUnlockGem() : nullptr;
    if (gem != nullptr && nextUnlockImage != nullptr) {
        // Picture and tint are checked separately: a list that is too short leaves just its own
        // part of the image as it was. A negative rarity would become a huge size_t and fail both
        // checks.
        const auto rarity = static_cast<size_t>(gem->avatarRarity());
        if (rarity < unlockGemSprites.size()) nextUnlockImage->SetSprite(unlockGemSprites[rarity]);
        if (rarity < unlockGemColors.size()) nextUnlockImage->SetColor(unlockGemColors[rarity]);
    }
    UpdateNextUnlockHeight();
    Current = this;
}

void GameOverScreen::LateUpdate() {
    UpdateNextUnlockHeight();
    UpdateHeight();
}

void GameOverScreen::OnDestroy() {
    // A newer screen may have taken Current since this one started, and its reference must
    // survive.
    if (Current.get() == this) Current.Reset();
}

void GameOverScreen::UpdateNextUnlockHeight() {
    const UnlockManager* unlocks = UnlockManager::Instance();
    const float next =
        unlocks != nullptr ? unlocks->NextUnlockAnchor() : std::numeric_limits<float>::infinity();
    // Infinity has to be caught here, since the int32_t below cannot hold it. The last distance is
    // kept, so the text still fits if the group is shown again at the same distance.
    if (std::isinf(next)) {
        if (nextUnlock != nullptr) nextUnlock->SetActive(false);
        return;
    }
    if (nextUnlock != nullptr) nextUnlock->SetActive(true);
    const Tower* tower = TheTower();
    const float height = tower != nullptr ? static_cast<float>(tower->Height()) : 0;
    // With the unlock at 12.7 and the tower at 10, floor gives 12 and the distance is 2. A tower
    // at 14 gives -2, raised to 0.
    const auto distance = std::max(static_cast<int32_t>(std::floor(next) - height), 0);
    // lastUnlockDistance starts at -1, which no distance can equal, so the first one is written
    // even when it is 0.
    if (distance == lastUnlockDistance) return;
    lastUnlockDistance = distance;
    // The whole floors left, as the HUD's next-unlock count shows them (a rounded distance read
    // one more for the same gem); a gem the tower has already passed is no floors away.
    if (nextUnlockText != nullptr)
        nextUnlockText->SetText(engine::FormatNumber(static_cast<float>(distance), "0"));
    SetCountCaption(nextUnlockCaption, nextUnlockCaptionKey, distance);
}

void GameOverScreen::UpdateHeight() {
    // On the way from 8 down to 7 the text stays 8 until currentHeight falls below 7.5.
    const auto shown = static_cast<int32_t>(std::lround(currentHeight));
    if (shown == lastHeight) return;
    lastHeight = shown;
    if (towerHeight != nullptr) towerHeight->SetText(engine::Format("{0}", shown));
    SetCountCaption(towerHeightCaption, towerHeightCaptionKey, shown);
}

void GameOverScreen::AwesomeBtnPress() {
    awesomePress.Raise();
    if (awesomeBtn != nullptr) awesomeBtn->SetActive(false);
}

void GameOverScreen::HideTowerHeight() {
    if (towerHeightObject != nullptr) towerHeightObject->SetActive(false);
}

void GameOverScreen::RewardAppear() {
    // The flags must be set before UpdateGeneralUI, which applies them.
    requiredButtons.currency = false;
    requiredButtons.store = false;
    requiredButtons.nextUnlock = false;
    UpdateGeneralUI();
    onRewardAppear.Invoke();
    StartRoutine(MoveTowerHeight());
}

void GameOverScreen::SetLabelJarLevel(int32_t jarLevel, engine::Color color) {
    if (jarLabel == nullptr) return;
    // A level outside jarNames gives an empty name that still goes through the format, so no
    // earlier jar's name stays on the label.
    const std::string name = jarLevel >= 0 && static_cast<size_t>(jarLevel) < jarNames.size()
                                 ? Localised(jarNames[static_cast<size_t>(jarLevel)])
                                 : std::string();
    jarLabel->SetText(engine::Format(Localised(JAR_NAME_FORMAT), name));
    jarLabel->SetColor(color);
}

engine::Routine GameOverScreen::MoveTowerHeight() {
    if (towerHeightObject == nullptr || towerHeightRewardPosition == nullptr) co_return;
    auto* rect = towerHeightObject->GetComponent<engine::RectTransform>();
    if (rect == nullptr) co_return;
    const engine::Vector2 start = rect->anchoredPosition();
    const float duration = towerHeightTransitionDuration;
    float timer = 0;
    // The timer grows before it is used, so the last pass goes beyond the duration and lands on
    // the target: with 0.5 seconds, 0.48 + 0.04 gives t = 1.04 and u = 1. A duration of 0 lands on
    // the first pass.
    while (timer <= duration) {
        timer += engine::Time::deltaTime();
        const float t = duration > 0 ? timer / duration : 1.0f;
        const float u = std::clamp(t, 0.0f, 1.0f);
        // The curve gets the unclamped t, and its end value stays in the final position, so it
        // should end at 0 for an exact landing.
        const float swing = transitionCurve.Evaluate(t) * transitionXOffset;
        // Read again each frame, so the slide follows a target that the layout moves.
        const engine::Vector2 target = towerHeightRewardPosition->anchoredPosition();
        rect->SetAnchoredPosition(start + (target - start) * u + engine::Vector2{swing, 0});
        co_await engine::EndOfFrame{};
    }
}
