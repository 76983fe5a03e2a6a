/*
 * Tests what happens when the player lacks currency, and how gems are bought with real money.
 * Route asks StoreScreen for coins and gems, and the request is answered at once, sent to the
 * coins dialog, which trades gems for coin packs, or sent to the gems store; the answers are
 * collected in order. PackFixture then opens the gems store, and its tests press the pack button
 * and play the desktop sheet's part. The screens are small templates registered here, and
 * ScreenCanvas is reset around each test because its state is static.
 */
#include "tests/economy/EconomyFixture.h"
#include "tests/support/DesktopSheet.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "economy/BuyCurrencyButton.h"
#include "economy/CoinsStoreScreen.h"
#include "economy/CoinsVase.h"
#include "economy/RegularGenie.h"
#include "economy/ShoppingCart.h"
#include "economy/StoreScreen.h"
#include "economy/Vases.h"
#include "engine/Template.h"
#include "engine/UICanvasGroup.h"
#include "engine/UIRectTransform.h"
#include "ui/ScreenCanvas.h"
#include "ui/UIWidgetMaker.h"

namespace economytest {
namespace {

// A coins pack of 500 coins for 10 gems and a real-money gem pack.
const char* kStoreSettings = R"({"store": {"min_spent_no_ads": 1.0,
    "inapp_consumables": [
        {"sku": "skyrampart.inapp.gems1", "gem": "gems", "count": 100, "price": 0.99},
        {"sku": "skyrampart.inapp.gems2", "gem": "gems", "count": 600, "price": 4.99}],
    "ingame_consumables": [
        {"sku": "ingame.coins1", "get_gem": "coins", "get_count": 500, "pay_gem": "gems",
         "pay_count": 10}]},
    "adnetwork": {}})";

// The widget factory with a gems store screen of one pack button and the coins dialog, both
// without transitions.
struct StoreFixture : EconomyFixture {
    UIWidgetMaker* maker = nullptr;
    // One entry per callback, so the size tells whether an answer came, and whether it came twice.
    std::vector<std::optional<bool>> answers;

    // The settings must be in place before SetUp, which starts by running EconomyFixture::SetUp.
    StoreFixture() { settings = kStoreSettings; }

    void SetUp() override {
        EconomyFixture::SetUp();
        ScreenCanvas::ResetAll();
        CoinsStoreScreen::transactionProduct = {};
        engine.BuildBatch([this] {
            engine::GameObject* go = engine::GameObject::Create("Widgets");
            maker = go->AddComponent<UIWidgetMaker>();
            maker->coinsStoreScreen = {
                &engine::Template::Register("StoreTestCoins",
                                            [](engine::GameObject& root) {
                                                engine::RectTransform::Require(&root);
                                                root.AddComponent<engine::CanvasGroup>();
                                                auto* d = root.AddComponent<CoinsStoreScreen>();
                                                // With no transition the dialog's answer arrives
                                                // within the few frames that the tests step.
                                                d->transitionDuration = 0;
                                                d->dialogText = root.AddComponent<engine::Text>();
                                            }),
                UIWidgetMaker::Order::Dialogs};
            maker->storeScreen =
                &engine::Template::Register("StoreTestGems", [](engine::GameObject& root) {
                    engine::RectTransform::Require(&root);
                    root.AddComponent<StoreScreen>();
                    engine::GameObject* pack = engine::GameObject::Create("Pack");
                    pack->transform()->SetParent(root.transform(), false);
                    // A short id: by the time PackFixture looks, sku holds skyrampart.inapp.gems1
                    // and gainCount its 100 gems.
                    pack->AddComponent<BuyCurrencyButton>()->skuId = "gemsPack1";
                });
        });
    }
    void TearDown() override {
        ScreenCanvas::ResetAll();
        EconomyFixture::TearDown();
    }

    void Wallet(int coins, int gems) {
        Store().AddVC("coins", coins - Store().GetVCCount("coins"), "test");
        Store().AddVC("gems", gems - Store().GetVCCount("gems"), "test");
    }
    // Both amounts are the totals the player needs, not the missing part: holding 5 gems and
    // needing 30 is passed as 30.
    void Route(double coins, double gems) {
        StoreScreen::GoToStoreScreen(coins, gems, [this](bool ok) { answers.push_back(ok); });
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.Step(kDt);
    }
    static CoinsStoreScreen* CoinsDialog() {
        return engine::FindObjectOfType<CoinsStoreScreen>(false);
    }
    static StoreScreen* GemsStore() { return ScreenCanvas::GetScreenOfType<StoreScreen>(); }
};

TEST_F(StoreFixture, EveryShortfallIsRoutedToTheStoreThatCanCoverIt) {
    struct Case {
        const char* name;
        int coins, gems;
        double requiredCoins, requiredGems;
        bool answeredAtOnce, coinsDialog, gemsStore;
        double storeGems; // what the gems store requires, when it opens
        int packs;        // coins packs the dialog offers, when it opens
    };
    // For 1200 coins with 500 held, 700 are missing, which takes two packs of 500 at 10 gems each.
    // With 20 gems the dialog can offer them; with 15 the gems store opens and asks for those 20.
    // When gems are short too, the store asks for the required 30 and the packs' cost is not
    // added. A negative requirement counts as covered.
    const Case cases[] = {
        {"covered", 500, 0, -5, 0, true, false, false, 0, 0},
        {"coins short, gems can pay", 500, 20, 1200, 0, false, true, false, 0, 2},
        {"coins short, gems can't pay", 500, 15, 1200, 0, false, false, true, 20, 0},
        {"gems short", 5000, 5, 0, 30, false, false, true, 30, 0},
        {"both short", 500, 5, 1200, 30, false, false, true, 30, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the screens of the previous case, which the searches below could otherwise find.
        ScreenCanvas::ResetAll();
        answers.clear();
        Wallet(c.coins, c.gems);
        Route(c.requiredCoins, c.requiredGems);
        Step();
        EXPECT_EQ(answers.size(), c.answeredAtOnce ? 1u : 0u);
        if (c.answeredAtOnce) {
            EXPECT_EQ(answers[0], true);
        }
        CoinsStoreScreen* dialog = CoinsDialog();
        EXPECT_EQ(dialog != nullptr, c.coinsDialog);
        if (dialog != nullptr) {
            EXPECT_EQ(dialog->transactionsCount, c.packs);
            dialog->CancelDialog();
            Step(2);
            // Cancelling answers false exactly once and does not fall through to the gems store,
            // which is looked for after more frames.
            EXPECT_EQ(answers, (std::vector<std::optional<bool>>{false}));
        }
        Step(5);
        StoreScreen* store = GemsStore();
        EXPECT_EQ(store != nullptr, c.gemsStore);
        if (store != nullptr) {
            EXPECT_EQ(store->requiredGems, c.storeGems);
            EXPECT_EQ(store->requiredCoins, c.requiredCoins);
        }
        // In the covered case neither screen opens, so a lock still held would leave the player
        // with nothing to close.
        EXPECT_FALSE(maker->IsScreenLocked() && dialog == nullptr && store == nullptr);
    }
}

TEST_F(StoreFixture, TheCoinsDialogBuysThePacksTheShortfallNeedsOnceForADoubleTap) {
    Wallet(500, 25);
    int bought = 0;
    GameEventDispatcher::OnCurrencyBought.AddListener([&] { ++bought; });
    Route(1200, 0);
    Step();
    CoinsStoreScreen* dialog = CoinsDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->OkDialog();
    // The second tap must add nothing: two packs bring 1000 coins for 20 gems, so the wallet ends
    // at 1500 and 5, with one event raised per pack.
    dialog->OkDialog();
    Step(3);
    EXPECT_EQ(bought, 2);
    EXPECT_EQ(Store().GetVCCount("coins"), 1500);
    EXPECT_EQ(Store().GetVCCount("gems"), 5);
    EXPECT_EQ(answers, (std::vector<std::optional<bool>>{true}));
    EXPECT_FALSE(maker->IsScreenLocked());
    EXPECT_EQ(CoinsDialog(), nullptr);
}

// A genie whose open coins jar cannot be paid for sends the player to the gems store.
TEST_F(StoreFixture, AGenieCheckoutThatCannotBePaidOpensTheGemsStore) {
    Wallet(0, 0);
    CoinsVase* jar = nullptr;
    Vases* shelf = nullptr;
    RegularGenie* genie = nullptr;
    engine.BuildBatch([&] {
        jar = engine::GameObject::Create("Jar")->AddComponent<CoinsVase>();
        shelf = engine::GameObject::Create("Shelf")->AddComponent<Vases>();
        genie = engine::GameObject::Create("Genie")->AddComponent<RegularGenie>();
    });
    Step();
    // An opened jar whose cart holds a pack the empty wallet cannot pay for.
    jar->openings = 1;
    jar->shoppingCart = std::make_unique<ShoppingCart>(&Store());
    jar->shoppingCart->AddProduct("ingame.coins1");
    shelf->vaseSlots = {{jar, nullptr}};
    genie->vases = shelf;
    // If the jar could be paid for, the checkout would have no reason to open the store and the
    // test would prove nothing.
    ASSERT_FALSE(jar->CanCheckout());
    genie->DoCheckoutAndExit();
    Step(5);
    EXPECT_NE(GemsStore(), nullptr);
    // The genie stays while the store is open instead of finishing its exit.
    EXPECT_FALSE(genie->exit);
}

// A pack button of the gems store opened from the HUD, waiting for the desktop store's sheet.
struct PackFixture : StoreFixture {
    BuyCurrencyButton* pack = nullptr;
    void SetUp() override {
        StoreFixture::SetUp();
        // A failed ASSERT inside SetUp keeps the test body from running, so the tests can use pack
        // without checking it.
        ASSERT_NE(ScreenCanvas::AddScreen(maker->storeScreen), nullptr);
        Step(3);
        pack = engine::FindObjectOfType<BuyCurrencyButton>(false);
        ASSERT_NE(pack, nullptr);
        ASSERT_EQ(pack->sku, "skyrampart.inapp.gems1");
        ASSERT_EQ(pack->gainCount, 100);
    }
};

TEST_F(PackFixture, AStoreThatNeverAnswersGivesTheScreenBackAndALateSuccessCountsOnce) {
    Wallet(0, 7);
    pack->Buy();
    Step();
    ASSERT_TRUE(DesktopSheetShown());
    EXPECT_TRUE(maker->IsScreenLocked());
    EXPECT_FALSE(hud->gemsUI->updateInRealTime());
    // The division is truncated to whole frames, so two more are added to get past the limit.
    Step(static_cast<int>(BuyCurrencyButton::purchaseTimeOut / kDt) + 2);
    EXPECT_FALSE(maker->IsScreenLocked());
    EXPECT_TRUE(hud->gemsUI->updateInRealTime());
    EXPECT_EQ(Store().GetVCCount("gems"), 7) << "a timed-out purchase counts as failed";

    // The player buys on the sheet after all: granted once.
    ASSERT_TRUE(AnswerDesktopSheet("Buy"));
    Step(3);
    EXPECT_EQ(Store().GetVCCount("gems"), 107);
    // A repeated success for the same purchase, raised by hand; the 7 + 100 gems must not become
    // 207.
    pack->OnPurchaseSuccess(pack->sku);
    Step(3);
    EXPECT_EQ(Store().GetVCCount("gems"), 107);
}

TEST_F(PackFixture, AButtonAnswersOnlyToItsOwnPurchase) {
    Wallet(0, 0);
    // Counted first, since other panels may already hold a lock.
    const size_t before = maker->lockingPanels.size();
    pack->Buy();
    Step();
    // Results of another SKU change nothing.
    PlatformServices::OnPurchaseFailed.Raise("skyrampart.inapp.gems2");
    PlatformServices::OnPurchaseSuccess.Raise("skyrampart.inapp.gems2");
    // Only the panel of this purchase was added, and the results for the other SKU did not remove
    // it.
    EXPECT_EQ(maker->lockingPanels.size(), before + 1);
    EXPECT_FALSE(hud->gemsUI->updateInRealTime());
    ASSERT_TRUE(AnswerDesktopSheet("Fail"));
    Step(3);
    EXPECT_TRUE(hud->gemsUI->updateInRealTime());
    EXPECT_EQ(Store().GetVCCount("gems"), 0);
    EXPECT_EQ(maker->lockingPanels.size(), before);
}

} // namespace
} // namespace economytest
