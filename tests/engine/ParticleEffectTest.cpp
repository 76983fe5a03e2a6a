/*
 * Plays a particle burst in a bare engine and checks where its specks are, how they fade and when
 * they go. Time passes only through RunFrames, so each check depends on how many frames of kDt
 * have run since Play.
 */
#include <gtest/gtest.h>

#include "engine/ParticleEffect.h"
#include "engine/Transform.h"
#include "tests/engine/TestSupport.h"

using namespace engine;
using enginetest::kDt;

namespace {

struct ParticleFixture : ::testing::Test {
    Engine engine;
    ParticleEffect* effect = nullptr;

    void SetUp() override {
        GameObject* go = GameObject::Create("Dust");
        go->transform()->SetPosition({2, 3, 0});
        effect = go->AddComponent<ParticleEffect>();
        effect->count = 5;
        effect->lifetime = 0.5f;
        // A half circle centred on straight up; with five specks the middle one, index 2, rises
        // vertically and keeps its x of 2.
        effect->spreadDegrees = 180;
        effect->direction = {0, 1};
        effect->color = Color{1, 0.5f, 0, 1};
        engine.RunFrames(1, kDt);
    }

    // The list keeps its specks after a burst ends, so its size cannot tell whether any still
    // show; the active flags can.
    int ActiveSpecks() const {
        int active = 0;
        for (const Ref<GameObject>& speck : effect->specks())
            if (speck != nullptr && speck->activeSelf()) ++active;
        return active;
    }
};

TEST_F(ParticleFixture, ABurstFansOutFromTheEffectFadesAndIsGoneAfterItsLifetime) {
    EXPECT_TRUE(effect->specks().empty()) << "nothing is made before the first play";
    effect->Play();
    ASSERT_EQ(effect->specks().size(), 5u);
    EXPECT_EQ(ActiveSpecks(), 5);
    for (const Ref<GameObject>& speck : effect->specks()) {
        EXPECT_NEAR(speck->transform()->position().x, 2, 1e-4);
        EXPECT_NEAR(speck->transform()->position().y, 3, 1e-4);
    }

    // Few enough frames that the burst is still under way: moved apart, but less than half faded
    // from the starting alpha of 1.
    engine.RunFrames(6, kDt);
    const auto& specks = effect->specks();
    // The fan runs from the right through up to the left, in order.
    EXPECT_GT(specks.front()->transform()->position().x, 2.05f);
    EXPECT_LT(specks.back()->transform()->position().x, 1.95f);
    EXPECT_NEAR(specks[2]->transform()->position().x, 2, 1e-4);
    EXPECT_GT(specks[2]->transform()->position().y, 3.05f);
    const float alpha = specks[2]->GetComponent<SpriteRenderer>()->color().a;
    EXPECT_GT(alpha, 0.5f);
    EXPECT_LT(alpha, 1.0f);

    engine.RunFrames(30, kDt);
    EXPECT_FALSE(effect->isPlaying());
    EXPECT_EQ(ActiveSpecks(), 0);
}

TEST_F(ParticleFixture, ANewBurstReusesTheSpecksAndABurstOfNothingDoesNothing) {
    effect->Play();
    // Kept only to compare addresses after the second Play.
    const GameObject* first = effect->specks().front().get();
    engine.RunFrames(40, kDt);
    effect->Play();
    EXPECT_EQ(effect->specks().front().get(), first);
    EXPECT_EQ(ActiveSpecks(), 5);
    EXPECT_NEAR(effect->specks().front()->transform()->position().x, 2, 1e-4)
        << "a new burst starts from the effect again";

    // Ends the running burst first, so its five specks cannot be mistaken for ones made by the
    // empty Play.
    effect->Stop();
    effect->count = 0;
    effect->Play();
    EXPECT_FALSE(effect->isPlaying());
    EXPECT_EQ(ActiveSpecks(), 0);
}

} // namespace
