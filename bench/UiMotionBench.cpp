// Cost of the interpolation controller's frame: 10,000 live interpolations, one tick.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "ui/InterpolationController.h"
#include "ui/InterpolationFunctions.h"

namespace {

// Fills the interpolation controller's class-wide list with position interpolations and times one
// tick over them, first by calling the tick directly, then through an engine step with a
// controller in the scene. In both cases the engine is made before the list is filled, since the
// interpolations act on its objects.
constexpr int COUNT = 10000;

// Long travels, so nothing ends while the benchmark runs.
void Populate(std::vector<engine::GameObject*>& objects) {
    // The list outlives a benchmark run, so leftovers would add to the count.
    InterpolationController::interpolations.clear();
    for (int i = 0; i < COUNT; ++i) {
        engine::GameObject* go = engine::GameObject::Create("Moving");
        objects.push_back(go);
        auto* it = InterpolationController::CreateInterpolation<PositionInterpolation>();
        // The remainder cycles through function types 0 to 30, so each is used 322 or 323 times
        // and the time is a blend of them.
        it->Init(go->transform(), engine::Vector3{0, 0, 0}, engine::Vector3{1, 2, 0},
                 InterpolationFunctions::FromInterpolationFunctionType(
                     static_cast<InterpolationFunctions::InterpolationFunctionType>(i % 31)),
                 1e9f, 0.0f, true);
    }
    InterpolationController::Tick(0.016f); // out of the delay
}

void BM_TickTenThousandInterpolations(benchmark::State& state) {
    engine::Engine engine;
    std::vector<engine::GameObject*> objects;
    Populate(objects);
    for (auto _ : state) {
        InterpolationController::Tick(0.016f);
        benchmark::ClobberMemory();
    }
    // Counts interpolations, so the reported rate is per item and not per tick.
    state.SetItemsProcessed(state.iterations() * COUNT);
    InterpolationController::interpolations.clear();
}
BENCHMARK(BM_TickTenThousandInterpolations)->Unit(benchmark::kMicrosecond);

// The same through a whole engine frame (the controller's Update does the tick).
void BM_FrameWithTenThousandInterpolations(benchmark::State& state) {
    engine::Engine engine;
    engine::GameObject::Create("Controller")->AddComponent<InterpolationController>();
    std::vector<engine::GameObject*> objects;
    Populate(objects);
    for (auto _ : state) engine.Step(0.016f);
    state.SetItemsProcessed(state.iterations() * COUNT);
    // The entries were given transforms of this engine's objects, so they are dropped before the
    // engine goes out of scope.
    InterpolationController::interpolations.clear();
}
BENCHMARK(BM_FrameWithTenThousandInterpolations)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
