/*
 * Runs the first game's genie visit: entering places the genie in the scene, subscribes to the jar
 * and avatar events, adds the gameplay screen and shows the hint to open the jar. From then on
 * events drive it, since OnUpdate and AdvanceState are empty. Opening the jar swaps the tap hint
 * for the drag hint, and the fourth avatar on the tower takes that one away. Leaving unsubscribes
 * both handlers and then announces the start of the game.
 */
#include "economy/TutorialGenieState.h"

#include "core/GameEventDispatcher.h"
#include "core/GameManager.h"
#include "economy/Genie.h"
#include "economy/TutorialGenieReferences.h"
#include "engine/GameObject.h"
#include "engine/Template.h"
#include "ui/ScreenCanvas.h"
#include "ui/TutorialHandManager.h"

engine::Routine TutorialGenieState::OnEnter() {
    GameManager* manager = GameManager::Instance();
    // Without a manager nothing is subscribed or shown, and genie keeps the value it had.
    if (manager == nullptr) co_return;
    TutorialGenieReferences* refs = manager->tutorialGenieReferences.get();
    if (refs != nullptr && refs->geniePrefab != nullptr) {
        engine::GameObject* go = refs->geniePrefab->Instantiate();
        go->transform()->SetParent(refs->genieReference.get(), false);
        genie = go->GetComponent<Genie>();
    }
    // Subscribed even when no genie could be made, so the hints still follow the jar and the
    // tower. OnExit has to mirror these two calls.
    GameEventDispatcher::OnVaseOpened.Add(this, &TutorialGenieState::OnVaseOpened);
    GameEventDispatcher::OnAvatarSwapped.Add(this, &TutorialGenieState::OnAvatarSwapped);
    if (manager->gameplayScreen != nullptr) ScreenCanvas::AddScreen(manager->gameplayScreen);
    if (TutorialHandManager* hints = TutorialHandManager::Instance()) hints->EnableOpenVase();
}

engine::Routine TutorialGenieState::OnExit() {
    GameEventDispatcher::OnVaseOpened.Remove(this, &TutorialGenieState::OnVaseOpened);
    GameEventDispatcher::OnAvatarSwapped.Remove(this, &TutorialGenieState::OnAvatarSwapped);
    // Sent once this state no longer listens, so what the game start sets off cannot reach its
    // hint handlers.
    GameEventDispatcher::GameStart();
    co_return;
}

void TutorialGenieState::OnVaseOpened(Vase* /*vase*/) {
    TutorialHandManager* hints = TutorialHandManager::Instance();
    if (hints == nullptr) return;
    hints->tapToOpenIntroJar.Disable();
    hints->dragToTower.Enable();
}

void TutorialGenieState::OnAvatarSwapped(Avatar* /*avatarIn*/, Avatar* /*avatarOut*/) {
    GameManager* manager = GameManager::Instance();
    TutorialHandManager* hints = TutorialHandManager::Instance();
    if (manager == nullptr || hints == nullptr) return;
    // The test is for the exact amount: a swap that leaves 3 avatars keeps the drag hint, one that
    // leaves 4 removes it.
    if (manager->GetAvatarAmount() == TOWER_AVATARS) hints->dragToTower.Disable();
}
