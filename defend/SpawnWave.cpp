/*
 * Runs the formation as a routine that ends by destroying its own object. Spawn begins it; Start
 * does so only if Spawn has not.
 */
#include "defend/SpawnWave.h"

#include "core/GameEventDispatcher.h"
#include "defend/BaseStrategy.h"
#include "defend/DefendState.h"
#include "engine/GameObject.h"
#include "engine/Time.h"

void SpawnWave::Spawn(Spawner& /*spawner*/) { Begin(); }

void SpawnWave::Begin() {
    started_ = true;
    spawnRoutine_ = StartRoutine(Formation());
}

void SpawnWave::Start() {
    GameEventDispatcher::OnStateChanged.Add(this, &SpawnWave::HandleStateChanged);
    if (!started_) Begin();
}

void SpawnWave::OnDestroy() {
    GameEventDispatcher::OnStateChanged.Remove(this, &SpawnWave::HandleStateChanged);
}

// With size 3 and span 1, copies leave at 0, 1 and 2 seconds and the object goes at 3, since the
// last copy is followed by a wait too.
engine::Routine SpawnWave::Formation() {
    // The frame count at the start is the formation's seed.
    const auto seed = static_cast<uint32_t>(engine::Time::frameCount());
    Spawner copies(gameObject(), birdTemplate);
    for (int32_t i = 0; i < size; ++i) {
        // The position is read anew for each copy, so a moving formation lets its birds out along
        // its path.
        if (engine::GameObject* copy = copies.Spawn(transform()->position())) {
            if (auto* strategy = copy->GetComponent<BaseStrategy>())
                strategy->SetRandomSeed(static_cast<int32_t>(seed));
        }
        co_await engine::WaitForSeconds(span);
    }
    engine::Destroy(gameObject());
}

void SpawnWave::HandleStateChanged(GameState* /*previous*/, GameState* current) {
    // The cast of a null state is null as well, so having no current state also ends the
    // formation.
    if (dynamic_cast<DefendState*>(current) != nullptr) return;
    StopRoutine(spawnRoutine_);
    engine::Destroy(gameObject());
}
