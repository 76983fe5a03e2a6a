// Cost of one build-phase frame: four builders on a 500-floor tower, a tap every frame.
#include <benchmark/benchmark.h>

#include <memory>

#include "avatars/AvatarSlot.h"
#include "content/AvatarTemplates.h"
#include "content/WorldContent.h"
#include "core/BuildReferences.h"
#include "core/BuildState.h"
#include "core/BuildTimeBar.h"
#include "core/BuildTimeManager.h"
#include "core/BuildingInputController.h"
#include "core/GameEventDispatcher.h"
#include "core/GameManager.h"
#include "core/Level.h"
#include "core/LevelController.h"
#include "core/Pool.h"
#include "core/Tower.h"
#include "economy/UnlockManager.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "services/Services.h"

using namespace engine;

namespace {

// Fixed step of a 60 Hz frame, so simulated time doesn't depend on how fast the benchmark runs.
constexpr float kDt = 1.0f / 60.0f;

// A new finger comes down every frame while the last one lifts.
struct TapEveryFrame final : IInputSource {
    // Two finger ids take turns: on even frames finger 0 goes down and 1 lifts, on odd frames the
    // reverse. Each frame thus has a fresh press, where a single id would have to lift and press
    // again.
    InputFrame Poll(int64_t frame) override {
        InputFrame f;
        const int finger = static_cast<int>(frame % 2);
        f.pointers.push_back({finger, InputFrame::Pointer::Kind::Down, {270, 480}});
        f.pointers.push_back({1 - finger, InputFrame::Pointer::Kind::Up, {270, 480}});
        return f;
    }
};

// The inner block ends the engine's life before the shared state below is cleared. The input
// source is declared outside it, since the engine is given a pointer to it and must not outlive
// it.
void BM_BuildFrameFourBuildersTapping(benchmark::State& state) {
    TapEveryFrame taps;
    GameManager* manager = nullptr;
    Tower* tower = nullptr;
    {
        Engine engine;
        engine.SetInputSource(&taps);
        engine.BuildBatch([&] {
            BuildCameraRig();
            GameObject::Create("Pool")->AddComponent<Pool>();
            const TowerWorld world = BuildTower();
            tower = world.tower;
            auto* refs = GameObject::Create("Build")->AddComponent<BuildReferences>();
            refs->context = world.tower->towerTop;
            refs->cameraReference = world.topView;
            refs->cameraShakeAmp = {0.03f, 0.06f, 0};
            refs->cameraShakeFreq = {23, 31, 17};
            refs->cameraShakeDecay = {9, 9, 9};
            refs->minSections = 0;
            refs->stateBeginDelay = 0;
            GameObject::Create("Bar")->AddComponent<BuildTimeBar>();
            // Far beyond the run: at 1/60 per step, 1e9 takes 6e10 steps to add up, so the time
            // limit doesn't cut the measurement short.
            GameObject::Create("Time")->AddComponent<BuildTimeManager>()->maxBuildTime = 1e9f;
            GameObject::Create("Levels")->AddComponent<LevelController>();
            GameObject::Create("Unlocks")->AddComponent<UnlockManager>();
            GameObject::Create("Input")->AddComponent<BuildingInputController>()->tower = tower;
            GameObject* managerGo = GameObject::Create("GameManager");
            manager = managerGo->AddComponent<GameManager>();
            for (int i = 0; i < 4; ++i) {
                auto* slot = GameObject::Create("Slot")->AddComponent<AvatarSlot>();
                manager->avatarSlots.emplace_back(slot);
            }
            BuildAvatarSettings(managerGo->transform());
            // The slots must be in the manager's list by now, as the crew is seated from that
            // list.
            SeatStartingCrew(manager->avatarSlots);
        });
        manager->tower = tower;
        LevelController::Instance()->tower = tower;
        tower->SetInitialHeight(500);
        LevelController::Instance()->CurrentLevel = std::make_unique<Level>(0, 1'000'000'000);
        BuildingInputController::Instance()->SetEnabled(false);
        engine.Step(kDt);
        manager->ChangeState<BuildState>();
        // Past the begin delay and the section cache.
        for (int i = 0; i < 120; ++i) engine.Step(kDt);
        // Taken after the warm-up, so floors built in those 120 frames don't count.
        const int32_t start = tower->Height();
        // Only these steps are timed. The tower may keep growing meanwhile, so a long run can
        // measure a taller one than a short run.
        for (auto _ : state) engine.Step(kDt);
        // An average over the timed frames: 50 floors gained in 200 iterations reports 0.25.
        state.counters["floors/frame"] =
            static_cast<double>(tower->Height() - start) / static_cast<double>(state.iterations());
        engine.Shutdown();
    }
    // Handlers and services are shared by the whole process, and the library may call this
    // function several times with different iteration counts. Clearing them lets each call start
    // afresh.
    GameEventDispatcher::ClearAll();
    MarrowgateUtils::Services::DestroyInstance();
}
// One frame at 60 Hz lasts about 16,667 of these microseconds, which gives the result a scale.
BENCHMARK(BM_BuildFrameFourBuildersTapping)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
