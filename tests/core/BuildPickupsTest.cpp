/*
 * Runs the build phase's coins, gems and power-up cloud in a small engine scene and checks how
 * they are laid, swept away and returned to the pool. The fixture creates the pool and the colour
 * theme, steps the engine by a fixed time and hands out a spawner fed by two test templates. Tests
 * raise game events by hand and read the outcome from positions, pool handlers and
 * BuildCloud::instance. That pointer and the event subscriptions are static, so the fixture resets
 * them around each test.
 */
#include <gtest/gtest.h>

#include <vector>

#include "content/PickupContent.h"
#include "core/BuildCloud.h"
#include "core/BuildCoin.h"
#include "core/BuildCoinSpawner.h"
#include "core/BuildState.h"
#include "core/GameColor.h"
#include "core/GameEventDispatcher.h"
#include "core/Pool.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Pointer.h"
#include "engine/Random.h"
#include "engine/Template.h"
#include "engine/Transform.h"

namespace {

// Twenty steps make a second, so the frame counts below turn into times: 4 frames are 0.2 s.
constexpr float kDt = 0.05f;

// Registers the template on the first call for a name and returns that one afterwards. The
// currency counts only at that first call, so each currency needs a name of its own.
const engine::Template& PickupTemplate(const char* name, BuildCoin::Currency currency) {
    const engine::Template* found = engine::Template::Find(name);
    if (found != nullptr) return *found;
    // The currency is captured by value because the builder can run after this call has returned.
    return engine::Template::Register(name, [currency](engine::GameObject& root) {
        auto* coin = root.AddComponent<BuildCoin>();
        coin->currency = currency;
        coin->escapeCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
        coin->escapeDuration = 0.5f;
        coin->escapeOffset = 1;
    });
}

const engine::Template& CloudTemplate() {
    const engine::Template* found = engine::Template::Find("TestBuildCloud");
    if (found != nullptr) return *found;
    return engine::Template::Register("TestBuildCloud", [](engine::GameObject& root) {
        root.AddComponent<BuildCloud>()->tappableDelay = 0;
    });
}

// The object must carry a PoolHandler, as those from Pool::Instantiate do. A returned pickup stays
// a live object, so its pointer can still be asked.
bool BackInPool(engine::GameObject* go) { return go->GetComponent<PoolHandler>()->IsDestroyed(); }

struct BuildPickups : ::testing::Test {
    engine::Engine engine;
    GameColor* theme = nullptr;

    void SetUp() override {
        engine::GameObject::Create("Pool")->AddComponent<Pool>();
        theme = engine::GameObject::Create("GameColor")->AddComponent<GameColor>();
        // A cloud left here by an earlier test would make the first cloud of this one count as a
        // second.
        BuildCloud::instance = nullptr;
    }
    void TearDown() override {
        engine.Shutdown();
        GameEventDispatcher::ClearAll();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Step(kDt);
    }
    BuildCoinSpawner* Spawner() {
        auto* spawner = engine::GameObject::Create("Spawner")->AddComponent<BuildCoinSpawner>();
        // Four places, so a row lays at most four pickups and shares are taken of four times the
        // rows.
        spawner->spawnOffsets = {{-1, 0, 0}, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
        spawner->coinTemplate = &PickupTemplate("TestCoin", BuildCoin::Currency::Coins);
        spawner->gemTemplate = &PickupTemplate("TestGem", BuildCoin::Currency::Gems);
        return spawner;
    }
    // Coins and gems laid by `rows` rows drawn from `seed`, in the order they were placed.
    std::vector<BuildCoin::Currency> Draw(uint32_t seed, int rows) {
        engine::Random::InitState(seed);
        BuildCoinSpawner* spawner = Spawner();
        for (int i = 0; i < rows; ++i) spawner->SpawnRow();
        std::vector<BuildCoin::Currency> laid;
        // The list is gathered once, before the loop, so destroying its objects does not disturb
        // the walk. They go at once, with no frame run, to stay out of the next draw's list.
        for (BuildCoin* coin : engine::FindObjectsOfType<BuildCoin>(false)) {
            laid.push_back(coin->currency);
            engine::DestroyImmediate(coin->gameObject());
        }
        engine::DestroyImmediate(spawner->gameObject());
        return laid;
    }
};

} // namespace

TEST_F(BuildPickups, RowsDrawCoinsAndGemsAtTheirWeightsAndTheSameSeedLaysTheSameRows) {
    constexpr int kRows = 1000;
    const std::vector<BuildCoin::Currency> laid = Draw(7, kRows);
    int coins = 0;
    for (BuildCoin::Currency c : laid) coins += c == BuildCoin::Currency::Coins ? 1 : 0;
    // A place may stay empty: of 4000 places about 867 should hold a coin and 243 a gem. The
    // tolerances leave room for chance.
    const float places = 4.0f * kRows;
    // 300, 84 and 1000 out of 1384.
    EXPECT_NEAR(coins / places, 0.217f, 0.02f);
    EXPECT_NEAR((static_cast<float>(laid.size()) - coins) / places, 0.061f, 0.012f);
    // Each call seeds anew and clears what it laid, so it does not matter which of the two is
    // evaluated first.
    EXPECT_EQ(Draw(7, 50), Draw(7, 50));
}

TEST_F(BuildPickups, ARowComesEachTimeTheSpawnerHasRisenBySpacingOneAFrameAtMost) {
    BuildCoinSpawner* spawner = Spawner();
    spawner->interspawnDistance = 1;
    // Nothing but coins, so every row shows.
    spawner->coinProbability = spawner->gemProbability = 2;
    BuildState state;
    GameEventDispatcher::StateChanged(nullptr, &state);
    // Even in the build state a spawner that has not risen lays nothing.
    Frames(2);
    EXPECT_TRUE(engine::FindObjectsOfType<BuildCoin>(false).empty());
    spawner->transform()->SetPosition({0, 3, 0});
    Frames(1);
    EXPECT_EQ(engine::FindObjectsOfType<BuildCoin>(false).size(), 4u);
    Frames(5);
    // Three spacings risen: three rows, one a frame.
    EXPECT_EQ(engine::FindObjectsOfType<BuildCoin>(false).size(), 12u);
}

TEST_F(BuildPickups, TheSweepSendsEachPickupToItsOwnSideFarOnesFirstThenBackToThePool) {
    const engine::Template& coinTemplate = PickupTemplate("TestCoin", BuildCoin::Currency::Coins);
    engine::GameObject* centre = Pool::Instantiate(coinTemplate, {0, 5, 0}, {});
    engine::GameObject* left = Pool::Instantiate(coinTemplate, {-1, 5, 0}, {});
    Frames(1);
    BuildState state;
    GameEventDispatcher::PreStateChanged(&state);
    Frames(4); // 0.2 s: the far one is under way, the one at the centre waits its second
    EXPECT_LT(left->transform()->position().x, -1.1f);
    EXPECT_FLOAT_EQ(centre->transform()->position().x, 0);
    // 0.7 s in all: the left coin's escape of 0.5 s is over, while the centre one is still
    // waiting.
    Frames(10);
    EXPECT_TRUE(BackInPool(left));
    EXPECT_FALSE(BackInPool(centre));
    // 1.3 s in all: the centre coin has used about 0.3 s of its 0.5 s, which puts it near 0.6.
    // Lying on neither side, it goes right.
    Frames(12);
    EXPECT_GT(centre->transform()->position().x, 0.5f);
    Frames(5);
    EXPECT_TRUE(BackInPool(centre));
}

TEST_F(BuildPickups, ASecondCloudLeavesAtOnceAndTheLiveOneKeepsItsPowerUp) {
    engine::GameObject* first = Pool::Instantiate(CloudTemplate(), {}, {});
    Frames(2);
    auto* live = first->GetComponent<BuildCloud>();
    ASSERT_EQ(BuildCloud::instance, live);
    engine::PointerEventData tap;
    live->OnPointerDown(tap);
    ASSERT_TRUE(live->building);
    EXPECT_EQ(theme->colorsRequest(GameColor::UNLOCK_LAYER), theme->powerUpBuildColors);

    engine::GameObject* second = Pool::Instantiate(CloudTemplate(), {}, {});
    // No frame has run since the creation, so the second cloud must leave within Instantiate
    // itself.
    EXPECT_TRUE(BackInPool(second));
    EXPECT_EQ(BuildCloud::instance, live);
    EXPECT_TRUE(live->building);
    EXPECT_EQ(theme->colorsRequest(GameColor::UNLOCK_LAYER), theme->powerUpBuildColors);

    // The live one, done, frees the place and withdraws its colours.
    Frames(static_cast<int>(live->autoBuildTime / kDt) + 2);
    EXPECT_TRUE(BackInPool(first));
    EXPECT_EQ(BuildCloud::instance, nullptr);
    EXPECT_EQ(theme->colorsRequest(GameColor::UNLOCK_LAYER), nullptr);
}

// The shipped cloud's art plays its exit: its end must reach the cloud, or a cloud that left
// would stay the one live cloud for good and no other could come.
TEST_F(BuildPickups, TheShippedCloudGoesBackToThePoolAfterLeavingIdleOrAtAChangeOfState) {
    // The leading :: below reaches the free function; the plain name would mean this fixture.
    engine::GameObject* top = engine::GameObject::Create("TowerTop");
    engine::GameObject* context = engine::GameObject::Create("BuildContext");
    ::BuildPickups(top->transform(), context->transform());
    const engine::Template* shipped = engine::Template::Find("BuildCloud");
    ASSERT_NE(shipped, nullptr);
    // The second pass leans on the first: a cloud still held as the instance would have the next
    // one sent back at once.
    for (const bool byStateChange : {false, true}) {
        SCOPED_TRACE(byStateChange ? "a change of state" : "left idle");
        engine::GameObject* cloud = Pool::Instantiate(*shipped, {}, {});
        Frames(2);
        ASSERT_EQ(BuildCloud::instance, cloud->GetComponent<BuildCloud>());
        if (byStateChange) GameEventDispatcher::StateChanged(nullptr, nullptr);
        Frames(static_cast<int>(3.0f / kDt));
        EXPECT_TRUE(BackInPool(cloud));
        EXPECT_EQ(BuildCloud::instance, nullptr);
    }
}
