/*
 * Runs the defend phase through the manager's state changes, frame by frame, and checks when it
 * ends and which state follows. The fixture supplies a short phase, one avatar in a slot, the
 * defeat rule and the input; a test then holds or releases the exit by setting the avatar's state,
 * the rule's timer or the manager's waitables, and runs more frames. An exit on time leads to the
 * build phase, a game over event to the game over state, and a call to AdvanceToUnlock to the
 * unlock state. The time scale is shared by the whole engine, so the slow motion and pause cases
 * depend on its being 1 when they start.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "avatars/Avatar.h"
#include "avatars/AvatarSlot.h"
#include "content/BirdSpawning.h"
#include "content/DefendPanel.h"
#include "content/UnlockStage.h"
#include "core/GameEventDispatcher.h"
#include "core/GameManager.h"
#include "core/Waitable.h"
#include "defend/ConditionOfDefeat.h"
#include "defend/DefendInputController.h"
#include "defend/DefendReferences.h"
#include "defend/DefendState.h"
#include "defend/Life.h"
#include "defend/SpawnLogic.h"
#include "defend/TutorialDefendState.h"
#include "engine/Time.h"
#include "tests/defend/DefendFixture.h"
#include "ui/UIWidgetMaker.h"

using defendtest::DefendFixture;
using engine::GameObject;

namespace {

// A defend phase of two seconds with one avatar on the tower, the defeat rule and the input.
struct DefendStateFixture : DefendFixture {
    DefendReferences* refs = nullptr;
    ConditionOfDefeat* defeat = nullptr;
    DefendInputController* input = nullptr;
    Avatar* avatar = nullptr;

    void SetUp() override {
        DefendFixture::SetUp();
        defeat = manager->gameObject()->AddComponent<ConditionOfDefeat>();
        refs = GameObject::Create("Defend")->AddComponent<DefendReferences>();
        // The waits in the tests are measured against these two seconds: 1.5 is still inside the
        // phase, 2.1 is past its end.
        refs->defendTime = 2;
        manager->defendReferences = refs;
        auto* tutorial = GameObject::Create("TutorialDefend")->AddComponent<DefendReferences>();
        tutorial->defendKind = DefendReferences::DefendKind::Tutorial;
        // One spawner under the phase, as the jar-carrying bird's will be.
        tutorial->context = tutorial->transform();
        GameObject* spawner = GameObject::Create("Spawner");
        spawner->transform()->SetParent(tutorial->transform(), false);
        spawner->AddComponent<SpawnLogic>();
        manager->tutorialDefendReferences = tutorial;
        input = GameObject::Create("Input")->AddComponent<DefendInputController>();
        auto* slot = GameObject::Create("Slot")->AddComponent<AvatarSlot>();
        manager->avatarSlots.emplace_back(slot);
        // The one avatar in the fixture, so setting it to Captured means that every avatar is
        // held, and setting it back to Normal ends that.
        avatar = GameObject::Create("white")->AddComponent<Avatar>();
        avatar->Initialize(nullptr);
        slot->Avatar(avatar);
        Frames(2);
        // Off before any phase begins, so a test that finds the input enabled knows that the entry
        // did it.
        input->SetEnabled(false);
    }
    void TearDown() override {
        // A test may end in slow motion, as the last-capture case does at 0.2, and the next one
        // would then start with slowed time.
        engine::Time::SetTimeScale(1);
        DefendFixture::TearDown();
    }
    // Gives an empty string when there is no state, so a comparison fails in the usual way and no
    // null pointer is followed.
    std::string Current() const {
        return manager->gameState != nullptr ? std::string(manager->gameState->Name()) : "";
    }
    // The shared pointer keeps the state alive after the manager has moved on, so a test can still
    // ask it for its remaining time or flags.
    std::shared_ptr<DefendState> Enter() {
        auto state = manager->ChangeState<DefendState>();
        Frames(1);
        return state;
    }
    // Adding a half before the cast rounds to the nearest frame, so 29.7 becomes 30. The number of
    // frames does not depend on the time scale: with time stopped the same frames still run.
    void Seconds(float s) { Frames(static_cast<int>(s / defendtest::kDt + 0.5f)); }
};

} // namespace

TEST_F(DefendStateFixture, TheEntryOpensTheInputAndThePhaseEndsOnTimeInTheBuildPhase) {
    auto state = Enter();
    EXPECT_TRUE(state->initialized);
    EXPECT_FALSE(state->unlockDefend) << "no unlock pending, no gem bird";
    EXPECT_TRUE(input->enabled());
    EXPECT_EQ(avatar->currentAvState, &avatar->avatarDefend);
    Seconds(1.5f);
    EXPECT_EQ(Current(), "DefendState");
    // 1.5 of the 2 seconds are gone. The tolerance leaves room for the frame spent in Enter().
    EXPECT_NEAR(state->RemainingTime(), 0.5f, 0.05f);
    Seconds(0.6f);
    EXPECT_EQ(Current(), "BuildState");
    EXPECT_FALSE(input->enabled()) << "the exit closes the input";
    EXPECT_EQ(state->RemainingTime(), 0);
}

TEST_F(DefendStateFixture, TheTimerRunsOnScaledTimeAndNotBeforeTheEntryHasFinished) {
    auto state = manager->ChangeState<DefendState>();
    // Not yet entered: frames pass without the timer.
    state->initialized = false;
    // Longer than the whole phase, so a timer that ran before the entry was done would show.
    Seconds(3);
    EXPECT_EQ(state->timer, 0);
    state->initialized = true;
    engine::Time::SetTimeScale(0);
    Seconds(3);
    EXPECT_EQ(Current(), "DefendState");
    engine::Time::SetTimeScale(1);
    // The stopped seconds added nothing, so nearly the full two seconds are still to run; the
    // extra 0.1 passes the end.
    Seconds(2.1f);
    EXPECT_EQ(Current(), "BuildState");
}

TEST_F(DefendStateFixture, OnTimeThePhaseWaitsWhileEveryAvatarIsHeldOrTheDefeatRuleCountsDown) {
    auto state = Enter();
    // The defeat rule's own countdown is kept out of this case: only the hold is looked at.
    defeat->SetEnabled(false);
    // The timer runs out at two seconds of the three, and from then on the hold alone keeps the
    // phase.
    avatar->avatarDefend.currentState = AvatarDefend::States::Captured;
    Seconds(3);
    EXPECT_EQ(Current(), "DefendState") << "every avatar held";
    avatar->avatarDefend.currentState = AvatarDefend::States::Normal;
    // The avatar is free again, so this value is now the one thing holding the exit. With the rule
    // disabled it stays at 0.5 until the test clears it.
    defeat->gameOverTimer = 0.5f;
    Frames(2);
    EXPECT_EQ(Current(), "DefendState") << "the defeat rule's overtime";
    defeat->gameOverTimer = 0;
    Frames(2);
    EXPECT_EQ(Current(), "BuildState");
}

TEST_F(DefendStateFixture, TheDefeatRuleEndsThePhaseInTheGameOverStateWithoutWaiting) {
    auto state = Enter();
    // A waitable alive and an avatar falling would hold an ordinary exit.
    avatar->avatarDefend.currentState = AvatarDefend::States::Climbing;
    GameObject* waiting = GameObject::Create("Waiting");
    manager->waitables.emplace_back(waiting->AddComponent<Waitable>());
    defeat->gameOver = true;
    Seconds(3);
    EXPECT_EQ(Current(), "DefendState") << "the timer stops once the rule has fired";
    // The flag above stopped the timer but did not leave the phase; the event does that, past the
    // climbing avatar and the waitable.
    GameEventDispatcher::GameOver();
    Frames(2);
    EXPECT_EQ(Current(), "GameOverState");
    EXPECT_FALSE(input->enabled());
}

TEST_F(DefendStateFixture, AnOrdinaryExitWaitsForTheAvatarsAndTheWaitables) {
    auto state = Enter();
    avatar->avatarDefend.currentState = AvatarDefend::States::Climbing;
    GameObject* waiting = GameObject::Create("Waiting");
    manager->waitables.emplace_back(waiting->AddComponent<Waitable>());
    // Time is up at two seconds with both holds in place. They are then lifted one after the
    // other, which shows that either one is enough to keep the phase.
    Seconds(2.2f);
    EXPECT_EQ(manager->gameState.get(), state.get()) << "climbing";
    avatar->avatarDefend.currentState = AvatarDefend::States::Normal;
    Frames(3);
    EXPECT_EQ(manager->gameState.get(), state.get()) << "a waitable alive";
    manager->waitables.clear();
    Frames(2);
    EXPECT_EQ(Current(), "BuildState");
    EXPECT_TRUE(avatar->targetable());
}

// At the end of the fight its birds fly off, and the phase waits until they have left the view.
TEST_F(DefendStateFixture, EveryShippedBirdFliesOffAtTheEndAndHoldsTheExitUntilItIsGone) {
    struct Case {
        const char* kind;
        const engine::Template* bird;
        engine::Vector3 at;
    };
    // In view, well above the avatar; and a bird that has flown out of view unseen.
    const Case cases[] = {
        {"common", &BirdSpawning::CommonBird(), {0, 3, 0}},
        {"purple", &BirdSpawning::PurpleBird(), {0, 3, 0}},
        {"red", &BirdSpawning::RedBird(), {0, 3, 0}},
        {"direct", &BirdSpawning::DirectBird(), {0, 3, 0}},
        {"ranged", &BirdSpawning::RangedBird(), {0, 3, 0}},
        {"carrier", &BirdSpawning::CarrierBird(), {0, 3, 0}},
        {"gem", &UnlockStage::GemBird(), {0, 3, 0}},
        {"purple out of view", &BirdSpawning::PurpleBird(), {0, -40, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Each round starts a new phase from the build phase the round before has reached.
        Enter();
        GameObject* copy = Place(*c.bird, c.at);
        // Returns as soon as the build phase is reached. The limit of 720 frames makes a phase
        // that never lets go fail here instead of running on.
        EXPECT_TRUE(FramesUntil([&] { return Current() == "BuildState"; }, 60 * 12));
        EXPECT_TRUE(copy->GetComponent<Life>()->IsDead() || !copy->activeInHierarchy())
            << "alive in the build phase";
        EXPECT_TRUE(manager->waitables.empty());
    }
}

TEST_F(DefendStateFixture, TheUnlockGemBirdsKillEndsThePhaseAtOnceInTheUnlockState) {
    auto state = Enter();
    Seconds(0.5f);
    state->AdvanceToUnlock();
    Frames(2);
    EXPECT_EQ(Current(), "UnlockState");

    // Also when the phase was already on its way to the build phase. (The unlock stage's exit
    // takes its 1.5 s first.)
    manager->ChangeState<DefendState>();
    // A change of state waits for the old state's exit, so the 1.5 seconds have to pass before the
    // new phase is the current one; the cast below would give null until then.
    Seconds(1.6f);
    auto second = std::dynamic_pointer_cast<DefendState>(manager->gameState);
    ASSERT_NE(second, nullptr);
    // Climbing holds the exit once the time is up, so the phase can be caught with advancingState
    // set and the manager still in it.
    avatar->avatarDefend.currentState = AvatarDefend::States::Climbing;
    Seconds(2.1f);
    ASSERT_TRUE(second->advancingState);
    // The build phase was already chosen as the next state, and this call replaces it. Freeing the
    // avatar then lets the waiting exit finish.
    second->AdvanceToUnlock();
    avatar->avatarDefend.currentState = AvatarDefend::States::Normal;
    Frames(3);
    EXPECT_EQ(Current(), "UnlockState");
}

TEST_F(DefendStateFixture, ATutorialPhaseWithNoSpawnerMovesOnAtOnce) {
    // The phase's spawners are looked for under this transform; with none to wait for, it has
    // nothing to hold it.
    manager->tutorialDefendReferences->context = nullptr;
    manager->ChangeState<TutorialDefendState>();
    Frames(3);
    EXPECT_EQ(Current(), "TutorialGenieState");
}

TEST_F(DefendStateFixture, TheTutorialPhaseHasNoTimerAndCannotBePaused) {
    manager->ChangeState<TutorialDefendState>();
    Frames(2);
    EXPECT_TRUE(input->enabled());
    EXPECT_EQ(avatar->currentAvState, &avatar->avatarDefend);
    // Twenty times the length of the ordinary phase in this fixture.
    Seconds(40);
    EXPECT_EQ(Current(), "TutorialDefendState");
    manager->Pause(nullptr);
    EXPECT_FALSE(manager->Paused);
    manager->gameState->AdvanceState();
    Frames(3);
    EXPECT_EQ(Current(), "TutorialGenieState");
    EXPECT_FALSE(input->enabled());
}

// The capture's slow motion, run as the manager runs it (no camera rig here, so only its hold).
TEST_F(DefendStateFixture, TheCaptureSlowMotionHoldsForRealTimeAndGivesTimeBackOnlyWhenItIsLast) {
    // Of these arguments the checks rely on the first, the time scale of 0.2, and on the hold of
    // 0.4 seconds. The scale changes within the call itself, before any frame has run.
    auto zoom = [&] {
        return manager->StartRoutine(DefendState::ZoomFX(0.2f, 2.4f, 0.3f, 0.3f, 0.4f, 1));
    };
    zoom();
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.2f);
    // 0.4 real seconds, not 0.4 of slowed time (two seconds).
    Seconds(0.45f);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);

    // A second capture during the first: the first's end leaves the slow motion to the second.
    zoom();
    Seconds(0.2f);
    zoom();
    // The first began at 0 and ends at 0.4, the second began at 0.2 and ends at 0.6. Now, at 0.5,
    // the second still holds time slow; at 0.7 both are over.
    Seconds(0.3f);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.2f);
    Seconds(0.2f);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);

    // Paused meanwhile: the pause keeps time stopped, and its end gives back normal time.
    manager->gameState = std::make_shared<DefendState>();
    zoom();
    manager->Pause(nullptr);
    ASSERT_TRUE(manager->Paused);
    // Longer than the 0.4 second hold, so the slow motion ends during the pause. Unpausing must
    // then give 1 and not the 0.2 that was in force when the pause began.
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0);
    manager->Unpause();
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
}

TEST_F(DefendStateFixture, TheLastCaptureStartsNoSlowMotion) {
    Enter();
    GameObject* bird = GameObject::Create("Bird");
    avatar->avatarDefend.currentState = AvatarDefend::States::Captured;
    GameEventDispatcher::AvatarCaptured(avatar, bird);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
    // With an avatar left, a capture by a bird without a capturer slows time.
    avatar->avatarDefend.currentState = AvatarDefend::States::Normal;
    // The same event with the same arguments as before; what differs is that an avatar is left.
    GameEventDispatcher::AvatarCaptured(avatar, bird);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.2f);
}

TEST_F(DefendStateFixture, APhaseLeftWhileItsPanelShowsTheTipSwitchesNothingOnAfterwards) {
    // With the panel's widget registered the phase shows a panel, and its entry waits for the tip.
    // The other tests register none, and their entry is done within a frame.
    auto* widgets = GameObject::Create("Widgets")->AddComponent<UIWidgetMaker>();
    DefendPanel::Register(*widgets);
    auto state = Enter();
    ASSERT_NE(state->uiPanel, nullptr);
    EXPECT_FALSE(state->initialized) << "the tip is showing";
    state->AdvanceToUnlock();
    Frames(2);
    ASSERT_EQ(Current(), "UnlockState");
    EXPECT_EQ(state->uiPanel, nullptr) << "the exit took the panel away";
    // Time for the waiting entry to go on if it were still alive; it would set initialized and
    // open the input.
    Seconds(3);
    EXPECT_FALSE(state->initialized);
    EXPECT_FALSE(input->enabled());
    // The state that was left must no longer listen: an answer to this event would take the
    // manager out of the unlock state.
    GameEventDispatcher::GameOver();
    Frames(2);
    EXPECT_EQ(Current(), "UnlockState");
}
