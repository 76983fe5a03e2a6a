#include "tests/economy/UnlocksFixture.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "avatars/Avatar.h"
#include "content/UnlocksContent.h"
#include "core/BuildState.h"
#include "core/BuildUIPanel.h"
#include "core/GameManager.h"
#include "defend/DefendState.h"
#include "defend/Limbo.h"
#include "economy/NextUnlockUI.h"
#include "economy/ProgressionBar.h"
#include "economy/UnlockBarIndicator.h"
#include "economy/UnlocksPool.h"
#include "engine/Audio.h"
#include "engine/UIControls.h"
#include "engine/UIGraphics.h"
#include "engine/UIRectTransform.h"
#include "ui/InterpolationController.h"
#include "ui/RecoverNotification.h"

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
            // The game scene's own, for the bar's slides.
            engine::GameObject::Create("Interpolations")->AddComponent<InterpolationController>();
            BuildUnlocksInterface(*hud);
        });
        bar = hud->GetComponentInChildren<ProgressionBar>(true);
        display = hud->GetComponentInChildren<NextUnlockUI>(true);
        Start(towerHeight);
        engine.Step(kDt);
    }
    float FillHeight() const { return bar->fillRect->rect().height; }
};

// The bar with the limbo and a game manager whose state the test sets, and a build panel whose
// notice names the avatar coming back.
struct ReturnMarkersTest : ProgressionBarTest {
    GameManager* manager = nullptr;
    Limbo* limbo = nullptr;
    BuildUIPanel* panel = nullptr;
    std::shared_ptr<BuildState> build = std::make_shared<BuildState>();
    std::shared_ptr<DefendState> defend = std::make_shared<DefendState>();

    void StartWithLimbo(int32_t towerHeight) {
        engine.BuildBatch([this] {
            manager = engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
            limbo = engine::GameObject::Create("Limbo")->AddComponent<Limbo>();
            panel = engine::GameObject::Create("BuildPanel")->AddComponent<BuildUIPanel>();
            panel->returnPointNotifTemplate =
                &engine::Template::Register("TestReturnNotice", [](engine::GameObject& root) {
                    root.AddComponent<RecoverNotification>();
                });
        });
        StartWithInterface(towerHeight);
        manager->tower = tower;
        // The level controller's own levels start with a short one; these tests climb one of
        // a hundred floors.
        levels->CurrentLevel = std::make_unique<Level>(0, 100);
        // Return heights stay where they were set.
        limbo->returnBirdSpeed = 0;
    }
    Avatar* SendToLimbo(const char* name) {
        auto* avatar = engine::GameObject::Create(name)->AddComponent<Avatar>();
        avatar->avatarName = name;
        limbo->Send(avatar, nullptr);
        return avatar;
    }
    // The state the test puts in place, told to everyone as a real change would be: the limbo
    // keeps the current state, and the one replaced is alive until everybody has heard of it.
    void Enter(const std::shared_ptr<GameState>& state) {
        const std::shared_ptr<GameState> previous = manager->gameState;
        manager->gameState = state;
        GameEventDispatcher::StateChanged(previous.get(), state.get());
    }
    void EnterBuild() {
        Enter(build);
        engine.Step(kDt);
    }
    std::vector<ProgressionBar::Indicator> Markers() const {
        std::vector<ProgressionBar::Indicator> top;
        for (auto copy = bar->returnIndicators; !copy.empty(); copy.pop())
            top.push_back(copy.top());
        return top;
    }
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

// One marker per avatar waiting in limbo, made when a build phase begins; each follows its
// return height, hidden while that lies outside the level.
TEST_F(ReturnMarkersTest, EachAvatarInLimboHasAMarkerAtItsReturnHeight) {
    StartWithLimbo(10);
    SendToLimbo("seal"); // back at 40
    GrowTo(20);
    SendToLimbo("beetle"); // back at 50, on top
    EXPECT_TRUE(bar->returnIndicators.empty()) << "markers wait for the build phase";
    EnterBuild();
    std::vector<ProgressionBar::Indicator> markers = Markers();
    ASSERT_EQ(markers.size(), 2u);
    const float unit = FillHeight() / 100;
    struct Expected {
        const char* id;
        float height;
    };
    const Expected expected[] = {{"beetle", 50}, {"seal", 40}};
    for (size_t i = 0; i < markers.size(); ++i) {
        SCOPED_TRACE(expected[i].id);
        EXPECT_EQ(markers[i].id, expected[i].id);
        EXPECT_FLOAT_EQ(markers[i].height, expected[i].height);
        EXPECT_EQ(markers[i].gameObject->transform()->parent(), bar->transform());
        EXPECT_TRUE(markers[i].gameObject->activeSelf());
        EXPECT_NEAR(markers[i].rectTransform->anchoredPosition().y, expected[i].height * unit,
                    0.01f);
    }

    // Outside the level it hides and stays.
    limbo->returnBirds.front().height = 130;
    engine.Step(kDt);
    markers = Markers();
    ASSERT_EQ(markers.size(), 2u);
    EXPECT_FALSE(markers[1].gameObject->activeSelf());
    EXPECT_FLOAT_EQ(markers[1].height, 130);

    // A new build phase makes them afresh.
    EnterBuild();
    EXPECT_EQ(Markers().size(), 2u);
    EXPECT_EQ(engine::FindObjectsOfType<ProgressionBar>().size(), 1u);
}

// Reaching the return height outside a build phase keeps the marker; the next floor of a build
// phase collects it with its sound and the build panel's notice for that avatar.
TEST_F(ReturnMarkersTest, AReturnPointIsCollectedInABuildPhaseWithANoticeForItsAvatar) {
    auto& audio = engine::RecordingAudioEngine::Install();
    StartWithLimbo(10);
    SendToLimbo("star"); // back at 40
    EnterBuild();
    ASSERT_EQ(Markers().size(), 1u);
    EXPECT_EQ(BuildUIPanel::Current(), panel);

    Enter(defend);
    GrowTo(45);
    engine.Step(kDt);
    ASSERT_EQ(Markers().size(), 1u) << "not collected outside a build phase";
    EXPECT_EQ(Markers()[0].id, "star");
    EXPECT_EQ(engine::FindObjectsOfType<RecoverNotification>().size(), 0u);

    // The bar reads the manager's state as the floor comes; no new build phase begins.
    manager->gameState = build;
    engine::Ref<engine::GameObject> marker(Markers()[0].gameObject.get());
    GrowTo(46);
    EXPECT_TRUE(bar->returnIndicators.empty());
    const auto sounds = audio.eventsOn(bar->gameObject());
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), bar->returnIndicatorSnd), sounds.end());
    auto notices = engine::FindObjectsOfType<RecoverNotification>();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices.front()->avatar, "star");
    engine.Step(kDt);
    EXPECT_EQ(marker, nullptr);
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

// The gem bobs while it waits, but the count a player reads is to where it hangs: it holds still
// while the tower does.
TEST_F(ProgressionBarTest, TheNextUnlockCountLeavesOutTheGemsBob) {
    UnlockGem::waitingAmplitude = 3;
    StartWithInterface(10);
    GameEventDispatcher::ProgressLoaded();
    std::set<std::string> shown;
    float lowest = unlocks->NextUnlock(), highest = lowest;
    for (int frame = 0; frame < 240; ++frame) {
        engine.Step(kDt);
        shown.insert(display->label->text());
        lowest = std::min(lowest, unlocks->NextUnlock());
        highest = std::max(highest, unlocks->NextUnlock());
    }
    EXPECT_GT(highest - lowest, 1) << "the gem bobbed";
    EXPECT_EQ(shown, std::set<std::string>{"15"});
}

} // namespace
