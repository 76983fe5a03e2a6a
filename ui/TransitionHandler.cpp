/*
 * Carries the curtain from one scene to the next. Register listens for scene loads and raises
 * inTransition; a load then starts Exit, which triggers the animator, waits for the exit state,
 * lowers the flag, raises OnTransitionScreenEnd and destroys the object.
 */
#include "ui/TransitionHandler.h"

#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "ui/SoundEvent.h"

const int TransitionHandler::exitTransitionHash = engine::Animator::StringToHash("exit");

void TransitionHandler::Register() {
    // Zero means not subscribed, so calling this twice adds no second listener.
    if (sceneLoaded_ == 0) {
        sceneLoaded_ = engine::SceneManager::sceneLoaded().AddListener(
            [this](engine::Scene& scene, engine::LoadSceneMode mode) {
                OnSceneLoaded(scene, mode);
            },
            this);
    }
    if (soundEvent != nullptr) soundEvent->Play(0);
    inTransition = true;
}

void TransitionHandler::OnDestroy() {
    if (sceneLoaded_ != 0) engine::SceneManager::sceneLoaded().RemoveListener(sceneLoaded_);
    sceneLoaded_ = 0;
    Singleton<TransitionHandler>::OnDestroy();
}

void TransitionHandler::OnSceneLoaded(engine::Scene&, engine::LoadSceneMode) {
    StartRoutine(Exit());
}

bool TransitionHandler::InExitState() const {
    return transitionAnimator != nullptr &&
           transitionAnimator->GetCurrentAnimatorStateInfo(0).name == ANIMATOR_STATE_EXIT;
}

engine::Routine TransitionHandler::Exit() {
    if (transitionAnimator != nullptr) {
        transitionAnimator->SetTrigger(exitTransitionHash);
        while (!InExitState()) co_await engine::EndOfFrame{};
    }
    if (soundEvent != nullptr) soundEvent->Play(0);
    inTransition = false;
    OnTransitionScreenEnd.Raise();
    // InExitState is tested first because it is false without an animator, which keeps the
    // dereference after it from running on null.
    while (InExitState() && transitionAnimator->GetCurrentAnimatorStateInfo(0).normalizedTime < 1)
        co_await engine::EndOfFrame{};
    engine::Destroy(gameObject());
}
