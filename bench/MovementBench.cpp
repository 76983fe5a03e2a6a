// Cost of one frame of the birds' movement: 60 birds, each roaming waypoint to waypoint on a
// looping objective that sums three moves, with a wobble and a drift, at a raised difficulty.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "bench/CountedAllocations.h"
#include "core/Area3D.h"
#include "core/GameManager.h"
#include "core/Pool.h"
#include "defend/FourierMove.h"
#include "defend/MoveObjective.h"
#include "defend/Mover.h"
#include "defend/PositionOverTimeMove.h"
#include "defend/VelocityOverTimeMove.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Template.h"
#include "engine/Transform.h"
#include "services/Services.h"

namespace {

// Builds birds that send themselves from waypoint to waypoint, then times engine steps over them
// and over a bare scene. A template builder wires each bird's moves to one objective, the pool
// hands out the birds, and the callback on each arrival picks the next target, so the load keeps
// itself going. Both benchmarks raise a shared counting flag only around the timed step and report
// how much a shared allocation counter grew per frame.
constexpr float kDt = 1.0f / 60.0f;

// Picks the next waypoint of its bird's roaming objective whenever the bird gets there.
class Roamer : public engine::Component {
public:
    // Set by BuildBird; Begin uses it unchecked.
    engine::Ref<LoopeableMoveObjective> roam;
    Area3D area{{0, 6, 0}, {8, 6, 0}, {0, 0, 0}};
    // The fixed seed makes every run draw the same waypoints.
    engine::RandomGenerator random{7};

    void Begin() {
        // The target comes first, so the objective has somewhere to go when it is activated.
        NextWaypoint();
        roam->Activate(-1);
    }

private:
    void NextWaypoint() {
        // The callback keeps a raw pointer to this roamer and comes back in here, so each arrival
        // sets the following target and the roaming has no end.
        roam->SetTargetPosition(area.GetRndPoint(&random), [this] { NextWaypoint(); });
    }
};

void BuildBird(engine::GameObject& root) {
    root.AddComponent<Mover>();
    auto* roamer = root.AddComponent<Roamer>();
    engine::GameObject* child = engine::GameObject::Create("Roam");
    child->transform()->SetParent(root.transform(), false);
    auto* toward = child->AddComponent<PositionOverTimeMove>();
    toward->posX = toward->posY = toward->posZ = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
    auto* wobble = child->AddComponent<FourierMove>();
    wobble->xParams = {{1, 0}, {2.3f, 1}};
    wobble->yParams = {{1.7f, 0.5f}, {3.1f, 2}};
    wobble->scale = {0.3f, 0.2f};
    auto* drift = child->AddComponent<VelocityOverTimeMove>();
    drift->duration = 2;
    drift->velX.range = {0.1f, 0.2f};
    auto* objective = child->AddComponent<LoopeableMoveObjective>();
    objective->blendTime = 0.5f;
    roamer->roam = objective;
}

void BM_SixtyBirdsMovingFrame(benchmark::State& state) {
    engine::Engine engine;
    engine::GameObject::Create("Pool")->AddComponent<Pool>();
    auto* manager = engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
    manager->SetEnabled(false);
    manager->difficultyLevel = 5;
    const engine::Template& bird = engine::Template::Register("BenchBird", BuildBird);
    std::vector<Roamer*> roamers;
    for (int i = 0; i < 60; ++i) {
        // Eight birds to a row: bird 0 starts at (-4, 3) and bird 59 at (-1, 10), as 59 % 8 is 3
        // and the integer division 59 / 8 gives 7.
        engine::GameObject* copy = Pool::Instantiate(
            bird, {static_cast<float>(i % 8) - 4, 3 + static_cast<float>(i / 8), 0},
            engine::Quaternion::identity());
        roamers.push_back(copy->GetComponent<Roamer>());
    }
    engine.Step(kDt); // the hand-outs' start steps
    for (Roamer* r : roamers) r->Begin();
    // 120 steps of 1/60 make two seconds of game time, left out of the timing.
    for (int i = 0; i < 120; ++i) engine.Step(kDt); // well into the roaming

    // The library may call this function several times and the counter is not reset here, so only
    // the growth from this point belongs to this run.
    const long before = gAllocations.load();
    long frames = 0;
    for (auto _ : state) {
        gCounting = true;
        engine.Step(kDt);
        gCounting = false;
        ++frames;
    }
    state.counters["birds"] = 60;
    state.counters["allocs_per_frame"] =
        static_cast<double>(gAllocations.load() - before) / static_cast<double>(frames);
    engine.Shutdown();
    MarrowgateUtils::Services::DestroyInstance();
}
BENCHMARK(BM_SixtyBirdsMovingFrame)->Unit(benchmark::kMicrosecond);

// The same scene without birds, to tell the movement's share of the time and the allocations.
void BM_FrameWithoutBirds(benchmark::State& state) {
    engine::Engine engine;
    engine::GameObject::Create("Pool")->AddComponent<Pool>();
    // The pool and the disabled manager stay in, so their cost cancels out when the two results
    // are compared.
    engine::GameObject::Create("GameManager")->AddComponent<GameManager>()->SetEnabled(false);
    engine.Step(kDt);
    const long before = gAllocations.load();
    long frames = 0;
    for (auto _ : state) {
        gCounting = true;
        engine.Step(kDt);
        gCounting = false;
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(gAllocations.load() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_FrameWithoutBirds)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
