#include "economy/TutorialGenieState.h"

#include "core/GameEventDispatcher.h"
#include "core/GameManager.h"
#include "economy/Genie.h"
#include "economy/TutorialGenieReferences.h"
#include "engine/GameObject.h"
#include "engine/Template.h"
#include "ui/ScreenCanvas.h"

engine::Routine TutorialGenieState::OnEnter() {
    GameManager* manager = GameManager::Instance();
    if (manager == nullptr) co_return;
    TutorialGenieReferences* refs = manager->tutorialGenieReferences.get();
    if (refs != nullptr && refs->geniePrefab != nullptr) {
        engine::GameObject* go = refs->geniePrefab->Instantiate();
        go->transform()->SetParent(refs->genieReference.get(), false);
        genie = go->GetComponent<Genie>();
    }
    GameEventDispatcher::OnVaseOpened.Add(this, &TutorialGenieState::OnVaseOpened);
    GameEventDispatcher::OnAvatarSwapped.Add(this, &TutorialGenieState::OnAvatarSwapped);
    if (manager->gameplayScreen != nullptr) ScreenCanvas::AddScreen(manager->gameplayScreen);
    // Not built yet: the tutorial hand hints; the genie's bubbles guide the player meanwhile.
}

engine::Routine TutorialGenieState::OnExit() {
    GameEventDispatcher::OnVaseOpened.Remove(this, &TutorialGenieState::OnVaseOpened);
    GameEventDispatcher::OnAvatarSwapped.Remove(this, &TutorialGenieState::OnAvatarSwapped);
    GameEventDispatcher::GameStart();
    co_return;
}

void TutorialGenieState::OnVaseOpened(Vase* /*vase*/) {
    // Not built yet: the hand hints' switch from the jar to the tower.
}

void TutorialGenieState::OnAvatarSwapped(Avatar* /*avatarIn*/, Avatar* /*avatarOut*/) {
    // Not built yet: the drag hint, hidden with four avatars on the tower.
}
