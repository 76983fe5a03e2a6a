/*
 * Runs the genie's visit: Start builds an ordered list of stages from the current game state and
 * enters the first, and leaving settles the opened jar before the game moves on. CheckoutAndExit
 * may ask for confirmation, DoCheckoutAndExit charges the last open coins vase, and Exit selects
 * the next state. The dialog and checkout answers can arrive after the genie is gone, so their
 * callbacks hold a reference and test it.
 */
#include "economy/RegularGenie.h"

#include <memory>

#include "avatars/AvatarSettings.h"
#include "avatars/GoToFussionScreenButton.h"
#include "avatars/UnlockAvatarCloud.h"
#include "core/BuildState.h"
#include "core/ContinueState.h"
#include "core/GameColor.h"
#include "core/GameEventDispatcher.h"
#include "core/GameManager.h"
#include "core/GameOverState.h"
#include "core/Pool.h"
#include "core/Utils.h"
#include "defend/DefendState.h"
#include "economy/CoinsVase.h"
#include "economy/GenieDialogMng.h"
#include "economy/GenieStage.h"
#include "economy/GenieState.h"
#include "economy/RewardVase.h"
#include "economy/UnlockManager.h"
#include "economy/VaseDropState.h"
#include "economy/Vases.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Trace.h"
#include "services/I18NSupport.h"
#include "services/Log.h"
#include "services/Services.h"
#include "ui/ScreenCanvas.h"
#include "ui/UIWidgetMaker.h"

namespace {

// Without a localisation service the key itself is shown.
std::string Localised(const char* key) {
    if (auto* i18n = MarrowgateUtils::Services::GetInstance().GetI18NSupport())
        return i18n->GetString(key);
    return key;
}

} // namespace

void RegularGenie::Say(const char* key, float delay) {
    if (genieDialog != nullptr) genieDialog->ShowDialog(Localised(key), delay);
}

void RegularGenie::Start() {
    Genie::Start();
    GameEventDispatcher::OnStateChanged.Add(this, &RegularGenie::OnStateChanged);
    stateSubscribed_ = true;
    // Must be set before SetupStages, which reads it. It is remembered because CheckoutAndExit
    // needs to know how the visit began.
    continueGenie = dynamic_cast<ContinueState*>(CurrentState()) != nullptr;
    SetupStages();
    NextStage();
    ShowDialog();
}

void RegularGenie::SetupStages() {
    GameState* state = CurrentState();
    const bool gameOver = dynamic_cast<GameOverState*>(state) != nullptr;
    const UnlockManager* unlocks = UnlockManager::Instance();
    // Unlocks are held back at a game over, and the level stages need both the genie state and a
    // completed last build.
    SetupStages(
        {.unlock = unlocks != nullptr && unlocks->AreUnlocksAvailable() && !gameOver,
         .level = dynamic_cast<GenieState*>(state) != nullptr && BuildState::lastBuildLvlCompleted,
         .gameOver = gameOver,
         .continueGenie = continueGenie});
}

void RegularGenie::SetupStages(const StageConditions& c) {
    stages.clear();
    // With no prize stage, -1 lets IsConfigurationValid's stage test pass from stage 0 on.
    prizeStageIndex = -1;
    if (c.unlock) stages.push_back(std::make_unique<GenieUnlockStage>(this));
    if (c.level) {
        stages.push_back(std::make_unique<GenieCoinsStage>());
        // Read before the push, so it is the prize stage's own index. With an unlock the list is
        // unlock, coins, prize, vases and the index is 2; without one it is 1.
        prizeStageIndex = static_cast<int32_t>(stages.size());
        stages.push_back(std::make_unique<GeniePrizeStage>());
    }
    if (c.continueGenie) stages.push_back(std::make_unique<GenieFirstVaseStage>());
    if (c.gameOver) stages.push_back(std::make_unique<GenieGameOverVaseStage>());
    // An unlock alone adds no vases stage.
    if (c.gameOver || c.continueGenie || c.level)
        stages.push_back(std::make_unique<GenieVasesStage>());
}

void RegularGenie::ShowDialog() {
    if (dynamic_cast<GameOverState*>(CurrentState()) != nullptr) Say(CONTINUE_TIP, 0.1f);
}

void RegularGenie::OnStateChanged(GameState* previous, GameState* current) {
    // The defeat's genie stays on for the main menu.
    if (dynamic_cast<GameOverState*>(previous) != nullptr &&
        dynamic_cast<ContinueState*>(current) != nullptr)
        Say(NEWGAME_TIP, 0.1f);
}

bool RegularGenie::IsVisible() const {
    if (Genie::IsVisible()) return true;
    return unlockCloud != nullptr &&
           Utils::IsVisible(engine::Camera::main(), unlockCloud->gameObject());
}

void RegularGenie::OnVaseOpened(Vase* vase) {
    // A RewardVase leaves the dialog up; any other vase clears it.
    if (dynamic_cast<RewardVase*>(vase) == nullptr) ClearDialog();
}

void RegularGenie::OnAvatarSwapped(Avatar* avatarIn, Avatar* avatarOut) {
    // Only placing the very template that was unlocked counts as using the unlock; other swaps
    // just clear the dialog and go to the base class.
    if (unlockCloud != nullptr && unlockedAvatar != nullptr && avatarIn != nullptr &&
        avatarIn->avatarTemplate == unlockedAvatar) {
        // The placed copy comes out of the unlock cloud's own stack, which the cloud lowers
        // itself; taking one of the saved spare copies as well would count it twice.
        unlockedAvatarUsed = true;
        UpdateCloseButton(false);
    }
    ClearDialog();
    Genie::OnAvatarSwapped(avatarIn, avatarOut);
}

bool RegularGenie::IsConfigurationValid() const {
    // Adds three conditions to the base check: the unlock cloud is not locked, a new avatar has
    // been placed, and the prize stage is over. With a prize index of 2, the current stage must be
    // at least 3.
    return Genie::IsConfigurationValid() && (unlockCloud == nullptr || !unlockCloud->locked) &&
           (!unlockedAvatarIsNew || unlockedAvatarUsed) && currentStage > prizeStageIndex;
}

void RegularGenie::SetUnlockedAvatar(const engine::Template* avatarTemplate) {
    unlockedAvatar = avatarTemplate;
    AvatarSettings* settings = AvatarSettings::GetSettings(avatarTemplate);
    // Must run before the avatar is marked as unlocked, or it would not count as new and placing
    // it would not be required. A template without settings counts as not new.
    unlockedAvatarIsNew =
        settings != nullptr && !settings->unlocked() && !settings->initiallyUnlocked;
}

void RegularGenie::HideUnlock() {
    if (unlockCloud == nullptr) return;
    Pool::Destroy(unlockCloud->gameObject());
    // Clearing the reference lets OnDestroy call this again without destroying the cloud twice.
    unlockCloud.Reset();
}

void RegularGenie::CheckoutAndExit() {
    GameManager* manager = GameManager::Instance();
    if (manager != nullptr) manager->playStarted = true;
    // Only a visit begun in ContinueState can ask for confirmation, and only with few avatars: 3
    // still asks, 4 leaves directly.
    if (!continueGenie || (manager != nullptr && manager->GetAvatarAmount() > 3)) {
        DoCheckoutAndExit();
        return;
    }
    UIWidgetMaker* maker = UIWidgetMaker::Instance();
    if (maker == nullptr) {
        DoCheckoutAndExit();
        return;
    }
    maker->MakeDialog(
        Localised(SURE_TO_CONTINUE),
        [self = engine::Ref<RegularGenie>(this)](DialogScreen::ExitState answer) {
            // Any answer other than Ok leaves the genie where it was.
            if (self != nullptr && answer == DialogScreen::ExitState::Ok) self->DoCheckoutAndExit();
        },
        "OK_BTN", "CANCEL_BTN", true, true, true);
}

void RegularGenie::DoCheckoutAndExit() {
    CoinsVase* jar = vases != nullptr ? vases->LastOpenCoinsVase() : nullptr;
    // No open coins vase means nothing to pay, so the visit ends directly.
    if (jar == nullptr) {
        Exit();
        return;
    }
    if (jar->CanCheckout()) {
        // Exit is left to the callback, so the genie stays until the result is known.
        jar->Checkout(
            [self = engine::Ref<RegularGenie>(this)](const MultiHashSet<std::string>& succeeded,
                                                     const MultiHashSet<std::string>& failed) {
                if (self != nullptr) self->CheckoutReturn(succeeded, failed);
            });
        return;
    }
    Say(NOT_ENOUGH_COINS, 0);
    if (UIWidgetMaker* maker = UIWidgetMaker::Instance();
        maker != nullptr && maker->MakeStoreScreen(0, 0, nullptr) != nullptr)
        engine::Trace::Emit("StoreOpened", {{"origin", "genieCheckout"}});
    // The genie stays after a failed payment; only the message is removed, once storeDelay has
    // passed.
    StartRoutine(Utils::DelayedExecute([this] { ClearDialog(); }, storeDelay, false));
}

void RegularGenie::CheckoutReturn(const MultiHashSet<std::string>& succeeded,
                                  const MultiHashSet<std::string>& failed) {
    // A single failed transaction is enough to block the exit, even if others succeeded.
    if (failed.Count() == 0) {
        Exit();
        return;
    }
    // The genie stays; a later press checks out the emptied cart again.
    exit = true;
    MarrowgateUtils::Log::e("{0} of {1} transactions failed! Blocking exit", failed.Count(),
                            succeeded.Count() + failed.Count());
}

void RegularGenie::Exit() {
    GameManager* manager = GameManager::Instance();
    if (GoToFussionScreenButton::requiredFusionTutorial() && GeniePrizeStage::readyToGoTutorial) {
        // The reloaded scene opens on the menu, where the fusion button's unlock plays. Taken
        // once: a jar opened from that menu starts its run instead of reloading again.
        GeniePrizeStage::readyToGoTutorial = false;
        if (manager != nullptr) {
            manager->ConsumeGameOver();
            manager->ReloadScene(true);
        }
        return;
    }
    Genie::Exit();
    if (GameColor* color = GameColor::Instance()) {
        color->ExitGenie();
        color->ExitVase();
    }
    if (manager == nullptr) return;
    // A run started from the main menu without a jar still leaves the menu's screen for the
    // in-play one, as the menu's jar does.
    if (dynamic_cast<ContinueState*>(CurrentState()) != nullptr &&
        manager->gameplayScreen != nullptr)
        ScreenCanvas::AddScreen(manager->gameplayScreen);
    // The state changes last, because the ContinueState test above needs the state the visit is
    // leaving.
    if (BuildState::dropVase) {
        manager->ChangeState<VaseDropState>();
    } else {
        manager->ChangeState<DefendState>();
    }
}

void RegularGenie::OnDestroy() {
    Genie::OnDestroy();
    // The flag is set in Start, so a genie destroyed before it started has nothing to remove.
    if (stateSubscribed_) {
        GameEventDispatcher::OnStateChanged.Remove(this, &RegularGenie::OnStateChanged);
        stateSubscribed_ = false;
    }
    // Takes the unlock cloud away too, so that it does not outlast the genie.
    HideUnlock();
}
