/*
 * Counts down after a lost run and picks one of three ways out. OnEnter subscribes to events,
 * moves the camera, adds the screen and sets up the genie, and only then lets OnUpdate count by
 * setting initialized. OnUpdate lowers timeToGameOver, which taps, AdvanceState and the store's
 * screens change too, and calls EndRun at 0. EndRun leads to RewardAppearState or ContinueState,
 * while OnVaseOpened leads to VaseOpenedState. OnExit stops the count through exiting and removes
 * the listeners.
 */
#include "core/GameOverState.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "avatars/AvatarSlot.h"
#include "core/BuildState.h"
#include "core/CameraController.h"
#include "core/ContinueState.h"
#include "core/GameColor.h"
#include "core/GameEventDispatcher.h"
#include "core/GameManager.h"
#include "core/GameOverReferences.h"
#include "core/GameOverScreen.h"
#include "core/Tower.h"
#include "defend/BaseStrategy.h"
#include "economy/CoinsVase.h"
#include "economy/Genie.h"
#include "economy/RegularGenie.h"
#include "economy/RewardAppearState.h"
#include "economy/RewardVase.h"
#include "economy/StoreScreen.h"
#include "economy/VaseOpenedState.h"
#include "economy/Vases.h"
#include "economy/WatchAdVase.h"
#include "engine/Audio.h"
#include "engine/GameObject.h"
#include "engine/Template.h"
#include "engine/Time.h"
#include "engine/Trace.h"
#include "monetisation/IStore.h"
#include "services/Log.h"
#include "services/RemoteGameDesign.h"
#include "services/Services.h"
#include "ui/ScreenCanvas.h"

namespace {

// Seconds the camera takes to reach the genie, and to zoom.
constexpr float CAMERA_MOVE_TIME = 2;

// Returns a value only so that the call can initialise a static.
bool RegisterParams() {
    MarrowgateUtils::RemoteGameDesign::ProcessStaticParams<GameOverState>();
    return true;
}

GameOverReferences* References() {
    GameManager* manager = GameManager::Instance();
    return manager != nullptr ? manager->gameOverReferences.get() : nullptr;
}

} // namespace

GameOverState::GameOverState() {
    // A function-local static is initialised once, so the parameters are registered by the first
    // state made and not again by later ones.
    static const bool registered = RegisterParams();
    (void)registered;
}

engine::Routine GameOverState::OnEnter() {
    GameManager* manager = GameManager::Instance();
    if (manager == nullptr) co_return;
    const Tower* tower = manager->tower.get();
    const int32_t partial = tower != nullptr ? tower->PartialHeight() : 0;
    // Decided on entry and kept, so EndRun does not depend on the tower's height at the end of the
    // count. A height equal to the minimum already earns the reward.
    gotoReward = partial >= RewardAppearState::minPartialHeight;
    GameEventDispatcher::OnVaseOpened.Add(this, &GameOverState::OnVaseOpened);
    GameEventDispatcher::OnStartSwitchScreenCanvas.Add(this, &GameOverState::OnSwitchScreenCanvas);

    for (const engine::Ref<AvatarSlot>& slot : manager->avatarSlots)
        if (slot != nullptr) slot->SetAvatar(nullptr, false);
    BaseStrategy::AbortEvery(manager->birdsInGame);

    GameOverReferences* refs = References();
    // Leaving here keeps initialized false, so OnUpdate does nothing. The two event listeners are
    // already added, and OnExit removes them in this case too.
    if (refs == nullptr) {
        MarrowgateUtils::Log::w("The game scene has no game-over references");
        co_return;
    }
    if (CameraController* rig = CameraController::Instance()) {
        if (refs->cameraReference != nullptr)
            rig->SetPosition(refs->cameraReference->position(),
                             std::make_unique<CameraSmoothPositioning>(CAMERA_MOVE_TIME));
        rig->SetZoom(refs->cameraZoom, std::make_unique<CameraSmoothZoom>(CAMERA_MOVE_TIME));
    }
    if (GameColor* color = GameColor::Instance()) color->EnterGenie();

    ScreenCanvas* screen = ScreenCanvas::AddScreen(refs->gameOverScreen);
    // A screen of another type leaves gameOverScreen null, and ScreenInFront then answers false,
    // which holds the countdown.
    gameOverScreen = dynamic_cast<GameOverScreen*>(screen);
    if (screen != nullptr && gameOverScreen == nullptr)
        MarrowgateUtils::Log::e("The game-over screen template makes no GameOverScreen");
    if (gameOverScreen != nullptr)
        gameOverScreen->counterTap.Add(this, &GameOverState::ReduceGameoverTimer);

    SetUpGenie();
    // The full time is set after the setup, so nothing that happened during it shortens the count.
    timeToGameOver = GAMEOVER_TIME;
    initialized = true;
}

// Relies on OnEnter having found the manager and the references. Each early return leaves a
// smaller offer, or none, but the countdown still starts.
void GameOverState::SetUpGenie() {
    GameOverReferences* refs = References();
    if (refs->genieTemplate == nullptr) return;
    engine::GameObject* made = refs->genieTemplate->Instantiate(refs->genieReference.get());
    genie = made != nullptr ? made->GetComponent<Genie>() : nullptr;
    Vases* shelf = genie != nullptr ? genie->vases.get() : nullptr;
    if (shelf == nullptr) return;
    coinsVase = shelf->AddCoinsVase(GameManager::Instance()->coinsLevel());
    // The ad jar is made from the coins jar, so it is offered only when that one exists.
    if (coinsVase != nullptr) shelf->AddWatchAdVase(coinsVase.get());
}

bool GameOverState::ScreenInFront() const {
    const ScreenCanvas* screen = gameOverScreen.get();
    // The null test also protects OnUpdate, which uses gameOverScreen without a check of its own
    // once this has answered true.
    if (screen == nullptr || ScreenCanvas::GetCurrentScreenCanvas() != screen) return false;
    // A screen on its way in is in front already: the count stands still from its first frame.
    const ScreenCanvas* next = ScreenCanvas::GetNextScreenCanvas();
    return next == nullptr || next == screen;
}

void GameOverState::OnUpdate() {
    if (!initialized || exiting || !ScreenInFront()) return;
    // The 14 units above LAST_SECONDS pass at normal speed and the last 6 at half speed, so an
    // untouched count takes about 14 + 12 = 26 seconds.
    float t = timeToGameOver;
    // The last seconds run slower.
    if (t > LAST_SECONDS)
        t -= engine::Time::deltaTime();
    else
        t -= engine::Time::deltaTime() / LAST_SECONDS_TIME_SCALE;
    timeToGameOver = t;
    // One number stands for GAMEOVER_TAP_TIME units, so a tap lowers the count by exactly one.
    // Just under 20 units gives ceil(9.99) = 10, and 18 gives 9. After AdvanceState the time is
    // slightly below zero, which rounds up to 0 and ends the run.
    const auto remaining = static_cast<int32_t>(std::ceil(t / GAMEOVER_TAP_TIME));
    // The count starts with nothing shown (0): a countdown cut to nothing before its first
    // number still ends the run now, not once it has run on below zero.
    if (remaining == lastRemainingTime && remaining > 0) return;
    lastRemainingTime = remaining;
    // Taps can take the time below zero; the counter ends at 0.
    const int32_t shown = std::max(remaining, 0);
    if (gameOverScreen->counter != nullptr) gameOverScreen->counter->SetText(std::to_string(shown));
    engine::Trace::Emit("GameOverCountdown", {{"count", shown}});
    // Reached on a change of number or at 0 and below, so the trace and the text get their final 0
    // before the run ends.
    if (remaining > 0) return;
    EndRun();
}

void GameOverState::EndRun() {
    GameManager* manager = GameManager::Instance();
    engine::Audio::PostEvent("music_gameplay_stop", manager->gameObject());
    engine::Audio::PostEvent("music_menu_start", manager->gameObject());
    GameEventDispatcher::ContinueOver();
    // The reward way keeps the screen, because the height has to slide on it, and empties the
    // shelf so that no continue is left on offer. The other way removes the screen before changing
    // state.
    if (gotoReward) {
        if (gameOverScreen != nullptr) gameOverScreen->RewardAppear();
        if (genie != nullptr && genie->vases != nullptr) genie->vases->Clear();
        GameEventDispatcher::PreStateChanged(this);
        manager->ChangeState<RewardAppearState>();
        return;
    }
    manager->ConsumeGameOver();
    ScreenCanvas::RemoveScreen();
    // A factor of 1 is the plain price, so a changed continue price does not carry over to the
    // next run. Without a store there is nothing to reset.
    if (MarrowgateUtils::IStore* store = MarrowgateUtils::Services::GetInstance().GetStore())
        store->ResetProductPriceFactor(CONTINUE_VASE_SKU, 1);
    manager->ChangeState<ContinueState>();
}

void GameOverState::OnSwitchScreenCanvas(const engine::Template* screen) {
    // The event names the template; the screen made from it is the one on its way in.
    ScreenCanvas* next = ScreenCanvas::GetNextScreenCanvas();
    // Compares the template with the incoming screen's own, so an event about another screen does
    // not touch the count.
    if (screen == nullptr || next == nullptr || next->prefab() != screen) return;
    // The count stands still while the store covers this screen, and the player comes back to the
    // full 20 units.
    if (dynamic_cast<StoreScreen*>(next) != nullptr) timeToGameOver = GAMEOVER_TIME;
}

void GameOverState::OnVaseOpened(Vase* vase) {
    // A reward jar is not a continue, so it must leave the state and the difficulty alone.
    if (dynamic_cast<RewardVase*>(vase) != nullptr) return;
    // Only these two jars change the genie's look; whichever other jar is opened still continues
    // the run below.
    if (dynamic_cast<CoinsVase*>(vase) != nullptr || dynamic_cast<WatchAdVase*>(vase) != nullptr) {
        if (auto* regular = dynamic_cast<RegularGenie*>(genie.get())) regular->HideUnlock();
        if (genie != nullptr) genie->UpdateCloseButton(false);
    }
    GameManager* manager = GameManager::Instance();
    if (manager == nullptr) return;
    GameEventDispatcher::GameOverContinue(vase);
    ScreenCanvas::RemoveScreen();
    manager->ChangeState<VaseOpenedState>();
    BuildState::firstBuildAfterContinue = true;
    manager->DecreaseDifficultyLevel(difficultyContinueDecrement);
}

engine::Routine GameOverState::OnExit() {
    // A second call must not clear the dialog or remove the listeners again. The flag is set
    // before the cleanup, so OnUpdate is already stopped.
    if (exiting) co_return;
    exiting = true;
    if (genie != nullptr) genie->ClearDialog();
    // The screen may be missing here, either because it was not made or because it has gone since,
    // while the two dispatcher events below are removed in both cases.
    if (gameOverScreen != nullptr)
        gameOverScreen->counterTap.Remove(this, &GameOverState::ReduceGameoverTimer);
    GameEventDispatcher::OnStartSwitchScreenCanvas.Remove(this,
                                                          &GameOverState::OnSwitchScreenCanvas);
    GameEventDispatcher::OnVaseOpened.Remove(this, &GameOverState::OnVaseOpened);
}
