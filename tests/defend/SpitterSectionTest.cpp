/*
 * Checks one section's motion in a small engine: a spring pulls it toward targetTransform while a
 * damping slows it. The first test works out by hand the velocity and position expected after one
 * step; the second runs thirty steps to show when a section does not move.
 */
#include <gtest/gtest.h>

#include "defend/SpitterSection.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Time.h"

// One physics step of the spring: damped fully on the target, less with distance, and a tenth
// from `springDampingDist` on.
TEST(SpitterSectionTest, TheSpringsDampingFadesWithDistanceToATenth) {
    struct Case {
        float offset; // of the section from its target, along x
        float weight; // of the damping
    };
    const Case cases[] = {{0, 1}, {0.5f, 0.55f}, {1, 0.1f}, {2.5f, 0.1f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        engine::Engine engine;
        engine::GameObject* target = engine::GameObject::Create("Target");
        auto* section = engine::GameObject::Create("Section")->AddComponent<SpitterSection>();
        section->transform()->SetPosition({-c.offset, 0, 0});
        section->targetTransform = target->transform();
        section->velocity = {1, 0, 0};
        const float dt = engine::Time::fixedDeltaTime();
        engine.Step(dt);
        // The pull is 160 per unit of offset, and the damping is 120 per unit of speed times the
        // weight. At offset 0.5 that gives 80 - 66 = 14, so the velocity becomes 1 + 14 * dt. The
        // position then moves with this new velocity, not with the old 1.
        const float v = 1 + (c.offset * 160 - 1 * 120 * c.weight) * dt;
        EXPECT_NEAR(section->velocity.x, v, 1e-4f);
        EXPECT_NEAR(section->transform()->position().x, -c.offset + v * dt, 1e-5f);
        engine.Shutdown();
    }
}

TEST(SpitterSectionTest, ASectionAtRestOnItsTargetOrWithoutOneStaysPut) {
    engine::Engine engine;
    engine::GameObject* target = engine::GameObject::Create("Target");
    target->transform()->SetPosition({1, 2, 0});
    auto* resting = engine::GameObject::Create("Resting")->AddComponent<SpitterSection>();
    resting->transform()->SetPosition({1, 2, 0});
    resting->targetTransform = target->transform();
    auto* loose = engine::GameObject::Create("Loose")->AddComponent<SpitterSection>();
    loose->transform()->SetPosition({5, 5, 0});
    // Despite this velocity the section must not drift: without a target the velocity is not
    // applied.
    loose->velocity = {1, 1, 0};
    for (int i = 0; i < 30; ++i) engine.Step(1.0f / 60.0f);
    EXPECT_EQ(resting->transform()->position(), (engine::Vector3{1, 2, 0}));
    EXPECT_EQ(loose->transform()->position(), (engine::Vector3{5, 5, 0}));
    engine.Shutdown();
}
