/*
 * Checks ShoppingCart against the store that EconomyFixture provides: running totals,
 * affordability, checkout and cleaning, and the avatar stock that a checkout settles. Each test
 * sets the wallet with Balances, fills a cart, then questions it or checks it out and reads the
 * outcome from the store, the callback's two sets and the AvatarSettings objects. The carts share
 * the static interactiveCurrency flag, which decides whether the HUD counters show the balance
 * less the cart, so TearDown switches it off.
 */
#include "tests/economy/EconomyFixture.h"

#include <optional>

#include "avatars/AvatarSettings.h"
#include "economy/ShoppingCart.h"
#include "engine/Template.h"

using namespace economytest;

namespace {

struct CartFixture : EconomyFixture {
    AvatarSettings* beetle = nullptr;
    AvatarSettings* seal = nullptr;

    void SetUp() override {
        EconomyFixture::SetUp();
        engine.BuildBatch([this] {
            beetle = Avatar("beetle");
            seal = Avatar("seal");
        });
    }
    void TearDown() override {
        ShoppingCart::interactiveCurrency = false;
        EconomyFixture::TearDown();
    }
    static AvatarSettings* Avatar(const std::string& name) {
        auto* settings = engine::GameObject::Create(name)->AddComponent<AvatarSettings>();
        settings->avatarName = name;
        settings->avatarTemplate =
            &engine::Template::Register("CartAvatar_" + name, [](engine::GameObject&) {});
        return settings;
    }
    // Fresh balances and prices for each case.
    void Balances(int gems, int coins) {
        MarrowgateUtils::IStore& store = Store();
        // AddVC takes a change, not a target: with 14 gems left and 100 wanted it adds 86, and
        // with too many it adds a negative amount.
        store.AddVC("gems", gems - store.GetVCCount("gems"), "test");
        store.AddVC("coins", coins - store.GetVCCount("coins"), "test");
        // A purchase raises the price, so a table case that buys rising.10 would otherwise leave
        // the next one starting above 10.
        for (const char* sku : {"rising.10", "boost.party_avatar_beetle"})
            store.ResetProductPriceFactor(sku, 1);
    }
    static ShoppingCart Cart(const std::vector<std::string>& skus) {
        ShoppingCart cart;
        for (const std::string& sku : skus) cart.AddProduct(sku);
        return cart;
    }
};

int Count(const ShoppingCart::SkuSet& set) { return set.Count(); }

TEST_F(CartFixture, TotalsFollowEveryCopyAndTheCountersShowThemOnlyWhenInteractive) {
    Balances(100, 500);
    StartGame();
    ShoppingCart cart;
    cart.AddProduct("gems.60");
    cart.AddProduct("gems.60");
    EXPECT_EQ(cart.gemsPrice(), 120);
    EXPECT_EQ(GemsShown(), "100") << "before any picker the counters keep the full balance";
    cart.RemoveProduct("gems.60");
    EXPECT_EQ(cart.gemsPrice(), 60);
    cart.RemoveProduct("coins.300"); // not in the cart
    EXPECT_EQ(cart.coinsPrice(), 0);
    EXPECT_EQ(cart.GetProducts(), std::vector<std::string>{"gems.60"});

    ShoppingCart::interactiveCurrency = true;
    cart.AddProduct("coins.300");
    EXPECT_EQ(CoinsShown(), "200");
    cart.AddProduct("gems.50");
    // The cart holds 60 + 50 = 110 gems against a balance of 100, and the counter goes below zero
    // instead of stopping there.
    EXPECT_EQ(GemsShown(), "-10");
    EXPECT_EQ(cart.GetCurrency("gems"), 110);
    EXPECT_EQ(cart.GetCurrency("coins"), 300);
    EXPECT_EQ(cart.GetCurrency("stars"), 0);
}

TEST_F(CartFixture, CanPurchaseWeighsTheCartWithOneProductAddedAndOneTakenOut) {
    using Sku = ShoppingCart::Sku;
    struct Case {
        std::vector<std::string> cart;
        // add is weighed as one more copy and rest as a product taken out; nullopt means no such
        // change.
        Sku add, rest;
        bool can;
    };
    // In the last case 120 + 50 - 60 = 110 gems exceeds 100; taking both copies off would leave 50
    // and pass. An unknown SKU makes the answer false, unless it is the one left out.
    const Case cases[] = {
        {{}, std::nullopt, std::nullopt, true},
        {{"gems.60"}, std::nullopt, std::nullopt, true},
        {{"gems.60"}, "gems.50", std::nullopt, false}, // 110 gems for 100
        {{"gems.60"}, "gems.50", "gems.60", true},
        {{"gems.60"}, "coins.300", std::nullopt, true},
        {{"gems.60", "coins.300"}, "coins.300", std::nullopt, false}, // 600 coins for 500
        {{"gems.60"}, "no.such.sku", std::nullopt, false},
        {{"no.such.sku"}, std::nullopt, "no.such.sku", true},
        // Both copies are left out of the store's check, but the price comes off once.
        {{"gems.60", "gems.60"}, std::nullopt, "gems.60", true},
        {{"gems.60", "gems.60"}, "gems.50", "gems.60", false},
    };
    Balances(100, 500);
    for (const Case& c : cases) {
        ShoppingCart cart = Cart(c.cart);
        EXPECT_EQ(cart.CanPurchase(c.add, c.rest), c.can)
            << c.cart.size() << " in the cart, add " << c.add.value_or("-") << ", rest "
            << c.rest.value_or("-");
    }
    ShoppingCart twice = Cart({"gems.60", "gems.60", "gems.50"});
    // GetCartPrice, unlike CanPurchase, leaves out both copies of the rest SKU: 170 - 120 = 50.
    // The next line gives 60 + 60 + 60 = 180, which also shows that the first call left the cart
    // as it was.
    EXPECT_EQ(twice.GetCartPrice("gems", std::nullopt, "gems.60"), 50);
    EXPECT_EQ(twice.GetCartPrice("gems", "gems.60", "gems.50"), 180);
    EXPECT_EQ(twice.GetCartPrice("coins", "coins.300", std::nullopt), 300);
}

TEST_F(CartFixture, CheckoutBuysWhatTheStoreSellsCopyByCopy) {
    struct Case {
        int gems;
        std::vector<std::string> cart;
        // False when the cart's total is over the balance: no callback comes and the cart keeps
        // its products.
        bool checkedOut;
        int bought, refused, gemsLeft;
    };
    // rising.10 costs 10 gems, then 15 once one was bought.
    const Case cases[] = {
        {25, {"rising.10", "rising.10"}, true, 2, 0, 0},
        {24, {"rising.10", "rising.10"}, true, 1, 1, 14},
        {19, {"rising.10", "rising.10"}, false, 0, 0, 19}, // not affordable: nothing happens
        {100, {"gems.60", "coins.300"}, true, 2, 0, 40},
    };
    // With 24 gems the cart is priced at 10 + 10 = 20 and passes, the first copy leaves 14, and
    // the second, now at 15, is refused.
    for (const Case& c : cases) {
        Balances(c.gems, 300);
        ShoppingCart cart = Cart(c.cart);
        int calls = 0, bought = 0, refused = 0;
        cart.Checkout([&](const ShoppingCart::SkuSet& success, const ShoppingCart::SkuSet& failed) {
            ++calls;
            bought = Count(success);
            refused = Count(failed);
        });
        EXPECT_EQ(calls, c.checkedOut ? 1 : 0) << c.gems;
        EXPECT_EQ(bought, c.bought) << c.gems;
        EXPECT_EQ(refused, c.refused) << c.gems;
        EXPECT_EQ(Store().GetVCCount("gems"), c.gemsLeft) << c.gems;
        EXPECT_EQ(cart.GetProducts().size(), c.checkedOut ? 0u : c.cart.size()) << c.gems;
        EXPECT_EQ(cart.gemsPrice(), c.checkedOut ? 0 : 20) << c.gems;
    }
}

TEST_F(CartFixture, OnlyTheAvatarCopiesTheStoreSoldBecomeStock) {
    Balances(24, 300);
    beetle->SetStock(1);
    beetle->temporalStock = 2; // the cart lent two copies
    seal->SetStock(5);
    seal->temporalStock = -1; // one spare copy was placed
    ShoppingCart cart = Cart({"boost.party_avatar_beetle", "boost.party_avatar_beetle"});
    // The callback receives its sets by reference, so the refused SKUs are copied out for the
    // checks after Checkout.
    ShoppingCart::SkuSet refused;
    cart.Checkout([&refused](const ShoppingCart::SkuSet&, const ShoppingCart::SkuSet& failed) {
        for (const std::string& sku : failed) refused.Add(sku);
    });
    EXPECT_EQ(refused.Count(), 1) << "the second copy cost 15 gems after the first";
    EXPECT_TRUE(refused.Contains("boost.party_avatar_beetle"));
    EXPECT_EQ(beetle->stock(), 2) << "one copy sold, the refused one went back";
    EXPECT_EQ(beetle->temporalStock, 0);
    // The placed copy is settled although the cart held no seal: 5 - 1 = 4.
    EXPECT_EQ(seal->stock(), 4);
    EXPECT_EQ(seal->temporalStock, 0);

    // A refused copy that the cart never lent takes nothing from the saved copies.
    Balances(24, 300);
    cart.AddProduct("boost.party_avatar_beetle");
    cart.AddProduct("boost.party_avatar_beetle");
    cart.Checkout({});
    // temporalStock is 0 here, so stock stays at 2 although one copy was bought and the gems fell
    // from 24 to 14.
    EXPECT_EQ(beetle->stock(), 2);
    EXPECT_EQ(Store().GetVCCount("gems"), 14);
}

TEST_F(CartFixture, AnEmptyCheckoutAnswersAtOnceAndCleaningDropsTheLentCopies) {
    Balances(100, 500);
    StartGame();
    // A value no cart put there, so the check below can tell whether an empty checkout touches the
    // counter.
    hud->gemsUI->SetCartValue(70);
    beetle->temporalStock = 1;
    ShoppingCart empty;
    int calls = 0;
    empty.Checkout([&](const ShoppingCart::SkuSet& success, const ShoppingCart::SkuSet& failed) {
        ++calls;
        EXPECT_EQ(Count(success) + Count(failed), 0);
    });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(hud->gemsUI->cartValue(), 70) << "left as it was";
    EXPECT_EQ(beetle->stock(), 1);

    ShoppingCart::interactiveCurrency = true;
    ShoppingCart cart = Cart({"gems.60", "coins.300"});
    seal->temporalStock = -1;
    cart.Clean();
    EXPECT_TRUE(cart.GetProducts().empty());
    EXPECT_EQ(cart.gemsPrice() + cart.coinsPrice(), 0);
    EXPECT_EQ(hud->gemsUI->cartValue(), 0);
    EXPECT_EQ(hud->coinsUI->cartValue(), 0);
    // Cleaning cancels the -1 without charging it to the stock, whereas a checkout settles it.
    EXPECT_EQ(seal->temporalStock, 0);
    EXPECT_EQ(seal->stock(), 0);
    EXPECT_EQ(GemsShown(), "100");
}

} // namespace
