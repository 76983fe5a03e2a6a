/*
 * Keeps the loading picture alive across scene loads and takes it away when the game enters one of
 * two states. Start subscribes to state changes, the handler ignores other states and otherwise
 * destroys the object, and OnDestroy ends the subscription.
 */
#include "ui/LoadingCanvas.h"

#include "core/ContinueState.h"
#include "core/GameEventDispatcher.h"
#include "core/GameManager.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "ui/TutorialAnimationState.h"

void LoadingCanvas::Start() {
    engine::DontDestroyOnLoad(gameObject());
    GameEventDispatcher::OnStateChanged.Add(this, &LoadingCanvas::OnStateChanged);
    listening_ = true;
}

void LoadingCanvas::OnStateChanged(GameState*, GameState* current) {
    if (dynamic_cast<TutorialAnimationState*>(current) == nullptr &&
        dynamic_cast<ContinueState*>(current) == nullptr)
        return;
    GameManager* manager = GameManager::Instance();
    if (manager != nullptr && manager->IsPlaying())
        engine::DestroyImmediate(gameObject());
    else
        // Destroys run after the frame's end-of-frame work: the picture covers this frame still.
        engine::Destroy(gameObject());
}

void LoadingCanvas::OnDestroy() {
    // An object destroyed before its Start ran has no subscription to remove.
    if (!listening_) return;
    GameEventDispatcher::OnStateChanged.Remove(this, &LoadingCanvas::OnStateChanged);
    listening_ = false;
}
