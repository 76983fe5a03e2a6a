#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Pointer.h"
#include "engine/Ref.h"

namespace engine {
class Button;
}

// Posts audio events on its object: the first on a tap, any of them by index or name.
class SoundEvent : public engine::Component, public engine::IPointerDownHandler {
public:
    std::vector<std::string> events;
    // Plays on pointer down; only a button may be marked so.
    bool isBtn = false;
    engine::Ref<engine::Button> btn;

    void Play(int index);
    void Play(const std::string& name);
    // Bound to a control's tap.
    void OnClick() { Play(0); }
    void OnPointerDown(engine::PointerEventData& data) override;
};
