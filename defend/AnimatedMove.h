#pragma once

#include <string>

#include "defend/Mover.h"
#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"

// A move made by an animation clip: the bird is hung under an anchor at the target and the clip
// moves it relative to that. While it runs the mover evaluates nothing else.
class AnimatedMove : public BaseMove, public ITargetableMove {
public:
    // The animator state that plays the clip.
    std::string clip;
    // The bird dies, unkilled, once the clip has played.
    bool AutoKill = true;
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::GameObject> root;
    engine::Vector3 rootPos;
    float animationSpeed = 1;

    using BaseMove::Move;
    engine::Vector3 Move(const engine::Transform& moved, float deltaTime, float blending) override;
    void OnActivated() override;
    void OnDeactivated() override;
    void SetTargetPosition(engine::Vector3 position) override { rootPos = position; }
    bool TargetReached() override { return ClipPlayed(); }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    bool ClipPlayed() const;
};
