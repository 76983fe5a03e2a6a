/*
 * Tests the tab menu and the ways to switch screens around it: toggles, flicks on the bar, drag
 * gestures on a screen and a button on the main menu. The base fixture builds a four-tab menu by
 * hand and records its audio calls; further fixtures add a gesture screen or a game manager on
 * top. Pointer input is scripted by frame number, so the number of frames a test runs decides
 * which part of a press the menu has seen. Checks made before the frames run out look at a switch
 * that is pending, not finished.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/BuildState.h"
#include "core/ContinueState.h"
#include "core/GameEventDispatcher.h"
#include "core/GameManager.h"
#include "core/GameOverState.h"
#include "defend/DefendState.h"
#include "defend/TutorialDefendState.h"
#include "economy/CoinsVase.h"
#include "economy/RegularGenie.h"
#include "economy/TutorialGenieState.h"
#include "economy/Vases.h"
#include "engine/Audio.h"
#include "engine/InputScript.h"
#include "engine/UIControls.h"
#include "tests/ui/ScreenTestSupport.h"
#include "ui/ScreenMenu.h"
#include "ui/SwitchScreenCanvasBtnInMain.h"
#include "ui/SwitchScreenGesture.h"
#include "ui/TutorialAnimationState.h"

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using namespace screentest;

namespace {

constexpr float MENU_DT = 0.1f;

// Plays pointer lines ("down 200 400") from the next frame on, one line a frame unless a line
// names its own frame offset with "+N".
class ScriptedInput {
public:
    // Turns the lines into a script with absolute frame numbers. At frame 10, the lines "down 200
    // 400", "+1", "up 60 400" give a press at frame 11 and a release at frame 13: each pointer
    // line moves on one frame by itself, and "+1" adds one more.
    void Play(engine::Engine& engine, const std::vector<std::string>& lines) {
        std::string text;
        int64_t frame = engine::Time::frameCount() + 1;
        for (const std::string& line : lines) {
            if (line.starts_with("+")) {
                frame += std::stoi(line.substr(1));
                continue;
            }
            text += std::to_string(frame) + " " + line + "\n";
            ++frame;
        }
        std::string error;
        script_ = engine::InputScript::Parse(text, error);
        ASSERT_TRUE(script_) << error;
        // The engine is given a pointer into script_, so the script is a member and outlives this
        // call. The next Play() replaces it.
        engine.SetInputSource(&*script_);
    }

private:
    std::optional<engine::InputScript> script_;
};

class MenuFixture : public ScreenFixture {
protected:
    ScreenMenu* menu = nullptr;
    std::vector<engine::Toggle*> toggles;
    engine::RecordingAudioEngine* audio = nullptr;
    ScriptedInput input;

    void BuildMore() override {
        // Installed before the menu is made, so calls the menu makes later are recorded.
        audio = &engine::RecordingAudioEngine::Install();
        GameObject* menuGo = GameObject::Create("Menu");
        menu = menuGo->AddComponent<ScreenMenu>();
        menu->slideDuration = 0.5f;
        GameObject* root = GameObject::Create("Tabs");
        menu->screensRoot = root->transform();
        auto* group = GameObject::Create("Bar")->AddComponent<engine::ToggleGroup>();
        menu->groupTransform = engine::RectTransform::Require(group->gameObject());
        for (int i = 0; i < 4; ++i) {
            GameObject* tab = GameObject::Create("Tab");
            tab->transform()->SetParent(root->transform(), false);
            // The tabs stand at -540, 0, 540 and 1080, so tab 1, the main one, is at the origin.
            tab->transform()->SetLocalPosition({540.0f * static_cast<float>(i - 1), 0, 0});
            menu->tabs.emplace_back(tab->transform());
            auto* toggle = GameObject::Create("Toggle")->AddComponent<engine::Toggle>();
            toggle->SetGroup(group);
            // Joins the toggle to the menu, so that switching one on in a test takes the same way
            // as a tap on the bar.
            toggle->onValueChanged.AddListener(
                [this, toggle](bool) { menu->OnToggleChange(toggle); });
            // Tabs and toggles are matched by index, so both lists have to be filled in the same
            // order.
            menu->toggles.emplace_back(toggle);
            toggles.push_back(toggle);
        }
        menu->mainToggle = toggles[1];
    }

    void Frames(int n) { engine.RunFrames(n, MENU_DT); }
};

} // namespace

TEST_F(MenuFixture, EachTabPutsTheCameraAtItsPlaceAndSetsItsAudioState) {
    Frames(1);
    struct Case {
        int tab;
        float cameraX;
        const char* state;
    };
    // The main tab comes last because the menu starts on it, and going to the current tab does
    // nothing. The camera stands at the tab's index less one.
    const Case cases[] = {{0, -1, "options"}, {2, 1, "shop"}, {3, 2, "collection"}, {1, 0, "main"}};
    for (const Case& c : cases) {
        menu->GoTo(c.tab);
        Frames(12); // camera and slide end within 1.2 s
        EXPECT_EQ(menu->currentTab, c.tab);
        EXPECT_FLOAT_EQ(camera->transform()->localPosition().x, c.cameraX) << c.tab;
        EXPECT_EQ(audio->state("main"), c.state);
        EXPECT_TRUE(toggles[static_cast<size_t>(c.tab)]->isOn());
        // The chosen tab's content is brought to the origin.
        EXPECT_FLOAT_EQ(menu->screensRoot->localPosition().x,
                        -540.0f * static_cast<float>(c.tab - 1));
    }
}

TEST_F(MenuFixture, TheCurrentTabAgainAndTabsOutOfRange) {
    Frames(1);
    // Drops what the first frame recorded, so that the list shows only what GoTo() causes.
    audio->Clear();
    menu->GoTo(1);
    EXPECT_TRUE(audio->calls().empty());
    EXPECT_FALSE(camera->instant); // no move was ordered
    EXPECT_EQ(camera->endPosition, Vector2(0, 0));
    // Numbers out of range are clamped to the tabs there are: 9 becomes 3 and -4 becomes 0. A step
    // on from the last tab stays there and does not wrap round.
    menu->GoTo(9);
    EXPECT_EQ(menu->currentTab, 3);
    menu->MoveAdditive(1);
    EXPECT_EQ(menu->currentTab, 3);
    menu->GoTo(-4);
    EXPECT_EQ(menu->currentTab, 0);
}

TEST_F(MenuFixture, TogglingATabGoesThere) {
    Frames(1);
    toggles[2]->SetIsOn(true);
    EXPECT_EQ(menu->currentTab, 2);
    // The toggle group allows one toggle on at a time, so the main one goes off.
    EXPECT_FALSE(toggles[1]->isOn());
}

TEST_F(MenuFixture, OnlyAQuickFlatLongFlickWithTheBarShownSwitchesTabs) {
    struct Case {
        const char* what;
        float dx, dy;
        int heldFrames; // 0.1 s each
        bool shown;
        int expectedTab;
    };
    // Each refused case changes one thing about the quick flick left: 0.6 s held instead of 0.3, a
    // rise of 50 instead of 30 over 120, a width of 90, or a hidden bar. They expect tab 1, where
    // each case starts.
    const Case cases[] = {
        {"quick flick left", -120, 30, 3, true, 2}, {"quick flick right", 120, -30, 3, true, 0},
        {"held too long", -120, 30, 6, true, 1},    {"too steep", -120, 50, 3, true, 1},
        {"too short", -90, 0, 3, true, 1},          {"bar hidden", -120, 30, 3, false, 1},
    };
    for (const Case& c : cases) {
        Frames(2);
        // Back to the main tab, so that a flick either way has a tab to go to and the last case
        // leaves no trace.
        menu->GoTo(1);
        menu->Activate(c.shown);
        Frames(1);
        std::vector<std::string> lines{"down 200 400"};
        // The press line has already moved on one frame, so only the rest is added: held for 3
        // frames, the release falls 3 frames, or 0.3 s, after the press.
        lines.push_back("+" + std::to_string(c.heldFrames - 1));
        lines.push_back("up " + std::to_string(200 + static_cast<int>(c.dx)) + " " +
                        std::to_string(400 + static_cast<int>(c.dy)));
        input.Play(engine, lines);
        // One frame for the press, heldFrames up to the release, and one to spare.
        Frames(c.heldFrames + 2);
        EXPECT_EQ(menu->currentTab, c.expectedTab) << c.what;
    }
}

TEST_F(MenuFixture, NoSwipeWhileTheScreenIsLockedOrAfterCancelScroll) {
    Frames(2);
    menu->Activate(true);
    maker->LockScreen(true);
    // A flick that would switch tabs if the screen were not locked. The lock is lifted only after
    // the release, so nothing of this press is left over.
    input.Play(engine, {"down 200 400", "up 60 400"});
    Frames(3);
    EXPECT_EQ(menu->currentTab, 1);
    maker->LockScreen(false);

    input.Play(engine, {"down 200 400", "+1", "up 60 400"});
    // Only the press is played here; the cancel comes while the pointer is down, and the release
    // follows two frames later.
    Frames(1);
    menu->CancelScroll();
    Frames(3);
    EXPECT_EQ(menu->currentTab, 1);
}

// The second call must win although the first has not finished. The position is read at once and
// again after a second, so a move left over from the first call would show.
TEST_F(MenuFixture, TwoCameraMovesInOneFrameEndAtTheSecondTargetAtOnce) {
    camera->MoveTo({4, 0}, 0, false);
    camera->MoveTo({-2, 1}, 0, true);
    EXPECT_EQ(camera->transform()->localPosition(), Vector3(-2, 1, 0));
    Frames(10);
    EXPECT_EQ(camera->transform()->localPosition(), Vector3(-2, 1, 0));
}

namespace {

class GestureFixture : public MenuFixture {
protected:
    const engine::Template* pushed = MakeScreen("GesturePushed");
    const engine::Template* swiped = nullptr;

    void SetUp() override {
        MenuFixture::SetUp();
        swiped = MakeScreen("GestureScreen", {.extra = [this](GameObject& root) {
                                auto* g = root.AddComponent<SwitchScreenGesture>();
                                // Only the upward direction is set up. The screen's root reads the
                                // pushed template when it is built, after the member has been
                                // initialised.
                                g->up = {true, false, pushed};
                            }});
        ScreenCanvas::AddScreen(swiped);
        ASSERT_GT(Settle(), 0);
    }
};

} // namespace

TEST_F(GestureFixture, ADisabledDirectionDoesNotEndThePressAndAnEnabledOneCompletesIt) {
    // Left first (disabled), then on upwards while still held.
    input.Play(engine,
               {"down 200 300", "+1", "move 60 300", "+1", "move 60 600", "+1", "up 60 600"});
    // The press is frame 1, the move left frame 3, the move up frame 5 and the release frame 7.
    // These three frames end just after the move left.
    Frames(3);
    EXPECT_EQ(ScreenCanvas::GetNextScreenCanvas(), nullptr);
    // Up to frame 6, one before the release: the gesture completes while the pointer is still
    // held.
    Frames(3);
    ASSERT_NE(ScreenCanvas::GetNextScreenCanvas(), nullptr);
    EXPECT_EQ(ScreenCanvas::GetNextScreenCanvas()->prefab(), pushed);
}

TEST_F(GestureFixture, ADragShorterThanATenthOfTheScreenDoesNothing) {
    auto* gesture = SwitchScreenGesture::Instance();
    ASSERT_NE(gesture, nullptr);
    // One unit below the limit, read from the component and not written out, so the test holds for
    // any screen size.
    const int shortDrag = static_cast<int>(gesture->minDragDistance) - 1;
    input.Play(engine, {"down 200 300", "+2", "move 200 " + std::to_string(300 + shortDrag), "+1",
                        "up 200 " + std::to_string(300 + shortDrag)});
    // The press is frame 1, the move frame 4 and the release frame 6, so the whole drag has been
    // played.
    Frames(6);
    EXPECT_EQ(ScreenCanvas::GetNextScreenCanvas(), nullptr);
    EXPECT_FALSE(ScreenCanvas::InTransition());
}

TEST_F(GestureFixture, ASecondScreenWithAGestureIsRefusedWithoutHoldingTheLock) {
    const engine::Template* second =
        MakeScreen("GestureSecond",
                   {.extra = [](GameObject& root) { root.AddComponent<SwitchScreenGesture>(); }});
    // The refusal is expected, so log output is swallowed for this one call and the earlier sink
    // is put back afterwards.
    engine::Debug::Sink previous = engine::Debug::SetSink([](engine::LogType, std::string_view) {});
    EXPECT_EQ(ScreenCanvas::AddScreen(second), nullptr);
    engine::Debug::SetSink(std::move(previous));
    // A refused screen must leave nothing behind: an unfinished transition or a held lock would
    // block later switches.
    EXPECT_FALSE(ScreenCanvas::InTransition());
    EXPECT_FALSE(maker->IsScreenLocked());
    EXPECT_EQ(ScreenCanvas::GetCurrentScreenCanvas()->prefab(), swiped);
}

namespace {

// The menu over a run of the game.
class MenuInRunFixture : public MenuFixture {
protected:
    GameManager* manager = nullptr;
    const engine::Template* pausePage = MakeScreen("MenuPausePage");

    void BuildMore() override {
        MenuFixture::BuildMore();
        manager = GameObject::Create("GameManager")->AddComponent<GameManager>();
    }
    void SetUp() override {
        MenuFixture::SetUp();
        Frames(1);
        // Set after the manager has had its first frame.
        manager->pauseScreen = pausePage;
    }
};

} // namespace

TEST_F(MenuInRunFixture, LeavingTheMainTabDuringARunPausesItWithThePausePage) {
    manager->gameState = std::make_shared<BuildState>();
    // The toggle's listener calls the menu, which asks for the pause within the same call, so no
    // frame is needed before the checks.
    toggles[2]->SetIsOn(true);
    EXPECT_TRUE(manager->Paused);
    ASSERT_NE(ScreenCanvas::GetNextScreenCanvas(), nullptr);
    EXPECT_EQ(ScreenCanvas::GetNextScreenCanvas()->prefab(), pausePage);
    EXPECT_TRUE(menu->IsActivated()); // the bar shows again on pause
}

TEST_F(MenuInRunFixture, TheMainMenuButtonActsOnlyFromAnIdleMainMenu) {
    manager->gameState = std::make_shared<ContinueState>();
    const engine::Template* main = MakeScreen("MenuMain");
    const engine::Template* page = MakeScreen("MenuPage");
    SwitchScreenCanvasBtnInMain* button = nullptr;
    engine.BuildBatch([&] {
        GameObject* go = GameObject::Create("Button");
        go->AddComponent<engine::Button>();
        button = go->AddComponent<SwitchScreenCanvasBtnInMain>();
    });
    button->screen = page;
    button->mainScreenPrefab = main;
    button->OnClick(); // no main menu yet
    EXPECT_EQ(ScreenCanvas::GetNextScreenCanvas(), nullptr);

    ScreenCanvas::AddScreen(main);
    ASSERT_GT(Settle(), 0);
    button->OnClick();
    ScreenCanvas* opened = ScreenCanvas::GetNextScreenCanvas();
    ASSERT_NE(opened, nullptr);
    button->OnClick(); // a quick second tap: the switch is pending
    // The second tap neither replaces the pending screen nor queues another one behind it.
    EXPECT_EQ(ScreenCanvas::GetNextScreenCanvas(), opened);
    EXPECT_TRUE(ScreenCanvas::screensToAdd.empty());
}

// The tap that opens a page from the main menu must not also open a jar of the genie's shelf:
// the jars on the shelf are locked for a moment, and only those are unlocked again.
TEST_F(MenuInRunFixture, TheMainMenuButtonLocksTheShelfJarsForAMoment) {
    manager->gameState = std::make_shared<ContinueState>();
    const engine::Template* main = MakeScreen("MenuMain");
    SwitchScreenCanvasBtnInMain* button = nullptr;
    Vases* shelf = nullptr;
    std::vector<Vase*> jars;
    engine.BuildBatch([&] {
        GameObject* go = GameObject::Create("Button");
        go->AddComponent<engine::Button>();
        button = go->AddComponent<SwitchScreenCanvasBtnInMain>();
        shelf = GameObject::Create("Shelf")->AddComponent<Vases>();
        for (int i = 0; i < 3; ++i)
            jars.push_back(GameObject::Create("Jar")->AddComponent<CoinsVase>());
        GameObject::Create("Genie")->AddComponent<RegularGenie>()->vases = shelf;
    });
    // The third jar exists but is not on the shelf yet, so the tap must not lock it.
    shelf->vaseSlots = {{jars[0], nullptr}, {jars[1], nullptr}};
    button->screen = MakeScreen("MenuPage");
    button->mainScreenPrefab = main;
    ScreenCanvas::AddScreen(main);
    ASSERT_GT(Settle(), 0);

    button->OnClick();
    EXPECT_TRUE(jars[0]->IsLocked());
    EXPECT_TRUE(jars[1]->IsLocked());
    Frames(1);
    // Unlocking whatever is on the shelf at that time would also count down this jar, which was
    // never locked.
    shelf->vaseSlots.push_back({jars[2], nullptr}); // arrives while the others are locked
    EXPECT_TRUE(jars[0]->IsLocked());
    Frames(2);
    for (Vase* jar : jars) {
        EXPECT_FALSE(jar->IsLocked());
        // The lock is a count, so the test looks at the number too: IsLocked() alone might not
        // reveal a count that has gone below zero.
        EXPECT_EQ(jar->vaseLocked, 0) << "a jar's lock count is back where it was";
    }

    // A button switched off with its menu before the moment is over leaves no jar locked.
    ScreenCanvas::ResetAll();
    // The reset empties the screens, and the button acts only from the main menu, so it is brought
    // back first.
    ScreenCanvas::AddScreen(main);
    ASSERT_GT(Settle(), 0);
    button->OnClick();
    EXPECT_TRUE(jars[0]->IsLocked());
    button->gameObject()->SetActive(false);
    // In the first part the jars were still locked after one frame, so a count of 0 here comes
    // from switching the button off and not from the time running out.
    Frames(1);
    for (Vase* jar : jars) EXPECT_EQ(jar->vaseLocked, 0);
}

// The bar slides away during a run and also through the first game's cut-scene and tutorial,
// whose way a tab would leave; it is there in the menu and at the end of a run.
TEST_F(MenuInRunFixture, TheBarHidesInARunAndThroughTheTutorial) {
    struct Case {
        const char* name;
        std::shared_ptr<GameState> state;
        bool shown;
    };
    const std::vector<Case> cases{
        {"main menu", std::make_shared<ContinueState>(), true},
        {"cut-scene", std::make_shared<TutorialAnimationState>(), false},
        {"tutorial fight", std::make_shared<TutorialDefendState>(), false},
        {"tutorial genie", std::make_shared<TutorialGenieState>(), false},
        {"build", std::make_shared<BuildState>(), false},
        {"defend", std::make_shared<DefendState>(), false},
        {"game over", std::make_shared<GameOverState>(), true},
    };
    for (const Case& c : cases) {
        // Starts from the opposite of what is expected, so a menu that ignored the event would
        // fail.
        menu->Activate(!c.shown);
        // The unpause event carries no state, so the manager must already hold the one the menu is
        // to go by.
        manager->gameState = c.state;
        GameEventDispatcher::StateChanged(nullptr, c.state.get());
        EXPECT_EQ(menu->IsActivated(), c.shown) << c.name;
        // Leaving the pause asks the same of the current state.
        GameEventDispatcher::GameUnpaused();
        EXPECT_EQ(menu->IsActivated(), c.shown) << c.name << ", after a pause";
    }
    // The manager shares ownership of the last state; letting go here keeps it from holding that
    // state into the teardown.
    manager->gameState.reset();
}
