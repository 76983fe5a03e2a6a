#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"

namespace engine {
class Text;
}

// A debug read-out of the time spent in defend phases, and the longest such time of this run
// of the application.
class TimerUI : public engine::Component {
public:
    static inline float maxTime = 0;
    float currentTime = 0;
    engine::Ref<engine::Text> currentTimeUI;
    engine::Ref<engine::Text> maxTimeUI;

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;
};
