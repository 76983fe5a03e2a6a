#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/GameEventDispatcher.h"

namespace {

using D = GameEventDispatcher;

// The bus is static and outlives every test: start and end each one with no subscribers.
struct GameEventDispatcherFixture : ::testing::Test {
    void SetUp() override { ResetEverything(); }
    void TearDown() override { ResetEverything(); }
    static void ResetEverything() {
        for (const D::EventEntry& entry : D::AllEvents()) entry.reset();
    }
};

// Subscribes a handler that ignores the arguments, whatever the event's signature.
template <class... Args>
void Subscribe(engine::Event<Args...>& event) {
    event.AddListener([](Args...) {});
}

void SubscribeToEveryEvent() {
#define SUBSCRIBE(name, ...) Subscribe(D::On##name);
    GAME_EVENT_LIST(SUBSCRIBE)
#undef SUBSCRIBE
}

} // namespace

TEST_F(GameEventDispatcherFixture, ListsEveryEventOnceUnderItsOwnName) {
    std::set<std::string_view> names;
    for (const D::EventEntry& entry : D::AllEvents()) {
        EXPECT_TRUE(names.insert(entry.name).second) << entry.name;
    }
    EXPECT_EQ(names.size(), 61u);
    EXPECT_EQ(D::AllEvents().front().name, "OnBirdSpawn");
    EXPECT_EQ(D::AllEvents().back().name, "OnAvatarsBought");
}

TEST_F(GameEventDispatcherFixture, ClearAllKeepsOnlyTheThreeSceneIndependentEvents) {
    const std::set<std::string_view> kept = {"OnNewAvatarDiscover", "OnLateProgressLoaded",
                                             "OnCloseStoreScreen"};
    SubscribeToEveryEvent();
    // Each entry reports its own event: one subscriber everywhere, none doubled or missed.
    for (const D::EventEntry& entry : D::AllEvents()) {
        ASSERT_EQ(entry.count(), 1u) << entry.name;
    }

    D::ClearAll();

    for (const D::EventEntry& entry : D::AllEvents()) {
        EXPECT_EQ(entry.count(), kept.count(entry.name)) << entry.name;
    }
}

TEST_F(GameEventDispatcherFixture, ClearedHandlersNoLongerRunAndKeptOnesDo) {
    int cleared = 0;
    int kept = 0;
    D::OnGameOver.AddListener([&] { ++cleared; });
    D::OnCloseStoreScreen.AddListener([&] { ++kept; });

    D::ClearAll();
    D::GameOver();
    D::CloseStoreScreen();

    EXPECT_EQ(cleared, 0);
    EXPECT_EQ(kept, 1);
}

TEST_F(GameEventDispatcherFixture, ProgressLoadedRunsEveryEarlyHandlerBeforeAnyLateOne) {
    std::vector<std::string> calls;
    // The late handler is added first, so only the bus's ordering can put it last.
    D::OnLateProgressLoaded.AddListener([&] { calls.push_back("late"); });
    D::OnProgressLoaded.AddListener([&] { calls.push_back("early1"); });
    D::OnProgressLoaded.AddListener([&] { calls.push_back("early2"); });

    D::ProgressLoaded();

    EXPECT_EQ(calls, (std::vector<std::string>{"early1", "early2", "late"}));
}

namespace {

std::vector<std::string>* gStateLog = nullptr;

struct StateWatcher {
    std::string tag;
    void OnStateChanged(GameState* prev, GameState* curr) {
        gStateLog->push_back(tag + (prev == nullptr ? ":-" : ":p") + (curr == nullptr ? "-" : "c"));
    }
};

} // namespace

TEST_F(GameEventDispatcherFixture, RaiseCallsHandlersInOrderAndADuplicateNeedsTwoRemovals) {
    std::vector<std::string> log;
    gStateLog = &log;
    StateWatcher a{"a"};
    StateWatcher b{"b"};
    auto* state = reinterpret_cast<GameState*>(&a); // only passed along, never used

    D::OnStateChanged.Add(&a, &StateWatcher::OnStateChanged);
    D::OnStateChanged.Add(&b, &StateWatcher::OnStateChanged);
    D::OnStateChanged.Add(&a, &StateWatcher::OnStateChanged);
    D::StateChanged(nullptr, state);
    EXPECT_EQ(log, (std::vector<std::string>{"a:-c", "b:-c", "a:-c"}));

    log.clear();
    D::OnStateChanged.Remove(&a, &StateWatcher::OnStateChanged);
    D::StateChanged(state, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"a:p-", "b:p-"}));

    log.clear();
    D::OnStateChanged.Remove(&a, &StateWatcher::OnStateChanged);
    D::StateChanged(state, state);
    EXPECT_EQ(log, (std::vector<std::string>{"b:pc"}));
    gStateLog = nullptr;
}

TEST_F(GameEventDispatcherFixture, RaisingWithoutSubscribersIsHarmless) {
    // One event never subscribed to, one emptied again: raising either runs nothing and leaves
    // the bus as empty as it was.
    int removedRan = 0;
    const auto id = D::OnCurrencySpent.AddListener([&](float, std::string) { ++removedRan; });
    D::OnCurrencySpent.RemoveListener(id);
    D::BirdSpawn(nullptr);
    D::CurrencySpent(1.5f, "gems");
    D::ProgressLoaded();
    D::OpenRewardVase(nullptr, true, false);
    EXPECT_EQ(removedRan, 0);
    for (const D::EventEntry& entry : D::AllEvents()) EXPECT_EQ(entry.count(), 0u) << entry.name;
}
