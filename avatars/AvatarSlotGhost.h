#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"

class Avatar;
class AvatarSlot;
class GameState;

// A placeholder graphic on a free slot, shown while the player can put an avatar there.
class AvatarSlotGhost : public engine::Component {
public:
    // Show the ghost only in the states in which slots are filled; false: on every free slot.
    bool checkState = true;
    engine::Ref<engine::GameObject> root;

    void Refresh();
    bool inState() const { return inState_; }
    bool freeSlot() const { return freeSlot_; }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    AvatarSlot* Slot();
    void HandleAvatarChanged(Avatar* avatar);
    void HandleStateChanged(GameState* from, GameState* to);

    engine::Ref<AvatarSlot> avatarSlot;
    bool inState_ = false;
    bool freeSlot_ = false;
};
