#pragma once

#include "core/Singleton.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/Scene.h"

namespace engine {
class Animator;
}
class SoundEvent;

// The scene-change curtain: it closes over the screen while a scene loads and opens once the
// next scene is there, then removes itself.
class TransitionHandler final : public Singleton<TransitionHandler> {
public:
    static inline engine::Event<> OnTransitionScreenEnd;
    static constexpr float INTRO_TRANSITION_DURATION = 1.2f;
    static constexpr const char* ANIMATOR_STATE_EXIT = "ExitTransition";
    static const int exitTransitionHash;
    // True from the curtain's making until it starts opening after the next scene has loaded.
    static inline bool inTransition = false;

    engine::Ref<engine::Animator> transitionAnimator;
    // Its first event plays as the curtain closes and again as it opens.
    engine::Ref<SoundEvent> soundEvent;

    void Register();

protected:
    void OnDestroy() override;

private:
    void OnSceneLoaded(engine::Scene& scene, engine::LoadSceneMode mode);
    engine::Routine Exit();
    bool InExitState() const;

    engine::HandlerId sceneLoaded_ = 0;
};
