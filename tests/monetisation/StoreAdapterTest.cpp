/*
 * Checks the store where it meets a platform: the address opened for a review, the messages of the
 * desktop store, remote keys that concern the whole store, and a purchase whose adapter never
 * succeeds. The first two tests use an adapter or a platform store alone and record what it sends
 * out. The others build a full store from JSON, change it or buy from it, and read the result from
 * the store or from the reports of the platform services.
 */
#include "tests/monetisation/StoreFixture.h"

#include "monetisation/StoreDummy.h"
#include "platform/UrlOpener.h"

using namespace storetest;

TEST(StoreAndroidTest, TheReviewOpensThisGamesPageOfThePlatformStore) {
    std::vector<std::string> opened;
    platform::UrlOpener::SetLauncher([&](const std::vector<std::string>& argv) {
        // The address is the last argument of the launch command. Returning true reports a
        // successful launch, and no browser is started.
        opened.push_back(argv.back());
        return true;
    });
    StoreAndroid adapter(std::make_unique<platform::FakeStore>());
    adapter.RequestReview();
    // The launcher is shared by the whole process and refers to `opened`, a local, so it must be
    // removed before the test returns.
    platform::UrlOpener::SetLauncher(nullptr);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].rfind("https://", 0), 0u);
    EXPECT_NE(opened[0].find("/store/apps/details?id="), std::string::npos);
}

TEST(DesktopStoreTest, ListsEveryProductAtInitAndAnswersByItsPolicy) {
    std::vector<std::string> sent;
    platform::DesktopStore desktop(
        [&](const std::string& handler, const std::string&) { sent.push_back(handler); });
    // Products are registered before Init, because Init sends one listing for each of them,
    // including the one registered with false.
    desktop.RegisterProduct("a", true);
    desktop.RegisterProduct("b", false);
    EXPECT_FALSE(desktop.IsReady());
    desktop.Init();
    EXPECT_TRUE(desktop.IsReady());
    EXPECT_EQ(sent, (std::vector<std::string>{"SendProductListing", "SendProductListing"}));
    struct Case {
        platform::PurchaseAnswer answer;
        const char* sku;
        std::vector<std::string> replies;
    };
    // An approved purchase activates the product before it reports success. Silent sends nothing
    // at all, so a caller cannot count on a reply. An unknown product fails even when the policy
    // is to approve.
    const Case cases[] = {
        {platform::PurchaseAnswer::Approve, "a", {"SendProductActivation", "SendPurchaseSuccess"}},
        {platform::PurchaseAnswer::Refuse, "a", {"SendPurchaseFailed"}},
        {platform::PurchaseAnswer::Silent, "a", {}},
        {platform::PurchaseAnswer::Approve, "unknown", {"SendPurchaseFailed"}},
    };
    for (const Case& c : cases) {
        // Drops the listings and the replies of earlier cases, so each comparison sees one
        // purchase only.
        sent.clear();
        desktop.purchaseAnswer = c.answer;
        desktop.StartPurchase(c.sku);
        EXPECT_EQ(sent, c.replies) << c.sku;
    }
}

struct StoreRemoteFixture : StoreFixture {};

TEST_F(StoreRemoteFixture, StoreWideRemoteKeys) {
    Make(R"({"min_spent_no_ads": 5.0, "game_features": [{"feature": "f"}],
             "game_timers": [{"timer": "t", "cooldown": 60}]})");
    struct Case {
        std::vector<std::string> path;
        const char* value;
        bool taken;
    };
    // The flag tells whether the key was recognised, not whether anything changed: "false" for a
    // known feature is taken without effect. A batch level exists for gems but not for coins.
    const Case cases[] = {
        {{"store", "force_active", "f"}, "false", true},
        {{"store", "force_active", "nope"}, "true", false},
        {{"store", "batch", "gems", "low_batch_level"}, "9", true},
        {{"store", "batch", "coins", "low_batch_level"}, "9", false},
        {{"store", "batch", "gems", "colour"}, "9", false},
        {{"store", "min_spent_no_ads"}, "0.0", true},
        {{"store", "disable_timers"}, "true", true},
        {{"store", "nonsense"}, "1", false},
    };
    // All cases act on one store, and the checks after the loop read what they left behind
    // together.
    for (const Case& c : cases)
        EXPECT_EQ(store->UpdateParamFromRemote(c.path, 1, c.value), c.taken) << c.path.back();
    EXPECT_FALSE(store->IsFeatureActive("f")); // false never switches a feature off or on
    EXPECT_TRUE(store->UpdateParamFromRemote({"store", "force_active", "f"}, 1, "true"));
    EXPECT_TRUE(store->IsFeatureActive("f"));
    EXPECT_EQ(store->batchHandler().lowBatchLevel, 9);
    EXPECT_TRUE(store->IsDisabledAds()); // a spend of 0 reaches a threshold of 0
    // Timers are disabled at the next setup: full and never waiting.
    const auto section = nlohmann::ordered_json::parse(R"({"min_spent_no_ads": 5.0,
        "game_timers": [{"timer": "t", "cooldown": 60}]})");
    // The same store is set up again, so the "disable_timers" taken above still holds. Otherwise
    // the use below would start a wait of 60 s.
    store->Setup(&section, true);
    store->GetTimer("t")->ConsumeRound();
    EXPECT_FALSE(store->GetTimer("t")->IsWaitting());
}

TEST_F(StoreRemoteFixture, WithTheDummyAdapterAPurchaseStillEndsInAFailure) {
    storage = std::make_unique<PersistentStorageGameServices>(
        nullptr, std::make_unique<PersistentStorageLocal>());
    // The store gets a plain pointer to the storage, so the storage is made first and has to
    // outlive it.
    store = std::make_unique<Store>(std::make_unique<StoreDummy>(), storage.get());
    store->SetPlatformServices(platform);
    // The link is needed in both directions: the store reports to the platform services, and they
    // know the store.
    platform->store = store.get();
    const auto section = nlohmann::ordered_json::parse(
        R"({"min_spent_no_ads": 5.0, "inapp_consumables": [{"sku": "skyrampart.inapp.gems1",
            "gem": "gems", "count": 100, "price": 0.99}]})");
    store->Setup(&section, false);
    store->Init();
    EXPECT_TRUE(store->IsReady());
    store->StartPurchase("skyrampart.inapp.gems1");
    // Starting the purchase is not the end of it: the failure is reported only within these 3601
    // frames.
    for (int i = 0; i < 60 * 60 + 1; ++i) Frame();
    // Comparing the whole list also shows that the failure is reported once and no success comes
    // with it.
    EXPECT_EQ(platform->reports, std::vector<std::string>{"failed skyrampart.inapp.gems1"});
}
