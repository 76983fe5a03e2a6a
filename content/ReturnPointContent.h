#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {
class GameObject;
class Image;
} // namespace engine

// The avatar's face on the return-point notice: its animator's idle state names the avatar
// ("AvatarLook" with the avatar id), and the face takes that avatar's body and rarity colours.
class ReturnNoticeLook final : public engine::Component {
public:
    static constexpr const char* LOOK_EVENT = "AvatarLook";

    engine::Ref<engine::Image> face;
    engine::Ref<engine::Image> frame;

protected:
    void OnAnimationEvent(const engine::AnimationEvent& event) override;
};

// Puts the returning avatar's face at the left of the return-point notice, with one animator
// controller per avatar for the notice's RecoverNotification to pick from.
void AddReturnNoticeAvatar(engine::GameObject& notice);
