#pragma once

#include <string>

#include "avatars/Avatar.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"

// A place that holds at most one avatar: the tower's slots and the fusion platform's. The avatar
// becomes a child of the slot, so it moves with it, and takes the slot's draw order.
class AvatarSlot : public engine::Component {
public:
    // Draw order given to a placed avatar.
    int zOrder = 0;
    // Raised after every assignment through the Avatar property, also of none.
    engine::Event<::Avatar*> onAvatarChanged;

    // No avatar, or its avatar has been destroyed.
    bool IsFree() const { return avatar_ == nullptr; }
    ::Avatar* Avatar() const { return avatar_.get(); }
    // Stores the avatar and seats it on the slot, then tells the listeners (also for none).
    void Avatar(::Avatar* avatar);
    // Stores and seats the avatar without telling the listeners; with worldPositionStays it stays
    // where it is, now as the slot's child.
    void SetAvatar(::Avatar* avatar, bool worldPositionStays);

    // Remembers the store product of the avatar held now (none when free), so that putting the
    // same avatar back can be free.
    void RecordSku();
    const std::string& GetRecordedSku() const { return recordedSku; }

protected:
    void Awake() override;

private:
    void Seat(::Avatar* avatar, bool worldPositionStays);

    engine::Ref<::Avatar> avatar_;
    std::string recordedSku;
};
