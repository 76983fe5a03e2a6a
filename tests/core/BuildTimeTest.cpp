/*
 * Checks how kills and misses of the defend phase turn into build time, and how the bar shows that
 * time while it drains or is paid out as coins. The manager's mode decides what moves the bar:
 * game events while filling, the current state's timer while draining, a steady run down while
 * converting. The bar keeps its value as a share from 0 to 1 and drives two sliders with it. The
 * fixture wires both to a GameManager under a temporary data path, steps the engine and raises the
 * events directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "core/BuildState.h"
#include "core/BuildTimeBar.h"
#include "core/BuildTimeManager.h"
#include "core/ContinueState.h"
#include "core/GameEventDispatcher.h"
#include "core/GameManager.h"
#include "defend/DefendReferences.h"
#include "defend/DefendState.h"
#include "defend/SpawnController.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/UIControls.h"
#include "engine/UIGraphics.h"
#include "engine/UIRectTransform.h"
#include "services/Services.h"
#include "tests/support/TempDir.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

// The time manager with its bar: two sliders with fill images, the chronometer, and the game
// manager whose current state the draining bar follows.
struct BuildTimeFixture : ::testing::Test {
    // Declared before the engine and so destroyed after it: the data folder lasts as long as the
    // engine does.
    TempDir data{"tower-crew-build-time"};
    engine::Engine engine;
    GameManager* manager = nullptr;
    BuildTimeManager* time = nullptr;
    BuildTimeBar* bar = nullptr;

    // The bar must exist already, since the slider is parented to it. The fill image goes out
    // through the reference, straight into the bar's own field.
    engine::Slider* MakeSlider(const char* name, engine::Ref<engine::Image>& fill) {
        auto* go = engine::GameObject::Create(name);
        engine::RectTransform::Require(go);
        go->transform()->SetParent(bar->transform(), false);
        auto* slider = go->AddComponent<engine::Slider>();
        auto* fillGo = engine::GameObject::Create("Fill");
        fillGo->transform()->SetParent(go->transform(), false);
        fill = fillGo->AddComponent<engine::Image>();
        return slider;
    }

    void SetUp() override {
        engine::Application::SetPersistentDataPath(data.path.string());
        engine.BuildBatch([&] {
            auto* barGo = engine::GameObject::Create("Bar");
            engine::RectTransform::Require(barGo);
            bar = barGo->AddComponent<BuildTimeBar>();
            bar->slider = MakeSlider("Slider", bar->fillImage);
            bar->backgroundSlider = MakeSlider("Background", bar->fillBackgroundImage);
            bar->chrono = engine::GameObject::Create("Chrono")->AddComponent<engine::Image>();
            bar->fillColor = engine::Color::white();
            // Three different colours, so that each step of the flashing shows as a change.
            bar->drainingColors = {engine::Color::FromRgb(0xFF0000),
                                   engine::Color::FromRgb(0x00FF00),
                                   engine::Color::FromRgb(0x0000FF)};
            time = engine::GameObject::Create("Time")->AddComponent<BuildTimeManager>();
            manager = engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
        });
        engine.Step(kDt);
    }
    void TearDown() override {
        engine.Shutdown();
        GameEventDispatcher::ClearAll();
        MarrowgateUtils::Services::DestroyInstance();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Step(kDt);
    }
    // Rounds to the nearest frame, because the division may come out just under a whole number and
    // a bare cast would then lose a frame. 0.6 s gives 36 frames.
    void Seconds(float s) { Frames(static_cast<int>(s / kDt + 0.5f)); }
    // The flag marks a bird that was shot down; with false the bar gains nothing.
    void Kill() { GameEventDispatcher::BirdDeath(nullptr, true); }
    void Miss() { GameEventDispatcher::ComboMiss(0); }
};

TEST_F(BuildTimeFixture, TheBarStartsFullAndAFullBarHoldsTheWholeTime) {
    EXPECT_FLOAT_EQ(bar->GetValue(), 1);
    EXPECT_FLOAT_EQ(bar->buildTime, 10);
    EXPECT_FLOAT_EQ(time->GetCurrentTime(), 10);
}

// The birds to come are those of the defend phase's own spawners: neither the tutorial fight's
// nor any other spawner of the scene counts.
TEST(BuildTimeSpawners, OnlyTheDefendPhasesOwnSpawnersCount) {
    // The fixture is not used here: its manager has already been through a step before a test body
    // could add spawners.
    TempDir data{"tower-crew-build-spawners"};
    engine::Engine engine;
    engine::Application::SetPersistentDataPath(data.path.string());
    SpawnController* own = nullptr;
    BuildTimeManager* time = nullptr;
    engine.BuildBatch([&] {
        // A null parent leaves the spawner at the root of the scene, outside both phases.
        auto spawnerUnder = [](engine::Transform* parent) {
            auto* go = engine::GameObject::Create("Spawner");
            go->transform()->SetParent(parent, false);
            return go->AddComponent<SpawnController>();
        };
        auto phase = [&](DefendReferences::DefendKind kind) {
            auto* references =
                engine::GameObject::Create("Defend")->AddComponent<DefendReferences>();
            references->defendKind = kind;
            references->context = engine::GameObject::Create("Context")->transform();
            return references;
        };
        spawnerUnder(phase(DefendReferences::DefendKind::Tutorial)->context.get());
        own = spawnerUnder(phase(DefendReferences::DefendKind::Generic)->context.get());
        spawnerUnder(nullptr);
        time = engine::GameObject::Create("Time")->AddComponent<BuildTimeManager>();
    });
    engine.Step(kDt);
    ASSERT_EQ(time->spawnControllers.size(), 1u);
    EXPECT_EQ(time->spawnControllers.front().get(), own);
    engine.Shutdown();
    GameEventDispatcher::ClearAll();
    MarrowgateUtils::Services::DestroyInstance();
}

// A kill adds 1 / maxHitCount, and the first one also lifts the bar to its floor of 0.2. With 10
// birds the bar goes from 0 to 0.3, then to 0.4, and a miss takes it back to 0.3. GetValue gives
// the new value before a frame has run.
TEST_F(BuildTimeFixture, KillsFillTheBarByShareFromItsFloorAndMissesTakeAShareAway) {
    time->SetFillingMode();
    EXPECT_FLOAT_EQ(bar->GetValue(), 0);
    // A phase without a kill still leaves the build phase its least time.
    EXPECT_FLOAT_EQ(time->GetCurrentTime(), 2);
    time->maxHitCount = 10;
    Miss();
    EXPECT_FLOAT_EQ(bar->GetValue(), 0) << "a miss before the first kill";
    GameEventDispatcher::BirdDeath(nullptr, false);
    EXPECT_FLOAT_EQ(bar->GetValue(), 0) << "a bird that was not shot down";
    Kill();
    EXPECT_NEAR(bar->GetValue(), 0.3f, 1e-5f);
    Kill();
    EXPECT_NEAR(bar->GetValue(), 0.4f, 1e-5f);
    Miss();
    EXPECT_NEAR(bar->GetValue(), 0.3f, 1e-5f);
    // From 0.3 seven kills reach 1, and the eighth is cut off there.
    for (int i = 0; i < 8; ++i) Kill();
    EXPECT_NEAR(bar->GetValue(), 1.0f, 1e-5f);
    Kill();
    EXPECT_FLOAT_EQ(bar->GetValue(), 1);
    // Outside the defend phase kills and misses change nothing.
    time->SetIdleMode();
    Miss();
    EXPECT_FLOAT_EQ(bar->GetValue(), 1);
}

// No share can be taken of zero birds, so one event counts for the whole bar. The miss stops at
// 0.2, worth 2 of the 10 seconds, because a kill came before it; without one the bar would have
// stayed at 0.
TEST_F(BuildTimeFixture, WithNoBirdExpectedAKillFillsTheBarAndAMissEmptiesItToItsFloor) {
    time->SetFillingMode();
    ASSERT_EQ(time->maxHitCount, 0);
    Kill();
    EXPECT_FLOAT_EQ(bar->GetValue(), 1);
    Miss();
    EXPECT_FLOAT_EQ(bar->GetValue(), 0.2f);
}

TEST_F(BuildTimeFixture, TheRemainingTimeIsPaidAsCoinsUnlessACoinTakesNoTime) {
    struct Case {
        float secondsPerCoin;
        int coins;
    };
    // The bar is full, so 10 s are left: 10 / 0.3 is 33.3, and the fraction is dropped. A coin
    // that takes zero or negative time pays nothing instead of entering the division.
    for (const Case& c : std::vector<Case>{{0.3f, 33}, {1, 10}, {0, 0}, {-0.3f, 0}}) {
        time->secondsPerCoin = c.secondsPerCoin;
        EXPECT_EQ(time->GetTotalRewardCoins(), c.coins) << c.secondsPerCoin;
    }
}

TEST_F(BuildTimeFixture, ConvertingDrainsAFullBarInTwoSecondsAndThenIdles) {
    // The pass with 0 shows that the speed of the drain does not hang on the price of a coin. The
    // bar is refilled each time because the pass before leaves it empty.
    for (float secondsPerCoin : {0.3f, 0.0f}) {
        bar->SetValue(1, false);
        time->secondsPerCoin = secondsPerCoin;
        time->SetConvertMode();
        Seconds(1);
        EXPECT_NEAR(bar->GetValue(), 0.5f, 0.02f);
        // 2.05 s in all, a little over the two seconds, so that the frame which empties the bar
        // and changes the mode has passed.
        Seconds(1.05f);
        EXPECT_FLOAT_EQ(bar->GetValue(), 0);
        EXPECT_EQ(time->mode, BuildTimeManager::Mode::idle);
    }
}

TEST_F(BuildTimeFixture, WhileDrainingTheBarFollowsTheStateTimeAndATimelessBarIsEmpty) {
    auto build = std::make_shared<BuildState>();
    build->timer = 5;
    // The state is put in place directly and its timer stays at 5 through the frame: 5 of 10 s is
    // exactly half a bar.
    manager->gameState = build;
    time->SetDrainingMode();
    Frames(1);
    EXPECT_FLOAT_EQ(bar->GetValue(), 0.5f);
    // Neither maximum can give a share, so the bar must read empty, and the slider must not be
    // handed the NaN that a division by zero can lead to.
    for (float maxBuildTime : {0.0f, -1.0f}) {
        time->maxBuildTime = maxBuildTime;
        Frames(1);
        EXPECT_FLOAT_EQ(bar->GetValue(), 0) << maxBuildTime;
        EXPECT_FALSE(std::isnan(bar->slider->value()));
    }
}

// A smooth change takes one second. The front slider moves through it while the background one
// holds the old value and jumps to the new one at the end, whether the bar grows or shrinks.
TEST_F(BuildTimeFixture, ASmoothChangeKeepsTheLongerLengthBehindUntilItEnds) {
    bar->SetValue(0.3f, false);
    bar->SetValue(0.4f, true);
    Seconds(0.5f);
    EXPECT_NEAR(bar->slider->value(), 0.35f, 0.01f);
    EXPECT_FLOAT_EQ(bar->backgroundSlider->value(), 0.3f);
    Seconds(0.6f);
    EXPECT_FLOAT_EQ(bar->slider->value(), 0.4f);
    EXPECT_FLOAT_EQ(bar->backgroundSlider->value(), 0.4f);

    // Half way from 0.4 to 0.1 is 0.25. On a fall the old value is the longer one, so the lost
    // part shows behind the front slider until the change ends.
    bar->SetValue(0.1f, true);
    Seconds(0.5f);
    EXPECT_NEAR(bar->slider->value(), 0.25f, 0.01f);
    EXPECT_FLOAT_EQ(bar->backgroundSlider->value(), 0.4f);
    Seconds(0.6f);
    EXPECT_FLOAT_EQ(bar->backgroundSlider->value(), 0.1f);

    bar->SetValue(0.01f, false);
    EXPECT_FALSE(bar->fillImage->enabled()) << "a sliver is not drawn";
}

TEST_F(BuildTimeFixture, TheBarShowsInPlayAndFlashesWhileTheBuildTimeDrains) {
    ContinueState menu;
    DefendState defend;
    BuildState build;
    GameEventDispatcher::StateChanged(nullptr, &defend);
    EXPECT_TRUE(bar->visible);
    EXPECT_FALSE(bar->draining);
    EXPECT_FALSE(bar->chrono->gameObject()->activeSelf());

    GameEventDispatcher::StateChanged(&defend, &build);
    EXPECT_TRUE(bar->draining);
    EXPECT_TRUE(bar->chrono->gameObject()->activeSelf());
    // Changes are counted, not frames. The 60 frames last a second, so 9 or 10 changes mean a new
    // colour about every 0.1 s, with room for where the first one falls.
    std::vector<engine::Color> seen;
    for (int i = 0; i < 60; ++i) {
        const engine::Color before = bar->fillImage->color();
        Frames(1);
        if (!(bar->fillImage->color() == before)) seen.push_back(bar->fillImage->color());
    }
    EXPECT_GE(seen.size(), 9u);
    EXPECT_LE(seen.size(), 10u);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen[0], bar->drainingColors[1]) << "the cycle starts past its first colour";

    // Leaving play must bring the plain fill colour back, whichever colour the flashing had
    // reached.
    GameEventDispatcher::StateChanged(&build, &menu);
    EXPECT_FALSE(bar->visible);
    EXPECT_FALSE(bar->draining);
    EXPECT_EQ(bar->fillImage->color(), bar->fillColor);
}

} // namespace
