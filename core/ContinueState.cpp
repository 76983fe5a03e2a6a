/*
 * Runs the menu as a coroutine: it waits out a screen transition, sets up camera, screen, title
 * and genie, then goes on to the daily gift or the promotions. A jar opening arrives separately
 * through OnVaseOpened and changes the game state, so OnEnter checks IsCurrent after its waits.
 * The set-up helpers use the manager and its references unchecked and may run only after OnEnter
 * has tested both.
 */
#include "core/ContinueState.h"

#include "avatars/GoToFussionScreenButton.h"
#include "core/CameraController.h"
#include "core/ContinueReferences.h"
#include "core/GameColor.h"
#include "core/GameEventDispatcher.h"
#include "core/GameManager.h"
#include "defend/BaseStrategy.h"
#include "economy/CoinsVase.h"
#include "economy/DailyGiftController.h"
#include "economy/Genie.h"
#include "economy/RewardVase.h"
#include "economy/VaseOpenedState.h"
#include "economy/Vases.h"
#include "engine/Audio.h"
#include "engine/GameObject.h"
#include "engine/Template.h"
#include "engine/Trace.h"
#include "ui/MainTitle.h"
#include "ui/ScreenCanvas.h"
#include "ui/TransitionHandler.h"
#include "ui/UIWidgetMaker.h"

namespace {
// Seconds the camera takes to reach the menu's view.
constexpr float CAMERA_MOVE_TIME = 2;
} // namespace

engine::Routine ContinueState::OnEnter() {
    // Added before the first wait, so a jar opened during the transition is heard too.
    GameEventDispatcher::OnVaseOpened.Add(this, &ContinueState::OnVaseOpened);
    engine::Audio::SetState(GAMEPLAY_SOUND_GROUP, CONTNUE_SOUND_STATE);
    while (TransitionHandler::inTransition) co_await engine::EndOfFrame{};
    if (!IsCurrent()) co_return;

    GameManager* manager = GameManager::Instance();
    if (manager == nullptr || manager->continueReferences == nullptr) co_return;
    if (GameColor* colors = GameColor::Instance()) colors->EnterGenie();
    PlaceCamera();
    AbortBirdStrategies();
    if (manager->FirstFight) {
        manager->UpdateAvatarsSoundState();
        engine::Audio::SetRTPCValue("genie", 1);
    }
    ScreenCanvas::AddScreen(manager->continueReferences->mainScreen);
    MakeTitle();
    SetUpGenie();

    // The fusion button's unlock takes this entry over: no daily gift, no promotions.
    if (GoToFussionScreenButton::requiredFusionTutorial()) co_return;
    DailyGiftController* gift = DailyGiftController::Instance();
    // ShowScreen both tries and reports: true ends this entry, false lets the promotions follow.
    if (gift != nullptr && gift->ShowScreen()) {
        engine::Trace::Emit("DailyGiftOffered");
        co_return;
    }
    co_await engine::WaitForSeconds(PROMOTIONS_DELAY);
    if (!IsCurrent()) co_return;
    engine::Trace::Emit("PromotionsQueued");
    if (UIWidgetMaker* widgets = UIWidgetMaker::Instance()) widgets->StartQueue();
}

// Compares the object, not the kind of state, so a different ContinueState in charge does not
// count as this visit.
bool ContinueState::IsCurrent() const {
    GameManager* manager = GameManager::Instance();
    return manager != nullptr && manager->gameState.get() == this;
}

void ContinueState::PlaceCamera() {
    const ContinueReferences& refs = *GameManager::Instance()->continueReferences;
    CameraController* rig = CameraController::Instance();
    if (rig == nullptr || refs.cameraReference == nullptr) return;
    // Position and zoom each get a movement of their own, handed over by unique_ptr, with the same
    // duration so that they arrive together.
    rig->SetPosition(refs.cameraReference->position(),
                     std::make_unique<CameraSmoothPositioning>(CAMERA_MOVE_TIME));
    rig->SetZoom(refs.cameraZoom, std::make_unique<CameraSmoothZoom>(CAMERA_MOVE_TIME));
}

void ContinueState::AbortBirdStrategies() {
    BaseStrategy::AbortEvery(GameManager::Instance()->birdsInGame);
}

void ContinueState::MakeTitle() {
    const ContinueReferences& refs = *GameManager::Instance()->continueReferences;
    if (refs.title == nullptr || refs.titleReference == nullptr) return;
    // A visit that opened only the reward jar left its title in place: one title at a time.
    for (MainTitle* shown : engine::FindObjectsOfType<MainTitle>(false))
        if (!shown->IsLeaving()) return;
    // Reached when no title is found or those found are leaving, so one on its way out does not
    // block the new one. It stands at the reference's position but becomes a child of the scene
    // data object.
    refs.title->Instantiate(refs.titleReference->position(), engine::Quaternion::identity(),
                            refs.transform());
}

void ContinueState::SetUpGenie() {
    GameManager* manager = GameManager::Instance();
    ContinueReferences& refs = *manager->continueReferences;
    genie = Genie::currentGenie;
    if (genie != nullptr) {
        if (refs.genieReference != nullptr)
            genie->transform()->SetParent(refs.genieReference.get(), true);
    } else if (refs.genieTemplate != nullptr) {
        // If nothing is made, or what is made has no Genie, the genie stays null and the shelf is
        // left unfilled.
        engine::GameObject* made = refs.genieTemplate->Instantiate(refs.genieReference.get());
        genie = made != nullptr ? made->GetComponent<Genie>() : nullptr;
    }
    Vases* shelf = genie != nullptr ? genie->vases.get() : nullptr;
    if (shelf == nullptr) return;
    // The coins jar comes first because the ad jar is given it as an argument.
    CoinsVase* coins = shelf->AddCoinsVase(0, manager->coinsLevel());
    shelf->AddWatchAdVase(coins, 1);
    // Either a reward jar or a ghost jar is added, never both and never neither.
    if (manager->rewardAvailable())
        shelf->AddRewardVase(true, manager->rewardLevel());
    else
        shelf->AddGhostVase(-1);
}

void ContinueState::OnVaseOpened(Vase* vase) {
    // The reward jar leaves the menu running. A null vase fails the cast as well and so starts
    // play like an ordinary jar.
    if (dynamic_cast<RewardVase*>(vase) != nullptr) return;
    GameManager* manager = GameManager::Instance();
    if (manager == nullptr) return;
    ScreenCanvas::AddScreen(manager->gameplayScreen);
    // After this change IsCurrent fails, so an OnEnter still waiting for the promotions stops
    // there.
    manager->ChangeState<VaseOpenedState>();
}

engine::Routine ContinueState::OnExit() {
    // Must match the Add in OnEnter, or jars opened outside the menu would still change the state
    // from here.
    GameEventDispatcher::OnVaseOpened.Remove(this, &ContinueState::OnVaseOpened);
    co_return;
}
