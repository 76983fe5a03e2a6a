#include "tests/economy/UnlocksFixture.h"

#include <cmath>

#include "content/UnlocksContent.h"
#include "core/BuildState.h"
#include "defend/DefendState.h"
#include "economy/NextUnlockUI.h"
#include "economy/ProgressionBar.h"
#include "economy/UnlockBarIndicator.h"
#include "economy/UnlocksPool.h"
#include "engine/UIControls.h"
#include "engine/UIGraphics.h"
#include "engine/UIRectTransform.h"

using namespace economytest;

namespace {

// The shipped bar and next-unlock display on a HUD of their own.
struct ProgressionBarTest : UnlocksFixture {
    GeneralUI* hud = nullptr;
    ProgressionBar* bar = nullptr;
    NextUnlockUI* display = nullptr;
    const float amplitude = UnlockGem::waitingAmplitude;

    void TearDown() override {
        UnlockGem::waitingAmplitude = amplitude;
        UnlocksFixture::TearDown();
    }

    void StartWithInterface(int32_t towerHeight = 0) {
        engine.BuildBatch([this] {
            engine::GameObject* go = engine::GameObject::Create("HUD");
            engine::RectTransform::Require(go)->SetSizeDelta({540, 960});
            hud = go->AddComponent<GeneralUI>();
            engine::GameObject* part = engine::GameObject::Create("NextUnlock");
            part->transform()->SetParent(go->transform(), false);
            engine::RectTransform::Require(part);
            hud->nextUnlock.root = part;
            BuildUnlocksInterface(*hud);
        });
        bar = hud->GetComponentInChildren<ProgressionBar>(true);
        display = hud->GetComponentInChildren<NextUnlockUI>(true);
        Start(towerHeight);
        engine.Step(kDt);
    }
    float FillHeight() const { return bar->fillRect->rect().height; }
};

TEST(ProgressionBarRanges, WaveAreasAreMarkedTwoFloorsInsideTheirEnds) {
    struct Case {
        int32_t start, end, from, to;
    };
    for (const Case& c : std::vector<Case>{
             {10, 20, 12, 18}, {10, 14, 10, 14}, {10, 15, 12, 13}, {0, 5, 2, 3}, {7, 7, 7, 7}}) {
        EXPECT_EQ(ProgressionBar::WaveMarkRange(c.start, c.end), std::make_pair(c.from, c.to))
            << c.start << ".." << c.end;
    }
}

// A new level lays its wave ranges over the fill, inset, and its jar drop hidden beside it.
TEST_F(ProgressionBarTest, ANewLevelMarksItsWavesAndItsJarDrop) {
    StartWithInterface();
    ASSERT_NE(bar, nullptr);
    const float unit = FillHeight() / 100;
    ASSERT_GT(unit, 0);
    Level level(0, 100,
                {std::make_shared<LevelArea>(LevelItem::Type::WaveYellow, 10, 10),
                 std::make_shared<LevelItem>(LevelItem::Type::VaseDrop, 55),
                 std::make_shared<LevelArea>(LevelItem::Type::WaveRed, 40, 4),
                 std::make_shared<LevelArea>(LevelItem::Type::WavePurple, 70, 5)});
    GameEventDispatcher::NewLevel(&level);
    struct Marker {
        float bottom, height;
    };
    const std::vector<Marker> expected{{12, 6}, {40, 4}, {72, 1}};
    ASSERT_EQ(bar->waveRangesIndicators.size(), expected.size());
    for (const Marker& m : expected) {
        const ProgressionBar::Indicator& marker = bar->waveRangesIndicators.front();
        EXPECT_EQ(marker.gameObject->transform()->parent(), bar->fillRect->transform());
        EXPECT_NEAR(marker.rectTransform->anchoredPosition().y, m.bottom * unit, 0.01f);
        EXPECT_NEAR(marker.rectTransform->rect().height, m.height * unit, 0.01f);
        bar->waveRangesIndicators.pop();
    }
    ASSERT_NE(bar->vaseDropIndicator.gameObject, nullptr);
    EXPECT_FALSE(bar->vaseDropIndicator.gameObject->activeSelf());
    EXPECT_FLOAT_EQ(bar->vaseDropIndicator.height, 55);
    EXPECT_NEAR(bar->vaseDropIndicator.rectTransform->anchoredPosition().y, 55 * unit, 0.01f);
    // The next level replaces them.
    Level next(100, 200);
    GameEventDispatcher::NewLevel(&next);
    EXPECT_TRUE(bar->waveRangesIndicators.empty());
    EXPECT_EQ(bar->vaseDropIndicator.gameObject, nullptr);
}

TEST_F(ProgressionBarTest, TheBarFollowsTheTowerAndSlidesWithThePhases) {
    StartWithInterface();
    EXPECT_FALSE(bar->gameObject()->activeSelf());
    BuildState build;
    DefendState defend;
    GameEventDispatcher::StateChanged(nullptr, &build);
    EXPECT_TRUE(bar->gameObject()->activeSelf());
    EXPECT_FALSE(bar->hidden);
    GrowTo(25);
    EXPECT_FLOAT_EQ(bar->slider->value(), 0.25f);
    GameEventDispatcher::StateChanged(&build, &defend);
    EXPECT_TRUE(bar->hidden);
    for (int i = 0; i < 150; ++i) engine.Step(kDt);
    // Still sliding out: a build phase coming back keeps it.
    GameEventDispatcher::StateChanged(&defend, &build);
    for (int i = 0; i < 200; ++i) engine.Step(kDt);
    EXPECT_TRUE(bar->gameObject()->activeSelf());
    GameEventDispatcher::StateChanged(&build, &defend);
    for (int i = 0; i < 200; ++i) engine.Step(kDt);
    EXPECT_FALSE(bar->gameObject()->activeSelf());
}

// The gem's marker follows the gem inside the level and goes once the tower reaches it.
TEST_F(ProgressionBarTest, TheGemMarkerFollowsTheGemUntilTheTowerReachesIt) {
    StartWithInterface(10);
    UnlockGem::waitingAmplitude = 0;
    GameEventDispatcher::ProgressLoaded();
    bar->Show();
    engine.Step(kDt);
    auto* pool = bar->GetComponent<UnlocksPool>();
    ASSERT_EQ(pool->indicatorsList.size(), 1u);
    UnlockBarIndicator* marker = pool->indicatorsList.front().get();
    EXPECT_EQ(marker->unlockGem.get(), gem);
    EXPECT_NEAR(marker->rTransform->anchoredPosition().y, 25 * FillHeight() / 100, 0.01f);
    GrowTo(25);
    engine.Step(kDt);
    EXPECT_TRUE(pool->indicatorsList.empty());
}

TEST(NextUnlockDistance, CountsWholeFloorsAndNeverBelowNothing) {
    struct Case {
        float nextUnlock;
        int32_t tower, shown;
    };
    for (const Case& c : std::vector<Case>{{115.7f, 100, 15},
                                           {100, 100, 0},
                                           {90, 100, 0},
                                           {std::numeric_limits<float>::infinity(), 100, 0},
                                           {3e9f, 0, std::numeric_limits<int32_t>::max()}}) {
        EXPECT_EQ(NextUnlockUI::DistanceToGem(c.nextUnlock, c.tower), c.shown)
            << c.nextUnlock << " over " << c.tower;
    }
}

TEST_F(ProgressionBarTest, TheNextUnlockDisplayCountsDownToTheGem) {
    StartWithInterface(10);
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->label->text(), "0");
    UnlockGem::waitingAmplitude = 0;
    GameEventDispatcher::ProgressLoaded();
    EXPECT_EQ(display->label->text(), "15");
    GrowTo(19);
    engine.Step(kDt);
    EXPECT_EQ(display->label->text(), "6");
    GrowTo(40);
    engine.Step(kDt);
    EXPECT_EQ(display->label->text(), "0");
}

} // namespace
