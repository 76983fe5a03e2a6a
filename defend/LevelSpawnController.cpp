/*
 * Adds each entry's rate times the frame time to its counter and spawns when the counter reaches
 * 1. Start sizes the counters from the level, one per entry.
 */
#include "defend/LevelSpawnController.h"

#include "core/LevelController.h"
#include "defend/AreaSpawner.h"
#include "defend/TowerLevel.h"
#include "engine/GameObject.h"
#include "engine/Time.h"

void LevelSpawnController::Start() {
    counters.assign(level != nullptr ? level->Enemies.size() : 0, 0.0f);
}

void LevelSpawnController::Update() {
    if (!spawning || level == nullptr) return;
    LevelController* levels = LevelController::Instance();
    const float x = levels != nullptr ? levels->GetCurrenLevelCompletionRatio() : 0;
    auto* area = GetComponent<AreaSpawner>();
    const size_t n = std::min(counters.size(), level->Enemies.size());
    for (size_t i = 0; i < n; ++i) {
        const TowerLevel::TemplateFrecuency& entry = level->Enemies[i];
        counters[i] += entry.Frecuency.Evaluate(x) * engine::Time::deltaTime();
        if (counters[i] < 1) continue;
        // Keeps the remainder: 1.25 leaves 0.25 toward the next birth. An entry gives at most one
        // bird a frame.
        counters[i] -= 1;
        if (area != nullptr) area->Spawn(entry.Template, false);
    }
}
