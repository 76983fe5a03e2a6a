/*
 * Checks how interface elements enter and leave, from a single transition up to pooled panels and
 * groups. Enter or Exit on a controller starts the transitions on its object, and a group passes
 * the call on to the controllers among its children. A transition then sits out its delay, reports
 * progress in unscaled time and calls its done step one frame after progress has reached 1. With
 * no delay, a time of 0.25 s therefore takes four frames here: one to leave the delay, two of
 * progress and one to finish. The frame counts in the tests follow from this.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/Pool.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Template.h"
#include "engine/Time.h"
#include "engine/UICanvasGroup.h"
#include "engine/UIRectTransform.h"
#include "ui/UIObjectTransition.h"
#include "ui/UIObjectTransitionController.h"
#include "ui/UIObjectTransitionGroup.h"

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

namespace {

// An eighth of a second is exact in binary, so sums of steps can be compared for equality without
// rounding errors.
constexpr float DT = 0.125f;

// Keeps the progress values it is handed.
class RecordingTransition final : public UIObjectTransition {
public:
    std::vector<float> progress;
    // Starts and ends are counted apart, so a call that was ignored, repeated or never completed
    // can be told from the numbers.
    int enters = 0, exits = 0, enterDone = 0, exitDone = 0;

protected:
    void OnEnter(Vector2) override { ++enters; }
    void OnExit(Vector2) override { ++exits; }
    void TransitionUpdate(float p) override { progress.push_back(p); }
    void OnEnterDone() override { ++enterDone; }
    void OnExitDone() override { ++exitDone; }
};

// The straight curve makes the reported progress equal to the elapsed share of the time: 0.125 s
// of 0.5 s gives 0.25.
UIObjectTransition::UIObjectTransitionParams Params(float delay, float time) {
    UIObjectTransition::UIObjectTransitionParams p;
    p.delay = delay;
    p.time = time;
    p.curve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    return p;
}

class TransitionFixture : public testing::Test {
protected:
    engine::Engine engine;
};

} // namespace

TEST_F(TransitionFixture, DelayThenProgressInUnscaledTimeThenDone) {
    RecordingTransition* transition = nullptr;
    engine.BuildBatch([&] {
        GameObject* go = GameObject::Create("Panel");
        go->AddComponent<UIObjectTransitionController>();
        transition = go->AddComponent<RecordingTransition>();
        // Set inside the batch, before the components wake.
        transition->enterParams = Params(0.25f, 0.5f);
    });
    engine::Time::SetTimeScale(0); // paused games still animate their interface
    transition->controller->Enter();
    engine.RunFrames(3, DT); // 0.125 and 0.25 are not above 0.25; the third frame leaves it
    EXPECT_TRUE(transition->progress.empty());
    EXPECT_FALSE(transition->delaying);
    engine.RunFrames(4, DT);
    EXPECT_EQ(transition->progress, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));
    EXPECT_TRUE(transition->entering);
    // The final value is reported a second time in the frame that ends the transition, hence five
    // entries for four steps of progress.
    engine.Step(DT);
    EXPECT_EQ(transition->progress.back(), 1.0f);
    EXPECT_EQ(transition->progress.size(), 5u);
    EXPECT_FALSE(transition->entering);
    EXPECT_EQ(transition->enterDone, 1);
    EXPECT_TRUE(transition->isVisible);
}

TEST_F(TransitionFixture, RepeatedEntersStartOneAndExitingAHiddenElementDoesNothing) {
    RecordingTransition* transition = nullptr;
    engine.BuildBatch([&] {
        GameObject* go = GameObject::Create("Panel");
        go->AddComponent<UIObjectTransitionController>();
        transition = go->AddComponent<RecordingTransition>();
    });
    // The element has not entered yet, so there is nothing to leave and OnExit must not run.
    transition->controller->Exit();
    EXPECT_EQ(transition->exits, 0);
    transition->controller->Enter();
    // No frame has passed, so the first enter is still under way and this one must not restart it.
    transition->controller->Enter();
    EXPECT_EQ(transition->enters, 1);
}

TEST_F(TransitionFixture, ADirectionPicksTheSideOfEntryAndExit) {
    UIObjectMoveTransition* move = nullptr;
    engine::RectTransform* rect = nullptr;
    engine.BuildBatch([&] {
        GameObject* go = GameObject::Create("Panel");
        rect = engine::RectTransform::Require(go);
        rect->SetAnchoredPosition3D({10, 20, 0});
        go->AddComponent<UIObjectTransitionController>();
        move = go->AddComponent<UIObjectMoveTransition>();
        // Both positions are offsets from where the element was laid out, not places on the
        // screen: -300 from x = 10 is -290.
        move->enterPosition = {-300, 0, 0};
        move->exitPosition = {300, 0, 0};
        move->enterParams = Params(0, 0.25f);
        move->exitParams = Params(0, 0.25f);
    });
    // The first frame parks the element at its enter offset before anything has asked it to enter.
    engine.Step(DT);
    EXPECT_EQ(rect->anchoredPosition3D(), (Vector3{-290, 20, 0}));
    // The direction overrides the side of the offset but keeps its length: the element starts at
    // 10 + 300 = 310 and is at 160 half-way.
    move->controller->Enter(Vector2{1, 0});
    engine.Step(DT); // leaves the delay
    engine.Step(DT);
    EXPECT_FLOAT_EQ(rect->anchoredPosition3D().x, 10.0f + 150.0f) << "half-way in from the right";
    engine.RunFrames(2, DT);
    EXPECT_EQ(rect->anchoredPosition3D(), (Vector3{10, 20, 0}));

    // The same direction sends it out on the opposite side, to -290, although the exit offset
    // itself is +300.
    move->controller->Exit(Vector2{1, 0});
    engine.RunFrames(4, DT);
    EXPECT_FLOAT_EQ(rect->anchoredPosition3D().x, 10.0f - 300.0f) << "leaves to the left";
}

TEST_F(TransitionFixture, AutoDestroyWaitsForEveryTransitionAndNotForOtherListeners) {
    for (bool extraListener : {false, true}) {
        SCOPED_TRACE(extraListener);
        GameObject* go = nullptr;
        UIObjectTransitionController* controller = nullptr;
        engine.BuildBatch([&] {
            go = GameObject::Create("Panel");
            controller = go->AddComponent<UIObjectTransitionController>();
            controller->autoDestroyOnExit = true;
            // With one frame for the delay and one to finish, these exits take 4, 6 and 8 frames,
            // so the controller can be checked between the second and the third.
            for (float time : {0.25f, 0.5f, 0.75f}) {
                auto* scale = go->AddComponent<UIObjectScaleTransition>();
                scale->enterParams = Params(0, 0.125f);
                scale->exitParams = Params(0, time);
            }
        });
        if (extraListener) controller->OnExit.AddListener([](Vector2) {});
        // The reference turns null when the panel is destroyed, which the raw pointer cannot show.
        engine::Ref<GameObject> panel = go;
        controller->Enter();
        // The enters take 0.125 s, so three frames complete them before the exit begins.
        engine.RunFrames(3, DT);
        controller->Exit();
        engine.RunFrames(6, DT); // the first two exits are done
        EXPECT_EQ(controller->doneDelegates, 2);
        EXPECT_NE(panel, nullptr);
        engine.RunFrames(2, DT);
        // Without the extra listener the panel is gone after the third exit. With it the panel is
        // still there, and the test destroys it itself.
        EXPECT_EQ(panel == nullptr, !extraListener);
        if (panel != nullptr) engine::DestroyImmediate(go);
    }
}

TEST_F(TransitionFixture, AnElementFromThePoolGoesBackAfterItsExitsAndEntersWhenHandedOutAgain) {
    const engine::Template& panelTemplate =
        engine::Template::Register("PooledPanel", [](GameObject& root) {
            auto* controller = root.AddComponent<UIObjectTransitionController>();
            controller->autoEnterOnStart = true;
            controller->autoDestroyOnExit = true;
            auto* t = root.AddComponent<RecordingTransition>();
            t->enterParams = Params(0, 0.25f);
            t->exitParams = Params(0, 0.25f);
        });
    GameObject::Create("Pool")->AddComponent<Pool>();
    GameObject* panel = Pool::Instantiate(panelTemplate);
    auto* controller = panel->GetComponent<UIObjectTransitionController>();
    auto* transition = panel->GetComponent<RecordingTransition>();
    // The start, the automatic enter and its delay share the first frame, so four frames are
    // enough.
    engine.RunFrames(4, DT);
    EXPECT_EQ(transition->enterDone, 1);

    controller->Exit();
    engine.RunFrames(4, DT);
    ASSERT_EQ(transition->exitDone, 1);
    EXPECT_EQ(Pool::GetAvailableAmount(panelTemplate), 1) << "returned, not destroyed";
    EXPECT_FALSE(panel->activeSelf());
    // The count must be back at 0 for the next use, or a later exit would reach its total too
    // early.
    EXPECT_EQ(controller->doneDelegates, 0);

    ASSERT_EQ(Pool::Instantiate(panelTemplate), panel);
    engine.Step(DT);
    // The second enter is counted on the same component, since the pool handed out the same panel.
    EXPECT_EQ(transition->enters, 2) << "handed out again, it enters by itself";
}

TEST_F(TransitionFixture, AGroupLooksItsChildrenUpAgainAfterAReturnToThePool) {
    const engine::Template& screenTemplate = engine::Template::Register(
        "PooledFan", [](GameObject& root) { root.AddComponent<UIObjectTransitionGroup>(); });
    GameObject::Create("Pool")->AddComponent<Pool>();
    // The child is added outside a batch and joins the screen after the hand-out, as content
    // filled in later would.
    auto addChild = [](GameObject* parent) {
        GameObject* child = GameObject::Create("Child");
        child->transform()->SetParent(parent->transform(), false);
        child->AddComponent<UIObjectTransitionController>();
        auto* t = child->AddComponent<RecordingTransition>();
        t->enterParams = Params(0, 0.25f);
        return t;
    };
    GameObject* screen = Pool::Instantiate(screenTemplate);
    RecordingTransition* first = addChild(screen);
    screen->GetComponent<UIObjectTransitionGroup>()->Enter();
    EXPECT_EQ(first->enters, 1);

    // The return must make the group forget the children it found on its first Enter; with the old
    // list the next child would never be told to enter.
    Pool::Destroy(screen);
    ASSERT_EQ(Pool::Instantiate(screenTemplate), screen);
    RecordingTransition* second = addChild(screen);
    screen->GetComponent<UIObjectTransitionGroup>()->Enter();
    EXPECT_EQ(second->enters, 1) << "a child added since the last hand-out is reached";
}

TEST_F(TransitionFixture, AGroupIsInteractableOnlyOnceItsEnterEnds) {
    engine::CanvasGroup* group = nullptr;
    UIObjectTransitionGroup* fan = nullptr;
    engine.BuildBatch([&] {
        GameObject* go = GameObject::Create("Dialog");
        group = go->AddComponent<engine::CanvasGroup>();
        go->AddComponent<UIObjectTransitionController>();
        auto* t = go->AddComponent<UIObjectCanvasGroupTransition>();
        t->enterParams = Params(0, 0.25f);
        t->exitParams = Params(0, 0.25f);
        fan = GameObject::Create("Screen")->AddComponent<UIObjectTransitionGroup>();
        // The dialog must be below the group, because the group reaches only its own children.
        go->transform()->SetParent(fan->transform(), false);
    });
    // Hidden and closed to input before a single frame has run.
    EXPECT_EQ(group->alpha(), 0.0f);
    EXPECT_FALSE(group->interactable());
    fan->Enter();
    // Three frames bring the alpha to 1, but the enter ends in the fourth. Until then a fully
    // visible dialog still takes no input.
    engine.RunFrames(3, DT);
    EXPECT_EQ(group->alpha(), 1.0f);
    EXPECT_FALSE(group->interactable());
    engine.Step(DT);
    EXPECT_TRUE(group->interactable());
    fan->Exit();
    // Input is cut off within the Exit call, before the fade has moved, so a dialog on its way out
    // cannot be used.
    EXPECT_FALSE(group->interactable());
    engine.RunFrames(4, DT);
    EXPECT_EQ(group->alpha(), 0.0f);
    EXPECT_FALSE(group->interactable());
}
