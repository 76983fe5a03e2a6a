#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "defend/SpawnLogic.h"
#include "engine/Ref.h"

namespace engine {
class GameObject;
class Template;
} // namespace engine
class AreaSpawner;
class SpawnIntervalDefinition;

// Plans a whole defend phase when it is switched on: from its spawn intervals it builds one
// time-ordered queue of births, dense where the tower is in the middle of an interval, denser at
// higher difficulty, and in waves only the intervals of the wave's kind. It then lets the births
// out one per frame at most, through its area spawners in turn.
class SpawnController : public SpawnLogic {
public:
    // Births per second above which an interval's frequency is cut back, so that a wild remote
    // value cannot make the queue build hang or eat the memory: one birth a frame at 60 frames a
    // second is already more than the queue can let out.
    static constexpr float MAX_SPAWN_FREQ = 60;
    // Births one interval may queue in a phase, whatever the phase's length.
    static constexpr int32_t MAX_INTERVAL_SPAWNS = 4096;

    struct SpawnInterval {
        explicit SpawnInterval(SpawnIntervalDefinition* d);

        void Reset();
        void SetWave(float begin, float end);
        void ResetWave() { inWave = false; }
        // Births per second at level completion x, with the difficulty factor; 0 when off.
        float getFreq(float x) const;
        float Center() const;
        std::string GetNameOverride() const;

        engine::Ref<SpawnIntervalDefinition> definition;
        float counterInitialValue = 0;
        float counter = 1;
        int32_t spawnCount = 0;
        bool enabled = true;
        bool inWave = false;
        float waveBegin = 0;
        float waveEnd = 0;
    };

    struct Spawn {
        float time = 0;
        const engine::Template* spawnTemplate = nullptr;
    };

    std::vector<engine::Ref<AreaSpawner>> areaSpawners;
    std::vector<SpawnInterval> spawnIntervals;
    int32_t spawnerIndex = 0;
    float t = 0;

    void SetSpawning(bool on) override;
    // One bird outside the queue, from a random area spawner with its normal box.
    engine::GameObject* SpawnBird(const engine::Template& birdTemplate);
    // Births still waiting in the queue.
    int32_t EstimateSpawnCount() const;

    // The queue, first birth first; read by tests and the build bar's estimate.
    const Spawn* QueueBegin() const { return spawnQueue_.data() + queueHead_; }
    const Spawn* QueueEnd() const { return spawnQueue_.data() + spawnQueue_.size(); }

    // The wave check and the queue build for a phase of `defendTime` seconds; SetSpawning(true)
    // calls both.
    void CheckWaves();
    void BuildQueue(float defendTime);

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void HandleLevelCompleted(int newLevel);
    void QueueInterval(SpawnInterval& interval, float x, int32_t level, float defendTime);

    // A vector with a read head, so taking a birth off is one step and no allocation.
    std::vector<Spawn> spawnQueue_;
    std::size_t queueHead_ = 0;
};
