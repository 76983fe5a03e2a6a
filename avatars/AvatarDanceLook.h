#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"

namespace engine {
class Animator;
}

// The dance drawn: while the avatar's animator plays its dance, its art sways and bounces in time
// with it (the animator itself computes no pose). Sits on the art, beside its animator.
class AvatarDanceLook final : public engine::Component {
public:
    static constexpr const char* DANCE_STATE = "Dance";
    // Share of the art's size gained and lost at each beat.
    static constexpr float SQUASH = 0.12f;
    // Degrees of the sway either way.
    static constexpr float SWAY = 12;

protected:
    void LateUpdate() override;

private:
    bool dancing_ = false;
    engine::Ref<engine::Animator> animator_;
};
