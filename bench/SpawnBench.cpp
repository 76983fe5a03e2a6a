// Cost of planning a defend phase's births: the six intervals of the game's schedule, and the
// worst case of six intervals held at the frequency cap for the whole phase; and of the frames
// in between, which must not allocate.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>
#include <utility>

#include "avatars/Avatar.h"
#include "avatars/AvatarSlot.h"
#include "bench/CountedAllocations.h"
#include "content/BirdFlight.h"
#include "content/BirdSpawning.h"
#include "content/DefendTemplates.h"
#include "core/GameManager.h"
#include "core/Level.h"
#include "core/LevelController.h"
#include "core/Pool.h"
#include "core/Tower.h"
#include "defend/AreaSpawner.h"
#include "defend/SpawnController.h"
#include "defend/SpawnIntervalDefinition.h"
#include "engine/Collider.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Template.h"
#include "services/Services.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

struct Scene {
    engine::Engine engine;
    SpawnController* controller = nullptr;

    explicit Scene(float freq) {
        engine::GameObject::Create("Pool")->AddComponent<Pool>();
        auto* manager = engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
        manager->SetEnabled(false);
        manager->difficultyLevel = 10;
        auto* tower = engine::GameObject::Create("Tower")->AddComponent<Tower>();
        tower->SetHeight(250);
        auto* levels = engine::GameObject::Create("Levels")->AddComponent<LevelController>();
        levels->tower = tower;
        levels->CurrentLevel = std::make_unique<Level>(0, 500);
        const engine::Template& bird = engine::Template::Register(
            "BenchBird" + std::to_string(freq), [](engine::GameObject&) {});
        engine::GameObject* root = engine::GameObject::Create("Spawning");
        for (int i = 0; i < 3; ++i) {
            engine::GameObject* go = engine::GameObject::Create("Spawner");
            go->transform()->SetParent(root->transform(), false);
            go->AddComponent<AreaSpawner>();
        }
        for (int i = 0; i < 6; ++i) {
            engine::GameObject* go = engine::GameObject::Create("Interval");
            go->transform()->SetParent(root->transform(), false);
            auto* d = go->AddComponent<SpawnIntervalDefinition>();
            d->minFreq = freq;
            d->maxFreq = freq;
            d->unlimited = true;
            d->spawnTemplate = &bird;
        }
        controller = root->AddComponent<SpawnController>();
    }
    ~Scene() {
        engine.Shutdown();
        MarrowgateUtils::Services::DestroyInstance();
    }
};

// At the cap every interval warns as it is queued; the timed loop keeps the warnings off the
// console (they would time the terminal) and counts them instead.
void BuildQueue(benchmark::State& state, float freq) {
    Scene scene(freq);
    long warnings = 0;
    engine::Debug::Sink previous =
        engine::Debug::SetSink([&warnings](engine::LogType type, std::string_view) {
            if (type == engine::LogType::Warning) ++warnings;
        });
    for (auto _ : state) {
        scene.controller->BuildQueue(30);
        benchmark::DoNotOptimize(scene.controller->EstimateSpawnCount());
    }
    engine::Debug::SetSink(std::move(previous));
    state.counters["births"] = scene.controller->EstimateSpawnCount();
    state.counters["warnings/queue"] =
        static_cast<double>(warnings) / static_cast<double>(state.iterations());
}

void BM_QueueOfTheGamesSchedule(benchmark::State& state) { BuildQueue(state, 0.15f); }
BENCHMARK(BM_QueueOfTheGamesSchedule);

void BM_QueueAtTheFrequencyCap(benchmark::State& state) {
    BuildQueue(state, SpawnController::MAX_SPAWN_FREQ);
}
BENCHMARK(BM_QueueAtTheFrequencyCap);

// Frames of a phase between births: one comparison each. The engine's own empty frame makes
// about 0.83 allocations (movement_bench's BM_FrameWithoutBirds); the spawner adds none.
void BM_FrameBetweenBirths(benchmark::State& state) {
    Scene scene(0.01f);
    scene.controller->SetSpawning(true);
    scene.engine.Step(kDt);
    gAllocations = 0;
    gCounting = true;
    for (auto _ : state) scene.engine.Step(kDt);
    gCounting = false;
    state.counters["allocs/frame"] =
        static_cast<double>(gAllocations.load()) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FrameBetweenBirths)->Iterations(600);

// A defend frame with 60 of the game's common birds roaming the flight area by their strategy,
// diving at four slotted avatars and carrying them off; and 10 and 100 times the birds packed
// into the same area, which must cost no more than in proportion.
void BM_CommonBirdsFrame(benchmark::State& state) {
    const int birds = static_cast<int>(state.range(0));
    engine::Engine engine;
    engine::GameObject::Create("Pool")->AddComponent<Pool>();
    auto* manager = engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
    manager->SetEnabled(false);
    for (int i = 0; i < 4; ++i) {
        auto* slot = engine::GameObject::Create("Slot")->AddComponent<AvatarSlot>();
        slot->transform()->SetPosition({-1.5f + static_cast<float>(i), 0.5f, 0});
        manager->avatarSlots.emplace_back(slot);
        engine::GameObject* go = engine::GameObject::Create("Avatar");
        go->AddComponent<engine::SphereCollider>()->SetRadius(0.2f);
        auto* avatar = go->AddComponent<Avatar>();
        avatar->Initialize(nullptr);
        slot->Avatar(avatar);
    }
    // As in the game scene: birds do not touch one another, and there is a level controller (a
    // scene without one would be searched for it by every bird every frame).
    DefendTemplates::SetUpFightLayers();
    engine::GameObject::Create("Levels")->AddComponent<LevelController>();
    BirdFlight::BuildFlightArea(nullptr, {0, 2.6f, 0});
    // A grid over the flight area: ten by six for 60 birds, finer for more.
    const int columns = static_cast<int>(std::ceil(10 * std::sqrt(birds / 60.0)));
    const int rows = (birds + columns - 1) / columns;
    for (int i = 0; i < birds; ++i) {
        const engine::Vector3 at{
            -2.0f + 4.0f / static_cast<float>(columns) * static_cast<float>(i % columns),
            1.5f + 3.0f / static_cast<float>(rows) * static_cast<float>(i / columns), 0};
        Pool::Instantiate(BirdSpawning::CommonBird(), at, engine::Quaternion::identity());
    }
    for (int i = 0; i < 10; ++i) engine.Step(kDt);
    int captured = 0;
    for (auto _ : state) {
        engine.Step(kDt);
        captured = 0;
        for (const auto& slot : manager->avatarSlots)
            if (slot->Avatar() != nullptr && slot->Avatar()->avatarDefend.Captured()) ++captured;
    }
    state.counters["captured"] = captured;
    engine.Shutdown();
    MarrowgateUtils::Services::DestroyInstance();
}
BENCHMARK(BM_CommonBirdsFrame)->Arg(60)->Arg(600)->Arg(6000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
