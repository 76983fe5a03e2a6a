/*
 * Turns the spawn intervals into one sorted list of births when spawning is switched on, then
 * plays that list back against a clock. CheckWaves decides which intervals take part and over
 * which bounds, BuildQueue samples each one's frequency once at the tower's current completion,
 * and Update releases the head entry when its time has passed. Since the frequency is sampled
 * once, progress made during the phase does not change the plan. The per-interval birth counts
 * outlive a phase and go back to zero when a level is completed.
 */
#include "defend/SpawnController.h"

#include <algorithm>
#include <cmath>

#include "core/GameEventDispatcher.h"
#include "core/GameManager.h"
#include "core/LevelController.h"
#include "defend/AreaSpawner.h"
#include "defend/DefendReferences.h"
#include "defend/SpawnIntervalDefinition.h"
#include "engine/Debug.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "services/RemoteGameDesign.h"

namespace {

// A phase of the default length when the scene has no defend data.
constexpr float DEFAULT_DEFEND_TIME = 30;

float DefendTime() {
    GameManager* manager = GameManager::Instance();
    if (manager == nullptr || manager->defendReferences == nullptr) return DEFAULT_DEFEND_TIME;
    return manager->defendReferences->defendTime;
}

int32_t Difficulty() {
    GameManager* manager = GameManager::Instance();
    // Without a manager the answer is 1, which makes the difficulty term in getFreq zero and
    // leaves the initial frequency factor alone.
    return manager != nullptr ? manager->DifficultyLevel() : 1;
}

} // namespace

SpawnController::SpawnInterval::SpawnInterval(SpawnIntervalDefinition* d)
    : definition(d), counterInitialValue(d != nullptr ? d->counterInitialValue : 0) {}

void SpawnController::SpawnInterval::Reset() {
    counter = counterInitialValue;
    spawnCount = 0;
}

void SpawnController::SpawnInterval::SetWave(float begin, float end) {
    inWave = true;
    waveBegin = begin;
    waveEnd = end;
}

float SpawnController::SpawnInterval::Center() const {
    const SpawnIntervalDefinition* d = definition.get();
    return d != nullptr ? (d->begin + d->end) / 2 : 0;
}

std::string SpawnController::SpawnInterval::GetNameOverride() const {
    const SpawnIntervalDefinition* d = definition.get();
    if (d == nullptr) return "";
    const auto* o = MarrowgateUtils::RemoteGameDesignParamsHolder::locateParamOverride(*d);
    return o != nullptr ? o->nameOverride : "";
}

// Builds a tent over the interval and scales it by difficulty. With begin 0.2, end 0.6, minFreq
// 0.5, maxFreq 1 and x 0.3, the centre is 0.4, the half width 0.2 and the shape 0.5, so the tent
// is 0.5 + 1 * 0.5 = 1. At difficulty 3, with an initial factor of 1 and an increment of 0.05, the
// result is 1 * (1 + 0.05 * 2) = 1.1 births a second.
float SpawnController::SpawnInterval::getFreq(float x) const {
    const SpawnIntervalDefinition* d = definition.get();
    if (d == nullptr || !enabled || x < d->begin || x > d->end) return 0;
    const float lo = inWave ? waveBegin : d->begin;
    const float hi = inWave ? waveEnd : d->end;
    const float c = (lo + hi) / 2;
    const float h = c - lo;
    // A zero-width interval is all centre.
    const float shape = h > 0 ? (h - std::abs(c - x)) / h : 1;
    // In a wave, x can lie outside the wave's bounds, where the shape drops below zero and may
    // pull the tent with it; QueueInterval drops any frequency that is not above zero.
    float tent = d->minFreq + d->maxFreq * shape;
    if (inWave) tent *= d->waveFactor;
    const float increment = inWave ? d->waveIncrementFactor : 1;
    const float factor = d->initialSpawnFreq +
                         d->spawnFreqIncrement * static_cast<float>(Difficulty() - 1) * increment;
    return tent * factor;
}

void SpawnController::Awake() {
    // Spawners already listed are kept as they are; the children are searched only when the list
    // is empty.
    if (areaSpawners.empty()) {
        for (AreaSpawner* s : gameObject()->GetComponentsInChildren<AreaSpawner>(true))
            areaSpawners.emplace_back(s);
    }
    for (SpawnIntervalDefinition* d :
         gameObject()->GetComponentsInChildren<SpawnIntervalDefinition>(false)) {
        spawnIntervals.emplace_back(d);
        spawnIntervals.back().Reset();
    }
    GameEventDispatcher::OnLevelCompleted.Add(this, &SpawnController::HandleLevelCompleted);
}

void SpawnController::OnDestroy() {
    GameEventDispatcher::OnLevelCompleted.Remove(this, &SpawnController::HandleLevelCompleted);
}

// Limits count per level.
void SpawnController::HandleLevelCompleted(int /*newLevel*/) {
    for (SpawnInterval& interval : spawnIntervals) interval.Reset();
}

void SpawnController::SetSpawning(bool on) {
    SpawnLogic::SetSpawning(on);
    if (!on) return;
    t = 0;
    // This has to come before the build, because getFreq reads the enabled flag and the wave
    // bounds that it sets.
    CheckWaves();
    BuildQueue(DefendTime());
}

// Inside a level area only the intervals made for that kind of area stay on, and their tent is
// stretched over the area's own stretch of the level. Outside an area every interval is on with
// its own bounds, and its level range and limit apply again.
void SpawnController::CheckWaves() {
    LevelController* levels = LevelController::Instance();
    const LevelArea* area = levels != nullptr ? levels->CurrentArea : nullptr;
    for (SpawnInterval& interval : spawnIntervals) {
        const SpawnIntervalDefinition* d = interval.definition.get();
        if (area != nullptr && d != nullptr && d->waveArea == area->Id) {
            interval.enabled = true;
            interval.SetWave(levels->LevelCompletionRatio(static_cast<float>(area->Height)),
                             levels->LevelCompletionRatio(static_cast<float>(area->EndHeight())));
        } else {
            interval.enabled = area == nullptr;
            interval.ResetWave();
        }
    }
}

void SpawnController::BuildQueue(float defendTime) {
    LevelController* levels = LevelController::Instance();
    // The counter is raised by one to match the 1-based minLevel and maxLevel.
    const int32_t level = levels != nullptr ? levels->GetLevelCounter() + 1 : 1;
    const float x = levels != nullptr ? levels->GetCurrenLevelCompletionRatio() : 0;
    spawnQueue_.clear();
    // The head must go back together with the cleared list; a head beyond the list's size would
    // make the subtraction in EstimateSpawnCount wrap around.
    queueHead_ = 0;
    for (SpawnInterval& interval : spawnIntervals) QueueInterval(interval, x, level, defendTime);
    // Each interval's births are already in time order and listed after those of the intervals
    // before it, so a stable sort puts the first-listed interval first on equal times.
    std::stable_sort(spawnQueue_.begin(), spawnQueue_.end(),
                     [](const Spawn& a, const Spawn& b) { return a.time < b.time; });
}

// Spaces births evenly, the first one a full period into the phase. At 0.5 births a second and a
// phase of 10 seconds the period is 2, giving births at 2, 4, 6 and 8; the one at 10 is left out
// because the comparison is strict. An interval whose period is as long as the phase or longer
// therefore queues nothing.
void SpawnController::QueueInterval(SpawnInterval& interval, float x, int32_t level,
                                    float defendTime) {
    const SpawnIntervalDefinition* d = interval.definition.get();
    if (d == nullptr) return;
    // Waves skip the level range here and the birth limit below.
    if (!interval.inWave) {
        if (d->minLevel > static_cast<float>(level)) return;
        if (d->maxLevel > 0 && static_cast<float>(level) > d->maxLevel) return;
    }
    float f = interval.getFreq(x);
    // Also refuses a frequency that is not a number.
    if (!(f > 0)) return;
    if (f > MAX_SPAWN_FREQ) {
        engine::Debug::LogWarning(
            engine::Format("Spawn interval frequency {0} is too high; using {1} births a second", f,
                           MAX_SPAWN_FREQ));
        f = MAX_SPAWN_FREQ;
    }
    const bool limited = !interval.inWave && !d->unlimited;
    const float period = 1 / f;
    int32_t queued = 0;
    for (float when = period; when < defendTime; when += period) {
        // The count carries over from earlier phases of the same level: with a limit of 5 and 3
        // births already counted, this phase queues at most 2.
        if (limited && interval.spawnCount >= d->spawnLimit) break;
        // At the highest allowed frequency, 60 a second, this cap is reached only in phases longer
        // than about 68 seconds.
        if (queued >= MAX_INTERVAL_SPAWNS) {
            engine::Debug::LogWarning(engine::Format(
                "Spawn interval stopped at {0} births in one phase", MAX_INTERVAL_SPAWNS));
            break;
        }
        spawnQueue_.push_back({when, d->spawnTemplate});
        // Counted when queued, not when released, so births left over from a phase that ends early
        // still use up the level's limit.
        ++interval.spawnCount;
        ++queued;
    }
}

int32_t SpawnController::EstimateSpawnCount() const {
    return static_cast<int32_t>(spawnQueue_.size() - queueHead_);
}

void SpawnController::Update() {
    if (!spawning) return;
    t += engine::Time::deltaTime();
    // The list is sorted by time, so when the head is not due nothing behind it is either. Births
    // due together, or during a long frame, leave over the following frames.
    if (queueHead_ >= spawnQueue_.size() || !(spawnQueue_[queueHead_].time < t)) return;
    // A copy rather than a reference, so it stays valid even if the list is rebuilt while the bird
    // is being spawned.
    const Spawn birth = spawnQueue_[queueHead_++];
    // The birth is already off the queue here, so without area spawners the queue still runs down.
    if (areaSpawners.empty()) return;
    // The index is a public field and the list can change, so it is brought back into range before
    // use.
    if (spawnerIndex < 0 || spawnerIndex >= static_cast<int32_t>(areaSpawners.size()))
        spawnerIndex = 0;
    LevelController* levels = LevelController::Instance();
    const bool wave = levels != nullptr && levels->GetLevelZone() == LevelController::Zone::Wave;
    if (AreaSpawner* spawner = areaSpawners[spawnerIndex].get())
        spawner->Spawn(birth.spawnTemplate, wave);
    // The turn passes on even when the spawner in this slot is gone; that birth is dropped, not
    // handed to the next one.
    spawnerIndex = (spawnerIndex + 1) % static_cast<int32_t>(areaSpawners.size());
}

// Leaves the queue, the spawner turn and the interval counts alone, so an extra bird does not
// alter the plan. Returns null when there is no area spawner or the drawn one is gone.
engine::GameObject* SpawnController::SpawnBird(const engine::Template& birdTemplate) {
    if (areaSpawners.empty()) return nullptr;
    const int i = engine::Random::Range(0, static_cast<int>(areaSpawners.size()));
    AreaSpawner* spawner = areaSpawners[i].get();
    return spawner != nullptr ? spawner->Spawn(&birdTemplate, false) : nullptr;
}
