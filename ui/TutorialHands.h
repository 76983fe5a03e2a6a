#pragma once

#include <cstdint>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace engine {
class Animator;
class Image;
} // namespace engine
class Avatar;
class AvatarSlot;

// Hands that point in turn at the tower's free slots, for as long as one is free.
class TutorialHands : public engine::Component {
public:
    static constexpr const char* HANDS_MOVE = "HandsMove";
    static constexpr const char* HANDS_IDLE = "HandsIdle";

    struct Slot {
        bool enabled = true;
        engine::Ref<AvatarSlot> avSlot;
        engine::Ref<engine::Image> slotBase;
        engine::Ref<engine::Image> slotHand;
        // Index into the game's avatar slots; the template sets it.
        int32_t avatarSlotIndex = -1;
    };

    engine::Ref<engine::Animator> animator;
    std::vector<Slot> slots;
    float interval = 0.8f;
    float intervalHandDrag = 1.2f;
    float disabledAlpha = 0.37f;
    float enabledAlpha = 0.58f;
    int32_t currSlotIndex = 0;

    // Highlights one slot, or none with -1.
    void SelectSlot(int32_t index);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    engine::Routine HandCycle();
    bool IsFree(size_t index) const;
    bool AnyFree() const;
    void Play(const char* state);
    void Disable(Slot& slot);
    void OnAvatarSwapped(Avatar* avatarIn, Avatar* avatarOut);
};
