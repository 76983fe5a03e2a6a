/*
 * Follows the genie's coins stage, which turns the build time left on the bar into coins. The
 * coins are paid into the store on entry, and what comes after is a show: a delay, the bar
 * draining, the label leaving, then the next stage. The test enters the stage afresh for each case
 * and steps time across these boundaries, checking the mode, the label, the pivot and the balance
 * on the way. The stage borrows the bar's coin pivot and holds back the HUD counter, and must
 * return both at the end.
 */
#include "tests/economy/EconomyFixture.h"

#include <memory>
#include <vector>

#include "core/BuildTimeBar.h"
#include "core/BuildTimeManager.h"
#include "economy/Genie.h"
#include "economy/GenieStage.h"
#include "economy/RewardLabel.h"
#include "engine/Template.h"
#include "ui/UIWidgetMaker.h"

using namespace economytest;

namespace {

using engine::GameObject;

// A genie running only the coins stage, beside a build-time manager and its bar.
struct GenieCoinsStageFixture : EconomyFixture {
    BuildTimeManager* buildTime = nullptr;
    BuildTimeBar* bar = nullptr;
    Genie* genie = nullptr;

    void SetUp() override {
        EconomyFixture::SetUp();
        StartGame();
        engine.BuildBatch([this] {
            bar = GameObject::Create("BuildTimeBar")->AddComponent<BuildTimeBar>();
            buildTime = GameObject::Create("BuildTimeManager")->AddComponent<BuildTimeManager>();
            genie = GameObject::Create("Genie")->AddComponent<Genie>();
            auto* maker = GameObject::Create("UIWidgetMaker")->AddComponent<UIWidgetMaker>();
            maker->rewardCoinsLabel = {&engine::Template::Register(
                "TestTimeRewardLabel", [](GameObject& root) { root.AddComponent<RewardLabel>(); })};
        });
        engine.Step(kDt);
    }
    void TearDown() override {
        // The current genie is static and would outlive this test, so it is cleared before the
        // base takes the scene down.
        Genie::currentGenie = nullptr;
        EconomyFixture::TearDown();
    }

    // Leaves the genie with this one stage and an index of -1, so that NextStage enters it at 0.
    // The returned pointer is not owning: it is taken before the move and stays valid until the
    // stages are cleared, which the next call does.
    GenieCoinsStage* EnterCoinsStage() {
        genie->stages.clear();
        genie->currentStage = -1;
        auto stage = std::make_unique<GenieCoinsStage>();
        GenieCoinsStage* entered = stage.get();
        genie->stages.push_back(std::move(stage));
        genie->NextStage();
        return entered;
    }
    // Adding a half rounds to the nearest frame. 0.2 s is 12 frames, but float division may land
    // just under 12 and plain truncation would lose one.
    void Run(float seconds) { engine.RunFrames(static_cast<int>(seconds / kDt + 0.5f), kDt); }
};

TEST_F(GenieCoinsStageFixture, TheTimeLeftIsBankedAtOnceThenTheBarDrainsAndTheStageEnds) {
    struct Case {
        const char* name;
        float barValue;
        float maxBuildTime;
        int coins;
    };
    // 0.3 s a coin; a bar never counts for less than a fifth of its time.
    const std::vector<Case> cases{
        {"a full bar", 1, 10, 33},
        {"half a bar", 0.5f, 10, 16},
        {"an empty bar keeps its least share", 0, 10, 6},
        {"less than one coin's time", 1, 0.25f, 0},
    };
    // Full bar: 10 s / 0.3 = 33.3, so 33 coins. Half: 5 / 0.3 = 16.7, so 16. Empty: it counts as a
    // fifth, 2 s, and 2 / 0.3 = 6.7, so 6. The last case has 0.25 s, less than one coin, and pays
    // 0. Fractions are dropped.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        buildTime->maxBuildTime = c.maxBuildTime;
        buildTime->SetIdleMode();
        bar->SetValue(c.barValue, false);
        bar->UpdateVisibility(true);
        const int before = Store().GetVCCount("coins");
        engine::Transform* barPivot = GameObject::Create("BarPivot")->transform();
        // The bar gets a pivot of this case's own before the stage starts, so the check at the end
        // can tell that exactly this one was restored.
        bar->SetPivot(barPivot);
        GenieCoinsStage* stage = EnterCoinsStage();
        ASSERT_NE(stage->rewardLabel, nullptr);
        EXPECT_EQ(bar->coinsPivot.get(), stage->rewardLabel->transform())
            << "the conversion's coins fly from the label";
        // A label without an exit transition of its own.
        engine::Destroy(stage->rewardLabel.get());
        stage->rewardLabel = GameObject::Create("RewardLabel");
        // A separate Ref, so the test can see the label being destroyed whatever the stage does
        // with its own reference.
        const engine::Ref<GameObject> label = stage->rewardLabel;

        // Banked before the show, and the HUD counter waits for the flying coins.
        EXPECT_EQ(Store().GetVCCount("coins") - before, c.coins);
        EXPECT_EQ(wallet->unsavedCoins, 0);
        EXPECT_FALSE(hud->coinsUI->updateInRealTime());

        // Stops 0.1 s short of the delay, and the next run goes 0.1 s past it, so the change of
        // mode is caught between the two. The same 0.1 s is the margin for the drain and exit
        // waits below.
        Run(GenieCoinsStage::PRE_DRAIN_DELAY - 0.1f);
        EXPECT_EQ(buildTime->mode, BuildTimeManager::Mode::idle);
        Run(0.2f);
        if (c.coins > 0) {
            EXPECT_EQ(buildTime->mode, BuildTimeManager::Mode::converting);
        }
        EXPECT_EQ(genie->currentStage, 0);

        EXPECT_NE(label, nullptr);
        Run(GenieCoinsStage::DRAIN_DELAY);
        EXPECT_EQ(label, nullptr) << "the label leaves once the bar has drained";
        Run(GenieCoinsStage::EXIT_DELAY);
        // The list holds a single stage, so an index of 1 means that it has been left.
        EXPECT_EQ(genie->currentStage, 1) << "the next stage begins";
        EXPECT_FALSE(bar->visible);
        EXPECT_EQ(bar->coinsPivot.get(), barPivot) << "the bar has its own pivot back";
        EXPECT_TRUE(hud->coinsUI->updateInRealTime());
        EXPECT_EQ(Store().GetVCCount("coins") - before, c.coins) << "the show pays nothing more";
    }
}

} // namespace
