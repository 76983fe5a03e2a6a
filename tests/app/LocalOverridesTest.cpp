/*
 * Boots the shipped game on a small settings document and checks the key-value table that the
 * scene's LocalOverrideParams component passes to the services hub. The checks depend on their
 * order: the table is empty in the frame where the component is found, filled some frames later,
 * and refreshed when the restart event is raised after two fields were changed. Lookups go through
 * one helper, so an absent key shows up as a failed comparison.
 */
#include <gtest/gtest.h>

#include "tests/app/ShippedGame.h"

#include <string>

#include "engine/Object.h"
#include "monetisation/LocalOverrideParams.h"
#include "services/PlatformServices.h"
#include "services/Services.h"

using MarrowgateUtils::BoxedValue;
using MarrowgateUtils::Services;

namespace {
BoxedValue Override(const std::string& key) {
    // A missing key gives a default BoxedValue, which differs from the typed values expected
    // below.
    const auto& table = Services::GetInstance().localOverrides();
    const auto it = table.find(key);
    return it != table.end() ? it->second : BoxedValue{};
}
} // namespace

// The scene's store values reach the hub once it is up, one entry a key, and again with their
// latest values before a restart; a cooldown of 0 goes over as the shortest one.
TEST(LocalOverridesTest, TheScenesStoreValuesReachTheHubOnceUpAndAgainBeforeARestart) {
    ShippedGame game;
    // A fatal assertion inside Boot returns from Boot alone; the wrapper ends this test too.
    ASSERT_NO_FATAL_FAILURE(game.Boot(R"({"store": {"min_spent_no_ads": 1.0}, "adnetwork": {}})"));
    // The game scene comes after the loading scene, once the services are up.
    for (int i = 0; i < 60 * 12 && engine::FindObjectOfType<LocalOverrideParams>() == nullptr; ++i)
        game.engine.Step(ShippedGame::kDt);
    // The loop stops at the first step that leaves the component in place, so the table is read
    // before later frames fill it.
    EXPECT_TRUE(Services::GetInstance().localOverrides().empty()) << "not in the frame it is made";
    game.engine.RunFrames(60, ShippedGame::kDt);
    EXPECT_EQ(Services::GetInstance().localOverrides().size(), 135u);
    EXPECT_EQ(Override("store/product/boost.party_avatar_white/pay_count"), BoxedValue(int64_t{0}));
    EXPECT_EQ(Override("store/product/boost.party_avatar_beetle/pay_gem_type"),
              BoxedValue(std::string("coins")));
    EXPECT_EQ(Override("store/product/boost.orange_avatar_robotin/pay_gem_type"),
              BoxedValue(std::string("gems")));
    EXPECT_EQ(Override("store/product/boost.orange_avatar_dingdong/price_increment_factor"),
              BoxedValue(0.1f));
    EXPECT_EQ(Override("store/product/skyrampart.inapp.gems5/count"), BoxedValue(int64_t{25000}));
    EXPECT_EQ(Override("store/timer/gameOver/cooldown"), BoxedValue(int64_t{1}));
    EXPECT_EQ(Override("store/product/timer.reward3/pay_count"), BoxedValue(int64_t{10000}));
    EXPECT_EQ(Override("store/product/boost.fusion_epic/pay_count"), BoxedValue(int64_t{3}));
    EXPECT_FALSE(Services::GetInstance().localOverrides().contains("avatarVulcaniCost"));

    auto* params = engine::FindObjectOfType<LocalOverrideParams>();
    ASSERT_NE(params, nullptr);
    params->vaseBlue = 42;
    params->reward1TimerTime = 900;
    MarrowgateUtils::PlatformServices::OnGameWillRestart.Raise();
    // The same count as before shows that the second pass replaces entries and adds none.
    EXPECT_EQ(Services::GetInstance().localOverrides().size(), 135u);
    EXPECT_EQ(Override("store/product/boost.open_vase_blue/pay_count"), BoxedValue(int64_t{42}));
    EXPECT_EQ(Override("store/timer/reward1/cooldown"), BoxedValue(int64_t{900}));
    game.Shutdown();
}
