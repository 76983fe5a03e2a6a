/*
 * Exercises the game manager's state machine, pausing, difficulty, avatar slots, sound states and
 * scene reset on an engine stepped by hand. Small probe states write their entries and exits to a
 * shared log, and a global switch holds their exits open, so tests can request changes in the
 * middle of one. The fixture creates a manager for each test, feeds it focus and pause input, and
 * listens for state changes on the static event bus. Because that bus outlives a test, teardown
 * removes the subscribers, including those of the events that a normal clearing keeps.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "avatars/Avatar.h"
#include "avatars/AvatarSlot.h"
#include "core/BuildState.h"
#include "core/ContinueState.h"
#include "core/GameEventDispatcher.h"
#include "core/GameManager.h"
#include "core/Pool.h"
#include "core/Waitable.h"
#include "defend/BossState.h"
#include "defend/DefendState.h"
#include "defend/Life.h"
#include "defend/TutorialDefendState.h"
#include "economy/CoinsVase.h"
#include "engine/Application.h"
#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Template.h"
#include "engine/Time.h"
#include "services/Services.h"
#include "tests/support/TempDir.h"
#include "ui/UIWidgetMaker.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
using Lines = std::vector<std::string>;

// Points at the running fixture's log and is null between tests; Note then drops its lines instead
// of writing to a destroyed vector.
Lines* gLog = nullptr;
// Exit routines of the probe states wait while this is false.
bool gExitsMayEnd = true;

void Note(std::string line) {
    if (gLog != nullptr) gLog->push_back(std::move(line));
}

// A state that writes its entry and exit to the log; its exit waits for gExitsMayEnd.
template <char Tag>
class Probe : public GameState {
public:
    engine::Routine OnEnter() override {
        Note(std::string("enter ") + Tag);
        co_return;
    }
    engine::Routine OnExit() override {
        Note(std::string("exit ") + Tag);
        co_await engine::WaitUntil([] { return gExitsMayEnd; });
        Note(std::string("exited ") + Tag);
    }
    void OnUpdate() override {}
    void AdvanceState() override {}
    bool IsPlaying() const override { return false; }
    bool UnpauseWithTimer() const override { return false; }
    std::string_view Name() const override { return name_; }

private:
    // The zero ends the string, because Name() builds its view by looking for the terminator.
    // Static storage keeps such a view valid after the state object is gone.
    static constexpr char name_[2] = {Tag, 0};
};
using A = Probe<'A'>;
using B = Probe<'B'>;
using C = Probe<'C'>;

// Requests B from the first step of its entry, as the intro does.
class Opener : public Probe<'O'> {
public:
    engine::Routine OnEnter() override {
        Note("enter O");
        // This runs inside the outer ChangeState<Opener> call, which has not returned yet, so the
        // manager is re-entered here.
        GameManager::Instance()->ChangeState<B>();
        co_return;
    }
};

// Reports a focus change or an application pause (a minimised window) on the next frame.
struct FocusScript : engine::IInputSource {
    // For next, 1 is focus gained and 0 lost; for nextPause, 1 is paused and 0 resumed. -1 reports
    // nothing, and Poll puts it back so that a change is reported on one frame only.
    int next = -1;
    int nextPause = -1;
    engine::InputFrame Poll(int64_t /*frame*/) override {
        engine::InputFrame f;
        f.focus = next;
        f.pause = nextPause;
        next = -1;
        nextPause = -1;
        return f;
    }
};

struct GameManagerFixture : ::testing::Test {
    TempDir data{"tower-crew-manager"};
    engine::Engine engine;
    FocusScript focus;
    Lines log;
    GameManager* manager = nullptr;

    void SetUp() override {
        engine::Application::SetPersistentDataPath(data.path.string());
        gLog = &log;
        gExitsMayEnd = true;
        engine.SetInputSource(&focus);
        // Hooked up before the manager exists, so its first change is logged too. A null state
        // prints as "-": "changed ->A" is "-", ">" and "A", meaning there was no state before.
        GameEventDispatcher::OnStateChanged.AddListener([](GameState* from, GameState* to) {
            Note("changed " + std::string(from != nullptr ? from->Name() : "-") + ">" +
                 std::string(to != nullptr ? to->Name() : "-"));
        });
        // Without the hub the manager's start-up waits, so tests drive the machine directly.
        manager = engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
        engine.Step(kDt);
    }
    void TearDown() override {
        // Anything raised while the engine shuts down can still reach the log, so gLog is cleared
        // last, before the log member is destroyed.
        engine.Shutdown();
        GameEventDispatcher::ClearAll();
        // The events that outlive a scene keep test handlers too.
        GameEventDispatcher::OnNewAvatarDiscover.Reset();
        GameEventDispatcher::OnLateProgressLoaded.Reset();
        GameEventDispatcher::OnCloseStoreScreen.Reset();
        MarrowgateUtils::Services::DestroyInstance();
        gLog = nullptr;
    }
    void Focus(bool hasFocus) {
        focus.next = hasFocus ? 1 : 0;
        engine.Step(kDt);
    }
    void Minimise(bool minimised) {
        focus.nextPause = minimised ? 1 : 0;
        engine.Step(kDt);
    }
    // Appends to the end of avatarSlots, so the order of calls decides the slot index, counting
    // any free slots a test adds in between.
    Avatar* SlotAvatar(Avatar::Origin origin) {
        auto* slot = engine::GameObject::Create("Slot")->AddComponent<AvatarSlot>();
        manager->avatarSlots.emplace_back(slot);
        auto* avatar = engine::GameObject::Create("Avatar")->AddComponent<Avatar>();
        avatar->origin = origin;
        slot->Avatar(avatar);
        return avatar;
    }
};

// The request for C arrives while A is still leaving for B. It starts A's exit again without
// stopping the first routine, so both exit lines appear twice, but only the last request takes
// effect: one change from A to C, and B is never entered.
TEST_F(GameManagerFixture, AChangeDuringAnExitStartsThatExitAgainAndEndsInTheLastRequest) {
    manager->ChangeState<A>();
    gExitsMayEnd = false;
    manager->ChangeState<B>();
    engine.Step(kDt);
    manager->ChangeState<C>();
    engine.Step(kDt);
    gExitsMayEnd = true;
    engine.Step(kDt);
    engine.Step(kDt);

    EXPECT_EQ(log, (Lines{"changed ->A", "enter A", "exit A", "exit A", "exited A", "exited A",
                          "changed A>C", "enter C"}));
    EXPECT_EQ(manager->gameState->Name(), "C");
    EXPECT_EQ(manager->prevGameState->Name(), "A");
    EXPECT_FALSE(manager->IsChangingState());
}

TEST_F(GameManagerFixture, AChangeRequestedInTheFirstStepOfAnEntryStopsNothing) {
    // ChangeState hands back the opener, although the manager has already moved on to B by then;
    // the opener is the previous state.
    auto opener = manager->ChangeState<Opener>();
    // The whole chain runs inside the first request: the opener's exit ends at once.
    EXPECT_EQ(log,
              (Lines{"changed ->O", "enter O", "exit O", "exited O", "changed O>B", "enter B"}));
    EXPECT_EQ(manager->gameState->Name(), "B");
    EXPECT_EQ(manager->prevGameState, opener);
}

TEST_F(GameManagerFixture, TheNewStateIsReturnedBeforeItsEntryRunsWhenAnExitIsPending) {
    manager->ChangeState<A>();
    gExitsMayEnd = false;
    // The caller gets the new state at once and may keep it: the same object becomes current when
    // the exit ends.
    auto next = manager->ChangeState<B>();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(manager->gameState->Name(), "A") << "A stays current while its exit runs";
    EXPECT_TRUE(manager->IsChangingState());
    gExitsMayEnd = true;
    engine.Step(kDt);
    EXPECT_EQ(manager->gameState.get(), next.get());
}

TEST_F(GameManagerFixture, OnlyLeavingTheDefendStateItselfResetsOriginsAndTheFirstFight) {
    struct Case {
        const char* name;
        std::function<void(GameManager&)> enter;
        bool resets;
    };
    const Case cases[] = {
        {"DefendState", [](GameManager& m) { m.ChangeState<DefendState>(); }, true},
        {"TutorialDefendState", [](GameManager& m) { m.ChangeState<TutorialDefendState>(); },
         false},
        {"BossState", [](GameManager& m) { m.ChangeState<BossState>(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each pass drops the slots of the pass before and sets FirstFight again, since leaving
        // DefendState clears it.
        manager->avatarSlots.clear();
        manager->FirstFight = true;
        // The avatars start with different origins, so a reset shows as both becoming orangeVase
        // and its absence as each keeping its own.
        Avatar* first = SlotAvatar(Avatar::Origin::blueVase);
        Avatar* second = SlotAvatar(Avatar::Origin::unlock);
        c.enter(*manager);
        manager->ChangeState<A>();
        Avatar::Origin expected = c.resets ? Avatar::Origin::orangeVase : Avatar::Origin::blueVase;
        EXPECT_EQ(first->origin, expected);
        EXPECT_EQ(second->origin, c.resets ? Avatar::Origin::orangeVase : Avatar::Origin::unlock);
        EXPECT_EQ(manager->FirstFight, !c.resets);
    }
}

TEST_F(GameManagerFixture, PauseInSlowMotionRestoresTheSlowScaleAndSetsThePauseSound) {
    auto& audio = engine::RecordingAudioEngine::Install();
    int paused = 0, unpaused = 0;
    GameEventDispatcher::OnGamePaused.AddListener([&] { ++paused; });
    GameEventDispatcher::OnGameUnpaused.AddListener([&] { ++unpaused; });
    manager->ChangeState<DefendState>();
    engine::Time::SetTimeScale(0.2f);

    // The second call must not save the scale again: it would record 0, and Unpause could not
    // bring back 0.2.
    manager->Pause(nullptr);
    manager->Pause(nullptr); // already paused: nothing more
    EXPECT_TRUE(manager->Paused);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0);
    manager->Unpause();
    manager->Unpause();
    EXPECT_FALSE(manager->Paused);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.2f);
    EXPECT_EQ(paused, 1);
    EXPECT_EQ(unpaused, 1);

    Lines states;
    for (const engine::AudioCall& call : audio.calls()) {
        if (call.kind == engine::AudioCall::Kind::SetState) states.push_back(call.ToString());
    }
    EXPECT_EQ(states, (Lines{"SetState pause on", "SetState pause off"}));

    // Not playing: no pause at all.
    manager->ChangeState<ContinueState>();
    manager->Pause(nullptr);
    EXPECT_FALSE(manager->Paused);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.2f);
}

TEST_F(GameManagerFixture, DestroyingThePausedManagerRestoresTheScaleSavedByThePause) {
    manager->ChangeState<DefendState>();
    engine::Time::SetTimeScale(0.2f);
    manager->Pause(nullptr);
    // The time scale is static and outlives the manager; without the restore, game time would stay
    // frozen at 0.
    engine::DestroyImmediate(manager->gameObject());
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.2f);
}

TEST_F(GameManagerFixture, DifficultyChangesReportTruncatedLevelsAndClampTheSoundParameter) {
    auto& audio = engine::RecordingAudioEngine::Install();
    struct Case {
        float level;
        bool increase;
        float amount;
        bool raised;
        int difficulty, change;
        float rtpc;
        float levelAfter;
    };
    // Levels are floats, but events carry whole numbers cut towards zero, and the change is the
    // one applied, not the one asked for: 2 - 3 stops at 0 with a change of -2. The sound value is
    // held between 1 and 15, so 0 is sent as 1 and 18 as 15. An increase of 0 still reports, while
    // a decrease of 0, or one from level 0, does not.
    const Case cases[] = {
        {2, true, 3, true, 5, 3, 5, 5},         {2, false, 3, true, 0, -2, 1, 0},
        {2.5f, true, 0, true, 2, 0, 2, 2.5f},   {0, false, 1, false, 0, 0, 0, 0},
        {3, false, 0, false, 0, 0, 0, 3},       {14, true, 4, true, 18, 4, 15, 18},
        {4.5f, false, 1.5f, true, 3, -1, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.level << (c.increase ? " + " : " - ") << c.amount);
        audio.Clear();
        std::vector<std::pair<int, int>> events;
        engine::HandlerId id = GameEventDispatcher::OnDifficultyChanged.AddListener(
            [&](int d, int change) { events.emplace_back(d, change); });
        manager->difficultyLevel = c.level;
        if (c.increase) {
            manager->IncreaseDifficultyLevel(c.amount);
        } else {
            manager->DecreaseDifficultyLevel(c.amount);
        }
        // The listener refers to this pass's events vector, so it has to go before the pass ends,
        // and before the early continue below.
        GameEventDispatcher::OnDifficultyChanged.RemoveListener(id);
        EXPECT_FLOAT_EQ(manager->difficultyLevel, c.levelAfter);
        if (!c.raised) {
            EXPECT_TRUE(events.empty());
            EXPECT_TRUE(audio.calls().empty());
            continue;
        }
        EXPECT_EQ(events, (std::vector<std::pair<int, int>>{{c.difficulty, c.change}}));
        ASSERT_EQ(audio.calls().size(), 1u);
        EXPECT_EQ(audio.calls()[0].name, "difficulty");
        EXPECT_FLOAT_EQ(audio.calls()[0].number, c.rtpc);
    }
}

TEST_F(GameManagerFixture, FocusLossPausesOnlyWhilePlayingAndNotRightAfterAnAdvert) {
    manager->ChangeState<ContinueState>();
    Focus(false);
    EXPECT_FALSE(manager->Paused);
    Focus(true);

    manager->ChangeState<DefendState>();
    // The flag forgives one focus loss and is cleared by it, so the second loss below pauses.
    manager->skipNextPause = true;
    Focus(false);
    EXPECT_FALSE(manager->Paused);
    EXPECT_FALSE(manager->skipNextPause);
    Focus(true);
    Focus(false);
    EXPECT_TRUE(manager->Paused);
}

TEST_F(GameManagerFixture, AMinimisedWindowPausesOnlyWhilePlayingAsFocusLossDoes) {
    manager->ChangeState<ContinueState>();
    Minimise(true);
    EXPECT_FALSE(manager->Paused);
    Minimise(false);

    manager->ChangeState<DefendState>();
    manager->skipNextPause = true;
    Minimise(true);
    EXPECT_FALSE(manager->Paused);
    Minimise(false);
    // Cleared by hand, so the next minimise is checked whether or not the previous one used the
    // flag up.
    manager->skipNextPause = false;
    Minimise(true);
    EXPECT_TRUE(manager->Paused);
    // Coming back leaves the run paused, as regaining the focus does.
    Minimise(false);
    EXPECT_TRUE(manager->Paused);
}

TEST_F(GameManagerFixture, BirdsAreListedOnceAndUnknownDeathsChangeNothing) {
    engine::GameObject* bird = engine::GameObject::Create("Bird");
    engine::GameObject* stranger = engine::GameObject::Create("Stranger");
    GameEventDispatcher::BirdSpawn(bird);
    // The same bird spawning twice must not be entered twice, or one death could leave a stale
    // entry behind.
    GameEventDispatcher::BirdSpawn(bird);
    ASSERT_EQ(manager->birdsInGame.size(), 1u);
    GameEventDispatcher::BirdDeath(stranger, true);
    EXPECT_EQ(manager->birdsInGame.size(), 1u);
    GameEventDispatcher::BirdDeath(bird, false);
    EXPECT_TRUE(manager->birdsInGame.empty());
}

TEST_F(GameManagerFixture, SlotQueriesAndTheLimboHandlerWorkOnTheOccupiedSlots) {
    // The slots are 0 held, 1 free and 2 captured. The free one keeps its index, so the second
    // avatar is found at 2, not 1.
    Avatar* held = SlotAvatar(Avatar::Origin::orangeVase);
    auto* freeSlot = engine::GameObject::Create("Free")->AddComponent<AvatarSlot>();
    manager->avatarSlots.emplace_back(freeSlot);
    Avatar* captured = SlotAvatar(Avatar::Origin::orangeVase);
    auto* stray = engine::GameObject::Create("Stray")->AddComponent<Avatar>();

    EXPECT_EQ(manager->GetAvatarAmount(), 2);
    EXPECT_EQ(manager->GetAvatarSlotIndex(held), 0);
    EXPECT_EQ(manager->GetAvatarSlotIndex(captured), 2);
    EXPECT_EQ(manager->GetAvatarSlotIndex(stray), -1);
    EXPECT_EQ(manager->GetFreeAvatarSlot(), freeSlot);
    EXPECT_TRUE(manager->AvatarsReady());
    captured->avatarDefend.currentState = AvatarDefend::States::Captured;
    EXPECT_FALSE(manager->AvatarsReady());

    GameEventDispatcher::AvatarSentToLimbo(captured, nullptr);
    // The stray sits in no slot, so this call frees nothing and the count stays at 1.
    GameEventDispatcher::AvatarSentToLimbo(stray, nullptr);
    EXPECT_EQ(manager->GetAvatarAmount(), 1);
    EXPECT_TRUE(manager->avatarSlots[2]->IsFree());

    freeSlot->Avatar(stray);
    manager->avatarSlots[2]->Avatar(captured);
    EXPECT_EQ(manager->GetFreeAvatarSlot(), nullptr);
}

// Slots 0, 1, 2, 3 map to char3, char4, char1, char2, and an empty slot is switched off rather
// than skipped. The first four calls come from the full update in slot order; the fifth turns off
// char1, the group of the avatar in slot 2.
TEST_F(GameManagerFixture, SlotsDriveTheirCharacterSoundGroupsInTheSoundOrder) {
    auto& audio = engine::RecordingAudioEngine::Install();
    Avatar* first = SlotAvatar(Avatar::Origin::orangeVase);
    first->soundStateName = "white";
    manager->avatarSlots.emplace_back(
        engine::GameObject::Create("Free")->AddComponent<AvatarSlot>());
    Avatar* third = SlotAvatar(Avatar::Origin::orangeVase);
    third->soundStateName = "seal";
    manager->avatarSlots.emplace_back(
        engine::GameObject::Create("Free")->AddComponent<AvatarSlot>());

    manager->UpdateAvatarsSoundState();
    manager->AvatarOffSoundState(third);
    Lines calls;
    for (const engine::AudioCall& call : audio.calls()) calls.push_back(call.ToString());
    EXPECT_EQ(calls, (Lines{"SetState char3 white", "SetState char4 off", "SetState char1 seal",
                            "SetState char2 off", "SetState char1 off"}));
}

TEST_F(GameManagerFixture, ADuplicateManagerGoesAtOnceAndLeavesTheBusAlone) {
    int starts = 0;
    GameEventDispatcher::OnGameStart.AddListener([&] { ++starts; });
    engine::GameObject* second = engine::GameObject::Create("Second");
    // The Ref reads as null once its object is destroyed. The raw pointer must not be used after
    // AddComponent, which destroys the object on the spot.
    engine::Ref<engine::GameObject> secondRef(second);
    second->AddComponent<GameManager>();
    EXPECT_EQ(secondRef, nullptr);
    EXPECT_EQ(GameManager::Instance(), manager);
    // The handler added earlier still runs, so the duplicate's destruction did not clear the bus
    // as the real manager's does.
    GameEventDispatcher::GameStart();
    EXPECT_EQ(starts, 1);
}

TEST_F(GameManagerFixture, TeardownClearsTheBusButTheThreeLastingEvents) {
    int starts = 0, late = 0;
    GameEventDispatcher::OnGameStart.AddListener([&] { ++starts; });
    GameEventDispatcher::OnLateProgressLoaded.AddListener([&] { ++late; });
    engine::DestroyImmediate(manager->gameObject());
    GameEventDispatcher::GameStart();
    // Raising ProgressLoaded also raises the late event, whose listeners survive the clearing, so
    // late reaches 1 while starts stays 0.
    GameEventDispatcher::ProgressLoaded();
    EXPECT_EQ(starts, 0);
    EXPECT_EQ(late, 1);
    EXPECT_EQ(GameManager::Instance(), nullptr);
}

TEST_F(GameManagerFixture, EndingARunResetsTheRunFlagsAndTheDifficulty) {
    manager->playStarted = true;
    manager->difficultyLevel = 7;
    // This flag and gameOverOpenings are static and would carry over into the next run, so ending
    // a run has to put them back.
    BuildState::firstBuild = false;
    CoinsVase::gameOverOpenings = 4;
    GameEventDispatcher::ContinueOver();
    EXPECT_FALSE(manager->playStarted);
    EXPECT_TRUE(BuildState::firstBuild);
    EXPECT_EQ(CoinsVase::gameOverOpenings, GameManager::GAMEOVER_OPENINGS_START);
    EXPECT_FLOAT_EQ(manager->difficultyLevel, GameManager::difficultyInit);
}

} // namespace

namespace {

// A pooled copy is entered during the step after it is handed out, and leaves the list at once on
// death or return, with no step in between.
TEST_F(GameManagerFixture, AWaitableIsListedFromItsHandOutUntilItsDeathOrReturn) {
    engine::GameObject::Create("Pool")->AddComponent<Pool>();
    const engine::Template& tmpl =
        engine::Template::Register("GameManagerWaitable", [](engine::GameObject& root) {
            root.AddComponent<Life>();
            root.AddComponent<Waitable>();
        });
    engine::GameObject* first = Pool::Instantiate(tmpl);
    EXPECT_TRUE(manager->waitables.empty()) << "listed from the copy's next step";
    engine.Step(kDt);
    ASSERT_EQ(manager->waitables.size(), 1u);
    first->GetComponent<Life>()->Die(true);
    EXPECT_TRUE(manager->waitables.empty());

    // Back to the pool before dying; then reused and listed again.
    Pool::Destroy(first);
    // Handed out anew, the copy must be listed exactly once: no entry left over from its first
    // life, and none missing.
    engine::GameObject* again = Pool::Instantiate(tmpl);
    engine.Step(kDt);
    ASSERT_EQ(manager->waitables.size(), 1u);
    Pool::Destroy(again);
    EXPECT_TRUE(manager->waitables.empty());

    // A copy the pool did not make never registers.
    tmpl.Instantiate();
    engine.Step(kDt);
    EXPECT_TRUE(manager->waitables.empty());
}

} // namespace

namespace {

TEST_F(GameManagerFixture, AReloadWithTheCurtainWaitsRealTimeEvenWhilePaused) {
    auto* widgets = engine::GameObject::Create("Widgets")->AddComponent<UIWidgetMaker>();
    int restarts = 0;
    GameEventDispatcher::OnGameRestart.AddListener([&] { ++restarts; });
    manager->ChangeState<DefendState>();
    manager->playStarted = true;
    BuildState::firstBuild = false;
    CoinsVase::gameOverOpenings = 3;
    // Pausing sets the time scale to 0, so a wait in game time would never end; the reload has to
    // count real time.
    manager->Pause(nullptr);

    manager->ReloadScene(true);
    EXPECT_TRUE(widgets->IsScreenLocked());
    // 60 frames are 1 s and must not be enough; 15 more make 1.25 s, by which time the restart has
    // happened, so the wait ends between the two.
    for (int i = 0; i < 60; ++i) engine.Step(kDt);
    EXPECT_EQ(restarts, 0);
    for (int i = 0; i < 15; ++i) engine.Step(kDt);
    EXPECT_EQ(restarts, 1);
    EXPECT_FALSE(widgets->IsScreenLocked());
    EXPECT_FALSE(manager->Paused);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
    EXPECT_FALSE(manager->playStarted);
    EXPECT_TRUE(BuildState::firstBuild);
    EXPECT_EQ(CoinsVase::gameOverOpenings, 1);
}

} // namespace
