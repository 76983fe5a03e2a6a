/*
 * Drives a store built from one small catalogue through purchases, refunds, restores, gift budgets
 * and saving, and checks balances, platform reports, spend and stored records after each step. A
 * purchase begins with StartPurchase and is answered by a fake billing that grants, refuses or
 * stays silent as purchaseAnswer says; Frame lets the answer arrive. Activation instead delivers a
 * hand-built answer, which is how replays, late deliveries and refunds are played. A second call
 * of Make stands for a restart: the new store starts from what storage has kept.
 */
#include "tests/monetisation/StoreFixture.h"

#include <limits>

using namespace storetest;
using platform::PurchaseAnswer;

namespace {

// One item pack holds 2 packs of 5, so buying it adds 10 items. The vip feature is tied to the
// gameOver timer as well, so a single purchase has two effects. Changing a price here changes the
// spend sums the tests expect.
const char* kCatalogue = R"({
  "min_spent_no_ads": 4.0,
  "game_timers": [{"timer": "gameOver", "cooldown": 300, "unlock_sku": "skyrampart.inapp.vip",
                   "feature": "vip"}],
  "game_features": [{"feature": "vip"}],
  "inapp_features": [{"sku": "skyrampart.inapp.vip", "feature": "vip", "price": 2.99}],
  "inapp_consumables": [{"sku": "skyrampart.inapp.gems1", "gem": "gems", "count": 100,
                         "price": 0.99}],
  "inapp_inventory": [{"sku": "skyrampart.inapp.items", "packs": 2, "count": 5,
                       "price": 1.99}],
  "ingame_consumables": [{"sku": "ingame.coins1", "get_gem": "coins", "get_count": 1000,
                          "pay_gem": "gems", "pay_count": 10}]
})";

struct PurchaseFixture : StoreFixture {
    void SetUp() override {
        StoreFixture::SetUp();
        Make(kCatalogue);
    }
    // The order id tells a replay from a new purchase, so a test that wants a second grant must
    // pass a fresh one. With restoring set, the goods are given without counting as spend.
    nlohmann::json Grant(const std::string& sku, const std::string& order, bool restoring = false) {
        return {{"sku", sku}, {"active", true}, {"restoring", restoring}, {"orderId", order}};
    }
    // Has the same fields as a grant, but active is false, which makes it a refund.
    nlohmann::json Withdraw(const std::string& sku, const std::string& order) {
        return {{"sku", sku}, {"active", false}, {"restoring", false}, {"orderId", order}};
    }
};

} // namespace

TEST_F(PurchaseFixture, APlatformPurchaseIsAnsweredOnALaterFrameActivationFirst) {
    store->StartPurchase("skyrampart.inapp.gems1");
    EXPECT_TRUE(platform->reports.empty()); // nothing granted at the start
    EXPECT_EQ(store->GetVCCount("gems"), 0);
    Frame();
    EXPECT_EQ(platform->reports, std::vector<std::string>{"success skyrampart.inapp.gems1"});
    // The activation came first, so the success listeners saw the new balance.
    EXPECT_EQ(platform->balancesAtSuccess, std::vector<std::string>{"0/100"});
    // The replay and refund tests rely on this id: the fake billing numbers the first order of a
    // new fixture fake.1.
    EXPECT_EQ(store->GetProductOrderId("skyrampart.inapp.gems1"), "fake.1");
    EXPECT_TRUE(store->IsAnyInAppPurchase("skyrampart.inapp."));
    EXPECT_DOUBLE_EQ(metrics->GetTotalSpent(), 0.99);
    // No save was asked for, yet the stored balance is already 100: a completed purchase is saved
    // at once, while currency from AddVC waits.
    EXPECT_EQ(StoredBalance("gems"), 100);
    EXPECT_EQ(store->pendingPurchases(), 0u);
}

TEST_F(PurchaseFixture, APurchaseTheStoreRefusesIsReportedAsFailed) {
    billing->purchaseAnswer = PurchaseAnswer::Refuse;
    store->StartPurchase("skyrampart.inapp.gems1");
    Frame();
    EXPECT_EQ(platform->reports, std::vector<std::string>{"failed skyrampart.inapp.gems1"});
    EXPECT_EQ(store->GetVCCount("gems"), 0);
    EXPECT_EQ(store->pendingPurchases(), 0u);
    // No time-out follows a refusal.
    for (int i = 0; i < 61 * 60; ++i) Frame();
    // With 60 frames to the second, 61 * 60 frames go past the one-minute limit. A second report
    // here would mean that the refused purchase was still being timed.
    EXPECT_EQ(platform->reports.size(), 1u);
}

TEST_F(PurchaseFixture, APurchaseLeftUnansweredFailsAfterAMinuteOfRealTime) {
    billing->purchaseAnswer = PurchaseAnswer::Silent;
    store->StartPurchase("skyrampart.inapp.gems1");
    // This is 59 seconds, one short of the limit. The 61 frames run below at time scale 0 carry
    // the wait past 60 seconds, which they could not do if it were measured in game time.
    for (int i = 0; i < 59 * 60; ++i) Frame();
    EXPECT_TRUE(platform->reports.empty());
    // Real time goes on while the game is paused.
    engine::Time::SetTimeScale(0);
    for (int i = 0; i < 61; ++i) Frame();
    // The time scale belongs to the whole engine, so it is put back before the test goes on.
    engine::Time::SetTimeScale(1);
    EXPECT_EQ(platform->reports, std::vector<std::string>{"failed skyrampart.inapp.gems1"});
    // Should the platform still deliver it, what was paid for is granted.
    Activation(Grant("skyrampart.inapp.gems1", "late.1"));
    // The time-out must not erase the fact that this SKU was started here, because an activation
    // that matches no started purchase is refused.
    EXPECT_EQ(store->GetVCCount("gems"), 100);
}

TEST_F(PurchaseFixture, AReplayedActivationIsAppliedOnce) {
    store->StartPurchase("skyrampart.inapp.gems1");
    Frame();
    // Stops the test if the first grant failed, since an unchanged balance would then prove
    // nothing about replays.
    ASSERT_EQ(store->GetVCCount("gems"), 100);
    Activation(Grant("skyrampart.inapp.gems1", "fake.1"));
    Activation(Grant("skyrampart.inapp.gems1", "fake.1", true)); // as a restore too
    EXPECT_EQ(store->GetVCCount("gems"), 100);
    EXPECT_DOUBLE_EQ(metrics->GetTotalSpent(), 0.99);
    // Also after a restart: the applied orders are saved.
    Make(kCatalogue);
    Activation(Grant("skyrampart.inapp.gems1", "fake.1", true));
    // The 100 comes from the saved record. Had the saved order ids been lost, the restore would
    // have made it 200.
    EXPECT_EQ(store->GetVCCount("gems"), 100);
}

TEST_F(PurchaseFixture, AnActivationNobodyAskedForGrantsNothing) {
    // Nothing was started and restoring is false, so this order has nothing to match. The same SKU
    // with restoring set is granted in the restore test.
    Activation(Grant("skyrampart.inapp.gems1", "forged.1"));
    // Paid in game currency, so never sold by the platform, granted or taken away.
    Activation(Grant("ingame.coins1", "forged.2"));
    // The restoring flag makes no difference for goods priced in gems.
    Activation(Grant("ingame.coins1", "forged.3", true));
    Activation(Withdraw("ingame.coins1", "forged.4"));
    EXPECT_EQ(store->GetVCCount("gems"), 0);
    EXPECT_EQ(store->GetVCCount("coins"), 0);
    EXPECT_TRUE(Warned("matches no purchase started here"));
    // An unknown SKU changes nothing either.
    Activation(Grant("skyrampart.inapp.unknown", "x.1"));
    EXPECT_DOUBLE_EQ(metrics->GetTotalSpent(), 0);
}

TEST_F(PurchaseFixture, ARestoreGrantsAgainWithoutCountingSpend) {
    Activation(Grant("skyrampart.inapp.vip", "old.1", true));
    Activation(Grant("skyrampart.inapp.gems1", "old.2", true));
    EXPECT_TRUE(store->IsFeatureActive("vip"));
    EXPECT_EQ(store->GetVCCount("gems"), 100);
    EXPECT_DOUBLE_EQ(metrics->GetTotalSpent(), 0);
    // The ads flag follows the spend, which a restore leaves at 0.
    EXPECT_FALSE(store->memento().disabledAds);
}

TEST_F(PurchaseFixture, ARefundWithdrawsTheFeatureAndIsNoSpendNorItems) {
    store->StartPurchase("skyrampart.inapp.vip");
    Frame();
    ASSERT_TRUE(store->IsFeatureActive("vip"));
    ASSERT_DOUBLE_EQ(metrics->GetTotalSpent(), 2.99);
    Activation(Withdraw("skyrampart.inapp.vip", "fake.1"));
    EXPECT_FALSE(store->IsFeatureActive("vip"));
    // The total keeps what was once paid: a refund neither lowers it to 0 nor adds the price again
    // to make 5.98.
    EXPECT_DOUBLE_EQ(metrics->GetTotalSpent(), 2.99);
    // Neither product was granted before, so both counts have to stay at 0. Treating these answers
    // as grants would add 10 items and 100 gems, and taking goods away blindly would go below
    // zero.
    Activation(Withdraw("skyrampart.inapp.items", "other.9"));
    Activation(Withdraw("skyrampart.inapp.gems1", "other.8"));
    EXPECT_EQ(store->CountInventory("skyrampart.inapp.items"), 0);
    EXPECT_EQ(store->GetVCCount("gems"), 0);
    EXPECT_DOUBLE_EQ(metrics->GetTotalSpent(), 2.99);
}

TEST_F(PurchaseFixture, BuyingTheUnlockSkuActivatesItsTimer) {
    IGameTimer* t = store->GetTimer("gameOver");
    t->ConsumeRound(); // inactive without the feature
    EXPECT_FALSE(t->IsActive());
    store->StartPurchase("skyrampart.inapp.vip");
    Frame();
    // The purchase alone makes the timer active, because its feature in the catalogue is vip. From
    // then on a consumed round starts the cooldown, which the same call before the purchase did
    // not do.
    EXPECT_TRUE(t->IsActive());
    t->ConsumeRound();
    EXPECT_TRUE(t->IsWaitting());
}

TEST_F(PurchaseFixture, SpendAtTheThresholdMarksAdsOff) {
    store->StartPurchase("skyrampart.inapp.vip");
    Frame();
    EXPECT_FALSE(store->IsDisabledAds()); // 2.99 of 4.0
    store->StartPurchase("skyrampart.inapp.items");
    Frame();
    EXPECT_TRUE(store->IsDisabledAds()); // 4.98
    EXPECT_EQ(store->CountInventory("skyrampart.inapp.items"), 10);
}

TEST_F(PurchaseFixture, CoinsAndGemsPersistAcrossRuns) {
    // Writes a record while the balance is still 0, so the check after AddVC compares with a
    // stored value.
    storage->SaveAll();
    store->AddVC("gems", 25, "BuildState_collect");
    // Added currency waits for the next save, but the metadata shows it at once.
    EXPECT_EQ(StoredBalance("gems"), 0);
    EXPECT_EQ(std::get<int32_t>(storage->metadata().at("gems")), 25);
    // Goods paid for in gems are settled and saved inside the call, with no frame needed: 25 - 10
    // leaves 15 gems and adds 1000 coins.
    store->StartPurchase("ingame.coins1");
    EXPECT_EQ(StoredBalance("gems"), 15);
    Make(kCatalogue);
    EXPECT_EQ(store->GetVCCount("gems"), 15);
    EXPECT_EQ(store->GetVCCount("coins"), 1000);
    // The lifetime total counts what was ever added, so spending 10 gems lowers the balance to 15
    // but leaves this at 25.
    EXPECT_EQ(std::get<int32_t>(storage->metadata().at("absGems")), 25);
    EXPECT_EQ(std::get<int32_t>(storage->metadata().at("absCoins")), 1000);
}

TEST_F(PurchaseFixture, AStoredRecordOfAnotherVersionIsDropped) {
    store->AddVC("gems", 25, "test");
    storage->SaveAll();
    // Puts a copy of the record under the store's own key with a version one higher. The next save
    // then writes the 25 gems in a form the store does not accept.
    storage->Register(Store::SAVE_KEY, std::make_shared<Store::Memento>(store->memento()),
                      Store::SAVE_VERSION + 1, false);
    storage->SaveAll();
    Make(kCatalogue);
    EXPECT_EQ(store->GetVCCount("gems"), 0);
}

TEST_F(PurchaseFixture, TheGiftBudgetRefillsWhenLowAndAfterAnHour) {
    EXPECT_EQ(store->GetGiftVCCount("gems"), 50); // a new budget fills at the first check
    EXPECT_TRUE(store->CanGiftVC("coins", 1000000));
    // Coins have no gift budget: a gift of whatever size is allowed, but asking what is left is an
    // error that yields 0 and a warning.
    EXPECT_EQ(store->GetGiftVCCount("coins"), 0);
    EXPECT_TRUE(Warned("Invalid operation for vc type coins"));
    struct Case {
        int left;
        int secondsLater;
        int after;
    };
    // At the low level after an hour; one gem above it; 59.9 minutes after the last fill.
    const Case cases[] = {{5, 3600, 55}, {6, 3600, 6}, {5, 3594, 5}};
    for (const Case& c : cases) {
        // Setting the last fill to the present makes secondsLater its exact age at the tick. A
        // fill adds 50 to what is left, so 5 becomes 55 and not 50.
        store->memento().gemsBatch["gems"].count = c.left;
        store->memento().gemsBatch["gems"].lastFill = TimeKeeper::ToMillis(TimeKeeper::LocalNow());
        Advance(seconds(c.secondsLater));
        store->LongTick();
        EXPECT_EQ(store->memento().gemsBatch["gems"].count, c.after) << c.left;
    }
    // Depends on the last case leaving 5 in the budget, which this gift just fits.
    EXPECT_TRUE(store->GiftVC("gems", 5, "genie"));
    EXPECT_EQ(store->GetVCCount("gems"), 5);
    EXPECT_FALSE(store->GiftVC("gems", 500, "genie"));
    EXPECT_TRUE(Warned("Game tried to gift virtual currency over batch!"));
}

TEST_F(PurchaseFixture, MetadataCallbacksWriteTheirValueUnlessNone) {
    // This callback and the next share a key. The one that yields nothing must not hide the value
    // from the other.
    store->RegisterAdditionalMetadata(
        "appVersion", [](const std::string&) -> BoxedValue { return std::monostate{}; });
    store->RegisterAdditionalMetadata(
        "appVersion", [](const std::string&) -> BoxedValue { return std::string("2.0"); });
    store->RegisterAdditionalMetadata(
        "nothing", [](const std::string&) -> BoxedValue { return std::monostate{}; });
    store->SetLocalMetadata();
    EXPECT_EQ(std::get<std::string>(storage->metadata().at("appVersion")), "2.0");
    EXPECT_EQ(storage->metadata().count("nothing"), 0u);
}

TEST_F(PurchaseFixture, EachOfTwoUnansweredPurchasesFailsOnItsOwnTime) {
    billing->purchaseAnswer = PurchaseAnswer::Silent;
    store->StartPurchase("skyrampart.inapp.gems1");
    for (int i = 0; i < 30 * 60; ++i) Frame();
    store->StartPurchase("skyrampart.inapp.gems1");
    // The first purchase is now 61 seconds old and fails, while the second is only at 31. Two
    // waits for the same SKU therefore have to be kept apart, each with its own clock.
    for (int i = 0; i < 31 * 60; ++i) Frame();
    EXPECT_EQ(platform->reports, std::vector<std::string>{"failed skyrampart.inapp.gems1"});
    EXPECT_EQ(store->pendingPurchases(), 1u);
    for (int i = 0; i < 30 * 60; ++i) Frame();
    EXPECT_EQ(platform->reports.size(), 2u);
    EXPECT_EQ(store->pendingPurchases(), 0u);
}

TEST_F(PurchaseFixture, ARecordSavedWithoutLifetimeTotalsGetsThemFromTheBalances) {
    store->AddVC("gems", 40, "test");
    store->AddVC("coins", 70, "test");
    // Makes the saved record look like one written without lifetime totals. On loading, the
    // balances of 40 and 70 are taken as their starting values.
    store->memento().absGems.clear();
    storage->SaveAll();
    Make(kCatalogue);
    EXPECT_EQ(store->memento().absGems.at("gems"), 40);
    EXPECT_EQ(store->memento().absGems.at("coins"), 70);
}

TEST_F(PurchaseFixture, ANegativeSavedBalanceOrLifetimeTotalReadsAsZeroWithAWarning) {
    store->AddVC("gems", 40, "test");
    store->memento().gems["coins"] = -500;
    store->memento().absGems["gems"] = -1;
    storage->SaveAll();
    // From here on, a warning can only come from loading the record.
    warnings.clear();
    Make(kCatalogue);
    EXPECT_EQ(store->GetVCCount("coins"), 0);
    EXPECT_EQ(store->GetVCCount("gems"), 40);
    // The total is present but negative, so it becomes 0. It is not rebuilt from the balance of
    // 40, as happens when the totals are absent.
    EXPECT_EQ(store->memento().absGems.at("gems"), 0);
    EXPECT_TRUE(Warned("Saved balance of coins is negative (-500); reading it as 0"));
    EXPECT_TRUE(Warned("Saved lifetime total of gems is negative (-1); reading it as 0"));
}

TEST_F(PurchaseFixture, BalancesTotalsBudgetsAndItemsStopAtThe32BitMaximum) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    store->AddVC("gems", kMax - 10, "test");
    // Only 10 more fit, so the sum stops at the maximum. Plain signed addition would overflow
    // here, which C++ leaves undefined.
    store->AddVC("gems", 100, "test");
    EXPECT_EQ(store->GetVCCount("gems"), kMax);
    EXPECT_EQ(store->memento().absGems.at("gems"), kMax);
    store->memento().gems["gems"] = 0; // spent, yet the lifetime total stays at the top
    store->AddVC("gems", 5, "test");
    EXPECT_EQ(store->GetVCCount("gems"), 5);
    EXPECT_EQ(store->memento().absGems.at("gems"), kMax);

    store->memento().AddInventory("item", kMax);
    // AddInventory returns the new count, which shows that the extra item was not added on top of
    // a full count.
    EXPECT_EQ(store->memento().AddInventory("item", 1), kMax);

    // A refill of a budget near the top tops it up.
    store->memento().gemsBatch["gems"].count = kMax - 1;
    // Makes the last fill so old that the hour between fills cannot hold the refill back.
    store->memento().gemsBatch["gems"].lastFill = TimeKeeper::MIN_MILLIS;
    store->batchHandler().TryToFillIfNeeded(store->memento(), kMax);
    EXPECT_EQ(store->memento().gemsBatch["gems"].count, kMax);
}
