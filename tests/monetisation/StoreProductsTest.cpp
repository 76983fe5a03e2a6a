/*
 * Prices and buys products of each kind and checks the amounts, balances and platform reports that
 * follow. Most tests use One to build a store around a single product with plenty of coins, then
 * alternate between reading its listing and calling StartPurchase. In-game prices are a base
 * amount times a factor, which depends on the kind of product: past purchases, items owned, or the
 * state of a timer. Expected values are written out per case, so a change in a price formula or in
 * its rounding shows here. Loops that build several stores clear the saved data where a leftover
 * would change the next case.
 */
#include "tests/monetisation/StoreFixture.h"

using namespace storetest;

namespace {

struct ProductsFixture : StoreFixture {
    // A store whose one product is `entry` in `table`, with plenty of coins.
    Store& One(const char* table, nlohmann::json entry, nlohmann::json extra = {}) {
        // The braces around entry make the table an array with one element, which is the form the
        // settings use.
        nlohmann::json s = {{"min_spent_no_ads", 1.0}, {table, {entry}}};
        // The default for extra is a null value, which has no items and adds nothing. A key that
        // is already present is overwritten.
        for (auto& [k, v] : extra.items()) s[k] = v;
        Make(s.dump());
        // Comes on top of any saved balance, so only the first store of a test is sure to hold
        // exactly this amount.
        store->AddVC("coins", 1000000, "test");
        return *store;
    }
    // A store whose one product resets timer "t" (600 s) for 10 coins, half that while it is not
    // waiting, and less as its cooldown runs out.
    Store& DecrementingTimerReset() {
        return One("ingame_timers_reset",
                   {{"sku", "timer.t"},
                    {"timer", "t"},
                    {"pay_gem", "coins"},
                    {"pay_count", 10},
                    {"decrement_price", true},
                    {"base_factor", 0.5}},
                   {{"game_timers", {{{"timer", "t"}, {"cooldown", 600}}}}});
    }
    // The prices of `n` purchases in a row.
    std::vector<double> Prices(const std::string& sku, int n) {
        std::vector<double> out;
        for (int i = 0; i < n; ++i) {
            out.push_back(store->GetProductListing(sku).price);
            EXPECT_EQ(store->GetProductPrice(sku), out.back()) << "the price alone";
            store->StartPurchase(sku);
        }
        return out;
    }
};

} // namespace

// The factor adds up in 32-bit floats: 1.3 is held as slightly more, so the fourth costs 14.
TEST_F(ProductsFixture, BoostPricesGrowByTheirIncrementInSinglePrecision) {
    struct Case {
        int payCount;
        double increment;
        std::vector<double> prices;
    };
    // An increment of 0.5 is exact in binary, so 10 × 1.5 and 10 × 2.5 stay exactly 15 and 25 and
    // nothing is rounded up. An increment of 0 keeps the price at its base.
    const Case cases[] = {
        {10, 0.1, {10, 11, 12, 14, 15, 16}},
        {10, 0.5, {10, 15, 20, 25}},
        {7, 0.0, {7, 7, 7}},
    };
    for (const Case& c : cases) {
        One("ingame_boosts", {{"sku", "boost.x"},
                              {"pay_gem", "coins"},
                              {"pay_count", c.payCount},
                              {"price_increment_factor", c.increment}});
        EXPECT_EQ(Prices("boost.x", static_cast<int>(c.prices.size())), c.prices)
            << "increment " << c.increment;
    }
    // This is still the store of the last case, with a base of 7 and no increment. The factor can
    // be set by hand all the same.
    store->ResetProductPriceFactor("boost.x", 1.5f);
    EXPECT_EQ(store->GetProductListing("boost.x").price, 11); // ceil(1.5 × 7)
    One("ingame_boosts", {{"sku", "boost.x"}, {"pay_gem", "coins"}, {"pay_count", 10}});
    store->ResetProductPriceFactor("boost.x", 1.5f);
    EXPECT_EQ(store->GetProductListing("boost.x").price, 15);
    store->ResetProductPriceFactor("boost.x", 1.0f);
    EXPECT_EQ(store->GetProductListing("boost.x").price, 10);
}

TEST_F(ProductsFixture, InitSetsEveryFactorBackToOne) {
    One("ingame_boosts", {{"sku", "boost.x"},
                          {"pay_gem", "coins"},
                          {"pay_count", 10},
                          {"price_increment_factor", 0.5}});
    // One purchase takes the factor from 1 to 1 + 0.5.
    store->StartPurchase("boost.x");
    EXPECT_FLOAT_EQ(store->GetProductPriceFactor("boost.x"), 1.5f);
    // Runs on the same store without another Setup, so it is Init itself that drops the factor.
    store->Init();
    EXPECT_FLOAT_EQ(store->GetProductPriceFactor("boost.x"), 1.0f);
}

TEST_F(ProductsFixture, InventoryPricesFollowTheAmountOwned) {
    struct Case {
        const char* fnc;
        double increment;
        int cap;
        int owned;
        double price;
    };
    // With n items owned, plain gives 100 × (1 + 0.25 × 4) = 200 for n = 4, and a cap of 150 cuts
    // that to 150, while a cap of 0 means none. The pow case gives 100 × 2^3 = 800; half_pow and
    // quarter_pow take a half and a quarter of the power, so they start below the base at 50 and
    // 25. An unknown function leaves the base price, whatever the amount owned.
    const Case cases[] = {
        {"plain", 0.25, 0, 0, 100},      {"plain", 0.25, 0, 4, 200},
        {"plain", 0.25, 150, 4, 150},    {"half_pow", 2.0, 0, 0, 50},
        {"half_pow", 2.0, 0, 2, 200},    {"quarter_pow", 2.0, 0, 0, 25},
        {"quarter_pow", 2.0, 0, 2, 100}, {"pow", 2.0, 0, 3, 800},
        {"mystery", 2.0, 0, 3, 100},
    };
    for (const Case& c : cases) {
        const nlohmann::json entry = {{"sku", "item.x"},
                                      {"packs", 1},
                                      {"count", 1},
                                      {"pay_gem", "coins"},
                                      {"pay_count", 100},
                                      {"price_increment_factor", c.increment},
                                      {"price_factor_fnc", c.fnc},
                                      {"price_cap", c.cap}};
        // The first store exists only to put the items into the record; the price is read from the
        // second.
        One("ingame_inventory", entry);
        // Items owned count from the product's next registration.
        store->AddInventory("item.x", c.owned);
        // Without saving, the second store would start with no items and show the price for none
        // owned.
        storage->SaveAll();
        One("ingame_inventory", entry);
        EXPECT_EQ(store->GetProductListing("item.x").price, c.price)
            << c.fnc << " owning " << c.owned;
        // Otherwise the items of this case would be added to those of the next.
        engine::PlayerPrefs::DeleteAll();
    }
}

TEST_F(ProductsFixture, BuyingInventoryAddsItsPacksAndRaisesThePrice) {
    One("ingame_inventory", {{"sku", "item.x"},
                             {"packs", 2},
                             {"count", 3},
                             {"pay_gem", "coins"},
                             {"pay_count", 100},
                             {"price_increment_factor", 0.5}});
    // One purchase adds 2 packs of 3, so 6 items. The second price is then 100 × (1 + 0.5 × 6) =
    // 400, and after two purchases 12 items are owned.
    EXPECT_EQ(Prices("item.x", 2), (std::vector<double>{100, 400}));
    EXPECT_EQ(store->CountInventory("item.x"), 12);
    // The factor follows from the items owned, so there is nothing to reset and the call only
    // warns.
    store->ResetProductPriceFactor("item.x", 1);
    EXPECT_TRUE(Warned("PriceFactor cannot be reset in ProductInGameInventory"));
}

TEST_F(ProductsFixture, TimerResetPricesFollowTheTimersFactorAndCooldown) {
    // The timer has to be declared next to the product, since a reset for an undeclared timer
    // stops the setup.
    const nlohmann::json timers = {{"game_timers", {{{"timer", "t"}, {"cooldown", 600}}}}};
    struct Case {
        const char* fnc;
        float factor;
        double price;
    };
    // At factor 3, pow gives 10 × 2^2 = 40, half_pow half of that and quarter_pow a quarter. At 0
    // pow gives the base price and at -1 half of it. The plain function multiplies, 10 × 2 = 20,
    // and the unknown name "odd" gives the same, unlike in the inventory, where an unknown name
    // leaves the base price.
    const Case cases[] = {
        {"pow", 3, 40},         {"pow", 0, 10},   {"pow", -1, 5}, {"half_pow", 3, 20},
        {"quarter_pow", 3, 10}, {"plain", 2, 20}, {"odd", 2, 20},
    };
    for (const Case& c : cases) {
        One("ingame_timers_reset",
            {{"sku", "timer.t"},
             {"timer", "t"},
             {"pay_gem", "coins"},
             {"pay_count", 10},
             {"price_factor_fnc", c.fnc}},
            timers);
        // Sets the factor directly, without buying, so each row tests the function alone.
        store->ResetProductPriceFactor("timer.t", c.factor);
        EXPECT_EQ(store->GetProductListing("timer.t").price, c.price) << c.fnc << " " << c.factor;
    }
    EXPECT_TRUE(Warned("Price factor function 'odd' unknown, using 'plain'."));

    // Dearer with each reset: plain 10, 20, 30; pow 10, 20, 40.
    for (const char* fnc : {"plain", "pow"}) {
        // No round is used here, so the timer is not waiting, yet each purchase still raises the
        // factor by 1.0, through 1, 2 and 3.
        One("ingame_timers_reset",
            {{"sku", "timer.t"},
             {"timer", "t"},
             {"pay_gem", "coins"},
             {"pay_count", 10},
             {"price_factor_fnc", fnc},
             {"price_increment_factor", 1.0}},
            timers);
        const std::vector<double> expected = std::string(fnc) == "plain"
                                                 ? std::vector<double>{10, 20, 30}
                                                 : std::vector<double>{10, 20, 40};
        EXPECT_EQ(Prices("timer.t", 3), expected) << fnc;
    }
}

TEST_F(ProductsFixture, ADecrementingTimerResetCostsLessAsTheCooldownRunsOut) {
    DecrementingTimerReset();
    EXPECT_EQ(store->GetProductListing("timer.t").price, 5); // not waiting
    // Starts the cooldown of 600 s, and the price goes up from its lower end to the full 10.
    store->GetTimer("t")->ConsumeRound();
    EXPECT_EQ(store->GetProductListing("timer.t").price, 10); // the whole cooldown left
    Advance(seconds(300));
    // Half the cooldown is left, so the factor is halfway between 0.5 and 1: 10 × 0.75 = 7.5.
    EXPECT_EQ(store->GetProductListing("timer.t").price, 8); // 7.5 rounded up
    // The purchase ends the waiting at once, with 300 s still to run.
    store->StartPurchase("timer.t");
    EXPECT_FALSE(store->GetTimer("t")->IsWaitting());
}

// Jars ask for the price alone every frame: it must be the listing's at every moment, also
// for a price that falls as its timer runs, and nothing for a product the store lacks.
TEST_F(ProductsFixture, ThePriceAloneIsTheListingsWhileItsTimerRuns) {
    DecrementingTimerReset();
    store->GetTimer("t")->ConsumeRound();
    // Compares the two at 0, 150, 300, 450 and 600 s, so both ends of the cooldown are covered. No
    // frame runs in between: the price has to follow from the clock alone.
    for (int step = 0; step < 5; ++step) {
        SCOPED_TRACE(step);
        EXPECT_EQ(store->GetProductPrice("timer.t"), store->GetProductListing("timer.t").price);
        Advance(seconds(150));
    }
    // The clock now stands at 750 s, past the cooldown, so the price is back at its lower end.
    EXPECT_EQ(store->GetProductPrice("timer.t"), 5);
    EXPECT_EQ(store->GetProductPrice("no.such"), 0);
    EXPECT_TRUE(Warned("Invalid product sku no.such"));
}

TEST_F(ProductsFixture, PayingTheWholeBalanceWorksAndOneMoreFails) {
    struct Case {
        int balance;
        bool bought;
        int left;
    };
    // The price is 50 gems: a balance equal to it is enough, and one gem less fails and takes
    // nothing.
    const Case cases[] = {{50, true, 0}, {49, false, 49}};
    for (const Case& c : cases) {
        // Make is used instead of One because the coins must start at 0 for the gain to be checked
        // exactly.
        Make(R"({"min_spent_no_ads": 1.0, "ingame_consumables": [{"sku": "ingame.coins1",
            "get_gem": "coins", "get_count": 1000, "pay_gem": "gems", "pay_count": 50}]})");
        store->AddVC("gems", c.balance, "test");
        // The platform object outlives each store, so reports from the case before would still be
        // in the list.
        platform->reports.clear();
        EXPECT_EQ(store->CanPurchase("ingame.coins1"), c.bought);
        store->StartPurchase("ingame.coins1");
        EXPECT_EQ(store->GetVCCount("gems"), c.left);
        EXPECT_EQ(store->GetVCCount("coins"), c.bought ? 1000 : 0);
        // Compares the whole list, so a second report for the same purchase would fail too.
        EXPECT_EQ(platform->reports, std::vector<std::string>{(c.bought ? "success " : "failed ") +
                                                              std::string("ingame.coins1")});
        // Listeners of the success see the new balances; the purchase is then listed and saved.
        if (c.bought) {
            EXPECT_EQ(platform->balancesAtSuccess.back(), "1000/0");
            EXPECT_TRUE(store->IsAnyInAppPurchase("ingame."));
            // The test does not call SaveAll, so the coins can be on the device only because the
            // purchase saved them.
            EXPECT_EQ(StoredBalance("coins"), 1000);
        }
        // Otherwise the second case would start with the 1000 coins bought in the first.
        engine::PlayerPrefs::DeleteAll();
    }
}

TEST_F(ProductsFixture, AnUnknownSkuOrCurrencyFailsThePurchaseAtOnce) {
    // The product is free, so the refusal further down comes from the currency and not from a lack
    // of coins.
    One("ingame_boosts", {{"sku", "boost.x"}, {"pay_gem", "coins"}, {"pay_count", 0}});
    store->StartPurchase("boost.none");
    EXPECT_EQ(platform->reports.back(), "failed boost.none");
    EXPECT_FALSE(store->CanPurchase("boost.none"));
    EXPECT_TRUE(Warned("Invalid product sku boost.none"));
    // A remote currency nobody declared: the payment is refused.
    EXPECT_TRUE(store->UpdateParamFromRemote({"store", "product", "boost.x", "pay_gem_type"}, 1,
                                             "\"stars\""));
    store->StartPurchase("boost.x");
    EXPECT_EQ(platform->reports.back(), "failed boost.x");
    EXPECT_TRUE(Warned("Invalid gem type stars"));
    EXPECT_EQ(store->GetVCCount("coins"), 1000000);
}

// A price below zero, taken from the balance as it stands, would pay the player. The listing and
// the payment both have to treat it as 0, whether it comes from the settings or from a remote
// update.
TEST_F(ProductsFixture, NegativePricesCountAsZeroAndNeverAddCurrency) {
    One("ingame_boosts", {{"sku", "boost.x"}, {"pay_gem", "coins"}, {"pay_count", -50}});
    EXPECT_EQ(store->GetProductListing("boost.x").price, 0);
    store->StartPurchase("boost.x");
    // Had -50 been subtracted, the balance would now be 1000050.
    EXPECT_EQ(store->GetVCCount("coins"), 1000000);
    EXPECT_TRUE(
        store->UpdateParamFromRemote({"store", "product", "boost.x", "pay_count"}, 1, "-7"));
    EXPECT_EQ(store->GetProductListing("boost.x").price, 0);
    EXPECT_TRUE(
        store->UpdateParamFromRemote({"store", "product", "boost.x", "sale_price"}, 1, "-3"));
    EXPECT_EQ(store->GetProductListing("boost.x").price, 0);
}

TEST_F(ProductsFixture, ASaleHalvesOnceAndAWrongRemoteKindIsRefused) {
    One("ingame_consumables", {{"sku", "ingame.coins1"},
                               {"get_gem", "coins"},
                               {"get_count", 1000},
                               {"pay_gem", "gems"},
                               {"pay_count", 10}});
    // The path names the section, the kind of object, the sku and the field; the value follows as
    // JSON text.
    const std::vector<std::string> sale{"store", "product", "ingame.coins1", "sale_price"};
    EXPECT_TRUE(store->UpdateParamFromRemote(sale, 1, "5"));
    // The second update returns true as well, but the price stays at 5 and the original price at
    // 10.
    EXPECT_TRUE(store->UpdateParamFromRemote(sale, 1, "3")); // already on sale
    ProductListing l = store->GetProductListing("ingame.coins1");
    EXPECT_EQ(l.price, 5);
    EXPECT_EQ(l.originalPrice, 10);
    EXPECT_TRUE(l.onSale);
    EXPECT_EQ(l.displayPrice, "5");
    EXPECT_EQ(l.currency, "gems");
    EXPECT_EQ(l.gainCount, 1000);
    EXPECT_EQ(l.gainType, "coins");
    // "count" takes an integer; a decimal is refused and the old value kept.
    EXPECT_TRUE(
        store->UpdateParamFromRemote({"store", "product", "ingame.coins1", "count"}, 1, "2.5"));
    // The update above returned true although its value was refused, so true does not mean that
    // the value was taken. An unknown field or an unknown sku gives false.
    EXPECT_EQ(store->GetProductListing("ingame.coins1").gainCount, 1000);
    EXPECT_FALSE(
        store->UpdateParamFromRemote({"store", "product", "ingame.coins1", "colour"}, 1, "1"));
    EXPECT_FALSE(store->UpdateParamFromRemote({"store", "product", "none", "count"}, 1, "1"));
}

TEST_F(ProductsFixture, AFeatureAlreadyOnIsNotSoldAgain) {
    // The feature is declared without "active" and starts switched off, which is what lets the
    // first purchase through.
    One("ingame_features",
        {{"sku", "feature.x"}, {"feature", "x"}, {"pay_gem", "coins"}, {"pay_count", 10}},
        {{"game_features", {{{"feature", "x"}}}}});
    store->StartPurchase("feature.x");
    EXPECT_TRUE(store->IsFeatureActive("x"));
    store->StartPurchase("feature.x");
    EXPECT_EQ(platform->reports,
              (std::vector<std::string>{"success feature.x", "failed feature.x"}));
    // Only the first purchase was paid for; the refused one took no coins.
    EXPECT_EQ(store->GetVCCount("coins"), 1000000 - 10);
}

TEST_F(ProductsFixture, RealMoneyListingsBeforeAndAfterThePlatformListsThem) {
    Make(R"({"min_spent_no_ads": 1.0,
      "game_features": [{"feature": "noads"}],
      "inapp_features": [{"sku": "skyrampart.inapp.noads", "feature": "noads", "price": 2.99,
                          "category": "extras"}],
      "inapp_consumables": [{"sku": "skyrampart.inapp.gems1", "gem": "gems", "count": 100,
                             "price": 0.99, "category": "packs"}],
      "inapp_inventory": [{"sku": "skyrampart.inapp.items", "packs": 0, "count": 5,
                           "price": 1.99}]})");
    // Before the platform answers, the price is 0 and there is no display price. The configured
    // 2.99 shows only as the reference price.
    ProductListing feature = store->GetProductListing("skyrampart.inapp.noads");
    EXPECT_EQ(feature.currency, "USD");
    EXPECT_EQ(feature.displayPrice, std::nullopt);
    EXPECT_EQ(feature.price, 0);
    EXPECT_EQ(feature.category, "extras");
    EXPECT_DOUBLE_EQ(feature.referencePrice, 2.99);
    ProductListing pack = store->GetProductListing("skyrampart.inapp.gems1");
    // Unlike the feature, this product has neither currency nor category in its listing yet,
    // although the settings give it the category "packs".
    EXPECT_EQ(pack.currency, std::nullopt);
    EXPECT_EQ(pack.category, std::nullopt);
    EXPECT_EQ(pack.gainCount, 100);
    // Features register with false, consumables and inventory with true, and all of them before
    // Init(). As the whole list is compared, an additional call to billing would fail the test.
    EXPECT_EQ(
        billing->calls(),
        (std::vector<std::string>{"RegisterProduct(\"skyrampart.inapp.noads\", false)",
                                  "RegisterProduct(\"skyrampart.inapp.gems1\", true)",
                                  "RegisterProduct(\"skyrampart.inapp.items\", true)", "Init()"}));
    EXPECT_FALSE(store->HaveRealStoreProducts());
    platform::MessageQueue::Post("SendProductListing",
                                 R"({"sku": "skyrampart.inapp.noads", "displayPrice": "2,99 €",
                                     "price": 2.99, "currency": "EUR", "category": "shop"})");
    // The posted listing reaches the store during this step.
    Frame();
    // A listing is a copy, so it has to be fetched again. The platform's category "shop" now
    // replaces the configured "extras".
    feature = store->GetProductListing("skyrampart.inapp.noads");
    EXPECT_EQ(feature.displayPrice, "2,99 €");
    EXPECT_EQ(feature.currency, "EUR");
    EXPECT_EQ(feature.category, "shop");
    EXPECT_TRUE(store->HaveRealStoreProducts());
    // No price factor on real-money products.
    store->ResetProductPriceFactor("skyrampart.inapp.gems1", 2);
    // Setting the factor to 2 had no effect.
    EXPECT_FLOAT_EQ(store->GetProductPriceFactor("skyrampart.inapp.gems1"), 1.0f);
}

// Skus that share a long prefix each find their own product, and a sku listed twice is the one
// listed last, as the catalogue keeps it.
TEST_F(ProductsFixture, EachSkuFindsItsOwnProductAndARepeatedSkuTheLastOne) {
    // Builds one boost entry, so that the catalogue below shows only what differs: sku and price.
    auto boost = [](const char* sku, int payCount) {
        return nlohmann::json{{"sku", sku}, {"pay_gem", "coins"}, {"pay_count", payCount}};
    };
    // The sku ending in ".b" is listed at 20 and again at 40, so 40 is expected. The one ending in
    // ".ab" begins with the whole of the one ending in ".a", so a match on the beginning alone
    // could mix up 10 and 30.
    Make(nlohmann::json{{"min_spent_no_ads", 1.0},
                        {"ingame_boosts",
                         {boost("skyrampart.boost.a", 10), boost("skyrampart.boost.b", 20),
                          boost("skyrampart.boost.ab", 30), boost("skyrampart.boost.b", 40)}}}
             .dump());
    const std::pair<const char*, double> cases[] = {
        {"skyrampart.boost.a", 10}, {"skyrampart.boost.ab", 30}, {"skyrampart.boost.b", 40}};
    for (const auto& [sku, price] : cases) {
        EXPECT_EQ(store->GetProductPrice(sku), price) << sku;
        EXPECT_EQ(store->GetProductListing(sku).price, price) << sku;
    }
    // The shared beginning of all the skus is not a product itself, so its price is 0.
    EXPECT_EQ(store->GetProductPrice("skyrampart.boost"), 0);
}
