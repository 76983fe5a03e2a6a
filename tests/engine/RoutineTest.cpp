/*
 * Steps an engine frame by frame and checks when its coroutine routines resume, stop and release
 * what they hold. Tests start routines on `host`, advance time with Step or RunFrames, then
 * compare the lines the routines left in `journal` or the flags they set through pointers. The
 * helper coroutines take what they need as parameters, and whatever they point to must live until
 * they end or are stopped.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "engine/Time.h"
#include "tests/engine/TestSupport.h"

using namespace engine;
using enginetest::Host;
using enginetest::Journal;
using enginetest::kDt;

namespace {

struct RoutineFixture : ::testing::Test {
    Journal journal; // outlives the engine, whose teardown still reports
    Engine engine;
    // Stands after `engine` because members are initialised in the order they are declared, and
    // the object is to be created with the engine already there.
    Host* host = GameObject::Create("host")->AddComponent<Host>();

    // Frames stepped until `done` turns true, or -1 after `limit` frames.
    int FramesUntil(const bool& done, int limit = 2000, float dt = kDt) {
        // `done` is a reference, so each pass reads what the routine has just written. The test
        // comes after the step: a flag set during the first step gives 1.
        for (int i = 1; i <= limit; ++i) {
            engine.Step(dt);
            if (done) return i;
        }
        return -1;
    }
};

// `tag` is taken by value so that the coroutine frame owns it; a reference to a caller's temporary
// would dangle after the first suspension.
Routine Mark(Journal* j, std::string tag) {
    j->Add(tag + ".first");
    co_await NextFrame{};
    j->Add(tag + ".second");
}

// `done` is written after the wait, so the variable must outlive the routine, or the routine must
// be stopped first.
Routine WaitScaled(float seconds, bool* done) {
    co_await WaitForSeconds(seconds);
    *done = true;
}

Routine WaitReal(float seconds, bool* done) {
    co_await WaitForSecondsRealtime(seconds);
    *done = true;
}

} // namespace

TEST_F(RoutineFixture, FirstStepRunsInsideStartAndTheRestOnLaterFrames) {
    host->StartRoutine(Mark(&journal, "r"));
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"r.first"}));
    engine.Step(kDt);
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"r.first", "r.second"}));
    // The routine ran to its end in that step, and a finished routine no longer counts as live.
    EXPECT_EQ(engine.liveRoutineCount(), 0u);
}

TEST_F(RoutineFixture, ARoutineStartedDuringAFrameWaitsForTheNextFrame) {
    auto* rec = host->gameObject()->AddComponent<enginetest::Recorder>(&journal, "c");
    rec->logUpdates = false;
    rec->onUpdate = [&] {
        // The frame count keeps this to a single start, though the callback runs on later updates
        // too.
        if (Time::frameCount() == 1) host->StartRoutine(Mark(&journal, "r"));
    };
    engine.Step(kDt);
    // Drops "r.first", logged inside the start call during the first step. Had the routine also
    // resumed in that frame, "r.second" would be dropped here as well and the comparison below
    // would fail.
    journal.Clear();
    engine.Step(kDt);
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"r.second"}));
}

// Waiting one second of scaled or real time at several time scales.
TEST_F(RoutineFixture, TimedWaitsFollowTheTimeScale) {
    struct Case {
        float scale;
        bool realTime;
        int frames; // -1: never within the limit
    };
    // One second takes 60 steps of kDt. At scale 0.2 each step adds a fifth as much scaled time,
    // so the scaled wait takes 60 / 0.2 = 300 frames, while the real-time wait stays at 60. At
    // scale 0 scaled time stands still and the wait never ends.
    const Case cases[] = {
        {1.0f, false, 60}, {0.2f, false, 300}, {0.0f, false, -1},
        {1.0f, true, 60},  {0.2f, true, 60},   {0.0f, true, 60},
    };
    for (const Case& c : cases) {
        Time::SetTimeScale(c.scale);
        bool done = false;
        host->StartRoutine(c.realTime ? WaitReal(1.0f, &done) : WaitScaled(1.0f, &done));
        EXPECT_EQ(FramesUntil(done, 1000), c.frames)
            << "scale " << c.scale << (c.realTime ? " real time" : " scaled");
        // At scale 0 the scaled wait is still parked and points to this pass's `done`. Left
        // running, it would finish under a later case's scale and write to a variable that is
        // gone.
        host->StopAllRoutines();
    }
}

TEST_F(RoutineFixture, TimeScaleZeroHaltsAScaledWaitMidwayAndResumesIt) {
    bool done = false;
    host->StartRoutine(WaitScaled(0.5f, &done));
    engine.RunFrames(15, kDt); // a quarter second
    Time::SetTimeScale(0);
    // These 600 frames add nothing to scaled time. The wait has used 15 of its 30 frames before
    // them and needs the other 15 after the scale is back at 1.
    engine.RunFrames(600, kDt);
    EXPECT_FALSE(done);
    Time::SetTimeScale(1);
    EXPECT_EQ(FramesUntil(done), 15);
}

TEST_F(RoutineFixture, ConditionWaitsCheckOncePerFrameAndSkipWhenAlreadyMet) {
    bool flag = true;
    int steps = 0;
    // The lambda captures nothing: captures of a coroutine lambda stay in the lambda object, while
    // parameters are copied into the coroutine frame and last as long as the routine.
    auto routine = [](bool* f, int* s) -> Routine {
        co_await WaitUntil([f] { return *f; }); // already true: no suspension
        ++*s;
        co_await WaitWhile([f] { return *f; });
        ++*s;
    };
    host->StartRoutine(routine(&flag, &steps));
    // The start call alone gets past the first wait, since its condition holds, and parks at the
    // second, which waits for the flag to turn false.
    EXPECT_EQ(steps, 1);
    engine.RunFrames(3, kDt);
    EXPECT_EQ(steps, 1);
    flag = false;
    engine.Step(kDt);
    EXPECT_EQ(steps, 2);
}

namespace {
// Reads `release` again on every resume. If it is already true at the start, the routine runs to
// its end without suspending, so tests that want it parked set the flag after starting it.
Routine Child(Journal* j, bool* release) {
    j->Add("child.start");
    while (!*release) co_await NextFrame{};
    j->Add("child.end");
}
// Awaits a handle, which only watches a routine that runs on its own. Awaiting a Routine directly,
// as `outer` does further down, makes it part of the caller instead.
Routine Waiter(Journal* j, RoutineHandle target) {
    j->Add("waiter.start");
    co_await target;
    j->Add("waiter.after");
}
} // namespace

TEST_F(RoutineFixture, AwaitingAHandleResumesRightAfterItsEndInTheSameFrame) {
    bool release = false;
    RoutineHandle child = host->StartRoutine(Child(&journal, &release));
    RoutineHandle waiter = host->StartRoutine(Waiter(&journal, child));
    engine.RunFrames(3, kDt);
    EXPECT_TRUE(waiter.IsRunning());
    release = true;
    // One step must carry both: the child sees the flag and ends, and the waiter parked on its
    // handle goes on before the frame is over.
    engine.Step(kDt);
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"child.start", "waiter.start", "child.end",
                                                       "waiter.after"}));
    EXPECT_FALSE(waiter.IsRunning());
}

TEST_F(RoutineFixture, StoppingTheWaiterLeavesTheAwaitedRoutineRunning) {
    bool release = false;
    RoutineHandle child = host->StartRoutine(Child(&journal, &release));
    RoutineHandle waiter = host->StartRoutine(Waiter(&journal, child));
    host->StopRoutine(waiter);
    release = true;
    engine.Step(kDt);
    EXPECT_FALSE(child.IsRunning());
    // The last line is the child's, so the stopped waiter did not go on when the child ended.
    EXPECT_EQ(journal.lines.back(), "child.end");
}

TEST_F(RoutineFixture, StoppingTheAwaitedRoutineReleasesTheWaiterOnTheNextResume) {
    bool release = false;
    RoutineHandle child = host->StartRoutine(Child(&journal, &release));
    RoutineHandle waiter = host->StartRoutine(Waiter(&journal, child));
    // `release` stays false, so the child cannot end by itself; what frees the waiter is the stop.
    host->StopRoutine(child);
    EXPECT_EQ(journal.lines.back(), "waiter.start"); // not inside the stop call
    engine.Step(kDt);
    EXPECT_EQ(journal.lines.back(), "waiter.after");
}

TEST_F(RoutineFixture, ANestedRoutineRunsAsPartOfItsCallerAndStopsWithIt) {
    bool release = false;
    auto outer = [](Journal* j, bool* rel) -> Routine {
        j->Add("outer.start");
        co_await Child(j, rel);
        j->Add("outer.end");
    };
    RoutineHandle h = host->StartRoutine(outer(&journal, &release));
    // The nested child has already run to its first wait inside the start call, without a start of
    // its own.
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"outer.start", "child.start"}));
    host->StopRoutine(h);
    release = true;
    engine.RunFrames(2, kDt);
    // Still the two lines from the start: the child was stopped along with its caller, although
    // its flag is now set.
    EXPECT_EQ(journal.lines.size(), 2u);

    journal.Clear();
    release = false;
    host->StartRoutine(outer(&journal, &release));
    // Set only after the start, so that the child really suspends. The next step then ends the
    // child and carries on into the outer routine in the same frame.
    release = true;
    engine.Step(kDt);
    EXPECT_EQ(journal.lines,
              (std::vector<std::string>{"outer.start", "child.start", "child.end", "outer.end"}));
}

TEST_F(RoutineFixture, StoppingARoutineDoesNotStopTheRoutinesItStarted) {
    bool release = false;
    RoutineHandle started;
    auto parent = [](Host* h, Journal* j, bool* rel, RoutineHandle* out) -> Routine {
        *out = h->StartRoutine(Child(j, rel));
        for (;;) co_await NextFrame{};
    };
    // The parent stores the child's handle before its first suspension, so `started` is filled in
    // by the time this call returns.
    RoutineHandle p = host->StartRoutine(parent(host, &journal, &release, &started));
    host->StopRoutine(p);
    EXPECT_TRUE(started.IsRunning());
    release = true;
    engine.Step(kDt);
    EXPECT_EQ(journal.lines.back(), "child.end");
}

TEST_F(RoutineFixture, ARoutineCanStopItselfAndEndsAtItsNextSuspension) {
    RoutineHandle self;
    auto body = [](Host* h, RoutineHandle* me, Journal* j) -> Routine {
        // `self` gets its value only when StartRoutine returns, and the body's first part runs
        // inside that call. Waiting a frame first makes sure the handle read below is the
        // routine's own.
        co_await NextFrame{};
        h->StopRoutine(*me);
        // Stopping itself does not cut the routine off in mid-run: this line is still logged, and
        // the next co_await is where it ends.
        j->Add("after stop");
        co_await NextFrame{};
        j->Add("never");
    };
    self = host->StartRoutine(body(host, &self, &journal));
    engine.RunFrames(3, kDt);
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"after stop"}));
    EXPECT_FALSE(self.IsRunning());
}

TEST_F(RoutineFixture, HostDeactivationAndDestructionEndRoutinesButDisablingDoesNot) {
    bool release = false;
    RoutineHandle a = host->StartRoutine(Child(&journal, &release));
    host->SetEnabled(false);
    engine.Step(kDt);
    EXPECT_TRUE(a.IsRunning());

    // Unlike disabling the component, deactivating the object ends its routines within the call,
    // with no step needed.
    host->gameObject()->SetActive(false);
    EXPECT_FALSE(a.IsRunning());

    enginetest::LogCapture log;
    // A start on an inactive object is refused: it logs one error and gives back a handle that is
    // not running.
    EXPECT_FALSE(host->StartRoutine(Child(&journal, &release)).IsRunning());
    EXPECT_EQ(log.errors.size(), 1u);

    host->gameObject()->SetActive(true);
    RoutineHandle b = host->StartRoutine(Child(&journal, &release));
    Destroy(host->gameObject());
    EXPECT_TRUE(b.IsRunning()); // deferred destroy: still alive this frame
    engine.Step(kDt);
    EXPECT_FALSE(b.IsRunning());
    EXPECT_EQ(engine.liveRoutineCount(), 0u);
}

namespace {
// Counts its living instances through `alive`. Run is a member coroutine, whose frame holds only a
// plain `this`, so something else has to keep the object alive across both suspensions.
class PlainState : public RoutineOwner {
public:
    explicit PlainState(int* alive) : alive_(alive) { ++*alive_; }
    ~PlainState() override { --*alive_; }
    Routine Run(Journal* j) {
        co_await NextFrame{};
        co_await NextFrame{};
        j->Add("state still here: " + std::to_string(*alive_));
    }

private:
    int* alive_;
};
} // namespace

TEST_F(RoutineFixture, APlainOwnerStaysAliveWhileItsRoutineRuns) {
    int alive = 0;
    {
        auto state = std::make_shared<PlainState>(&alive);
        // The only shared_ptr in the test goes away at the end of this block. The count of 1 after
        // it shows that the running routine keeps its owner alive, and the 0 at the end that it
        // lets go once finished.
        host->StartRoutine(state->Run(&journal));
    }
    EXPECT_EQ(alive, 1);
    engine.RunFrames(2, kDt);
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"state still here: 1"}));
    EXPECT_EQ(alive, 0);
}

TEST_F(RoutineFixture, AFailingRoutineIsLoggedAndEndedAndItsWaiterGoesOn) {
    enginetest::LogCapture log;
    auto failing = []() -> Routine {
        co_await NextFrame{};
        throw std::runtime_error("boom");
    };
    // Throws on its first resume, not in the start call, so the waiter is already parked on the
    // handle when the failure comes.
    RoutineHandle f = host->StartRoutine(failing());
    host->StartRoutine(Waiter(&journal, f));
    engine.RunFrames(2, kDt);
    // Stops the test here if nothing was logged, as the next line reads the first entry.
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("boom"), std::string::npos);
    EXPECT_EQ(journal.lines.back(), "waiter.after");
}

TEST_F(RoutineFixture, EndOfFrameResumesAfterTheFramesOtherWork) {
    auto* rec = host->gameObject()->AddComponent<enginetest::Recorder>(&journal, "c");
    rec->logUpdates = false;
    auto body = [](Journal* j) -> Routine {
        co_await EndOfFrame{};
        j->Add("eof1");
        co_await EndOfFrame{};
        j->Add("eof2");
    };
    rec->onUpdate = [&] {
        if (Time::frameCount() == 1) host->StartRoutine(body(&journal));
    };
    // The update in this frame starts the body, and the end of the same frame resumes it for
    // "eof1". The next step gives "eof2", so two steps are enough.
    engine.Step(kDt);
    engine.Step(kDt);
    auto& l = journal.lines;
    ASSERT_GE(l.size(), 2u);
    EXPECT_EQ(l[l.size() - 2], "eof1");
    EXPECT_EQ(l[l.size() - 1], "eof2");
}

namespace {

Routine EveryEndOfFrame(Journal* j, std::string tag) {
    for (;;) {
        co_await EndOfFrame{};
        j->Add(tag);
    }
}

// Logs `tag` at the end of the first frame past each trigger, a period apart: by waiting for
// that frame, or by waking at the end of every frame and comparing the time itself.
Routine Periodic(Journal* j, std::string tag, float period, bool polling) {
    float trigger = Time::time() + period;
    for (;;) {
        if (polling) {
            co_await EndOfFrame{};
            // A time equal to the trigger is not yet past it, so the routine goes back to sleep
            // for another frame.
            if (Time::time() <= trigger) continue;
        } else {
            co_await EndOfFrameAfter(trigger);
        }
        j->Add(tag);
        trigger = Time::time() + period;
    }
}

} // namespace

// Steps of a quarter second meet each trigger exactly, where "past" and "reached" part; the
// routines around it show its place among the end-of-frame waits.
TEST_F(RoutineFixture, EndOfFrameAfterResumesWhenAndWhereAPollingRoutineWould) {
    auto run = [&](bool polling) {
        journal.Clear();
        host->StartRoutine(EveryEndOfFrame(&journal, "before"));
        host->StartRoutine(Periodic(&journal, "periodic", 1.0f, polling));
        host->StartRoutine(EveryEndOfFrame(&journal, "after"));
        // Counted from the start of the run, the trigger is 1.0. Frame 4 ends exactly on it and
        // does not count; frame 5, at 1.25, logs and sets the trigger to 2.25. Frame 9 meets that
        // exactly and frame 10 logs, which makes two lines. Were reaching the trigger enough,
        // frames 4, 8 and 12 would give three. Quarters are exact in binary, so the equal times
        // really are equal.
        engine.RunFrames(12, 0.25f);
        // These routines loop forever; left alone, those of the first run would add their lines to
        // the second.
        host->StopAllRoutines();
        return journal.lines;
    };
    const std::vector<std::string> polled = run(true);
    const std::vector<std::string> waited = run(false);
    EXPECT_EQ(std::count(polled.begin(), polled.end(), "periodic"), 2);
    EXPECT_EQ(waited, polled);
}

namespace {

// Owns `keep` in its frame; the condition only borrows it. (A condition that captured an owning
// copy would trip GCC 12's double destruction of lambda temporaries in co_await expressions.)
Routine HoldOn(std::shared_ptr<int> keep) {
    const int* value = keep.get();
    co_await WaitUntil([value] { return *value < 0; });
}

Routine WaitOnNested(std::shared_ptr<int> keep) { co_await HoldOn(keep); }

Routine WaitOnStarted(Host* host, std::shared_ptr<int> keep) {
    co_await host->StartRoutine(HoldOn(keep));
}

} // namespace

// A routine stopped while it waits on a temporary (a condition, a nested routine, another
// routine's handle) releases what the temporary holds exactly once.
TEST_F(RoutineFixture, StoppingARoutineMidWaitReleasesItsAwaitedTemporariesOnce) {
    struct Case {
        const char* name;
        // These are plain functions that hand back a Routine made by a named coroutine, so what
        // they capture, such as `this`, never has to live in a coroutine frame.
        std::function<Routine(std::shared_ptr<int>)> make;
    };
    const Case cases[] = {
        {"condition", [](std::shared_ptr<int> k) { return HoldOn(std::move(k)); }},
        {"nested routine", [](std::shared_ptr<int> k) { return WaitOnNested(std::move(k)); }},
        {"started routine",
         [this](std::shared_ptr<int> k) { return WaitOnStarted(host, std::move(k)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With 7 the condition "below zero" never holds, so each routine is still in the middle of
        // its wait when it is stopped.
        auto keep = std::make_shared<int>(7);
        RoutineHandle handle = host->StartRoutine(c.make(keep));
        engine.Step(kDt);
        host->StopRoutine(handle);
        // In the last case the inner routine was started on its own and outlives the stop of its
        // waiter, so it has to be stopped too before its copy is released.
        host->StopAllRoutines();
        engine.Step(kDt);
        // Only the test's own pointer may remain: a copy left behind would make the count higher,
        // and one released twice would take away the test's share.
        EXPECT_EQ(keep.use_count(), 1);
        EXPECT_EQ(*keep, 7);
    }
}

namespace {

// Waits on a condition that notes each check, and notes each time it goes on; `act` runs inside
// the check, before it answers.
struct Gate {
    Journal* journal;
    std::string name;
    bool open = false;
    std::function<void()> act;
    bool Check() {
        journal->Add(name);
        // Takes the action out before calling it, so it runs at most once, on the next check only.
        if (act) std::exchange(act, nullptr)();
        // Opens for one check only. Gated asks again straight after going on, and a met condition
        // does not suspend, so a gate that stayed open would keep it looping forever.
        return std::exchange(open, false);
    }
};

Routine Gated(Gate* gate) {
    for (;;) {
        co_await WaitUntil([gate] { return gate->Check(); });
        gate->journal->Add(gate->name + ".on");
    }
}

} // namespace

// The waits are checked in the order they were parked, once a frame, and a routine parked while
// another's condition is checked takes its place right before that one, whatever else the frame
// resumes, stops or leaves waiting.
TEST_F(RoutineFixture, WaitsKeepTheirOrderWhenConditionsStartStopOrReleaseRoutines) {
    struct Case {
        const char* name;
        // Set up on gates a, b, c (and d, started by one of them) before the frame that counts.
        std::function<void(Gate& a, Gate& b, Gate& c, Gate& d, RoutineHandle& cHandle)> arrange;
        std::vector<std::string> frame, nextFrame;
    };
    // A start checks its condition at once, and so does a routine that goes on and waits again.
    // That is why "one goes on" reads a, b, b.on, b, c: the second b is the check of its new wait,
    // made before c has its turn.
    const Case cases[] = {
        {"all still waiting",
         [](Gate&, Gate&, Gate&, Gate&, RoutineHandle&) {},
         {"a", "b", "c"},
         {"a", "b", "c"}},
        {"one goes on",
         [](Gate&, Gate& b, Gate&, Gate&, RoutineHandle&) { b.open = true; },
         {"a", "b", "b.on", "b", "c"},
         {"a", "b", "c"}},
        {"the first goes on",
         [](Gate& a, Gate&, Gate&, Gate&, RoutineHandle&) { a.open = true; },
         {"a", "a.on", "a", "b", "c"},
         {"a", "b", "c"}},
        {"a condition starts a routine",
         [this](Gate&, Gate& b, Gate&, Gate& d, RoutineHandle&) {
             // d is checked inside the start call, hence between b and c in this frame, and is
             // parked ahead of b, hence a, d, b, c in the next.
             b.act = [this, &d] { host->StartRoutine(Gated(&d)); };
         },
         {"a", "b", "d", "c"},
         {"a", "d", "b", "c"}},
        {"a condition stops a later routine",
         [this](Gate& a, Gate&, Gate&, Gate&, RoutineHandle& c) {
             // a is checked before c, so c is gone by the time its turn would come and is missing
             // from this very frame.
             a.act = [this, &c] { host->StopRoutine(c); };
         },
         {"a", "b"},
         {"a", "b"}},
        {"a condition stops every routine and starts one",
         [this](Gate&, Gate&, Gate& c, Gate& d, RoutineHandle&) {
             // The stop also hits c, whose condition is being checked at that moment; d, started
             // after it, is the only routine left.
             c.act = [this, &d] {
                 host->StopAllRoutines();
                 host->StartRoutine(Gated(&d));
             };
         },
         {"a", "b", "c", "d"},
         {"d"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Gate a{&journal, "a"}, b{&journal, "b"}, cg{&journal, "c"}, d{&journal, "d"};
        host->StartRoutine(Gated(&a));
        host->StartRoutine(Gated(&b));
        RoutineHandle cHandle = host->StartRoutine(Gated(&cg));
        engine.Step(kDt);
        // Only sets flags and actions on the gates; they take effect when the next step checks
        // them.
        c.arrange(a, b, cg, d, cHandle);
        journal.Clear();
        engine.Step(kDt);
        EXPECT_EQ(journal.lines, c.frame);
        journal.Clear();
        engine.Step(kDt);
        EXPECT_EQ(journal.lines, c.nextFrame);
        // The routines hold plain pointers to this pass's gates and must end before those go out
        // of scope.
        host->StopAllRoutines();
        journal.Clear();
    }
}
