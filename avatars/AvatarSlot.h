#pragma once

#include <functional>

#include "avatars/Avatar.h"
#include "engine/Component.h"
#include "engine/Ref.h"

// A place that holds at most one avatar: the tower's slots and the fusion platform's.
class AvatarSlot : public engine::Component {
public:
    // Draw order given to a placed avatar.
    int zOrder = 0;
    // Told after every assignment through SetAvatar(avatar) / the property.
    std::function<void(::Avatar*)> onAvatarChanged;

    bool IsFree() const { return avatar_ == nullptr; }
    ::Avatar* Avatar() const { return avatar_.get(); }
    // Stores the avatar and seats it on the slot, then tells the listeners (also for none).
    void Avatar(::Avatar* avatar);
    // Stores and seats the avatar without telling the listeners.
    void SetAvatar(::Avatar* avatar, bool worldPositionStays);

protected:
    void Awake() override;

private:
    void Seat(::Avatar* avatar, bool worldPositionStays);

    engine::Ref<::Avatar> avatar_;
};
