#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"

namespace engine {
class Animator;
class Transform;
} // namespace engine
class AvatarSlot;
class DefendReferences;
class TutorialAnimationReferences;

// A first game's scene data: the pointing hands over the interface, the intro cut-scene and its
// screen, and the bird that brings the falling jar in the tutorial's defend phase.
namespace TutorialContent {

// The hands, under the interface's canvas (in front of its screens and HUD).
void BuildTutorialHints(engine::Transform* canvas);
// The intro's animation and screen; the camera stands where the tutorial's defend phase looks,
// and the animation walks the first avatar onto `firstSlot`.
void BuildIntroCutscene(TutorialAnimationReferences& refs, engine::Transform* view,
                        AvatarSlot* firstSlot);
// The jar bird's spawner under the tutorial defend phase's context; the birds come in beside
// `towerTop` and the jar breaks at the ground.
void BuildTutorialJarBird(DefendReferences& tutorialDefend, engine::Transform* towerTop);

// Seconds the intro animation lasts.
constexpr float INTRO_LENGTH = 4;

} // namespace TutorialContent

// The intro's moves, as its animation clip would make them: the first avatar walks in from the
// left, hops onto its slot and waves.
class IntroSceneLook final : public engine::Component {
public:
    engine::Ref<engine::Transform> walker;
    engine::Ref<engine::Transform> target;

protected:
    void LateUpdate() override;
};

// The falling jar's break, as its animation would show it: the body vanishes and its shards fly
// apart.
class JarBreakLook final : public engine::Component {
public:
    engine::Ref<engine::Transform> body;
    engine::Ref<engine::Transform> shards;

protected:
    void LateUpdate() override;
};
