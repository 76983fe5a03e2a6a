/*
 * Tests the components that follow the screens or the game state: event receivers, a graphic's
 * colour, groups that fade or hide, and the curtain over a scene load. Some tests push real
 * screens and let them settle, while others call the component or raise the state event directly.
 * Where a change is timed, the frames are counted against its length; where it must be immediate,
 * nothing is stepped before the check.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/BuildState.h"
#include "core/ContinueState.h"
#include "core/GameEventDispatcher.h"
#include "core/GameManager.h"
#include "core/IntroState.h"
#include "engine/Animator.h"
#include "engine/AnimatorController.h"
#include "engine/Scene.h"
#include "engine/UICanvasGroup.h"
#include "engine/UIGraphics.h"
#include "tests/ui/ScreenTestSupport.h"
#include "ui/ColorScreenCanvas.h"
#include "ui/MainScreen.h"
#include "ui/ScreenCanvasSwitcherReceiver.h"
#include "ui/SettingsAndSocialScreen.h"
#include "ui/TransitionHandler.h"
#include "ui/UIScreenAlphaHider.h"

using engine::GameObject;
using engine::Template;
using namespace screentest;

namespace {

using FollowerFixture = ScreenFixture;

} // namespace

TEST_F(FollowerFixture, TheSwitchReceiverFiresByWhetherTheComingScreenIsListened) {
    const Template* listened = MakeScreen("FollowListened");
    const Template* other = MakeScreen("FollowOther");
    // Both receivers write into one list, so it records the order between them as well as which
    // event each one fired.
    std::vector<std::string> fired;
    ScreenCanvasSwitcherReceiver* some = nullptr;
    ScreenCanvasSwitcherReceiver* none = nullptr;
    engine.BuildBatch([&] {
        some = GameObject::Create("Some")->AddComponent<ScreenCanvasSwitcherReceiver>();
        none = GameObject::Create("None")->AddComponent<ScreenCanvasSwitcherReceiver>();
    });
    // The second receiver keeps an empty list, so whatever screen comes, it must report that it is
    // not contained.
    some->listeningScreens = {listened};
    some->containEv.AddListener([&] { fired.push_back("some contains"); });
    some->noContainEv.AddListener([&] { fired.push_back("some not"); });
    none->containEv.AddListener([&] { fired.push_back("none contains"); });
    none->noContainEv.AddListener([&] { fired.push_back("none not"); });

    ScreenCanvas::AddScreen(listened);
    Settle();
    ScreenCanvas::AddScreen(other);
    Settle();
    ScreenCanvas::RemoveScreen(); // back to the listened one
    Settle();
    // There is no Settle() after this call, yet its two events are expected: they fire when the
    // switch begins, not when it ends. A coming screen that is null counts as not listened.
    ScreenCanvas::RemoveScreen(); // to no screen at all
    EXPECT_EQ(fired,
              (std::vector<std::string>{"some contains", "none not", "some not", "none not",
                                        "some contains", "none not", "some not", "none not"}));
}

TEST_F(FollowerFixture, AGraphicTakesItsScreenColourWhileAMainScreenRequestResolvesToIt) {
    const Template* menu = MakeScreen("FollowMenu");
    // The registered main screen stands for one of the listed pages, and in the continue state it
    // resolves to the first, the menu. The graphic is tied to the menu and not to the main screen,
    // so it must compare the resolved page with its own.
    const Template& main = MainScreen::Register("FollowMain", {menu, MakeScreen("FollowPause")});
    GameManager* manager = nullptr;
    engine::Image* image = nullptr;
    engine.BuildBatch([&] {
        manager = GameObject::Create("GameManager")->AddComponent<GameManager>();
        GameObject* go = GameObject::Create("Graphic");
        image = go->AddComponent<engine::Image>();
        // Set before the follower is added, so this blue is the colour it has to give back when
        // another screen comes.
        image->SetColor(engine::Color::blue());
        go->AddComponent<ColorScreenCanvas>()->screenCanvasPrefab = menu;
    });
    engine.Step(DT);
    manager->gameState = std::make_shared<ContinueState>();
    ScreenCanvas::AddScreen(&main);
    Settle();
    engine.Step(DT); // it looks once a frame
    // The test sets no screen colour, so this is the component's own default.
    EXPECT_EQ(image->color(), (engine::Color{1, 0, 1, 1}));
    ScreenCanvas::AddScreen(MakeScreen("FollowElse"));
    Settle();
    engine.Step(DT);
    EXPECT_EQ(image->color(), engine::Color::blue());
}

TEST_F(FollowerFixture, ContentCoveredByADialogFadesOutAndBackInButIsLeftAloneForAnExit) {
    engine::CanvasGroup* group = nullptr;
    UIScreenAlphaHider* hider = nullptr;
    engine.BuildBatch([&] {
        GameObject* go = GameObject::Create("Content");
        group = go->AddComponent<engine::CanvasGroup>();
        hider = go->AddComponent<UIScreenAlphaHider>();
    });
    // Shown at once, with no frame needed to reach full alpha.
    hider->OnShow(true);
    EXPECT_EQ(group->alpha(), 1);
    hider->OnHide(false);
    engine.RunFrames(2, DT); // 0.25 of 0.35 s
    // After 0.25 s the alpha is 1 - 0.714, about 0.286, so the fade is linear over 0.35 s.
    EXPECT_NEAR(group->alpha(), 1 - 0.25f / 0.35f, 1e-4);
    // Now 0.5 s in all, past the end of the fade, so the alpha must stop at exactly 0.
    engine.RunFrames(2, DT);
    EXPECT_EQ(group->alpha(), 0);
    hider->OnShow(false);
    // Three frames are 0.375 s, just longer than the fade back in.
    engine.RunFrames(3, DT);
    EXPECT_EQ(group->alpha(), 1);
    // True marks an exit: the content leaves with its screen, so it must not fade by itself. The
    // frames would be enough for a whole fade, and the alpha still has to be 1.
    hider->OnHide(true);
    engine.RunFrames(3, DT);
    EXPECT_EQ(group->alpha(), 1);
}

TEST_F(FollowerFixture, TheSocialPanelShowsOnlyDuringTheOpeningState) {
    engine::CanvasGroup* group = nullptr;
    engine.BuildBatch([&] {
        GameObject* go = GameObject::Create("Social");
        group = go->AddComponent<engine::CanvasGroup>();
        go->AddComponent<SettingsAndSocialScreen>();
    });
    engine.Step(DT);
    IntroState intro;
    BuildState build;
    // The event is raised by hand, without a game manager, and the panel must react within the
    // call.
    GameEventDispatcher::StateChanged(nullptr, &intro);
    EXPECT_EQ(group->alpha(), 1);
    EXPECT_TRUE(group->blocksRaycasts());
    GameEventDispatcher::StateChanged(&intro, &build);
    EXPECT_EQ(group->alpha(), 0);
    EXPECT_FALSE(group->blocksRaycasts());
}

namespace {

std::shared_ptr<const engine::AnimatorController> CurtainController() {
    static const auto controller = engine::AnimatorController::Create(
        {.name = "TestCurtain",
         .parameters = {{.name = "exit", .type = engine::AnimatorParameterType::Trigger}},
         .layers = {{.name = "Base",
                     .states = {{.name = "Close", .length = 0.5f},
                                {.name = TransitionHandler::ANIMATOR_STATE_EXIT, .length = 0.5f}},
                     .transitions = {{.from = "Close",
                                      .to = TransitionHandler::ANIMATOR_STATE_EXIT,
                                      .conditions = {{.parameter = "exit"}}}}}}});
    return controller;
}

} // namespace

TEST_F(FollowerFixture, TheCurtainOutlivesTheLoadOpensAndThenGoes) {
    engine::SceneManager::Register("CurtainNext", [] { GameObject::Create("Next"); });
    maker->transitionScreen = {
        &Template::Register("TestCurtain",
                            [](GameObject& root) {
                                auto* animator = root.AddComponent<engine::Animator>();
                                animator->SetRuntimeAnimatorController(CurtainController());
                                root.AddComponent<TransitionHandler>()->transitionAnimator =
                                    animator;
                            }),
        UIWidgetMaker::Order::Transition};
    int ends = 0;
    // The event is static and the listener refers to a local variable, so it is reset at the end
    // of the test.
    TransitionHandler::OnTransitionScreenEnd.AddListener([&] { ++ends; });
    // The reference reads as null once the object is destroyed, which is how the test sees the
    // curtain go.
    engine::Ref<GameObject> curtain = maker->MakeTransition();
    ASSERT_NE(curtain, nullptr);
    EXPECT_TRUE(TransitionHandler::inTransition);
    // 1.25 s is well over the 0.5 s of closing, so time alone does not end the transition.
    engine.RunFrames(10, DT);
    EXPECT_TRUE(TransitionHandler::inTransition); // closed, waiting for a load

    engine::SceneManager::LoadScene("CurtainNext");
    engine.Step(DT); // the load
    // The load replaces the scene, and the curtain has to survive it to cover the change.
    ASSERT_NE(curtain, nullptr);
    engine.Step(DT); // the exit state is reached at the end of a frame
    EXPECT_FALSE(TransitionHandler::inTransition);
    EXPECT_EQ(ends, 1);
    // The transition is reported as over when the opening starts; the curtain itself stays until
    // the opening has played.
    EXPECT_NE(curtain, nullptr);
    engine.RunFrames(6, DT); // 0.75 s: the opening is over
    EXPECT_EQ(curtain, nullptr);
    TransitionHandler::OnTransitionScreenEnd.Reset();
}
