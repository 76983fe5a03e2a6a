/*
 * Draws the level of a new reward jar on entry, shows the jar in its appear animation and drains
 * the game-over height counter to zero before the jar itself becomes visible. OnEnter settles the
 * level, the jar and what the award button will do; OnUpdate runs the countdown and swaps the
 * visuals once, guarded by stopCountdown. The button leaves through GoToContinueState, which
 * shelves the jar and prepares its timer, or through GoToRewardVaseChooseState, which also hands
 * the jar to the next state.
 */
#include "economy/RewardAppearState.h"

#include <memory>

#include "avatars/Avatar.h"
#include "core/ContinueState.h"
#include "core/GameManager.h"
#include "core/GameOverReferences.h"
#include "core/GameOverScreen.h"
#include "economy/Genie.h"
#include "economy/GenieDialogMng.h"
#include "economy/RewardVase.h"
#include "economy/RewardVaseChooseState.h"
#include "economy/VaseTag.h"
#include "economy/Vases.h"
#include "engine/Audio.h"
#include "engine/Format.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "monetisation/IGameTimer.h"
#include "monetisation/IStore.h"
#include "services/I18NSupport.h"
#include "services/Services.h"
#include "ui/OverlayScreen.h"
#include "ui/ScreenCanvas.h"

using MarrowgateUtils::Services;

namespace {

// The key itself is shown when there is no localisation service.
std::string Localize(const char* key) {
    auto* i18n = Services::GetInstance().GetI18NSupport();
    return i18n != nullptr ? i18n->LocalizeString(key) : key;
}

void OverlayRemove(engine::GameObject* go) {
    if (OverlayScreen* overlay = OverlayScreen::Instance(); overlay && go) overlay->Remove(go);
}

} // namespace

// Walks the weights in order, taking each off the draw until what is left fits the current one.
// With the default weights, 0.9 exceeds 0.7 and leaves 0.2, which fits 0.25, so the level is 1;
// 1.0 leaves 0.3 and then 0.05, so the level is 2.
int32_t RewardAppearState::LevelOfDraw(float r) {
    const float weights[] = {RewardCommonChance, RewardRareChance, RewardEpicChance,
                             RewardLegendaryChance};
    int32_t level = 0;
    // The bound of 3 keeps the index inside the four weights even if rounding leaves a remainder
    // above the last one.
    while (level < 3 && r > weights[level]) {
        r -= weights[level];
        ++level;
    }
    return level;
}

int32_t RewardAppearState::GetRewardLevel() {
    // The weights are relative and need not add up to 1. The defaults sum to 1.12, so a common jar
    // has a share of 0.7 / 1.12, about 62.5 percent.
    const float total =
        RewardCommonChance + RewardRareChance + RewardEpicChance + RewardLegendaryChance;
    return LevelOfDraw(engine::Random::Range(0.0f, total));
}

engine::Routine RewardAppearState::OnEnter() {
    genie = Genie::currentGenie;
    gameOverUiPanel = GameOverScreen::Current;
    GameManager* manager = GameManager::Instance();
    // Read on entry and captured by value, because GoToContinueState later sets the same flag for
    // the new jar.
    const bool pending = manager != nullptr && manager->rewardAvailable();
    // The screen may outlive this state: its button reaches the state only while it lives.
    std::weak_ptr<RewardAppearState> self =
        std::static_pointer_cast<RewardAppearState>(shared_from_this());
    if (gameOverUiPanel != nullptr) {
        // The award button's action becomes this state's.
        gameOverUiPanel->awesomePress.Reset();
        gameOverUiPanel->awesomePress.AddListener([self, pending] {
            auto state = self.lock();
            if (state == nullptr) return;
            if (pending)
                state->GoToRewardVaseChooseState();
            else
                state->GoToContinueState();
        });
    }
    if (GenieDialogMng* dialog = GenieDialogMng::Instance())
        dialog->ShowDialog(Localize(HAVE_YOUR_PRIZE), 0);
    // The starting height is kept apart because OnUpdate overwrites currentHeight with the drained
    // value.
    height = gameOverUiPanel != nullptr ? gameOverUiPanel->currentHeight : 0;

    rewardLevel = GetRewardLevel();
    Vases* shelf = genie != nullptr ? genie->vases.get() : nullptr;
    vaseObject = shelf != nullptr ? shelf->GetRewardVase(rewardLevel) : nullptr;
    vase = vaseObject != nullptr ? vaseObject->GetComponent<RewardVase>() : nullptr;
    if (vaseObject != nullptr) {
        if (manager != nullptr && manager->gameOverReferences != nullptr &&
            manager->gameOverReferences->rewardAppearSlot != nullptr)
            vaseObject->transform()->SetPosition(
                manager->gameOverReferences->rewardAppearSlot->position());
        // Only the appear animation shows during the countdown; OnUpdate swaps it for the jar when
        // the counter reaches zero.
        if (vase != nullptr) {
            if (vase->vaseObj != nullptr) vase->vaseObj->SetActive(false);
            if (vase->appearAnimation != nullptr) vase->appearAnimation->SetActive(true);
            vase->ShowVaseTag(false);
        }
        engine::Audio::PostEvent(REWARD_APPEAR_SFXS[static_cast<size_t>(rewardLevel)],
                                 vaseObject.get());
        if (OverlayScreen* overlay = OverlayScreen::Instance()) overlay->Add(vaseObject.get());
    }
    co_return;
}

void RewardAppearState::OnUpdate() {
    if (stopCountdown) return;
    // The time before this frame's step is used, so the first update still shows the full height.
    // With a duration of 2 and a height of 100, t = 0.5 shows 75.
    const float t = discountTimer;
    discountTimer += engine::Time::deltaTime();
    // A duration of zero or less ends the countdown on the first update instead of dividing by it.
    const float shown = discountDuration > 0 ? (1 - t / discountDuration) * height : 0;
    if (gameOverUiPanel != nullptr) gameOverUiPanel->currentHeight = shown;
    if (shown > 0) return;

    // From here on the steps run once: later updates return at the top.
    stopCountdown = true;
    if (gameOverUiPanel != nullptr) {
        gameOverUiPanel->currentHeight = 0;
        gameOverUiPanel->RewardAppearFinish();
        // The jar's rarity colour: level 0 is a common jar.
        const engine::Color color =
            vase != nullptr ? vase->GetRarityColor(rewardLevel + 1) : engine::Color::white();
        gameOverUiPanel->SetLabelJarLevel(rewardLevel, color);
        gameOverUiPanel->HideTowerHeight();
    }
    if (genie != nullptr) {
        if (OverlayScreen* overlay = OverlayScreen::Instance()) overlay->Add(genie->gameObject());
        genie->ClearDialog();
    }
    if (vase != nullptr) {
        if (vase->appearAnimation != nullptr) vase->appearAnimation->SetActive(false);
        if (vase->vaseObj != nullptr) vase->vaseObj->SetActive(true);
    }
}

void RewardAppearState::GoToContinueState() {
    GameManager* manager = GameManager::Instance();
    if (manager == nullptr) return;
    manager->SetRewardLevel(rewardLevel);
    manager->SetRewardAvailable(true);
    Vases* shelf = genie != nullptr ? genie->vases.get() : nullptr;
    if (shelf != nullptr && vaseObject != nullptr) shelf->AddExistingVase(vaseObject.get());
    OverlayRemove(vaseObject.get());

    MarrowgateUtils::IStore* store = Services::GetInstance().GetStore();
    if (store != nullptr) {
        MarrowgateUtils::IGameTimer* timer =
            store->GetTimer(engine::Format(RewardVase::TIMER_FORMAT, rewardLevel));
        // A timer that is already waiting keeps its current wait. This comes before the jar's Init
        // below, which reads the same timer.
        if (timer != nullptr && !timer->IsWaitting()) timer->ConsumeRound();
    }
    manager->ConsumeGameOver();
    if (store != nullptr) store->ResetProductPriceFactor(CONTINUE_VASE_SKU, 1);

    // The order matters: SetTimer finds the timer by the jar's level, and Init and RegisterEvents
    // then read that timer to choose between a waiting jar and one ready to open.
    if (vase != nullptr) {
        vase->SetJarLevel(rewardLevel);
        vase->SetTimer();
        vase->Init();
        vase->RegisterEvents();
        vase->ShowVaseTag(true);
    }
    ScreenCanvas::RemoveScreen();
    OverlayRemove(vaseObject.get());
    if (genie != nullptr) OverlayRemove(genie->gameObject());
    manager->ChangeState<ContinueState>();
}

void RewardAppearState::GoToRewardVaseChooseState() {
    GameManager* manager = GameManager::Instance();
    if (manager == nullptr) return;
    Vases* shelf = genie != nullptr ? genie->vases.get() : nullptr;
    if (shelf != nullptr && vaseObject != nullptr) shelf->AddExistingVase(vaseObject.get());
    if (vase != nullptr) vase->SetJarLevel(rewardLevel);
    ScreenCanvas::RemoveScreen();
    // The jar is handed over through the state that ChangeState returns, so newVase is set only
    // after that call has come back.
    std::shared_ptr<RewardVaseChooseState> next = manager->ChangeState<RewardVaseChooseState>();
    next->newVase = vase;
}
