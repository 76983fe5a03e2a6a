#pragma once

#include <vector>

#include "defend/SpawnLogic.h"

struct TowerLevel;

// Spawns each bird of a level by its curve: the births per second at the tower's progress through
// the current level pile up in a counter, and every whole birth comes out.
class LevelSpawnController : public SpawnLogic {
public:
    const TowerLevel* level = nullptr;
    std::vector<float> counters;

protected:
    void Start() override;
    void Update() override;
};
