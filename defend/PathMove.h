#pragma once

#include <vector>

#include "defend/Mover.h"

// Straight runs through a list of world points; the heading is fixed between points. The index
// is kept across activations, so a path once finished stays finished.
class PathMove : public BaseMove {
public:
    std::vector<engine::Vector3> Path;
    int32_t currentTargetIndex = 0;
    float speed = 1;
    engine::Vector3 currentDir;

    using BaseMove::Move;
    engine::Vector3 Move(const engine::Transform& moved, float deltaTime, float blending) override;
    void OnActivated() override { AimAtCurrent(Position()); }

private:
    bool IndexInPath() const {
        return currentTargetIndex >= 0 && currentTargetIndex < static_cast<int32_t>(Path.size());
    }
    void AimAtCurrent(engine::Vector3 position);
};
