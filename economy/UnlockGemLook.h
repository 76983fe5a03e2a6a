#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {
class Graphic;
}

// Shows an unlock gem's rarity and its flash, as the gem animators' events ask: "GemLook" with the
// rarity, "GemFlash" for a pulse.
class UnlockGemLook : public engine::Component {
public:
    static constexpr const char* LOOK_EVENT = "GemLook";
    static constexpr const char* FLASH_EVENT = "GemFlash";
    static constexpr float FLASH_SCALE = 1.35f;

    engine::Ref<engine::Graphic> graphic;
    // One colour per rarity, indexed by the rarity's value.
    std::vector<engine::Color> colors;

protected:
    void OnAnimationEvent(const engine::AnimationEvent& event) override;
};
