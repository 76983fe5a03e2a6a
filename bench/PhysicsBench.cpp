// Cost of one physics step with a defend-phase-sized crowd: 300 moving bodies among 600 still
// colliders in a 20 x 40 area.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Physics.h"
#include "engine/Random.h"
#include "engine/Rigidbody.h"
#include "engine/Time.h"

using namespace engine;

namespace {

// Scatters colliders at random over an area, gives some of them rigid bodies, and times the
// physics world's step alone, called directly and not through an engine frame. The still colliders
// have no rigid body and alternate between spheres and turned boxes. The seed is set before the
// first draw, so each run builds the same crowd. The moving bodies are kept in a list, so the
// timed loop can reverse their velocities at intervals.
void BM_PhysicsStep(benchmark::State& state) {
    const int bodies = static_cast<int>(state.range(0));
    const int statics = static_cast<int>(state.range(1));
    Engine engine;
    Random::InitState(1234);
    auto place = [](GameObject* go) {
        go->transform()->SetPosition({Random::Range(-10.0f, 10.0f), Random::Range(0.0f, 40.0f), 0});
    };
    for (int i = 0; i < statics; ++i) {
        GameObject* go = GameObject::Create("still");
        place(go);
        if (i % 2 == 0) {
            go->AddComponent<SphereCollider>()->SetRadius(Random::Range(0.1f, 0.6f));
        } else {
            go->transform()->SetEulerAngles({0, 0, Random::Range(0.0f, 90.0f)});
            go->AddComponent<BoxCollider>()->SetSize(
                {Random::Range(0.2f, 1.5f), Random::Range(0.2f, 1.5f), 0});
        }
    }
    std::vector<Rigidbody*> moving;
    for (int i = 0; i < bodies; ++i) {
        GameObject* go = GameObject::Create("body");
        place(go);
        auto* c = go->AddComponent<SphereCollider>();
        c->SetRadius(Random::Range(0.1f, 0.3f));
        // Bodies 0, 3, 6 and so on are triggers, 100 of the 300, so the step handles both triggers
        // and solid colliders.
        c->SetIsTrigger(i % 3 == 0);
        auto* rb = go->AddComponent<Rigidbody>();
        // A steady pull would carry the crowd down and out of its area despite the reversals.
        rb->SetUseGravity(false);
        rb->SetVelocity({Random::Range(-10.0f, 10.0f), Random::Range(-10.0f, 10.0f), 0});
        moving.push_back(rb);
    }
    PhysicsWorld& world = PhysicsWorld::Get();
    const float dt = Time::fixedDeltaTime();
    int steps = 0;
    for (auto _ : state) {
        world.Step(dt);
        // Turning back now and then keeps the crowd in its area for any number of steps.
        if (++steps % 25 == 0)
            for (Rigidbody* rb : moving) rb->SetVelocity(-rb->velocity());
    }
    // Read once after the loop, so it describes the end of the run and is no average.
    state.counters["contacts"] = static_cast<double>(world.contactCount());
}
BENCHMARK(BM_PhysicsStep)->Args({300, 600})->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
