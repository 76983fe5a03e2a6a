// Cost of one defend frame: 60 birds in the flight area, 200 live projectiles flying through
// them with their effect chains, on the null renderer; and 10 and 100 times the projectiles, which
// must cost no more than in proportion. The projectiles that leave the view are fired again, as
// the avatars would. "ofGoal" is the frame's share of the 1 ms goal.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "content/DefendTemplates.h"
#include "core/GameEventDispatcher.h"
#include "core/Pool.h"
#include "defend/BirdLife.h"
#include "defend/Bullet.h"
#include "defend/ComboController.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Random.h"

namespace {

constexpr int BIRDS = 60;
constexpr float DT = 1.0f / 60.0f;

struct Fight {
    engine::Engine engine;
    std::vector<Bullet*> bullets;
    int fired = 0;
    long hits = 0;

    size_t live;

    explicit Fight(size_t projectiles) : live(projectiles) {
        engine::GameObject* cameraGo = engine::GameObject::Create("Main Camera");
        cameraGo->SetTag("MainCamera");
        cameraGo->transform()->SetPosition({0, 0, -10});
        cameraGo->AddComponent<engine::Camera>()->SetOrthographicSize(5);
        engine::GameObject::Create("Pool")->AddComponent<Pool>();
        // As in the game scene: every hit asks for the combo controller, and a scene without
        // one would be searched for it at each hit.
        engine::GameObject::Create("ComboController")->AddComponent<ComboController>();
        DefendTemplates::SetUpFightLayers();
        // Birds too tough to die, so the frame stays the same.
        for (int i = 0; i < BIRDS; ++i) {
            const engine::Vector3 at{-2.5f + 0.55f * static_cast<float>(i % 10),
                                     0.5f + 0.7f * static_cast<float>(i / 10), 0};
            auto* bird = Pool::Instantiate(i % 3 == 0 ? DefendTemplates::PurpleBomber()
                                                      : DefendTemplates::YellowBird(),
                                           at, engine::Quaternion::identity());
            auto* life = bird->GetComponent<BirdLife>();
            life->health = 1e9f;
            life->OnDamageTaken.AddListener([this](engine::GameObject*, float) { ++hits; });
        }
        TopUp();
        engine.RunFrames(120, DT);
    }

    // Half pass through every bird on their way, half bounce or die on the first.
    void TopUp() {
        std::erase_if(bullets,
                      [](Bullet* b) { return !b->gameObject()->activeSelf() || b->isDead(); });
        while (bullets.size() < live) {
            const engine::Template& t =
                fired % 2 == 0 ? DefendTemplates::PiercingBullet() : DefendTemplates::PlainBullet();
            const float x = engine::Random::Range(-2.7f, 2.7f);
            auto* bullet = Pool::Instantiate(t, {x, -4.5f, 0}, engine::Quaternion::identity())
                               ->GetComponent<Bullet>();
            bullet->Shoot({engine::Random::Range(-1.0f, 1.0f), 10, 0});
            bullets.push_back(bullet);
            ++fired;
        }
    }
};

void BM_DefendFrame(benchmark::State& state) {
    Fight fight(static_cast<size_t>(state.range(0)));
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
    GameEventDispatcher::ClearAll();
}
BENCHMARK(BM_DefendFrame)->Arg(200)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
