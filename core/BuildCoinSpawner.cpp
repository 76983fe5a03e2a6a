/*
 * Lays rows of coins and gems as the spawner's own height grows in the build phase. Awake turns
 * the weights into thresholds, a state change starts or stops the laying, and Update calls for a
 * row per interspawnDistance climbed. SpawnRow then draws coin, gem or nothing for each offset.
 */
#include "core/BuildCoinSpawner.h"

#include "core/BuildState.h"
#include "core/GameEventDispatcher.h"
#include "core/Pool.h"
#include "engine/Random.h"
#include "engine/Template.h"
#include "engine/Transform.h"
#include "services/RemoteGameDesign.h"

void BuildCoinSpawner::Awake() {
    static const bool registered = [] {
        MarrowgateUtils::RemoteGameDesign::ProcessStaticParams<BuildCoinSpawner>();
        return true;
    }();
    (void)registered;
    const float total = coinRandomWeight + gemRandomWeight + voidRandomWeight;
    if (total > 0) {
        coinProbability = coinRandomWeight / total;
        // A cumulative threshold: weights 2, 1 and 1 give 0.5 and 0.75, so draws below 0.5 are
        // coins, those from there to 0.75 gems, and the rest gaps.
        gemProbability = (coinRandomWeight + gemRandomWeight) / total;
    }
    GameEventDispatcher::OnStateChanged.Add(this, &BuildCoinSpawner::OnStateChanged);
}

void BuildCoinSpawner::OnDestroy() {
    GameEventDispatcher::OnStateChanged.Remove(this, &BuildCoinSpawner::OnStateChanged);
}

void BuildCoinSpawner::OnStateChanged(GameState* /*previous*/, GameState* current) {
    const bool wasSpawning = spawning;
    spawning = dynamic_cast<BuildState*>(current) != nullptr;
    // One step back, so the first row is due once the spawner rises: at height 10 with distance 2
    // this stores 8.
    if (spawning && !wasSpawning) lastSpawnHeight = transform()->position().y - interspawnDistance;
}

void BuildCoinSpawner::Update() {
    if (!spawning) return;
    // One row a frame at most: a big jump fills in over the following frames.
    if (transform()->position().y > lastSpawnHeight + interspawnDistance) {
        lastSpawnHeight += interspawnDistance;
        SpawnRow();
    }
}

void BuildCoinSpawner::SpawnRow() {
    const engine::Vector3 own = transform()->position();
    // Update has already raised lastSpawnHeight, so the row lies one further distance above it.
    const engine::Vector3 centre{own.x, lastSpawnHeight + interspawnDistance, own.z};
    for (const engine::Vector3& offset : spawnOffsets) {
        const float v = engine::Random::value();
        const engine::Template* pick = nullptr;
        if (v < coinProbability) {
            pick = coinTemplate;
        } else if (v < gemProbability) {
            pick = gemTemplate;
        }
        if (pick != nullptr)
            Pool::Instantiate(*pick, centre + offset, engine::Quaternion::identity());
    }
}
