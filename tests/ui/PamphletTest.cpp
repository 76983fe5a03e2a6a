/*
 * Runs the main menu's two queued pamphlets, an offer and a cross promotion, through the widget
 * maker. SetUp prepares signed settings, builds the screen and steps until the services are ready;
 * only then can a test start the queue. The tests act from outside, through the back key action
 * and the static purchase and timeout events, and check which pamphlet shows, who reacts and how
 * many screen locks are held.
 */
#include "tests/services/SignedAssets.h"
#include "tests/ui/ScreenTestSupport.h"

#include <string>

#include "economy/SpecialOfferScreen.h"
#include "engine/Application.h"
#include "engine/Template.h"
#include "engine/UIGraphics.h"
#include "services/PlatformServices.h"
#include "services/Services.h"
#include "ui/ZorblesScreen.h"

namespace screentest {
namespace {

using MarrowgateUtils::PlatformServices;
using MarrowgateUtils::Services;

// The two pamphlets of the main menu, as bare as their components allow.
struct PamphletFixture : ScreenFixture {
    SignedAssets assets;

    void SetUp() override {
        // The paths and the settings are in place before the base SetUp builds the screen, so that
        // the services find them when they start.
        engine::Application::SetStreamingAssetsPath(assets.dir.string());
        engine::Application::SetPersistentDataPath(assets.dir.string());
        assets.Sign("settings", R"({"store": {}, "adnetwork": {}})");
        ScreenFixture::SetUp();
        // Initialisation takes several frames. The cap turns a start that never completes into a
        // failed assertion instead of an endless loop.
        for (int i = 0; i < 1000 && !Services::FullInitReady(); ++i) engine.Step(DT);
        ASSERT_TRUE(Services::FullInitReady());
    }
    void BuildMore() override {
        engine::GameObject::Create(PlatformServices::OBJECT_NAME)->AddComponent<PlatformServices>();
        // Both pamphlets get the same queue order, and this one is assigned first, yet the offer
        // is the one that shows first.
        maker->zorblesScreen = {&engine::Template::Register("PamphletTestZorbles",
                                                            [](engine::GameObject& root) {
                                                                root.AddComponent<ZorblesScreen>();
                                                            }),
                                UIWidgetMaker::Order::Last};
        maker->specialOfferScreen = {
            &engine::Template::Register("PamphletTestOffer",
                                        [](engine::GameObject& root) {
                                            engine::GameObject* page =
                                                engine::GameObject::Create("Offer");
                                            // The offer component sits on a child of the
                                            // template's root, so the tests look it up by type.
                                            page->transform()->SetParent(root.transform(), false);
                                            auto* offer = page->AddComponent<SpecialOfferScreen>();
                                            offer->priceLabel = page->AddComponent<engine::Text>();
                                        }),
            UIWidgetMaker::Order::Last};
    }
    void TearDown() override {
        ScreenFixture::TearDown();
        // The events are static and would carry their subscribers into the next test; they are
        // reset once the screen is gone.
        PlatformServices::ResetStaticEvents();
    }
    // The argument includes inactive objects, because a pamphlet waiting its turn exists but is
    // hidden.
    static ZorblesScreen* Zorbles() { return engine::FindObjectOfType<ZorblesScreen>(true); }
    static SpecialOfferScreen* Offer() {
        return engine::FindObjectOfType<SpecialOfferScreen>(true);
    }
    void Run(float seconds) {
        // Plays whole frames only; a fraction of one is cut off.
        for (int i = 0; i < static_cast<int>(seconds / DT); ++i) engine.Step(DT);
    }
};

TEST_F(PamphletFixture, TheOfferShowsFirstAndTheCrossPromotionWhenItGoes) {
    int backs = 0;
    // Installed before the queue starts, so that it is the action the pamphlet finds and later
    // gives back.
    Services::GetInstance().SetBackKeyAction([&backs] { ++backs; });
    maker->StartQueue();
    Run(0.5f);
    ASSERT_NE(Offer(), nullptr);
    ASSERT_NE(Zorbles(), nullptr);
    EXPECT_TRUE(Offer()->gameObject()->activeInHierarchy());
    EXPECT_FALSE(Zorbles()->gameObject()->activeInHierarchy());

    // A purchase result while it waits hidden is not its to hear.
    PlatformServices::OnPurchaseFailed.Raise("skyrampart.inapp.gems1");
    EXPECT_FALSE(Zorbles()->closed);

    Offer()->Close();
    // Long enough for the offer to leave and for the next pamphlet to take its place.
    Run(1.5f);
    EXPECT_EQ(Offer(), nullptr);
    ASSERT_NE(Zorbles(), nullptr);
    EXPECT_TRUE(Zorbles()->gameObject()->activeInHierarchy());

    // Shown, it holds the back key until it has gone, then gives back the one it found.
    Services::GetInstance().GetBackKeyAction()();
    // The press closed the pamphlet and did not reach the test's own action.
    EXPECT_EQ(backs, 0);
    EXPECT_TRUE(Zorbles()->closed);
    Run(1.5f);
    EXPECT_EQ(Zorbles(), nullptr);
    EXPECT_TRUE(maker->queuedPamphlets.empty());
    // With the pamphlet gone, the same call reaches the counter again.
    Services::GetInstance().GetBackKeyAction()();
    EXPECT_EQ(backs, 1);
}

TEST_F(PamphletFixture, TheOfferAnswersOnlyItsOwnPurchaseAndGivesItsLockBackWithTheOverlay) {
    maker->StartQueue();
    engine.Step(DT);
    SpecialOfferScreen* offer = Offer();
    ASSERT_NE(offer, nullptr);
    int claims = 0;
    // The identifier is what purchase events are matched against; the callback stands for handing
    // over the goods.
    offer->Setup(2500, 250, 12, "4,99 €", "skyrampart.inapp.specialoffer", [&claims] { ++claims; });
    engine.Step(DT);
    engine.Step(DT);
    EXPECT_EQ(offer->priceLabel->text(), "4,99 €") << "the store's own price text";
    // Locks are compared with this count, since others may already be held.
    const size_t before = Locks();
    offer->TryToBuy();
    EXPECT_EQ(Locks(), before + 1);

    // Another purchase's answers leave the offer waiting, locked.
    PlatformServices::OnPurchaseFailed.Raise("skyrampart.inapp.gems1");
    // Neither a failure nor a success of another product claims the offer, closes it or frees its
    // lock.
    PlatformServices::OnPurchaseSuccess.Raise("skyrampart.inapp.gems1");
    EXPECT_EQ(claims, 0);
    EXPECT_EQ(Locks(), before + 1);
    EXPECT_NE(Offer(), nullptr);

    // The overlay gave up waiting: the screen is free, and the late success still counts, once.
    UIWidgetMaker::OnTimeOutError.Raise("timeout");
    // The timeout returns the lock but does not cancel the purchase, so a later success is still
    // accepted.
    EXPECT_EQ(Locks(), before);
    PlatformServices::OnPurchaseSuccess.Raise("skyrampart.inapp.specialoffer");
    // The repeated success must not claim again.
    PlatformServices::OnPurchaseSuccess.Raise("skyrampart.inapp.specialoffer");
    EXPECT_EQ(claims, 1);
    // The lock went back at the timeout, and the late success must not release it a second time.
    EXPECT_EQ(Locks(), before);
}

} // namespace
} // namespace screentest
