/*
 * Runs the static screen stack of ScreenCanvas through engine frames and checks who enters, who
 * leaves and who has the focus. A test adds or removes screens, steps the engine by hand, then
 * reads the stack, the waiting queue, the screen locks and the two switch events. A switch takes
 * time, so the state right after a call and the state after Settle() differ, and most tests look
 * at both. The stack's state is static, which is why the base fixture resets it around each test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/BuildState.h"
#include "core/ContinueState.h"
#include "core/GameEventDispatcher.h"
#include "core/GameManager.h"
#include "engine/UICanvasGroup.h"
#include "tests/ui/ScreenTestSupport.h"
#include "ui/MainScreen.h"

using engine::Template;
using engine::Vector2;
using namespace screentest;

namespace {

// The templates are registered by the member initialisers, which run after the base class has
// built its engine and before SetUp calls BuildMore. Their camera positions differ so that a
// switch between them gives a direction that can be told apart.
class StackFixture : public ScreenFixture {
protected:
    const Template* a = MakeScreen("StackA", {.camera = {1, 0}});
    const Template* b = MakeScreen("StackB", {.camera = {3, 2}});
    const Template* c = MakeScreen("StackC");
    std::vector<const Template*> starts;
    std::vector<ScreenCanvas*> ends;

    // Called from the base SetUp, not from a constructor, so the override is the one that runs.
    // The listeners hold this, and the base TearDown clears the dispatcher before the fixture
    // goes.
    void BuildMore() override {
        GameEventDispatcher::OnStartSwitchScreenCanvas.AddListener(
            [this](const Template* t) { starts.push_back(t); });
        GameEventDispatcher::OnEndEnterScreenCanvas.AddListener(
            [this](ScreenCanvas* s) { ends.push_back(s); });
    }
    // Pushes a template and lets its switch complete.
    ScreenCanvas* Push(const Template* t) {
        // The screen is made at once, but it has the focus only after the frames below. Settle
        // returns -1 when the switch never ends, so a positive count is the proof that it did.
        ScreenCanvas* s = ScreenCanvas::AddScreen(t);
        EXPECT_GT(Settle(), 0);
        return s;
    }
};

} // namespace

TEST_F(StackFixture, AddScreenEarlyReturns) {
    // None.
    EXPECT_EQ(ScreenCanvas::AddScreen(nullptr), nullptr);
    EXPECT_TRUE(starts.empty());

    // The template of the focused screen: that screen, and no switch.
    ScreenCanvas* first = Push(a);
    ASSERT_NE(first, nullptr);
    // Push(a) has recorded its own start, so the list is emptied before checking that the repeated
    // add announces nothing.
    starts.clear();
    EXPECT_EQ(ScreenCanvas::AddScreen(a), first);
    EXPECT_FALSE(ScreenCanvas::InTransition());
    EXPECT_TRUE(starts.empty());

    // The template of the screen that is entering.
    ScreenCanvas* entering = ScreenCanvas::AddScreen(b);
    ASSERT_NE(entering, nullptr);
    // Unlike the focused screen, a screen still on its way in is not handed back: the second
    // request gives null.
    EXPECT_EQ(ScreenCanvas::AddScreen(b), nullptr);

    // The last template while adds wait: refused until a removal clears the memory of it.
    ScreenCanvas* queued = ScreenCanvas::AddScreen(c);
    ASSERT_NE(queued, nullptr);
    EXPECT_EQ(ScreenCanvas::screensToAdd.size(), 1u);
    EXPECT_EQ(ScreenCanvas::AddScreen(c), nullptr);
    // This removal comes while b is entering, so it also shows that the memory is cleared at the
    // request and not when a screen really leaves.
    ScreenCanvas::RemoveScreen();
    EXPECT_NE(ScreenCanvas::AddScreen(c), nullptr);
}

TEST_F(StackFixture, TheFocusedScreensTemplateWhileItExitsMakesANewScreen) {
    ScreenCanvas* first = Push(a);
    ScreenCanvas::RemoveScreen();
    ASSERT_TRUE(first->exiting());
    // An exiting screen cannot serve the new request, because it is about to go; the same template
    // must give a second instance.
    ScreenCanvas* again = ScreenCanvas::AddScreen(a);
    EXPECT_NE(again, nullptr);
    EXPECT_NE(again, first);
}

TEST_F(StackFixture, QueuedScreensEnterOnePerCompletedSwitch) {
    Push(a);
    ScreenCanvas* entering = ScreenCanvas::AddScreen(b);
    ScreenCanvas* second = ScreenCanvas::AddScreen(c);
    ScreenCanvas* third = ScreenCanvas::AddScreen(MakeScreen("StackD"));
    // Made at once, but inert and invisible while they wait.
    ASSERT_NE(second, nullptr);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(second->canvasGroup()->alpha(), 0);
    EXPECT_FALSE(second->canvasGroup()->blocksRaycasts());
    EXPECT_EQ(ScreenCanvas::screensToAdd.size(), 2u);

    // b's switch completes and exactly one waiting screen starts.
    while (ScreenCanvas::GetCurrentScreenCanvas() != entering) engine.Step(DT);
    // The loop stops in the very frame b becomes current, so the next screen is taken from the
    // queue in that same frame, first in, first out.
    EXPECT_EQ(ScreenCanvas::GetNextScreenCanvas(), second);
    EXPECT_TRUE(second->entering());
    EXPECT_FALSE(third->entering());
    EXPECT_EQ(ScreenCanvas::screensToAdd.size(), 1u);

    while (ScreenCanvas::GetCurrentScreenCanvas() != second) engine.Step(DT);
    EXPECT_TRUE(third->entering());
    EXPECT_GT(Settle(), 0);
    EXPECT_EQ(ScreenCanvas::GetCurrentScreenCanvas(), third);
    // The queue has fed the stack without dropping a screen: a, b, c and StackD.
    EXPECT_EQ(ScreenCanvas::screensStack.size(), 4u);
    EXPECT_EQ(Locks(), 0u);
}

// A screen that opens another as it gets the focus (a hint, a reward) goes before the screens
// already waiting: they keep waiting for a switch to complete with none running, so each screen
// still gets the focus in turn and enters over the one it will cover.
TEST_F(StackFixture, ASwitchStartedAsAScreenGetsTheFocusGoesBeforeTheQueuedScreens) {
    const Template* popup = MakeScreen("StackPopup");
    Push(a);
    ScreenCanvas* entering = ScreenCanvas::AddScreen(b);
    ScreenCanvas* queued = ScreenCanvas::AddScreen(c);
    ScreenCanvas* opened = nullptr;
    // The listener fires for later screens too; the test on s ties the popup to b's focus, and the
    // null test keeps it to one popup.
    GameEventDispatcher::OnEndEnterScreenCanvas.AddListener([&](ScreenCanvas* s) {
        if (s == entering && opened == nullptr) opened = ScreenCanvas::AddScreen(popup);
    });

    while (ScreenCanvas::GetCurrentScreenCanvas() != entering) engine.Step(DT);
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(ScreenCanvas::GetNextScreenCanvas(), opened);
    EXPECT_FALSE(queued->entering());
    // The queued screen has kept its place: the popup's switch took the free slot, so nothing was
    // drawn from the queue in this frame.
    EXPECT_EQ(ScreenCanvas::screensToAdd.size(), 1u);

    while (ScreenCanvas::GetCurrentScreenCanvas() != opened) engine.Step(DT);
    EXPECT_TRUE(queued->entering());
    EXPECT_GT(Settle(), 0);
    EXPECT_EQ(ScreenCanvas::GetCurrentScreenCanvas(), queued);
    EXPECT_EQ(ScreenCanvas::screensStack.size(), 4u);
    ASSERT_GE(ends.size(), 3u);
    // Only the tail is compared, since the push of a has already put an entry at the front. The
    // size check before it keeps end() - 3 inside the vector.
    EXPECT_EQ(std::vector<ScreenCanvas*>(ends.end() - 3, ends.end()),
              (std::vector<ScreenCanvas*>{entering, opened, queued}));
    EXPECT_EQ(Locks(), 0u);
}

TEST_F(StackFixture, AnOverrideExitsEveryStackedScreenAndCompletesAtTheLastTransition) {
    Push(a);
    Push(b);
    Push(c);
    // The entry lasts twice as long as the 0.25 s exits, so there are frames in which the exits
    // are over and the entry is not.
    const Template* over = MakeScreen("StackOverride", {.enter = 0.5f, .overrides = true});
    const Template* later = MakeScreen("StackLater");
    ScreenCanvas* top = ScreenCanvas::AddScreen(over);
    // Three exits and one entry under way, each holding one lock.
    EXPECT_EQ(ScreenCanvas::onTransition, 4);
    EXPECT_EQ(Locks(), 4u);
    // The stack drops the exiting screens at the request, although their transitions still run;
    // its size says nothing about what is still moving.
    ASSERT_EQ(ScreenCanvas::screensStack.size(), 1u);
    EXPECT_EQ(ScreenCanvas::screensStack.back().get(), top);
    ScreenCanvas* waiting = ScreenCanvas::AddScreen(later);

    // Three frames make 0.375 s, between the two durations, so one of the four transitions is
    // left.
    engine.RunFrames(3, DT); // the exits (0.25 s) end, the entry (0.5 s) does not
    EXPECT_EQ(ScreenCanvas::onTransition, 1);
    EXPECT_EQ(Locks(), 1u);
    EXPECT_NE(ScreenCanvas::GetCurrentScreenCanvas(), top);
    EXPECT_FALSE(waiting->entering());

    while (ScreenCanvas::GetCurrentScreenCanvas() != top) engine.Step(DT);
    EXPECT_TRUE(waiting->entering());
    EXPECT_GT(Settle(), 0);
    // The override and the screen that waited for it; the three old screens do not come back.
    EXPECT_EQ(ScreenCanvas::screensStack.size(), 2u);
    EXPECT_EQ(Locks(), 0u);
}

TEST_F(StackFixture, EntryDirectionIsTheCameraStepFromTheOldCurrentScreen) {
    // Push returns the base type. MakeScreen builds a ProbeScreen by default, so the cast gives
    // access to the recorded directions.
    auto* first = dynamic_cast<ProbeScreen*>(Push(a));
    auto* second = dynamic_cast<ProbeScreen*>(Push(b));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->enterDirs, (std::vector<Vector2>{{1, 0}}));
    // b's camera at (3, 2) less a's at (1, 0) gives (2, 2). The first screen had none before it
    // and is measured from (0, 0).
    EXPECT_EQ(second->enterDirs, (std::vector<Vector2>{{2, 2}}));
    // Eight frames are a full second, twice the glide, so the camera has come to rest and can be
    // compared exactly.
    engine.RunFrames(8, DT); // the camera glides there in 0.5 s
    EXPECT_EQ(camera->transform()->localPosition(), engine::Vector3(3, 2, 0));
}

TEST_F(StackFixture, RemovingMovesHudAndCameraAtOnceButFocusesBelowOnlyAfterTheExit) {
    const Template* withBack = MakeScreen("StackWithBack", {.buttons = {.back = true}});
    auto* below = dynamic_cast<ProbeScreen*>(Push(withBack));
    ScreenCanvas* top = Push(b);
    EXPECT_FALSE(hud->back.visible());
    // Both pushes have filled the lists, so they are emptied to hold only what the removal raises.
    starts.clear();
    ends.clear();
    const int focusedBefore = below->focused;

    EXPECT_TRUE(ScreenCanvas::RemoveScreen());
    EXPECT_TRUE(hud->back.visible());
    // This is the target of the glide and not the present position, so it can be checked before a
    // frame has run.
    EXPECT_EQ(camera->endPosition, Vector2(0, 0));
    EXPECT_EQ(starts, (std::vector<const Template*>{withBack}));
    EXPECT_TRUE(top->exiting());
    EXPECT_EQ(below->focused, focusedBefore);

    EXPECT_GT(Settle(), 0);
    EXPECT_EQ(ScreenCanvas::GetCurrentScreenCanvas(), below);
    // Counted from focusedBefore, because the screen already got the focus once when it was
    // pushed.
    EXPECT_EQ(below->focused, focusedBefore + 1);
    EXPECT_EQ(ends, (std::vector<ScreenCanvas*>{below}));
}

TEST_F(StackFixture, RemovingTheLastScreenCompletesWithNoScreen) {
    Push(a);
    ends.clear();
    ScreenCanvas::RemoveScreen();
    EXPECT_GT(Settle(), 0);
    EXPECT_EQ(ScreenCanvas::GetCurrentScreenCanvas(), nullptr);
    // The end event is raised even when nothing is left, with null for the screen, so listeners
    // must accept a null pointer.
    EXPECT_EQ(ends, (std::vector<ScreenCanvas*>{nullptr}));
    // Nothing left: a further removal changes nothing.
    EXPECT_TRUE(ScreenCanvas::RemoveScreen());
    EXPECT_FALSE(ScreenCanvas::InTransition());
}

TEST_F(StackFixture, ARemovalAskedForDuringAnEntryWaitsForItAndTakesOffTheRightScreen) {
    ScreenCanvas* first = Push(a);
    ScreenCanvas* entering = ScreenCanvas::AddScreen(b);
    ScreenCanvas::RemoveScreen();
    // Nothing is popped while b enters: both screens are still stacked.
    EXPECT_EQ(ScreenCanvas::screensStack.size(), 2u);
    // The request is not turned against a, which is still the current screen when it is made.
    EXPECT_FALSE(first->exiting());

    // Once b has the focus it leaves, and a is current again.
    while (ScreenCanvas::GetCurrentScreenCanvas() != entering) engine.Step(DT);
    // The waiting removal starts in the same frame that gives b the focus.
    EXPECT_TRUE(entering->exiting());
    EXPECT_GT(Settle(), 0);
    EXPECT_EQ(ScreenCanvas::GetCurrentScreenCanvas(), first);
    EXPECT_EQ(ScreenCanvas::screensStack.size(), 1u);
    EXPECT_EQ(Locks(), 0u);
}

TEST_F(StackFixture, ShowHidesTheCurrentScreenOnlyOutsideTransitions) {
    auto* first = dynamic_cast<ProbeScreen*>(Push(a));
    ScreenCanvas::AddScreen(b);
    // Asked for in mid-switch, so it is ignored, and it is not kept for later: the next screen
    // arrives visible and has to be hidden by a call of its own.
    ScreenCanvas::Show(false);
    EXPECT_TRUE(first->IsVisible());
    Settle();
    ScreenCanvas* top = ScreenCanvas::GetCurrentScreenCanvas();
    ScreenCanvas::Show(false);
    EXPECT_FALSE(top->IsVisible());
    EXPECT_FALSE(top->canvasGroup()->interactable());
    ScreenCanvas::Show(true);
    EXPECT_TRUE(top->IsVisible());
    EXPECT_TRUE(top->canvasGroup()->interactable());
}

TEST_F(StackFixture, FocusGivesTheHudTheScreensWayBack) {
    ScreenCanvas* first = Push(a);
    Push(b);
    // Focus has stored a callable in the HUD; calling Back() then pops b just as a direct removal
    // would.
    ASSERT_TRUE(hud->backAction);
    hud->Back();
    EXPECT_GT(Settle(), 0);
    EXPECT_EQ(ScreenCanvas::GetCurrentScreenCanvas(), first);
}

TEST_F(StackFixture, ZeroEnterDurationEndsOnAFrameWithTimeAboveZero) {
    const Template* quick = MakeScreen("StackQuick", {.enter = 0});
    ScreenCanvas* s = ScreenCanvas::AddScreen(quick);
    // Even with a zero duration the entry does not end inside AddScreen; it takes a frame, so
    // callers see the same order of events as with a timed one.
    EXPECT_TRUE(s->entering());
    engine.Step(DT);
    EXPECT_FALSE(s->entering());
}

TEST_F(StackFixture, APausedCameraHoldsBackTheEndOfTransitions) {
    camera->PauseMovement();
    ScreenCanvas* s = ScreenCanvas::AddScreen(a);
    // Ten frames are 1.25 s, five times the entry duration, so only the paused camera can be
    // holding the transition open, and the lock with it.
    engine.RunFrames(10, DT);
    EXPECT_TRUE(s->entering());
    EXPECT_TRUE(maker->IsScreenLocked());
    camera->ResumeMovement();
    EXPECT_GT(Settle(), 0);
    EXPECT_EQ(ScreenCanvas::GetCurrentScreenCanvas(), s);
}

TEST_F(StackFixture, AMainScreenRequestResolvesToThePausePageInPlayAndTheMenuOtherwise) {
    const Template* menu = MakeScreen("StackMenu");
    const Template* pause = MakeScreen("StackPausePage");
    const Template& main = MainScreen::Register("StackMain", {menu, pause});
    GameManager* manager = nullptr;
    engine.BuildBatch(
        [&] { manager = engine::GameObject::Create("GameManager")->AddComponent<GameManager>(); });
    engine.Step(DT);

    manager->gameState = std::make_shared<ContinueState>();
    // The request names the main template, but the screen is built from the one it resolves to, as
    // prefab() shows.
    ScreenCanvas* between = Push(&main);
    ASSERT_NE(between, nullptr);
    EXPECT_EQ(between->prefab(), menu);

    manager->gameState = std::make_shared<BuildState>();
    // The same request again is not taken for the focused screen's template, since in BuildState
    // it resolves to the other page.
    ScreenCanvas* during = Push(&main);
    ASSERT_NE(during, nullptr);
    EXPECT_EQ(during->prefab(), pause);
}
