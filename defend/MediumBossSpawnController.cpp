/*
 * Gathers the interval definitions among its children and gives each a counter that grows every
 * frame by a rate times the frame time. The rate depends on level progress and difficulty. Each
 * time a counter reaches 1, one boss is spawned and placed at the defend context.
 */
#include "defend/MediumBossSpawnController.h"

#include "core/GameManager.h"
#include "core/LevelController.h"
#include "defend/AreaSpawner.h"
#include "defend/DefendReferences.h"
#include "defend/SpawnIntervalDefinition.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Time.h"

void MediumBossSpawnController::Start() {
    spawnIntervals.clear();
    for (SpawnIntervalDefinition* d :
         gameObject()->GetComponentsInChildren<SpawnIntervalDefinition>(true))
        spawnIntervals.push_back({.definition = d});
}

// With begin 0.2, end 0.6 and frequencies 0.1 to 0.3, x = 0.4 is halfway and gives 0.2. If begin
// equals end, the division is skipped and that single point gives minFreq.
float MediumBossSpawnController::Frequency(const SpawnIntervalDefinition& d, float x) {
    if (x < d.begin || x > d.end) return 0;
    const float t = d.end > d.begin ? (x - d.begin) / (d.end - d.begin) : 0;
    return engine::Mathf::Lerp(d.minFreq, d.maxFreq, t);
}

void MediumBossSpawnController::SetSpawning(bool on) {
    // Switching on while already on keeps the counts.
    if (on && !spawning) Reset();
    SpawnLogic::SetSpawning(on);
}

void MediumBossSpawnController::Reset() {
    for (SpawnInterval& interval : spawnIntervals) {
        interval.counter = 0;
        interval.spawnCount = 0;
    }
}

void MediumBossSpawnController::Update() {
    if (!spawning) return;
    const LevelController* levels = LevelController::Instance();
    const float x = levels != nullptr ? levels->GetCurrenLevelCompletionRatio() : 0;
    const GameManager* manager = GameManager::Instance();
    const auto level = static_cast<float>(manager != nullptr ? manager->DifficultyLevel() : 1);
    const DefendReferences* refs = manager != nullptr ? manager->defendReferences.get() : nullptr;
    auto* spawner = GetComponent<AreaSpawner>();
    for (SpawnInterval& interval : spawnIntervals) {
        const SpawnIntervalDefinition* d = interval.definition.get();
        if (d == nullptr || (!d->unlimited && interval.spawnCount >= d->spawnLimit)) continue;
        // Level 1 gives the initial value alone; 0.5 with an increment of 0.1 gives 0.7 at level
        // 3.
        const float difficulty = d->initialSpawnFreq + d->spawnFreqIncrement * (level - 1);
        interval.counter += Frequency(*d, x) * difficulty * engine::Time::deltaTime();
        if (interval.counter < 1) continue;
        // Keeps the remainder, so 1.25 leaves 0.25 toward the next boss. An interval spawns at
        // most one boss a frame.
        interval.counter -= 1;
        ++interval.spawnCount;
        engine::GameObject* boss =
            spawner != nullptr ? spawner->Spawn(d->spawnTemplate, false) : nullptr;
        if (boss != nullptr && refs != nullptr && refs->context != nullptr)
            boss->transform()->SetPosition(refs->context->position());
    }
}
