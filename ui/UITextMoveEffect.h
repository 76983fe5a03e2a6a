#pragma once

#include <functional>
#include <vector>

#include "engine/AnimationCurve.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace engine {
class RectTransform;
}

// Moves a label along a curve from `from` to `to`, then on through `positions` one leg per
// MoveNextPos; it starts over whenever its object is enabled.
class UITextMoveEffect final : public engine::Component {
public:
    using DoneCallback = std::function<void()>;

    float time = 1;
    bool autostart = true;
    engine::AnimationCurve moveCurve = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
    engine::Vector3 from{}, to{};
    std::vector<engine::Vector3> positions;
    DoneCallback callback;
    int posIndex = 0;
    engine::Ref<engine::RectTransform> rectTransform;
    float t = 0;
    engine::Vector3 currentFrom{}, currentTo{};

    void Reset(bool start);
    void MoveNextPos();
    void Move();

protected:
    void Awake() override;
    void OnEnable() override;

private:
    engine::Routine MoveRoutine();
    engine::RoutineHandle moving_;
};
