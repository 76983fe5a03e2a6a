#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "avatars/AvatarDisc.h"
#include "core/GameEventDispatcher.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"

namespace {

constexpr float PI = std::numbers::pi_v<float>;
constexpr float kDt = 1.0f / 60.0f;

// A disc of bare elements: the turning and settling need no avatars.
struct DiscFixture : ::testing::Test {
    engine::Engine engine;
    AvatarDisc* disc = nullptr;

    void SetUp() override {
        engine::GameObject* go = engine::GameObject::Create("Gallery");
        disc = go->AddComponent<AvatarDisc>();
        disc->scrollParams = {
            .scrollFactor = 0.01f, .drag = 1.5f, .snapFactor = 4, .maxSnapVelocity = 2};
        for (int i = 0; i < 16; ++i) {
            engine::GameObject* element = engine::GameObject::Create("Element");
            element->transform()->SetParent(go->transform(), false);
            disc->elements.emplace_back(element->transform());
        }
        disc->UpdateParams();
    }
    void TearDown() override {
        engine.Shutdown();
        GameEventDispatcher::ClearAll();
    }

    int FrontIndex() const {
        for (size_t i = 0; i < disc->elements.size(); ++i)
            if (disc->elements[i] == disc->closestElement) return static_cast<int>(i);
        return -1;
    }
    // Coasts until the disc has stopped, at most a minute of frames.
    void Settle() {
        for (int frame = 0; frame < 3600; ++frame) disc->Coast(kDt);
    }
};

} // namespace

TEST_F(DiscFixture, TheFrontIsTheElementNearestTheViewerTheEarlierOneOnATie) {
    EXPECT_NEAR(disc->dTheta, 2 * PI / 16, 1e-6f);
    disc->Rotate(0);
    EXPECT_EQ(FrontIndex(), 0);
    EXPECT_NEAR(disc->elements[0]->localPosition().z, -disc->radius, 1e-5f);
    EXPECT_NEAR(disc->elements[0]->localScale().x, 1, 1e-5f);
    // Halfway between elements 15 and 0, the earlier one in the list wins.
    disc->Rotate(disc->dTheta / 2);
    EXPECT_EQ(FrontIndex(), 0);
    // Just past halfway towards element 15.
    disc->Rotate(0.01f);
    EXPECT_EQ(FrontIndex(), 15);
}

TEST_F(DiscFixture, AReleasedDiscCoastsAndSettlesWithAnElementExactlyInFront) {
    struct Case {
        const char* name;
        float lastStep; // radians turned by the drag's last step
        float dt;       // that step's frame time
    };
    const Case cases[] = {
        {"a quick flick", 0.05f, kDt},
        {"a slow push backwards", -0.004f, kDt},
        // A frame that took no time gives no speed; the disc settles from where it is.
        {"a zero frame time", 0.3f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        disc->phi = 0;
        disc->Rotate(0.37f);
        disc->OnBeginDrag();
        disc->OnDrag(c.lastStep / disc->scrollParams.scrollFactor);
        disc->Release(c.dt);
        EXPECT_FALSE(disc->dragging);
        EXPECT_TRUE(std::isfinite(disc->velocity));
        if (c.dt == 0)
            EXPECT_EQ(disc->velocity, 0);
        else
            EXPECT_NEAR(disc->velocity, c.lastStep / c.dt, 1e-3f);
        Settle();
        EXPECT_NEAR(disc->snapTheta, 0, 1e-3f);
        EXPECT_NEAR(std::fabs(disc->velocity), 0, 1e-3f);
        ASSERT_GE(FrontIndex(), 0);
    }
}
