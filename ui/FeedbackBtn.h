#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace engine {
class CanvasGroup;
}

// The settings' feedback button: it appears a moment after its screen gains focus and opens the
// feedback page.
class FeedbackBtn : public engine::Component {
public:
    static constexpr const char* FEEDBACK_URL = "https://towercrew.example.org/feedback";

    float delayEnter = 2;
    engine::Ref<engine::CanvasGroup> cg;

    void Enter();
    void Exit();
    // Bound to the button.
    void GoToFeedbackWeb();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    engine::Routine ShowAfterDelay();

    engine::RoutineHandle wait_;
    engine::Ref<engine::Component> screen_;
};
