#pragma once

#include <array>

#include "engine/AnimationCurve.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"

class Avatar;
class Visibility;

// Carries a replaced avatar off the screen, then both go back to the pool.
class CloudAvatarKiller : public engine::Component {
public:
    // World units a second.
    engine::Vector3 speed{0, 1, 0};
    // Per axis, over the game time; a flat curve at 1 leaves the speed as it is.
    std::array<engine::AnimationCurve, 3> oscillations;
    engine::Ref<Avatar> avatar;
    engine::Ref<Visibility> visibility;

    void KillAvatar(Avatar* avatar);

protected:
    void Awake() override;
    void Update() override;
};
