#pragma once

#include "engine/Event.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"

// One part of the HUD. What showing, hiding, detailing and simplifying look like is the part's
// editor setup, bound to the four event lists.
class GeneralUiPart {
public:
    engine::Ref<engine::GameObject> root;
    engine::Event<> show;
    engine::Event<> hide;
    engine::Event<> detail;
    engine::Event<> simplify;

    bool visible() const { return visible_; }
    // Fires show or hide every time, also when the value stays the same.
    void SetVisible(bool value) {
        visible_ = value;
        (value ? show : hide).Raise();
    }
    bool detailed() const { return detailed_; }
    // Fires detail or simplify only on a change.
    void SetDetailed(bool value) {
        if (value == detailed_) return;
        detailed_ = value;
        (value ? detail : simplify).Raise();
    }

private:
    bool visible_ = false;
    bool detailed_ = false;
};
