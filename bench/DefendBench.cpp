// Cost of one defend frame in the game scene itself (its camera, pool, combo controller, layer
// matrix and every singleton the fight asks for, on the saves of the shipped first game): 60
// birds in the view, 200 live projectiles flying through them with their effect chains, on the
// null renderer; and 10 and 100 times the projectiles, which must cost no more than in
// proportion. The projectiles that leave the view are fired again, as the avatars would. The peak
// adds the effects at their busiest: a vortex pulling birds in, fire spreading through the flock
// and two bubbles swallowing birds, every bird that dies coming back at its place. "ofGoal" is the
// frame's share of the 1 ms goal.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/GameApp.h"
#include "content/DefendTemplates.h"
#include "content/Scenes.h"
#include "core/GameEventDispatcher.h"
#include "core/Pool.h"
#include "defend/BirdLife.h"
#include "defend/Bullet.h"
#include "defend/SpawnedEffects.h"
#include "defend/VortexEffects.h"
#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "engine/PrefsStore.h"
#include "engine/Random.h"
#include "services/Services.h"

namespace {

namespace fs = std::filesystem;

constexpr int BIRDS = 60;
constexpr float DT = 1.0f / 60.0f;

// The saves of the shipped first game, played once per process in a folder of its own.
const fs::path& PlayedSaves() {
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("defend-bench-" + std::to_string(::getpid()));
        fs::remove_all(d);
        fs::create_directories(d);
        std::string error;
        const std::optional<CommandLine> options = CommandLine::Parse(
            {"--headless", "--seed", "1", "--input", DEMO_INPUT, "--data-dir", d.string()}, error);
        if (!options || RunGame(*options) != 0) return fs::path();
        return d;
    }();
    return dir;
}

struct Fight {
    const fs::path saves = PlayedSaves(); // played before this fight's engine is made
    engine::Engine engine;
    std::vector<Bullet*> bullets;
    int fired = 0;
    long hits = 0;
    // The middle of the game camera's view: the fight is laid out around it.
    engine::Vector3 centre;
    // The top of the view, above the centre.
    float top = 0;

    size_t live;

    explicit Fight(size_t projectiles) : live(projectiles) {
        if (saves.empty()) return;
        RegisterContent();
        engine::Application::SetPersistentDataPath(saves.string());
        engine::Application::SetStreamingAssetsPath(GAME_BUILD_ASSETS);
        engine::PlayerPrefs::SetStore(
            engine::SqlitePrefsStore::Open((saves / "prefs.sqlite").string()));
        engine::Random::InitState(1);
        engine.LoadFirstScene(FIRST_SCENE);
        engine.RunFrames(600, DT);
        engine::Camera* camera = engine::Camera::main();
        if (camera == nullptr) return;
        centre = camera->ViewportToWorldPoint({0.5f, 0.5f, 0});
        centre.z = 0;
        top = camera->ViewportToWorldPoint({0.5f, 1, 0}).y - centre.y;
        birds.resize(BIRDS);
        TopUpBirds();
        // The first volley is spread along the whole way up, so the crowd flows through the
        // flock as a steady stream: fired all at once, it would cross the flock as one wave,
        // and a timed loop of a few frames would see no hit at all.
        TopUp(true);
        for (int i = 0; i < 120; ++i) {
            TopUp();
            engine.Step(DT);
        }
    }
    ~Fight() {
        engine.Shutdown();
        MarrowgateUtils::Services::DestroyInstance();
        engine::PlayerPrefs::SetStore(nullptr);
        // The game's event bus is class-wide: the next fight's game starts with none of these.
        GameEventDispatcher::ClearAll();
    }
    bool ready() const { return !birds.empty(); }

    engine::Vector3 At(float x, float y) const { return centre + engine::Vector3{x, y, 0}; }

    // Birds too tough for damage, so the frame stays the same; those an effect kills come back.
    void TopUpBirds() {
        for (int i = 0; i < BIRDS; ++i) {
            BirdLife* old = birds[static_cast<size_t>(i)];
            if (old != nullptr && old->gameObject()->activeSelf() && !old->isDead()) continue;
            const engine::Vector3 at = At(-2.5f + 0.55f * static_cast<float>(i % 10),
                                          0.5f + 0.7f * static_cast<float>(i / 10));
            auto* bird = Pool::Instantiate(i % 3 == 0 ? DefendTemplates::PurpleBomber()
                                                      : DefendTemplates::YellowBird(),
                                           at, engine::Quaternion::identity());
            auto* life = bird->GetComponent<BirdLife>();
            life->health = 1e9f;
            if (old == nullptr)
                life->OnDamageTaken.AddListener([this](engine::GameObject*, float) { ++hits; });
            birds[static_cast<size_t>(i)] = life;
        }
    }

    // One vortex and two bubbles live at all times, and a fire started in the flock twice a
    // second.
    void TopUpEffects() {
        ++frame;
        if (vortex == nullptr || vortex->IsDead() || !vortex->gameObject()->activeSelf())
            vortex = Pool::Instantiate(DefendTemplates::Vortex(), At(0, 2.5f),
                                       engine::Quaternion::identity())
                         ->GetComponent<Vortex>();
        for (auto& bubble : bubbles) {
            if (bubble != nullptr && !bubble->IsDead() && bubble->gameObject()->activeSelf())
                continue;
            const float x = &bubble == &bubbles[0] ? -1.5f : 1.5f;
            bubble = Pool::Instantiate(DefendTemplates::Bubble(), At(x, 0.3f),
                                       engine::Quaternion::identity())
                         ->GetComponent<BulletSpawnedEffect>();
        }
        if (frame % 30 == 0)
            Pool::Instantiate(DefendTemplates::BurningCopy(), At(-2.5f, 1.2f),
                              engine::Quaternion::identity());
        TopUpBirds();
    }

    std::vector<BirdLife*> birds;
    Vortex* vortex = nullptr;
    BulletSpawnedEffect* bubbles[2] = {nullptr, nullptr};
    long frame = 0;

    // Half pass through every bird on their way, half bounce or die on the first. Fired from
    // below the view, or from anywhere on the way up when spread.
    void TopUp(bool spread = false) {
        std::erase_if(bullets,
                      [](Bullet* b) { return !b->gameObject()->activeSelf() || b->isDead(); });
        while (bullets.size() < live) {
            const engine::Template& t =
                fired % 2 == 0 ? DefendTemplates::PiercingBullet() : DefendTemplates::PlainBullet();
            const float x = engine::Random::Range(-2.7f, 2.7f);
            const float y = spread ? engine::Random::Range(-4.5f, top) : -4.5f;
            auto* bullet = Pool::Instantiate(t, At(x, y), engine::Quaternion::identity())
                               ->GetComponent<Bullet>();
            bullet->Shoot({engine::Random::Range(-1.0f, 1.0f), 10, 0});
            bullets.push_back(bullet);
            ++fired;
        }
    }
};

void BM_DefendFrame(benchmark::State& state) {
    Fight fight(static_cast<size_t>(state.range(0)));
    if (!fight.ready()) {
        state.SkipWithError("the game scene did not start");
        return;
    }
    const long hitsBefore = fight.hits;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        fight.TopUp();
        fight.engine.Step(DT);
    }
    const std::chrono::duration<double, std::milli> spent =
        std::chrono::steady_clock::now() - start;
    state.counters["bullets"] = static_cast<double>(fight.bullets.size());
    state.counters["hitsPerFrame"] =
        static_cast<double>(fight.hits - hitsBefore) / static_cast<double>(state.iterations());
    // The frame against the 1 ms a defend frame may take: above 1 it is over the goal.
    constexpr double GOAL_MS = 1.0;
    state.counters["ofGoal"] = spent.count() / static_cast<double>(state.iterations()) / GOAL_MS;
}
BENCHMARK(BM_DefendFrame)->Arg(200)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);

// The peak of a fight with effects: 60 birds, 200 projectiles, a vortex, fire spreading through
// the flock and two bubbles. The frame must stay under a millisecond on one core.
void BM_DefendPeakWithEffects(benchmark::State& state) {
    Fight fight(200);
    if (!fight.ready()) {
        state.SkipWithError("the game scene did not start");
        return;
    }
    for (auto _ : state) {
        fight.TopUp();
        fight.TopUpEffects();
        fight.engine.Step(DT);
    }
    state.counters["bullets"] = static_cast<double>(fight.bullets.size());
}
BENCHMARK(BM_DefendPeakWithEffects)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!PlayedSaves().empty()) fs::remove_all(PlayedSaves());
    return 0;
}
