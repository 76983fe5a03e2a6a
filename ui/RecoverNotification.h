#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"

namespace engine {
class Animator;
class AnimatorController;
} // namespace engine

// The return-point notice's picture of the avatar coming back: on its first frame the animator
// takes the controller listed under that avatar's id.
class RecoverNotification : public engine::Component {
public:
    struct NameAnimator {
        std::string name;
        std::shared_ptr<const engine::AnimatorController> animatorController;
    };

    engine::Ref<engine::Animator> avatarAnimator;
    std::vector<NameAnimator> animators;
    // Set in the frame the notice is shown.
    std::string avatar;

protected:
    void Start() override;
};
