/*
 * Checks the show that plays when currency is gained: a burst of pop effects, a spray of items
 * that counts a counter up, and a coin that circles before it lands. Two tests call the pure
 * arithmetic directly; the others build small templates in FlyingFixture, start the effect and
 * step the engine by hand. In the spray and coin tests the counter is first taken out of real-time
 * updating, so its text can reach the new balance only through what flies to it. Objects expected
 * to end themselves are held by Ref, which reads as null once they are destroyed.
 */
#include "tests/economy/EconomyFixture.h"

#include <algorithm>
#include <cmath>

#include "core/CameraController.h"
#include "economy/CoinUI.h"
#include "economy/GetCoins.h"
#include "economy/UiCurrencyItem.h"
#include "economy/UiCurrencyItemsController.h"
#include "engine/Template.h"
#include "ui/Tween.h"

using namespace economytest;
using engine::Vector3;

namespace {

TEST(GetCoinsTest, ABurstIsARowCentredOnItsPlaceAndRaisedAbove) {
    struct Case {
        int n;
        std::vector<float> xs;
    };
    for (const Case& c : {Case{0, {}}, Case{1, {0}}, Case{2, {-0.0875f, 0.0875f}},
                          Case{3, {-0.11667f, 0, 0.11667f}}}) {
        // The expected spacing is the width divided by the count, laid out around zero. For 2 it
        // is 0.35 / 2 = 0.175, giving -0.0875 and 0.0875; for 3 it is 0.35 / 3 = 0.11667, with the
        // middle one at 0.
        const std::vector<Vector3> offsets = GetCoins::RowOffsets(c.n, 0.35f);
        ASSERT_EQ(offsets.size(), c.xs.size()) << c.n;
        for (size_t j = 0; j < offsets.size(); ++j) {
            EXPECT_NEAR(offsets[j].x, c.xs[j], 1e-4f) << c.n << " #" << j;
            EXPECT_FLOAT_EQ(offsets[j].y, 0.2f);
            EXPECT_FLOAT_EQ(offsets[j].z, 0);
        }
    }
}

struct FlyingFixture : EconomyFixture {
    CameraController* rig = nullptr;
    std::vector<engine::Ref<engine::GameObject>> pops;

    void SetUp() override {
        EconomyFixture::SetUp();
        engine.BuildBatch([this] {
            rig = engine::GameObject::Create("Rig")->AddComponent<CameraController>();
            engine::GameObject* position = engine::GameObject::Create("Position");
            position->transform()->SetParent(rig->transform(), false);
            rig->positionTransform = position->transform();
        });
    }
    // The pop template's builder records every root it builds in pops, so the size of pops tells
    // how many effects have started. The burst's builder keeps a reference to the pop template,
    // which therefore has to stay registered as long as bursts are made.
    const engine::Template& Burst() {
        const engine::Template& pop = engine::Template::Register(
            "FlyingTestPop", [this](engine::GameObject& root) { pops.emplace_back(&root); });
        return engine::Template::Register("FlyingTestBurst", [&pop](engine::GameObject& root) {
            root.AddComponent<GetCoins>()->coinFX = &pop;
        });
    }
    // Builds a spray whose items fly for 0.3 s, with the tween's duration matching flyTime. The
    // expected length of a spray in the tests is worked out from that value. The amount text
    // starts inactive, so a test can tell whether GiveCurrency switched it on.
    const engine::Template& Items(std::vector<UiCurrencyItemsController::CurrencyWave> waves,
                                  CurrencyUI::CurrencyType itemType) {
        const engine::Template& item =
            engine::Template::Register("FlyingTestItem", [itemType](engine::GameObject& root) {
                auto* flying = root.AddComponent<UiCurrencyItem>();
                flying->type = itemType;
                flying->flyTime = 0.3f;
                auto* tween = root.AddComponent<TweenWorldPosition>();
                tween->duration = 0.3f;
                flying->mainTweenWorld = tween;
            });
        return engine::Template::Register(
            "FlyingTestItems", [&item, waves](engine::GameObject& root) {
                auto* controller = root.AddComponent<UiCurrencyItemsController>();
                controller->uiCurrencyItemPrefab = &item;
                controller->waves = waves;
                engine::GameObject* text = engine::GameObject::Create("Amount");
                text->transform()->SetParent(root.transform(), false);
                controller->currencyText = text->AddComponent<engine::Text>();
                text->SetActive(false);
            });
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Step(kDt);
    }
};

TEST_F(FlyingFixture, ABurstPopsItsEffectsOneAfterAnotherOnTheRigAndGoesBackToThePool) {
    const engine::Template& burst = Burst();
    CoinGiver::GiveCurrency({1, 2, 0}, 3, "sfx_misc_coin_bird", &burst);
    EXPECT_EQ(pops.size(), 1u) << "the first at once";
    engine.Step(kDt); // 1/60 s: less than the delay
    EXPECT_EQ(pops.size(), 1u);
    // Three frames have now passed, 0.05 s, which is enough for the second effect but not the
    // third. The ten frames after that leave ample time for the last one and for the burst to
    // return to its pool.
    Frames(2);
    EXPECT_EQ(pops.size(), 2u);
    Frames(10);
    ASSERT_EQ(pops.size(), 3u);
    std::vector<float> xs;
    for (const auto& pop : pops) {
        ASSERT_NE(pop, nullptr);
        EXPECT_EQ(pop->transform()->parent(), rig->positionTransform.get());
        // The burst was placed at y = 2 and the row is raised by 0.2, hence 2.2. Subtracting the
        // burst's x of 1 leaves the bare row offsets for the checks below.
        EXPECT_NEAR(pop->transform()->position().y, 2.2f, 1e-5f);
        xs.push_back(pop->transform()->position().x - 1);
    }
    // Sorted because the test fixes the three places but not the order in which they are filled.
    std::sort(xs.begin(), xs.end());
    EXPECT_NEAR(xs[0], -0.11667f, 1e-4f);
    EXPECT_NEAR(xs[1], 0, 1e-4f);
    EXPECT_NEAR(xs[2], 0.11667f, 1e-4f);
    EXPECT_EQ(Pool::GetAvailableAmount(burst), 1);
}

TEST(UiCurrencyItemsTest, AnAmountFliesInTheBiggestWaveItMeetsSplitEvenlyWithTheRestLast) {
    // Each wave is a smallest amount and an item count. 250 reaches the wave at 100 but not the
    // one at 1000, so 6 items fly: 250 / 6 is 41 in whole numbers, five of them carry 205 and the
    // last takes the remaining 45. With 2 split over 3 the even share is 0 and the last item
    // carries everything.
    const std::vector<UiCurrencyItemsController::CurrencyWave> waves{{0, 3}, {100, 6}, {1000, 10}};
    struct Case {
        int amount, items;
        std::vector<int> shares;
    };
    for (const Case& c : {Case{250, 6, {41, 41, 41, 41, 41, 45}}, Case{99, 3, {33, 33, 33}},
                          Case{100, 6, {16, 16, 16, 16, 16, 20}},
                          Case{1000, 10, std::vector(10, 100)}, Case{2, 3, {0, 0, 2}}}) {
        const int items = UiCurrencyItemsController::ItemsFor(waves, c.amount);
        EXPECT_EQ(items, c.items) << c.amount;
        EXPECT_EQ(UiCurrencyItemsController::SplitAmount(c.amount, items), c.shares) << c.amount;
    }
    EXPECT_EQ(UiCurrencyItemsController::ItemsFor({{100, 6}}, 99), 0);
}

TEST_F(FlyingFixture, ASprayCountsItsCounterUpByExactlyTheAmountAndEnds) {
    const engine::Template& items =
        Items({{0, 3}, {100, 6}, {1000, 10}}, CurrencyUI::CurrencyType::coins);
    CurrencyUI& coins = *hud->coinsUI;
    // 750 has to be shown while the counter still follows changes at once; it is the starting
    // point that the spray then counts up from.
    coins.OnChanged(750);
    coins.SetUpdateInRealTime(false);
    coins.OnChanged(1000); // bought 250: the counter waits for the items
    engine::GameObject* spray = items.Instantiate();
    engine::Ref<UiCurrencyItemsController> controller =
        spray->GetComponent<UiCurrencyItemsController>();
    const float seconds = controller->GiveCurrency(250, CurrencyUI::CurrencyType::coins);
    // 250 brings six items, so the spray lasts 0.2 s for each plus one flight of 0.3 s: 1.5 s, or
    // about 90 frames. The five extra frames further down absorb rounding and the final clean-up.
    EXPECT_FLOAT_EQ(seconds, 0.2f * 6 + 0.3f);
    EXPECT_TRUE(controller->currencyText->gameObject()->activeSelf());
    EXPECT_EQ(controller->currencyText->text(), "+250");
    EXPECT_EQ(CoinsShown(), "750");
    Frames(static_cast<int>(std::ceil(seconds / kDt)) + 5);
    EXPECT_EQ(CoinsShown(), "1000");
    EXPECT_EQ(coins.currentCurrency, 1000);
    EXPECT_EQ(controller, nullptr) << "the spray ended with its last item";
}

TEST_F(FlyingFixture, NothingFliesBelowEveryWaveAndItemsWithoutTheirCounterStillLand) {
    const engine::Template& items = Items({{100, 6}}, CurrencyUI::CurrencyType::gems);
    engine::Ref<UiCurrencyItemsController> small =
        items.Instantiate()->GetComponent<UiCurrencyItemsController>();
    // 99 is below the single wave at 100, so no time is needed, the text stays hidden and the
    // spray removes itself by the next frame.
    EXPECT_EQ(small->GiveCurrency(99, CurrencyUI::CurrencyType::gems), 0);
    EXPECT_FALSE(small->currencyText->gameObject()->activeSelf()) << "no text";
    engine.Step(kDt);
    EXPECT_EQ(small, nullptr);

    // With the gem counter gone the items have nothing to count up, yet the spray must still
    // finish and destroy itself instead of waiting forever.
    hud->gemsUI = nullptr;
    engine::Ref<UiCurrencyItemsController> spray =
        items.Instantiate()->GetComponent<UiCurrencyItemsController>();
    const float seconds = spray->GiveCurrency(600, CurrencyUI::CurrencyType::gems);
    EXPECT_GT(seconds, 0);
    Frames(static_cast<int>(std::ceil(seconds / kDt)) + 5);
    EXPECT_EQ(spray, nullptr);
}

TEST_F(FlyingFixture, TheFlyingCoinJoinsItsCircleOnATangentAndGoesRoundOnceBeforeLeaving) {
    const Vector3 pivot{0, 0, 0}, start{400, -135, 0}, end{60, 300, 0};
    for (bool clockWise : {false, true}) {
        for (bool flag : {false, true}) {
            // Both tangent points are tried. From (400, -135) one of them is (0, -135): the line
            // to it is horizontal and the radius vertical, so their dot product is 0. The
            // tolerance of 0.1 is loose because the products run into the tens of thousands in
            // float.
            const Vector3 t = CoinUI::CalculateTangentPoints(start, pivot, 135, flag);
            EXPECT_NEAR((t - pivot).magnitude(), 135, 1e-3f);
            const Vector3 radius = t - pivot, line = t - start;
            EXPECT_NEAR(radius.x * line.x + radius.y * line.y, 0, 1e-1f) << "a tangent";
        }
        CurrencyUI& coins = *hud->coinsUI;
        coins.OnChanged(0);
        coins.SetUpdateInRealTime(false);
        coins.OnChanged(7);
        engine::GameObject* go = engine::GameObject::Create("Coin");
        engine::Ref<CoinUI> coin = go->AddComponent<CoinUI>();
        coin->Setup(7, start, end, pivot, 135, clockWise);
        EXPECT_EQ(coin->rotateDir, clockWise ? -1 : 1);
        // -1 means the circle is not finished yet. The angle is taken on the first frame that
        // reports rotateDone, and the coin is tested for null again after the step because that
        // step may have destroyed it. 600 frames, ten seconds, is the limit for a coin that never
        // arrives.
        float angleWhenDone = -1;
        for (int i = 0; i < 600 && coin != nullptr; ++i) {
            engine.Step(kDt);
            if (coin != nullptr && coin->rotateDone && angleWhenDone < 0)
                angleWhenDone = coin->angle;
        }
        EXPECT_EQ(coin, nullptr) << "it arrived";
        EXPECT_GT(angleWhenDone, 360) << clockWise;
        EXPECT_EQ(CoinsShown(), "7");
        // The next pass begins with OnChanged(0), which must reach the text at once, so real-time
        // updating is switched back on here.
        coins.SetUpdateInRealTime(true);
    }
}

} // namespace
