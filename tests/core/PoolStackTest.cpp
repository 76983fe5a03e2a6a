/*
 * Boots a hub, a pool and a PoolStack filler in a live engine and steps frames until Services
 * reports full init, checking that the pool is empty until then and afterwards holds three retired
 * copies. Counter keeps its tallies in statics, so the test can count calls on copies it holds no
 * pointer to. SetUp signs the settings before the test creates the hub, and TearDown shuts the
 * engine down before it destroys the Services instance.
 */
#include <gtest/gtest.h>

#include "tests/services/SignedAssets.h"

#include <filesystem>
#include <fstream>
#include <string>

#include "core/Pool.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Template.h"
#include "services/PlatformServices.h"
#include "services/Services.h"

namespace fs = std::filesystem;
using namespace MarrowgateUtils;

namespace {

constexpr float kDt = 1.0f / 60.0f;

class Counter : public engine::Component, public IPoolable {
public:
    static inline int awakesFirst = 0, awakesAgain = 0, starts = 0, returns = 0;
    void PoolAwake(bool firstTime) override { ++(firstTime ? awakesFirst : awakesAgain); }
    void PoolStart(bool /*firstTime*/) override { ++starts; }
    void PoolOnDestroy() override { ++returns; }
};

// The hub boots from a private assets folder with a settings resource signed as the build does.
struct PoolStackFixture : ::testing::Test {
    SignedAssets assets;
    // Refers into assets, so it has to be declared after it.
    const fs::path& dir = assets.dir;
    engine::Engine engine;

    void SetUp() override {
        engine::Application::SetStreamingAssetsPath(dir.string());
        engine::Application::SetPersistentDataPath(dir.string());
        const std::string json =
            R"({"store": {"min_spent_no_ads": 1.0}, "adnetwork": {"min_ad_interval": 60}})";
        assets.Sign("settings", json);
        // Statics outlive the fixture, so counts from an earlier test would leak into this one.
        Counter::awakesFirst = Counter::awakesAgain = Counter::starts = Counter::returns = 0;
    }
    void TearDown() override {
        engine.Shutdown();
        Services::DestroyInstance();
    }
};

} // namespace

TEST_F(PoolStackFixture, FillsThePoolOnceTheHubIsReady) {
    const engine::Template& counted = engine::Template::Register(
        "PoolStackCounted", [](engine::GameObject& root) { root.AddComponent<Counter>(); });
    engine::GameObject::Create(PlatformServices::OBJECT_NAME)->AddComponent<PlatformServices>();
    engine::GameObject::Create("Pool")->AddComponent<Pool>();
    auto* filler = engine::GameObject::Create("PoolStack")->AddComponent<PoolStack>();
    filler->stack.push_back({&counted, 3});

    int frames = 0;
    // The cap makes a hub that is not ready after 1000 frames fail at the assert below instead of
    // hanging.
    while (!Services::FullInitReady() && frames < 1000) {
        EXPECT_EQ(Pool::GetAvailableAmount(counted), 0);
        engine.Step(kDt);
        ++frames;
    }
    ASSERT_TRUE(Services::FullInitReady());
    for (int i = 0; i < 20 && Pool::GetAvailableAmount(counted) == 0; ++i) engine.Step(kDt);
    EXPECT_EQ(Pool::GetAvailableAmount(counted), 3);
    EXPECT_EQ(Counter::awakesFirst, 3);
    EXPECT_EQ(Counter::returns, 3);
    // The three copies were returned before a frame could bring their start, hence 3 awakes and 3
    // returns but no start.
    EXPECT_EQ(Counter::starts, 0);

    Pool::Instantiate(counted);
    engine.Step(kDt);
    EXPECT_EQ(Counter::awakesAgain, 1);
    EXPECT_EQ(Counter::starts, 1);
}
