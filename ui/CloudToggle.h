#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace engine {
class Toggle;
}

// The settings toggle of cloud save (inverted): on stops the uploads, off asks for them again.
class CloudToggle : public engine::Component {
public:
    engine::Ref<engine::Toggle> toggle;

    void onValueChanged(bool v);

protected:
    void Awake() override;

private:
    engine::Routine UpdateWhenReady();
};
