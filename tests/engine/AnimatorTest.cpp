/*
 * Drives an Animator by engine frames or by direct Update calls and compares its events, current
 * state and normalised time with values worked out by hand. A test passes controller data to the
 * fixture's Make, which puts a log receiver and an animator on a new object; receivers append to
 * the fixture's one log, and tests compare that list, order included. Expected frame numbers rest
 * on kDt being a sixtieth of a second, so a one-second clip is at 0.5 on frame 30. Tests that loop
 * over cases destroy the object after each one, and clear the log first where they compare it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Animator.h"
#include "engine/AnimatorController.h"
#include "engine/Time.h"
#include "tests/engine/TestSupport.h"

using namespace engine;
using enginetest::kDt;
using Lines = std::vector<std::string>;

namespace {

// Writes "<function>@<frame>" for every animation event it gets, frames counted from `start`.
class EventLog : public Component {
public:
    // Both pointers are followed without a check when an event arrives, so they must be set before
    // the animator's first step; Listen does that.
    Lines* log = nullptr;
    // Points at the fixture's counter instead of holding a copy, so a later Make moves the zero
    // frame for receivers that already exist too.
    const int64_t* start = nullptr;
    // Optional hook that lets a test change the animator, or destroy objects, from inside the step
    // that fired the event.
    std::function<void(const AnimationEvent&)> onEvent;

protected:
    void OnAnimationEvent(const AnimationEvent& e) override {
        // Logged before the hook runs, so an event whose handler destroys this receiver is still
        // on record.
        log->push_back(e.functionName + "@" + std::to_string(Time::frameCount() - *start));
        if (onEvent) onEvent(e);
    }
};

// The time is a fraction of one pass, not seconds: an event at 1 in a half-second state fires
// after 30 frames, as "hitEnd" shows further down.
AnimatorStateEvent At(float time, const char* function) { return {time, {function}}; }

// The braces fill fields by position: controller name, parameters, layers; then layer name,
// weight, states; then state name, length in seconds, loop, speed, speed parameter, events. A new
// field in the middle of any of these structs would shift the values in all the tests here.
AnimatorController::Data OneState(bool loop, std::vector<AnimatorStateEvent> events) {
    return {"Test", {}, {{"Base", 1, {{"Clip", 1.0f, loop, 1, "", std::move(events)}}}}};
}

// The pointers refer to what the latest Make built. They are stale once a test destroys go, until
// Make is called again.
struct AnimatorFixture : ::testing::Test {
    Engine engine;
    Lines log;
    GameObject* go = nullptr;
    EventLog* receiver = nullptr;
    Animator* animator = nullptr;
    int64_t start = 0;

    // May be called more than once in a test: the earlier object lives on, but go, receiver,
    // animator and start move to the new one, so keep the returned pointer if the earlier animator
    // is still needed.
    Animator* Make(AnimatorController::Data data) {
        start = Time::frameCount();
        go = GameObject::Create("Bird");
        // The receiver goes on before the animator; a test that needs one placed after it calls
        // Listen again.
        receiver = Listen();
        animator = go->AddComponent<Animator>();
        animator->SetRuntimeAnimatorController(AnimatorController::Create(std::move(data)));
        return animator;
    }
    // Adds one more receiver to the current object. As they all share one log, an event heard by
    // two receivers would be written twice.
    EventLog* Listen() {
        auto* r = go->AddComponent<EventLog>();
        r->log = &log;
        r->start = &start;
        return r;
    }
    // Besides giving the name, each call checks that the two ways of asking for the state agree,
    // so every test that uses it covers the hash as well.
    std::string Current(int layer = 0) const {
        const AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(layer);
        // The hash alone must name the state the full info does, through every change.
        EXPECT_EQ(animator->GetCurrentStateHash(layer), info.nameHash) << info.name;
        if (!info.name.empty()) {
            EXPECT_EQ(info.nameHash, Animator::StringToHash(info.name));
        }
        return std::string(info.name);
    }
    // The whole part counts finished passes and the fraction is the place in the current one: 3.2
    // is three passes and a fifth of the fourth.
    float Normalized(int layer = 0) const {
        return animator->GetCurrentAnimatorStateInfo(layer).normalizedTime;
    }
};

// With a one-second clip, 0.5 falls on frame 30 and 1.5 on frame 90. Runs of 29 and 89 frames stop
// one short of a crossing, and 120 frames without looping show that a one-shot doesn't fire again
// in what would be its second pass.
TEST_F(AnimatorFixture, EventFiresOncePerPassAtItsFrame) {
    struct Case {
        bool loop;
        int frames;
        Lines expected;
    };
    const std::vector<Case> cases = {
        {false, 29, {}},        {false, 30, {"Mid@30"}},           {false, 120, {"Mid@30"}},
        {true, 89, {"Mid@30"}}, {true, 120, {"Mid@30", "Mid@90"}},
    };
    for (const Case& c : cases) {
        // The fixture lives through all the cases, so lines of the previous case would otherwise
        // be compared too.
        log.clear();
        Make(OneState(c.loop, {At(0.5f, "Mid")}));
        engine.RunFrames(c.frames, kDt);
        EXPECT_EQ(log, c.expected) << "loop " << c.loop << ", " << c.frames << " frames";
        DestroyImmediate(go);
    }
}

// Update is called directly, so the frame count stands still and every line ends in @0. From 0 to
// 3.2 the step meets Start at 0, 1, 2 and 3 and Mid at 0.5, 1.5 and 2.5: seven events, sorted by
// time and not by name.
TEST_F(AnimatorFixture, LongStepFiresEveryCrossingInOrder) {
    Make(OneState(true, {At(0, "Start"), At(0.5f, "Mid")}));
    animator->Update(3.2f);
    EXPECT_EQ(log, (Lines{"Start@0", "Mid@0", "Start@0", "Mid@0", "Start@0", "Mid@0", "Start@0"}));
    EXPECT_NEAR(Normalized(), 3.2f, 1e-5f);
    log.clear();
    animator->Update(0.3f); // 3.5 is reached, 3.2 is not passed again
    EXPECT_EQ(log, (Lines{"Mid@0"}));
}

// A handler that calls Play in the middle of a step cuts that step short: the old state's
// remaining events are dropped and the new state gets none of the time left over.
TEST_F(AnimatorFixture, PlayRestartsAndStopsTheOldStatesLaterEvents) {
    AnimatorController::Data data = {"Test",
                                     {},
                                     {{"Base",
                                       1,
                                       {{"A", 1.0f, false, 1, "", {At(0.2f, "a1"), At(0.4f, "a2")}},
                                        {"B", 1.0f, false, 1, "", {At(0, "b0")}}}}}};
    Make(std::move(data));
    receiver->onEvent = [this](const AnimationEvent& e) {
        if (e.functionName == "a1") animator->Play("B");
    };
    // The full second would pass a1 at 0.2 and a2 at 0.4, but a1's handler switches to B, so a2
    // must not appear.
    animator->Update(1.0f);
    EXPECT_EQ(log, (Lines{"a1@0"}));
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("B"));
    // B stands at 0 and its entry event has not fired yet; that comes with the next Update, which
    // is the first to move B.
    EXPECT_EQ(Normalized(), 0.0f);
    animator->Update(0.1f);
    EXPECT_EQ(log, (Lines{"a1@0", "b0@0"}));

    // Play with a layer and a start time takes effect at once: the state and the time read back
    // below without a step in between.
    animator->Play("A", 0, 0.3f);
    EXPECT_EQ(Current(), "A");
    EXPECT_EQ(Normalized(), 0.3f);
    log.clear();
    animator->Update(0.2f); // from 0.3: a1 is behind, a2 ahead
    EXPECT_EQ(log, (Lines{"a2@0"}));
}

// Idle loops; "Jump" leaves it for a one-shot Jump that returns at its end.
AnimatorController::Data Jumper() {
    // The parameter, a state and the transition's target all share the name "Jump"; parameters and
    // states are looked up separately, so they don't clash.
    AnimatorParameter jump{"Jump", AnimatorParameterType::Trigger};
    return {"Jumper",
            {jump},
            {{"Base",
              1,
              {{"Busy", 1.0f}, {"Idle", 1.0f, true}, {"Jump", 0.5f}},
              "Busy",
              {{.from = "Busy", .to = "Idle", .hasExitTime = true, .exitTime = 1},
               {.from = "Idle", .to = "Jump", .conditions = {{"Jump"}}},
               {.from = "Jump", .to = "Idle", .hasExitTime = true}}}}};
}

// Steps counted through: Busy lasts one second and leaves on step 60, Idle takes the waiting
// trigger on step 61, and the half-second Jump is over before step 91, where Idle is expected
// again.
TEST_F(AnimatorFixture, TriggerStaysSetUntilATransitionTakesIt) {
    Make(Jumper());
    animator->SetTrigger("Jump");
    engine.RunFrames(59, kDt); // Busy has no way to Jump: the trigger waits
    EXPECT_EQ(Current(), "Busy");
    // GetBool also reads triggers, which is how these tests see whether one is still waiting or
    // has been used up.
    EXPECT_TRUE(animator->GetBool("Jump"));
    engine.Step(kDt); // Busy ends into Idle, which takes the trigger on the next frame
    EXPECT_EQ(Current(), "Idle");
    engine.Step(kDt);
    EXPECT_EQ(Current(), "Jump");
    EXPECT_FALSE(animator->GetBool("Jump"));
    engine.RunFrames(30, kDt);
    EXPECT_EQ(Current(), "Idle");

    // Set and withdrawn between two steps, the trigger is not there when the next step looks for
    // it, so Idle stays.
    animator->SetTrigger("Jump");
    animator->ResetTrigger("Jump");
    engine.RunFrames(5, kDt);
    EXPECT_EQ(Current(), "Idle");
}

// The transition has no exit time, so one step decides each case. Values equal to the threshold
// pin the comparisons as strict: 0.5 is not greater than 0.5, and 3 is not less than 3. The cases
// with an empty setter rely on an unwritten bool being false.
TEST_F(AnimatorFixture, ConditionsOnParameters) {
    using M = AnimatorConditionMode;
    using T = AnimatorParameterType;
    struct Case {
        T type;
        M mode;
        // Int parameters are compared with this float too; whole numbers as small as 3 and 4 are
        // held exactly, so Equals can be tested on them.
        float threshold;
        std::function<void(Animator&)> set;
        bool taken;
    };
    const std::vector<Case> cases = {
        {T::Bool, M::If, 0, [](Animator& a) { a.SetBool("P", true); }, true},
        {T::Bool, M::If, 0, [](Animator&) {}, false},
        {T::Bool, M::IfNot, 0, [](Animator&) {}, true},
        {T::Bool, M::IfNot, 0, [](Animator& a) { a.SetBool("P", true); }, false},
        {T::Float, M::Greater, 0.5f, [](Animator& a) { a.SetFloat("P", 0.7f); }, true},
        {T::Float, M::Greater, 0.5f, [](Animator& a) { a.SetFloat("P", 0.5f); }, false},
        {T::Float, M::Less, 0.5f, [](Animator& a) { a.SetFloat("P", 0.2f); }, true},
        {T::Float, M::Less, 0.5f, [](Animator& a) { a.SetFloat("P", 0.9f); }, false},
        {T::Int, M::Equals, 3, [](Animator& a) { a.SetInteger("P", 3); }, true},
        {T::Int, M::Equals, 3, [](Animator& a) { a.SetInteger("P", 4); }, false},
        {T::Int, M::Greater, 3, [](Animator& a) { a.SetInteger("P", 4); }, true},
        {T::Int, M::Less, 3, [](Animator& a) { a.SetInteger("P", 3); }, false},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        AnimatorController::Data data = {
            "Test",
            {{"P", c.type}},
            {{"Base",
              1,
              {{"From", 1.0f, true}, {"To", 1.0f, true}},
              "",
              {{.from = "From", .to = "To", .conditions = {{"P", c.mode, c.threshold}}}}}}};
        Make(std::move(data));
        c.set(*animator);
        engine.Step(kDt);
        // "From" is the state the layer starts in, so a transition that wasn't taken shows as no
        // change at all.
        EXPECT_EQ(Current(), c.taken ? "To" : "From") << "case " << i;
        DestroyImmediate(go);
    }
}

// A state that waits many frames for its way out must still see the change that opens it, on
// the next step: a parameter written late, or a jump in time past an exit time.
TEST_F(AnimatorFixture, AWaitingStateLeavesOnTheStepAfterItsWayOpens) {
    struct Case {
        const char* what;
        std::function<void(Animator&)> change;
        // Whether the single step after the change must reach "Out"; the false cases guard against
        // waking and leaving for a change that opens nothing.
        bool leaves;
    };
    const std::vector<Case> cases = {
        {"bool set", [](Animator& a) { a.SetBool("Go", true); }, true},
        {"bool set and cleared",
         [](Animator& a) {
             // Conditions are judged during a step, so a value that is true only between two steps
             // must leave no trace.
             a.SetBool("Go", true);
             a.SetBool("Go", false);
         },
         false},
        {"trigger set", [](Animator& a) { a.SetTrigger("Now"); }, true},
        {"speed back, the exit time still ahead", [](Animator& a) { a.SetFloat("Speed", 1); },
         false},
        {"played past its exit time", [](Animator& a) { a.Play("Wait", 0, 0.75f); }, true},
        {"played before its exit time", [](Animator& a) { a.Play("Wait", 0, 0.25f); }, false},
    };
    for (const Case& c : cases) {
        // Stopped by its speed parameter, so only these changes can move it on.
        AnimatorController::Data data = {
            "Test",
            {{"Go", AnimatorParameterType::Bool},
             {"Now", AnimatorParameterType::Trigger},
             {"Speed", AnimatorParameterType::Float, 0}},
            {{"Base",
              1,
              {{"Wait", 10.0f, false, 1, "Speed"}, {"Out", 1.0f, true}},
              "",
              {{.from = "Wait", .to = "Out", .conditions = {{"Go"}}},
               {.from = AnimatorTransition::kAnyState, .to = "Out", .conditions = {{"Now"}}},
               {.from = "Wait", .to = "Out", .hasExitTime = true, .exitTime = 0.5f}}}}};
        Make(std::move(data));
        // Speed starts at 0, so normalised time is still 0 after these frames and the exit time of
        // 0.5 hasn't come near. Setting the speed to 1 then adds only 1/600 of the ten-second clip
        // in the next step, while playing from 0.75 is past the exit time even with the clock
        // stopped.
        engine.RunFrames(50, kDt);
        EXPECT_EQ(Current(), "Wait") << c.what;
        c.change(*animator);
        engine.Step(kDt);
        EXPECT_EQ(Current(), c.leaves ? "Out" : "Wait") << c.what;
        DestroyImmediate(go);
    }
}

// A loop whose exit time waits on a parameter: written every frame with the value that keeps it
// closed, then with the one that opens it, the state must leave as its next pass reaches the exit
// time (1.5 of normalised time, frame 90), not one pass later or never.
TEST_F(AnimatorFixture, AnExitTimeWaitingOnAParameterWrittenEveryFrameOpensOnItsNextPass) {
    using M = AnimatorConditionMode;
    struct Case {
        const char* what;
        AnimatorParameterType type;
        AnimatorCondition condition;
        // The closed value sits right at the edge of the condition, 2 against "greater than 2" and
        // 0.5 against "less than 0.5", so an opening one step too generous would show.
        std::function<void(Animator&, bool open)> write;
    };
    const std::vector<Case> cases = {
        {"bool",
         AnimatorParameterType::Bool,
         {"P"},
         [](Animator& a, bool open) { a.SetBool("P", open); }},
        {"int",
         AnimatorParameterType::Int,
         {"P", M::Greater, 2},
         [](Animator& a, bool open) { a.SetInteger("P", open ? 3 : 2); }},
        {"float",
         AnimatorParameterType::Float,
         {"P", M::Less, 0.5f},
         [](Animator& a, bool open) { a.SetFloat("P", open ? 0.25f : 0.5f); }},
    };
    for (const Case& c : cases) {
        AnimatorController::Data data = {"Test",
                                         {{"P", c.type}},
                                         {{"Base",
                                           1,
                                           {{"Loop", 1.0f, true}, {"Out", 1.0f, true}},
                                           "",
                                           {{.from = "Loop",
                                             .to = "Out",
                                             .conditions = {c.condition},
                                             .hasExitTime = true,
                                             .exitTime = 0.5f}}}}};
        Make(std::move(data));
        // Sixty frames carry the loop past its first exit time, at frame 30, with the way shut.
        // The state is then at 1.0, with the next chance half a pass ahead.
        for (int frame = 1; frame <= 60; ++frame) {
            c.write(*animator, false);
            engine.Step(kDt);
        }
        // Asserted, because the search below would mean nothing if the state had already left.
        ASSERT_EQ(Current(), "Loop") << c.what;
        // Stays 0 if the state never leaves. The search runs to frame 150, where 2.5 is reached,
        // so leaving one pass late would show as 150 and not be mistaken for never leaving.
        int left = 0;
        for (int frame = 61; frame <= 150 && left == 0; ++frame) {
            // Written again before every step, although only the first write changes the value:
            // repeated equal writes must not put off or lose the exit.
            c.write(*animator, true);
            engine.Step(kDt);
            if (Current() == "Out") left = frame;
        }
        EXPECT_EQ(left, 90) << c.what;
        DestroyImmediate(go);
    }
}

// Layers that wait with nothing to decide still fire their events on time and wake on their
// parameters, whichever of the two layers wakes and whichever waits on.
TEST_F(AnimatorFixture, WaitingLayersFireTheirEventsAndWakeOnTimeBesideEachOther) {
    AnimatorController::Data data = {
        "Test",
        {{"Go", AnimatorParameterType::Bool}},
        {{"Base", 1, {{"Idle", 1.0f, true, 1, "", {At(0, "base0")}}}},
         {"Top",
          1,
          {{"Wait", 1.0f, true}, {"Hit", 0.5f, false, 1, "", {At(1, "hitEnd")}}},
          "",
          {{.from = "Wait", .to = "Hit", .conditions = {{"Go"}}}}}}};
    Make(std::move(data));
    engine.RunFrames(100, kDt);
    // Step 101 both takes the transition and moves Hit forward, so its 30 frames end on frame 130,
    // where "hitEnd" is expected.
    animator->SetBool("Go", true); // the top layer wakes while the base one waits on
    engine.RunFrames(10, kDt);
    EXPECT_EQ(Current(1), "Hit");
    animator->Play("Idle", 0, 0); // the base layer restarts while the top one waits at its end
    engine.RunFrames(70, kDt);
    // An event at 0 fires on the first step after the state starts, then whenever a pass
    // completes. So base0 comes at 1 and 60, and after the restart made at frame 110 it comes at
    // 111 and 170.
    EXPECT_EQ(log, (Lines{"base0@1", "base0@60", "base0@111", "hitEnd@130", "base0@170"}));
    // A one-shot's normalised time goes on counting past 1: Hit has had 80 steps since frame 100,
    // each worth 1/30 of its half second, yet "hitEnd" fired once.
    EXPECT_NEAR(Normalized(1), 80 / 30.0f, 1e-4f);
}

// The first trigger moves Walk to Idle in both runs. The second finds Idle already current, where
// canTransitionToSelf decides between a restart and leaving the trigger set.
TEST_F(AnimatorFixture, AnyStateTriggerLeavesEveryStateAndMayRestartItsTarget) {
    for (bool toSelf : {true, false}) {
        AnimatorController::Data data = {
            "Test",
            {{"Idle", AnimatorParameterType::Trigger}},
            {{"Base",
              1,
              {{"Walk", 1.0f, true}, {"Idle", 1.0f, true, 1, "", {At(0, "idle0")}}},
              "",
              {{.from = AnimatorTransition::kAnyState,
                .to = "Idle",
                .conditions = {{"Idle"}},
                .canTransitionToSelf = toSelf}}}}};
        log.clear();
        Make(std::move(data));
        animator->SetTrigger("Idle");
        // Stops half way through Idle's pass, so a second "idle0" on frame 31 can come only from a
        // restart and not from the loop.
        engine.RunFrames(30, kDt);
        EXPECT_EQ(Current(), "Idle");
        animator->SetTrigger("Idle");
        engine.Step(kDt);
        // Restarting fires the entry event again; otherwise the trigger waits.
        const Lines expected = toSelf ? Lines{"idle0@1", "idle0@31"} : Lines{"idle0@1"};
        EXPECT_EQ(log, expected);
        EXPECT_EQ(animator->GetBool("Idle"), !toSelf);
        DestroyImmediate(go);
    }
}

// An exit time below 1 on a loop is met once in every pass, here at frames 30 and 90. Missing the
// condition at one of them means waiting for the next, not leaving as soon as the condition holds.
TEST_F(AnimatorFixture, LoopOffersItsExitTimeOnEveryPass) {
    AnimatorController::Data data = {
        "Test",
        {{"Go", AnimatorParameterType::Bool}},
        {{"Base",
          1,
          {{"Loop", 1.0f, true}, {"Next", 1.0f, false, 1, "", {At(0, "next0")}}},
          "",
          {{.from = "Loop",
            .to = "Next",
            .conditions = {{"Go"}},
            .hasExitTime = true,
            .exitTime = 0.5f}}}}};
    Make(std::move(data));
    engine.RunFrames(40, kDt);
    animator->SetBool("Go", true); // too late for this pass's 0.5
    // Ends on frame 89, at about 1.483, the last step before the second chance.
    engine.RunFrames(49, kDt);
    EXPECT_EQ(Current(), "Loop");
    engine.Step(kDt); // frame 90: 1.5
    EXPECT_EQ(Current(), "Next");
    EXPECT_EQ(log, (Lines{"next0@90"}));
    // The exit time is reached at the very end of step 90, so Next gets practically none of that
    // step's time, though its entry event fires in it.
    EXPECT_LT(Normalized(), 0.001f);
}

// While a transition runs, both states advance and fire events. The old one counts as current
// until the end, and the new one is reported as next.
TEST_F(AnimatorFixture, TransitionWithDurationPlaysBothStates) {
    AnimatorController::Data data = {
        "Test",
        {},
        {{"Base",
          1,
          {{"A", 1.0f, false, 1, "", {At(1, "aEnd")}}, {"B", 1.0f, false, 1, "", {At(0, "b0")}}},
          "",
          {{.from = "A", .to = "B", .hasExitTime = true, .exitTime = 0.75f, .duration = 0.5f}}}}};
    Make(std::move(data));
    // Frame 45. B starts here, so its event at 0 fires on the same frame although A is still
    // current.
    engine.RunFrames(45, kDt); // A reaches 0.75: the transition begins
    EXPECT_TRUE(animator->IsInTransition(0));
    EXPECT_EQ(Current(), "A");
    EXPECT_EQ(animator->GetNextAnimatorStateInfo(0).name, "B");
    EXPECT_EQ(log, (Lines{"b0@45"}));
    engine.RunFrames(15, kDt); // A's end still fires while it fades out
    EXPECT_EQ(log, (Lines{"b0@45", "aEnd@60"}));
    // Frame 75: the half-second transition is over. B has been running since frame 45, so it
    // becomes current at 0.5 rather than starting from 0.
    engine.RunFrames(15, kDt);
    EXPECT_FALSE(animator->IsInTransition(0));
    EXPECT_EQ(Current(), "B");
    EXPECT_NEAR(Normalized(), 0.5f, 1e-4f);
}

// Weight silences a layer's events without stopping its clock. Tick falls on frames 30 and 90; the
// first passes unheard at weight 0, and raising the weight at frame 60 lets the second through
// without making up for the first.
TEST_F(AnimatorFixture, EventsOfALayerWithoutWeightDontFire) {
    AnimatorController::Data data = OneState(true, {});
    data.layers.push_back({"Shoot", 0, {{"Aim", 1.0f, true, 1, "", {At(0.5f, "Tick")}}}});
    Make(std::move(data));
    const int shoot = animator->GetLayerIndex("Shoot");
    // Asserted because the index is used for every call below, and a name that isn't found gives
    // -1.
    ASSERT_EQ(shoot, 1);
    EXPECT_EQ(animator->GetLayerIndex("Missing"), -1);
    engine.RunFrames(60, kDt);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(Current(shoot), "Aim"); // it still plays
    animator->SetLayerWeight(shoot, 1);
    EXPECT_EQ(animator->GetLayerWeight(shoot), 1.0f);
    engine.RunFrames(30, kDt);
    EXPECT_EQ(log, (Lines{"Tick@90"}));

    // The base layer's weight can't be lowered: the write is ignored and it still reads 1.
    animator->SetLayerWeight(0, 0.2f);
    EXPECT_EQ(animator->GetLayerWeight(0), 1.0f);
}

// Sixty frames are one second of a two-second clip, so the expected time is animator speed times
// state speed times multiplier, divided by 2. For a multiplier of 0.5 that gives 0.25.
TEST_F(AnimatorFixture, SpeedsScaleTimeAndLength) {
    struct Case {
        float animatorSpeed, stateSpeed, multiplier;
        float time;   // after 60 frames
        // The clip's 2 seconds divided by state speed and multiplier: 2 / 0.5 = 4. The animator's
        // own speed doesn't enter into it, and a multiplier of 0 reports the plain 2 seconds
        // instead of dividing by zero.
        float length; // reported seconds of one pass
    };
    const std::vector<Case> cases = {
        {1, 1, 1, 0.5f, 2},     {2, 1, 1, 1, 2}, {1, 2, 1, 1, 1},
        {1, 1, 0.5f, 0.25f, 4}, {1, 1, 0, 0, 2}, {0, 1, 1, 0, 2},
    };
    for (const Case& c : cases) {
        AnimatorController::Data data = {
            "Test",
            {{"VisualSpeed", AnimatorParameterType::Float, 1}},
            {{"Base", 1, {{"Fly", 2.0f, true, c.stateSpeed, "VisualSpeed"}}}}};
        Make(std::move(data));
        animator->SetSpeed(c.animatorSpeed);
        animator->SetFloat("VisualSpeed", c.multiplier);
        engine.RunFrames(60, kDt);
        EXPECT_NEAR(Normalized(), c.time, 1e-4f) << c.animatorSpeed << " " << c.stateSpeed;
        EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).length, c.length);
        DestroyImmediate(go);
    }
}

// Two animators run side by side through the same frames, one from each Make. At time scale 0 the
// normal one must stand still at exactly 0, while the unscaled one covers half its clip in 30
// frames.
TEST_F(AnimatorFixture, UnscaledModeRunsWhileTheGameIsPaused) {
    Animator* normal = Make(OneState(true, {}));
    Animator* unscaled = Make(OneState(true, {}));
    unscaled->SetUpdateMode(AnimatorUpdateMode::UnscaledTime);
    Time::SetTimeScale(0);
    engine.RunFrames(30, kDt);
    EXPECT_EQ(normal->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);
    EXPECT_NEAR(unscaled->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 1e-4f);
}

// "After" shares its time with "Die" and "Later" would follow six frames on, so both a further
// event of the same step and one of a later step would show in the log. So would the second
// receiver, as another "Die@6".
TEST_F(AnimatorFixture, HandlerThatDestroysTheObjectEndsTheStep) {
    Make(OneState(true, {At(0.1f, "Die"), At(0.1f, "After"), At(0.2f, "Later")}));
    // A second receiver after the animator must not hear of it either.
    Listen();
    // Taken once the object is complete; one less at the end means that the object went, and that
    // it went once.
    const size_t before = engine.liveObjectCount();
    receiver->onEvent = [this](const AnimationEvent&) { DestroyImmediate(go); };
    engine.RunFrames(30, kDt);
    EXPECT_EQ(log, (Lines{"Die@6"}));
    EXPECT_EQ(engine.liveObjectCount(), before - 1);
}

// Switching the object off and on puts the layer back in its starting state and clears the
// parameters at once: no step runs between the switch and the checks.
TEST_F(AnimatorFixture, DisablingStartsAfresh) {
    Make(Jumper());
    animator->Play("Jump");
    animator->SetTrigger("Jump");
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_EQ(Current(), "Busy");
    EXPECT_FALSE(animator->GetBool("Jump"));
    EXPECT_TRUE(animator->isInitialized());
}

// A loop whose speed hangs on a parameter, a way out on a bool, and a second layer without weight.
AnimatorController::Data Flyer() {
    return {
        "Flyer",
        {{"VisualSpeed", AnimatorParameterType::Float, 1}, {"Land", AnimatorParameterType::Bool}},
        {{"Base",
          1,
          {{"Fly", 1.0f, true, 1, "VisualSpeed", {At(0.25f, "Q"), At(0.75f, "T")}},
           {"Ground", 1.0f, false, 1, "", {At(0, "G")}}},
          "",
          {{.from = "Fly", .to = "Ground", .conditions = {{"Land"}}}}},
         {"Shoot", 0, {{"Aim", 1.0f, true, 1, "", {At(0.5f, "Tick")}}}}}};
}

// Every change falls between frames 20 and 21, while the layer has nothing due until T at frame
// 45. Whatever it worked out in advance must give way if the change matters and stay right if it
// doesn't.
TEST_F(AnimatorFixture, AWaitingLayerSeesEveryChangeOfWhatItReadsBetweenTwoFrames) {
    struct Case {
        const char* change; // made after frame 20, when Fly is a third of the way through
        std::function<void(Animator&)> make;
        Lines expected; // events by frame 80
    };
    // Doubled speed: Fly is at 1/3 on frame 20 and gains 1/30 a frame, so T at 0.75 needs 12.5
    // frames and fires on the 13th, frame 33; Q at 1.25 needs 27.5, hence 48. Played from 0.1, Q
    // is 9 frames away and T 39, giving 29 and 59, and the next Q would be on 89, after the run.
    // With its weight up, Tick comes on 30 and next on 90.
    const std::vector<Case> cases = {
        {"nothing", [](Animator&) {}, {"Q@15", "T@45", "Q@75"}},
        {"the speed to 0 and back",
         [](Animator& a) {
             a.SetFloat("VisualSpeed", 0);
             a.SetFloat("VisualSpeed", 1);
         },
         {"Q@15", "T@45", "Q@75"}},
        {"the way out opened and shut",
         [](Animator& a) {
             a.SetBool("Land", true);
             a.SetBool("Land", false);
         },
         {"Q@15", "T@45", "Q@75"}},
        {"the way out opened", [](Animator& a) { a.SetBool("Land", true); }, {"Q@15", "G@21"}},
        {"the speed doubled",
         [](Animator& a) { a.SetFloat("VisualSpeed", 2); },
         {"Q@15", "T@33", "Q@48", "T@63", "Q@78"}},
        {"the same state again, earlier",
         [](Animator& a) { a.Play("Fly", 0, 0.1f); },
         {"Q@15", "Q@29", "T@59"}},
        {"the second layer's weight",
         [](Animator& a) { a.SetLayerWeight(1, 1); },
         {"Q@15", "Tick@30", "T@45", "Q@75"}},
    };
    for (const Case& c : cases) {
        log.clear();
        Make(Flyer());
        engine.RunFrames(20, kDt);
        c.make(*animator);
        engine.RunFrames(60, kDt);
        EXPECT_EQ(log, c.expected) << c.change;
        DestroyImmediate(go);
    }
}

TEST_F(AnimatorFixture, AStepVisitsTheAnimatorsItBeganWithWhateverAHandlerDoesToThem) {
    // Enabled in this order; the second one's event at frame 30 destroys one, switches two off
    // and on again (one already stepped this frame, one not yet) and adds one.
    GameObject* before = Make(OneState(true, {}))->gameObject();
    Make(OneState(true, {At(0.5f, "Boom")}));
    GameObject* gone = GameObject::Create("Gone");
    gone->AddComponent<Animator>()->SetRuntimeAnimatorController(
        AnimatorController::Create(OneState(true, {})));
    GameObject* after = GameObject::Create("After");
    after->AddComponent<Animator>()->SetRuntimeAnimatorController(
        AnimatorController::Create(OneState(true, {})));
    Animator* added = nullptr;
    receiver->onEvent = [&](const AnimationEvent&) {
        DestroyImmediate(gone);
        for (GameObject* g : {before, after}) {
            g->SetActive(false);
            g->SetActive(true);
        }
        GameObject* late = GameObject::Create("Late");
        added = late->AddComponent<Animator>();
        added->SetRuntimeAnimatorController(AnimatorController::Create(OneState(true, {})));
    };
    // Looks the animator up again on every call, so it reads the component as it is after the
    // handler has run.
    auto time = [](GameObject* g) {
        return g->GetComponent<Animator>()->GetCurrentAnimatorStateInfo(0).normalizedTime;
    };
    // Stops on the very frame of the event, which is the only moment when "already stepped" and
    // "not yet stepped" can be told apart.
    engine.RunFrames(30, kDt);
    ASSERT_EQ(log, (Lines{"Boom@30"}));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(time(before), 0.0f) << "stepped before it started afresh";
    EXPECT_NEAR(time(after), 1 / 60.0f, 1e-6f) << "started afresh and stepped at its turn";
    // The newcomer was enabled during the step, so it has to wait for the next one.
    EXPECT_EQ(added->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);
    engine.Step(kDt);
    EXPECT_NEAR(time(before), 1 / 60.0f, 1e-6f);
    EXPECT_NEAR(time(after), 2 / 60.0f, 1e-6f) << "once a frame";
    EXPECT_NEAR(added->GetCurrentAnimatorStateInfo(0).normalizedTime, 1 / 60.0f, 1e-6f);
    // The two that were switched, the one with the event and the newcomer; the destroyed one no
    // longer counts, and nobody is listed twice.
    EXPECT_EQ(engine.GetModule<AnimatorSystem>().count(), 4u);
}

// Switched off and on by a handler, and nothing destroyed on the way: the entry it left must
// still go, or it steps twice a frame from then on.
TEST_F(AnimatorFixture, AnAnimatorSwitchedOffAndOnByAHandlerStepsOnceAFrameAfter) {
    Make(OneState(true, {At(0.5f, "Flip")}));
    GameObject* other = GameObject::Create("Other");
    Animator* flipped = other->AddComponent<Animator>();
    flipped->SetRuntimeAnimatorController(AnimatorController::Create(OneState(true, {})));
    receiver->onEvent = [&](const AnimationEvent&) {
        other->SetActive(false);
        other->SetActive(true);
    };
    engine.RunFrames(30, kDt);
    ASSERT_EQ(log, (Lines{"Flip@30"}));
    // Measured from here, so the result doesn't depend on what happened within frame 30. Three
    // frames must add 3/60; an entry left over from before the switch would make it 6/60.
    const float from = flipped->GetCurrentAnimatorStateInfo(0).normalizedTime;
    engine.RunFrames(3, kDt);
    EXPECT_NEAR(flipped->GetCurrentAnimatorStateInfo(0).normalizedTime - from, 3 / 60.0f, 1e-6f);
    EXPECT_EQ(engine.GetModule<AnimatorSystem>().count(), 2u);
}

// "x" and "y" swap places between the first two controllers, and the third has no "x". A place
// remembered for an id under one controller would make the write land on the wrong parameter under
// the next.
TEST_F(AnimatorFixture, AParameterWrittenByIdFindsItsPlaceInEveryControllerItPlays) {
    using T = AnimatorParameterType;
    const auto xy = AnimatorController::Create({"XY", {{"x", T::Float}, {"y", T::Float}}, {}});
    const auto yx = AnimatorController::Create({"YX", {{"y", T::Float}, {"x", T::Float}}, {}});
    const auto yOnly = AnimatorController::Create({"Y", {{"y", T::Float}}, {}});
    const int x = Animator::StringToHash("x");
    const int y = Animator::StringToHash("y");
    enginetest::LogCapture logs;
    Make(OneState(true, {}));
    // The first controller comes back at the end, so returning to one played earlier is covered as
    // well.
    for (const auto& controller : {xy, yx, yOnly, xy}) {
        animator->SetRuntimeAnimatorController(controller);
        // The order x, y, x makes a mix-up visible: if both ids led to one place, "y" would read 3
        // instead of 2.
        animator->SetFloat(x, 1);
        animator->SetFloat(y, 2);
        animator->SetFloat(x, 3);
        EXPECT_EQ(animator->GetFloat("y"), 2.0f) << controller->name();
        EXPECT_EQ(animator->GetFloat("x"), controller == yOnly ? 0.0f : 3.0f) << controller->name();
    }
    // Two writes and one read of the missing "x" add up to a single warning.
    EXPECT_EQ(logs.warnings.size(), 1u); // "x" in the controller that has none
}

TEST_F(AnimatorFixture, UnknownNamesWarnOnce) {
    enginetest::LogCapture logs;
    Make(Jumper());
    animator->SetBool("Nope", true);
    animator->SetBool("Nope", true);
    animator->SetBool("Jump", true); // a trigger, not a bool
    animator->Play("Nowhere");
    // One for "Nope" despite two writes, one for writing a trigger as a bool and one for the
    // unknown state.
    EXPECT_EQ(logs.warnings.size(), 3u);
    // A name kept with its id warns as the name does, once for both.
    static constexpr Animator::Name kept{"Nope"};
    animator->SetBool(kept, true);
    animator->SetTrigger(Animator::Name{"Missing"});
    ASSERT_EQ(logs.warnings.size(), 4u);
    EXPECT_EQ(logs.warnings.back(), "Animator on 'Bird' has no trigger parameter 'Missing'");
    EXPECT_FALSE(animator->GetBool("Nope"));
    // Playing an unknown state leaves the current one as it was.
    EXPECT_EQ(Current(), "Busy");
}

// Each transition has its own fault: a target that isn't there, a bool test on a float parameter,
// and neither a condition nor an exit time.
TEST_F(AnimatorFixture, FaultyTransitionsAreLoggedAndLeftOut) {
    enginetest::LogCapture logs;
    AnimatorController::Data data = {
        "Test",
        {{"Speed", AnimatorParameterType::Float}},
        {{"Base",
          1,
          {{"A", 1.0f}, {"B", 1.0f}},
          "",
          {{.from = "A", .to = "Nowhere", .hasExitTime = true},
           {.from = "A", .to = "B", .conditions = {{"Speed", AnimatorConditionMode::If}}},
           {.from = "A", .to = "B"}}}}};
    Make(std::move(data));
    EXPECT_EQ(logs.errors.size(), 3u);
    // Twice the clip's length, so the first transition would have had its exit time if it had been
    // kept.
    engine.RunFrames(120, kDt);
    EXPECT_EQ(Current(), "A");
}

} // namespace

namespace {
// A base layer without motion and a climb layer whose one-shot state rises two units in a second.
AnimatorController::Data Climbing() {
    // The curve gives the height over the state's one second: 0 at the start, 1 half way, 2 at the
    // end. The layer starts at weight 0, so a test must raise it before anything moves.
    AnimatorState up{"Up", 1.0f};
    up.moveY = AnimationCurve::Linear(0, 0, 1, 2);
    return {"Climber",
            {},
            {{"Base", 1, {{"Idle", 1.0f, true}}}, {"Climb", 0, {{"Idle", 1.0f, true}, up}}}};
}
} // namespace

// The position is always the place the game chose plus the motion's offset times the weight. A
// position written by the game is taken as already holding the current offset, which is subtracted
// to find that place.
TEST_F(AnimatorFixture, AStatesMotionMovesItsObjectByItsLayersWeightOnTopOfWhereItIsPut) {
    Make(Climbing());
    go->transform()->SetLocalPosition({1, 1, 0});
    engine.Step(kDt);
    EXPECT_EQ(go->transform()->localPosition(), (Vector3{1, 1, 0})) << "a state without motion";

    animator->SetLayerWeight(1, 1);
    animator->Play("Up", 1);
    for (int i = 0; i < 30; ++i) engine.Step(kDt);
    EXPECT_NEAR(go->transform()->localPosition().y, 2, 1e-3f) << "half way up";

    // Put elsewhere by the game, it climbs on from there.
    go->transform()->SetLocalPosition({3, 6, 0});
    // At the time of the write the offset is 1, so y = 6 means a place of 5. The end of the rise
    // adds 2 and gives 7; the values 6, 5, 7 and 5 below are that same 5 plus 2 times the weight.
    for (int i = 0; i < 60; ++i) engine.Step(kDt);
    EXPECT_NEAR(go->transform()->localPosition().x, 3, 1e-4f);
    EXPECT_NEAR(go->transform()->localPosition().y, 7, 1e-3f) << "held at the top after the end";

    animator->SetLayerWeight(1, 0.5f);
    engine.Step(kDt);
    EXPECT_NEAR(go->transform()->localPosition().y, 6, 1e-3f) << "half the weight, half the way";
    animator->SetLayerWeight(1, 0);
    engine.Step(kDt);
    EXPECT_NEAR(go->transform()->localPosition().y, 5, 1e-3f) << "back where it was put";

    animator->SetLayerWeight(1, 1);
    engine.Step(kDt);
    EXPECT_NEAR(go->transform()->localPosition().y, 7, 1e-3f);
    // Taken back at once, without a step.
    animator->SetEnabled(false);
    EXPECT_NEAR(go->transform()->localPosition().y, 5, 1e-3f) << "switched off, it takes it back";
}

// Put at the motion's offset, an object is moved by the motion from its parent's origin: this is
// how a clip places a bird relative to an anchor, wherever the bird was.
TEST_F(AnimatorFixture, AnObjectPutAtTheMotionOffsetFollowsTheMotionFromItsParentsOrigin) {
    Make(Climbing());
    EXPECT_EQ(animator->motionOffset(), Vector3::zero()) << "nothing played yet";
    animator->SetLayerWeight(1, 1);
    animator->Play("Up", 1);
    // An arbitrary place, there to show that it has no influence on the result.
    go->transform()->SetLocalPosition({4, -3, 0});
    for (int i = 0; i < 30; ++i) engine.Step(kDt);
    EXPECT_NEAR(animator->motionOffset().y, 1, 1e-3f);

    // The offset is 1 here, and subtracting it from a position equal to it leaves a place of 0.
    // The finished rise then ends at y = 2, and x, which the motion doesn't touch, at 0.
    go->transform()->SetLocalPosition(animator->motionOffset());
    for (int i = 0; i < 60; ++i) engine.Step(kDt);
    EXPECT_NEAR(go->transform()->localPosition().x, 0, 1e-4f);
    EXPECT_NEAR(go->transform()->localPosition().y, 2, 1e-3f) << "the whole rise, from the origin";
}
