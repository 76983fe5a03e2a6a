/*
 * Starts the real services from signed settings and follows purchases through the desktop billing
 * until the platform's static events report them. SetUp signs the settings and adds the listeners
 * before Boot creates the platform object and steps the engine until the services are ready. Each
 * success is noted with the gem balance of that moment, which shows that goods are granted before
 * the report. TearDown clears the static events because the listeners hold a pointer to the
 * fixture, which does not outlive its test.
 */
#include <gtest/gtest.h>

#include "tests/support/DesktopSheet.h"

#include "tests/services/SignedAssets.h"

#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "monetisation/Store.h"
#include "services/PlatformServices.h"
#include "services/Services.h"

using namespace MarrowgateUtils;

namespace {

constexpr float kDt = 1.0f / 60.0f;

const char* kSettings = R"({"store": {
  "min_spent_no_ads": 4.99,
  "game_timers": [{"timer": "gameOver", "cooldown": 300}],
  "inapp_consumables": [{"sku": "skyrampart.inapp.gems1", "gem": "gems", "count": 100,
                         "price": 0.99}],
  "ingame_consumables": [{"sku": "ingame.coins1", "get_gem": "coins", "get_count": 1000,
                          "pay_gem": "gems", "pay_count": 10}]
}, "adnetwork": {"min_ad_interval": 60}})";

// The whole start-up with the desktop billing behind the store, as the game runs it.
struct StoreStartupFixture : ::testing::Test {
    SignedAssets assets;
    engine::Engine engine;
    std::vector<std::string> events;

    void SetUp() override {
        // Removes preferences kept by an earlier test, so that the boot starts from nothing.
        engine::PlayerPrefs::DeleteAll();
        engine::Application::SetStreamingAssetsPath(assets.dir.string());
        engine::Application::SetPersistentDataPath(assets.dir.string());
        assets.Sign("settings", kSettings);
        PlatformServices::OnPurchaseSuccess.AddListener([this](const std::string& sku) {
            events.push_back(
                "success " + sku + " gems " +
                std::to_string(Services::GetInstance().GetStore()->GetVCCount("gems")));
        });
        PlatformServices::OnPurchaseFailed.AddListener(
            [this](const std::string& sku) { events.push_back("failed " + sku); });
    }
    void TearDown() override {
        engine.Shutdown();
        Services::DestroyInstance();
        PlatformServices::ResetStaticEvents();
    }
    IStore& Boot() {
        engine::GameObject::Create(PlatformServices::OBJECT_NAME)->AddComponent<PlatformServices>();
        // Loading takes a number of frames. The cap of 1000, under 17 seconds of game time, turns
        // a boot that never finishes into a failed check instead of a hang.
        for (int i = 0; i < 1000 && !Services::FullInitReady(); ++i) engine.Step(kDt);
        EXPECT_TRUE(Services::FullInitReady());
        return *Services::GetInstance().GetStore();
    }
};

} // namespace

TEST_F(StoreStartupFixture, PurchasesInGemsAndThroughTheBillingCompleteThroughThePlatformEvents) {
    IStore& store = Boot();
    EXPECT_TRUE(store.IsReady());
    EXPECT_TRUE(store.HaveRealStoreProducts()); // the billing listed its products
    // The price shown is the one the billing lists, not the 0.99 from the settings.
    EXPECT_EQ(store.GetProductListing("skyrampart.inapp.gems1").displayPrice, "Free");

    store.StartPurchase("skyrampart.inapp.gems1");
    EXPECT_TRUE(events.empty());
    // The desktop store asks, as a device's store does, and the player buys.
    ASSERT_TRUE(AnswerDesktopSheet("Buy"));
    engine.Step(kDt);
    EXPECT_EQ(events, std::vector<std::string>{"success skyrampart.inapp.gems1 gems 100"});

    store.StartPurchase("ingame.coins1"); // settled before it returns
    // Builds on the purchase above: 100 gems less the 10 paid leaves 90, already deducted when the
    // listener runs.
    EXPECT_EQ(events.back(), "success ingame.coins1 gems 90");
    EXPECT_EQ(store.GetVCCount("coins"), 1000);
    store.StartPurchase("boost.unknown");
    // An unknown SKU is reported as failed within the call, so no step is needed.
    EXPECT_EQ(events.back(), "failed boost.unknown");
}
