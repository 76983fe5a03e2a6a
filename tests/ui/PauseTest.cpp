/*
 * Drives the pause flow end to end: a pause brings the pause page in, and a resume runs the page's
 * countdown, or skips it, before the game goes on. The fixture puts a game manager in its build
 * phase over a gameplay screen, and the tests then call the manager directly or through a button
 * component. Screen changes take several frames, so a test calls Settle() before it looks at the
 * finished stack, or leaves it out on purpose to catch a page halfway. The countdown length is
 * static state shared by all tests, so the fixture sets it again around each one.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/BuildState.h"
#include "core/GameManager.h"
#include "economy/GenieState.h"
#include "engine/UICanvasGroup.h"
#include "engine/UIControls.h"
#include "engine/UIGraphics.h"
#include "tests/ui/ScreenTestSupport.h"
#include "ui/PauseAlphaHider.h"
#include "ui/PauseAndGoto.h"
#include "ui/PauseButton.h"
#include "ui/PauseScreen.h"
#include "ui/PostPauseCountdownScreen.h"

using engine::GameObject;
using engine::Template;
using namespace screentest;

namespace {

// A quarter second is exact in binary, so the steps add up without drift and the frame counts
// below can be compared exactly.
constexpr float COUNT_DT = 0.25f;

// A run in its build phase with a pause page that has a countdown.
class PauseFixture : public ScreenFixture {
protected:
    GameManager* manager = nullptr;
    // Both templates are made while the fixture is constructed, before SetUp() runs. The extra
    // step hangs the countdown and its label under the page's root, so they are built with each
    // page.
    const Template* pausePage = MakeScreen<PauseScreen>(
        "PausePage", {.extra = [](GameObject& root) {
            auto* page = root.GetComponent<PauseScreen>();
            GameObject* countdown = GameObject::Create("Countdown");
            countdown->transform()->SetParent(root.transform(), false);
            page->countdownScreen = countdown->AddComponent<PostPauseCountdownScreen>();
            page->countdownScreen->countdownLabel = countdown->AddComponent<engine::Text>();
        }});
    const Template* gameplay = MakeScreen("PauseGameplay", {.buttons = {.pause = true}});

    void BuildMore() override {
        manager = GameObject::Create("GameManager")->AddComponent<GameManager>();
    }
    void SetUp() override {
        ScreenFixture::SetUp();
        // The page and the state are assigned only after this frame, so the start-up has already
        // run when they are set.
        engine.Step(DT); // the manager's start-up
        manager->pauseScreen = pausePage;
        manager->gameState = std::make_shared<BuildState>();
        ScreenCanvas::AddScreen(gameplay);
        ASSERT_GT(Settle(), 0);
        // Set after the base set-up, and again in TearDown(), because tests overwrite this static
        // and the value would otherwise carry over into the next one.
        PostPauseCountdownScreen::countdownTime = 3.5f;
    }
    void TearDown() override {
        PostPauseCountdownScreen::countdownTime = 3.5f;
        ScreenFixture::TearDown();
    }

    PauseScreen* PauseAndSettle() {
        // With null passed, the page that comes up is the one in manager->pauseScreen.
        manager->Pause(nullptr);
        // An EXPECT, since gtest's ASSERT macros return without a value and cannot be used in a
        // function that returns one. Callers check the page for null themselves.
        EXPECT_GT(Settle(), 0);
        return PauseScreen::CurrentPauseScreen();
    }
    std::string Label(PauseScreen* page) { return page->countdownScreen->countdownLabel->text(); }
};

} // namespace

TEST_F(PauseFixture, TheCountdownReadsFourThreeTwoOneZeroOverThreeAndAHalfSeconds) {
    PauseScreen* page = PauseAndSettle();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(ScreenCanvas::GetCurrentScreenCanvas(), page);
    manager->UnpauseWithCoundown();
    EXPECT_EQ(Label(page), ""); // not before the next frame

    std::vector<std::string> labels;
    int frames = 0;
    // The limit of 100 frames ends the loop with a failure below if the countdown never finishes.
    while (manager->Paused && frames < 100) {
        // Game time stands still here, yet the countdown moves on, so it must not depend on scaled
        // time.
        EXPECT_EQ(engine::Time::timeScale(), 0);
        engine.Step(COUNT_DT);
        ++frames;
        // A label is kept only when it differs from the last one, so the list shows the order of
        // the readings and not how many frames each stayed.
        if (labels.empty() || labels.back() != Label(page)) labels.push_back(Label(page));
        // The page stays until the game is running again.
        if (manager->Paused) {
            EXPECT_EQ(ScreenCanvas::GetCurrentScreenCanvas(), page);
        }
    }
    // 14 steps of 0.25 s make 3.5 s.
    EXPECT_EQ(frames, 14); // 3.5 s
    EXPECT_EQ(labels, (std::vector<std::string>{"4", "3", "2", "1", "0"}));
    EXPECT_EQ(engine::Time::timeScale(), 1);
    EXPECT_GT(Settle(), 0);
    EXPECT_NE(ScreenCanvas::GetCurrentScreenCanvas()->prefab(), pausePage);
    EXPECT_EQ(PauseScreen::CurrentPauseScreen(), nullptr);
    // The gameplay overlay's HUD is back.
    EXPECT_TRUE(hud->pause.visible());
}

TEST_F(PauseFixture, ARemoteCountdownOfThreeSecondsReadsThreeTwoOneZero) {
    PostPauseCountdownScreen::countdownTime = 3;
    PauseScreen* page = PauseAndSettle();
    manager->UnpauseWithCoundown();
    std::vector<std::string> labels;
    // Three seconds need 12 steps, so 20 leaves room and still ends. The list starts at 3 here,
    // where 3.5 s starts at 4, as rounding the remaining time up would give.
    for (int i = 0; i < 20 && manager->Paused; ++i) {
        engine.Step(COUNT_DT);
        if (labels.empty() || labels.back() != Label(page)) labels.push_back(Label(page));
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"3", "2", "1", "0"}));
}

TEST_F(PauseFixture, ACountdownOfNoLengthResumesAtOnce) {
    // Zero and a negative length must act alike. Both passes share one manager, so the first page
    // has to be gone before the second pause; the Settle() at the end of the pass sees to that.
    for (float length : {0.0f, -2.0f}) {
        PostPauseCountdownScreen::countdownTime = length;
        PauseScreen* page = PauseAndSettle();
        ASSERT_NE(page, nullptr);
        manager->UnpauseWithCoundown();
        // No frame is stepped after the call, so the resume has to happen inside it.
        EXPECT_FALSE(manager->Paused) << length;
        EXPECT_EQ(Label(page), "0");
        EXPECT_GT(Settle(), 0);
        EXPECT_EQ(PauseScreen::CurrentPauseScreen(), nullptr);
    }
}

TEST_F(PauseFixture, ResumingInAStateWithoutCountdownUnpausesAtOnceAndThePageLeaves) {
    // Replaces the build state from SetUp(), which would start the countdown.
    manager->gameState = std::make_shared<GenieState>();
    PauseScreen* page = PauseAndSettle();
    manager->UnpauseWithCoundown();
    EXPECT_FALSE(manager->Paused);
    EXPECT_TRUE(page->exiting());
    EXPECT_GT(Settle(), 0);
    EXPECT_EQ(PauseScreen::CurrentPauseScreen(), nullptr);
}

TEST_F(PauseFixture, AnUnpauseDuringThePagesEntryIsCaughtAtItsFocus) {
    manager->Pause(nullptr);
    PauseScreen* page = PauseScreen::CurrentPauseScreen();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->entering());
    // The page cannot leave while it is still coming in, so the resume takes effect once the entry
    // is over. The stack then holds the gameplay screen alone.
    manager->Unpause();
    EXPECT_GT(Settle(), 0);
    EXPECT_EQ(ScreenCanvas::GetCurrentScreenCanvas()->prefab(), gameplay);
    EXPECT_EQ(ScreenCanvas::screensStack.size(), 1u);
}

TEST_F(PauseFixture, ThePauseButtonIgnoresTapsDuringTransitionsAndTogglesOtherwise) {
    PauseButton* button = nullptr;
    engine::Image* image = nullptr;
    engine.BuildBatch([&] {
        GameObject* go = GameObject::Create("PauseButton");
        button = go->AddComponent<PauseButton>();
        image = go->AddComponent<engine::Image>();
        // The entry pairs the image with its colour while running, white, and its colour while
        // paused, red.
        button->images.push_back({image, engine::Color::white(), engine::Color::red()});
    });
    engine.Step(DT);
    button->OnPause();
    EXPECT_TRUE(manager->Paused);
    EXPECT_EQ(image->color(), engine::Color::red());
    button->OnPause(); // the page is still entering
    // Had the second tap counted, it would have toggled the pause off again.
    EXPECT_TRUE(manager->Paused);
    ASSERT_GT(Settle(), 0);
    // In the build state the tap would only start the countdown and Paused would still be true on
    // the next check.
    manager->gameState = std::make_shared<GenieState>(); // resumes without a countdown
    button->OnPause();
    EXPECT_FALSE(manager->Paused);
    EXPECT_EQ(image->color(), engine::Color::white());
}

TEST_F(PauseFixture, PauseAndGotoPausesWithItsOwnPageAndDoesNothingWhilePaused) {
    const Template* own = MakeScreen("PauseOwnPage");
    PauseAndGoto* go = nullptr;
    engine.BuildBatch([&] { go = GameObject::Create("Goto")->AddComponent<PauseAndGoto>(); });
    go->screen = own;
    engine.Step(DT);
    go->Click();
    EXPECT_TRUE(manager->Paused);
    ASSERT_NE(ScreenCanvas::GetNextScreenCanvas(), nullptr);
    EXPECT_EQ(ScreenCanvas::GetNextScreenCanvas()->prefab(), own);
    Settle();
    // Another page than the one already up, so that a second pause would show as a transition.
    go->screen = pausePage;
    go->Click();
    EXPECT_FALSE(ScreenCanvas::InTransition());
}

TEST_F(PauseFixture, PauseAlphaHiderHidesAtOnceOnPauseAndShowsOnResume) {
    engine::CanvasGroup* group = nullptr;
    engine.BuildBatch([&] {
        GameObject* go = GameObject::Create("Hidden");
        group = go->AddComponent<engine::CanvasGroup>();
        // With this flag the group's interactable state follows the pause along with its alpha.
        go->AddComponent<PauseAlphaHider>()->setInteractable = true;
    });
    engine.Step(DT);
    manager->Pause(nullptr);
    // Checked without a frame in between: a fade would still be above 0 here.
    EXPECT_EQ(group->alpha(), 0);
    EXPECT_FALSE(group->interactable());
    manager->Unpause();
    EXPECT_EQ(group->alpha(), 1);
    EXPECT_TRUE(group->interactable());
}
