#include "core/ContinueState.h"

#include "core/ContinueReferences.h"
#include "core/GameManager.h"
#include "engine/Audio.h"
#include "ui/ScreenCanvas.h"

engine::Routine ContinueState::OnEnter() {
    engine::Audio::SetState(GAMEPLAY_SOUND_GROUP, CONTNUE_SOUND_STATE);
    GameManager* manager = GameManager::Instance();
    if (manager != nullptr && manager->continueReferences != nullptr) {
        ScreenCanvas::AddScreen(manager->continueReferences->mainScreen);
    }
    co_return;
}
