/*
 * Checks how an Event<int> keeps and runs its handlers, above all when the list changes during a
 * raise or a handler's owner is gone. Handlers append a name and the raised value to a log, so
 * comparing the log shows which ran, in what order and how often. A raise walks the list as it
 * stood when it began, and changes count for raises that begin later.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "tests/engine/TestSupport.h"

using namespace engine;

namespace {

// Lets handlers outside the fixture reach its log. It is set only between SetUp and TearDown; a
// handler run at another time would write through null.
std::vector<std::string>* g_log = nullptr;

// Two methods of the same signature show that a handler is matched by object and method together.
struct Listener {
    std::string name;
    void OnHit(int v) { g_log->push_back(name + std::to_string(v)); }
    void OnOther(int v) { g_log->push_back(name + "other" + std::to_string(v)); }
};

void FreeHandler(int v) { g_log->push_back("free" + std::to_string(v)); }

class ListeningComponent : public Component {
public:
    void OnHit(int v) { g_log->push_back("component" + std::to_string(v)); }
};

// An owner that is not a Component and lives in a shared_ptr, so its end comes from the last
// reference and not from DestroyImmediate.
class PlainListener : public RoutineOwner {
public:
    void OnHit(int v) { g_log->push_back("plain" + std::to_string(v)); }
};

struct EventFixture : ::testing::Test {
    std::vector<std::string> log;
    Event<int> event;
    Listener a{"a"}, b{"b"};
    void SetUp() override { g_log = &log; }
    void TearDown() override { g_log = nullptr; }
};

} // namespace

TEST_F(EventFixture, HandlersRunInOrderAddedAndDuplicatesRunTwice) {
    event.Add(&a, &Listener::OnHit);
    event.Add(&FreeHandler);
    event.Add(&b, &Listener::OnHit);
    event.Add(&a, &Listener::OnHit);
    event.Raise(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "free1", "b1", "a1"}));
}

// The list is a, b, a, aother, and the third entry goes. Taking the first instead would log b2,
// a2, aother2.
TEST_F(EventFixture, RemoveTakesOutTheLastEqualHandlerOnly) {
    event.Add(&a, &Listener::OnHit);
    event.Add(&b, &Listener::OnHit);
    event.Add(&a, &Listener::OnHit);
    event.Add(&a, &Listener::OnOther);
    event.Remove(&a, &Listener::OnHit);
    event.Remove(&b, &Listener::OnOther); // not there: nothing happens
    event.Raise(2);
    EXPECT_EQ(log, (std::vector<std::string>{"a2", "b2", "aother2"}));
}

TEST_F(EventFixture, ARaiseWalksTheListAsItWasWhenItBegan) {
    // The id is known only once AddListener returns, so the lambda captures the variable by
    // reference and reads it when it runs.
    HandlerId self = 0;
    self = event.AddListener([&](int v) {
        log.push_back("first" + std::to_string(v));
        event.Remove(&b, &Listener::OnHit); // still runs in this raise
        event.Add(&a, &Listener::OnHit);    // runs from the next raise on
        event.RemoveListener(self);
    });
    event.Add(&b, &Listener::OnHit);
    event.Raise(1);
    EXPECT_EQ(log, (std::vector<std::string>{"first1", "b1"}));
    log.clear();
    event.Raise(2);
    EXPECT_EQ(log, (std::vector<std::string>{"a2"}));
}

TEST_F(EventFixture, ResetEmptiesTheList) {
    event.Add(&a, &Listener::OnHit);
    event.Add(&FreeHandler);
    event.Reset();
    EXPECT_TRUE(event.empty());
    event.Raise(3);
    EXPECT_TRUE(log.empty());
}

TEST_F(EventFixture, AHandlerWhoseOwnerIsGoneNeverRuns) {
    Engine engine;
    auto* comp = GameObject::Create("listener")->AddComponent<ListeningComponent>();
    auto plain = std::make_shared<PlainListener>();
    event.Add(comp, &ListeningComponent::OnHit);
    event.Add(plain.get(), &PlainListener::OnHit);
    event.AddListener([&](int v) { log.push_back("owned" + std::to_string(v)); }, comp);
    event.Raise(1);
    EXPECT_EQ(log, (std::vector<std::string>{"component1", "plain1", "owned1"}));

    log.clear();
    // Destroying the object takes its component along, and with it the owner of two handlers. comp
    // dangles from here on.
    DestroyImmediate(comp->gameObject());
    plain.reset();
    event.Raise(2);
    EXPECT_TRUE(log.empty());
}

// Changes made during a raise go to a copy of the list; later changes in the same raise and a
// raise nested in it must see that copy, while the outer raise keeps walking its own.
TEST_F(EventFixture, ChangesDuringARaiseReachOnlyTheRaisesThatBeginAfterThem) {
    event.AddListener([&](int v) {
        log.push_back("outer" + std::to_string(v));
        // Without this guard the nested Raise(9) would call itself without end, and Raise(2) would
        // change the list again.
        if (v != 1) return;
        event.Add(&a, &Listener::OnHit);
        event.Add(&b, &Listener::OnHit);
        event.Remove(&a, &Listener::OnOther); // not reached yet: still runs in this raise
        event.Raise(9);
        event.Remove(&b, &Listener::OnHit);
    });
    event.Add(&a, &Listener::OnOther);
    event.Raise(1);
    // The outer raise holds the lambda and a's OnOther. The nested one sees the lambda, a and b,
    // hence outer9, a9, b9; then the outer raise goes on to aother1. Removing b afterwards leaves
    // two handlers.
    EXPECT_EQ(log, (std::vector<std::string>{"outer1", "outer9", "a9", "b9", "aother1"}));
    log.clear();
    event.Raise(2);
    EXPECT_EQ(log, (std::vector<std::string>{"outer2", "a2"}));
    EXPECT_EQ(event.count(), 2u);
}

// The handler after the reset still runs, since the raise keeps the list it began with. The log is
// not cleared between raises, so a1 stays in front of b2.
TEST_F(EventFixture, AResetDuringARaiseLetsTheRaiseFinish) {
    event.AddListener([&](int) { event.Reset(); });
    event.Add(&a, &Listener::OnHit);
    event.Raise(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a1"}));
    EXPECT_TRUE(event.empty());
    event.Add(&b, &Listener::OnHit); // a fresh list after the reset
    event.Raise(2);
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "b2"}));
}
