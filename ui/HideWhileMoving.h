#pragma once

#include <optional>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {
class CanvasGroup;
}

// Keeps a label that follows something in the world out of sight while it travels (a jar's
// tag as its jar glides along the shelf or off the screen), and fades it back in once it has
// come to rest: a tag flying across the others is noise, not news.
class HideWhileMoving final : public engine::Component {
public:
    engine::Ref<engine::CanvasGroup> group;
    // Screen pixels a frame above which the label counts as moving.
    float restSpeed = 1.5f;
    // Seconds of real time the label takes to come back once at rest.
    float fadeInTime = 0.2f;

protected:
    void LateUpdate() override;

private:
    std::optional<engine::Vector3> last_;
};
