/*
 * Runs the build phase on a small scene and checks who lays each floor, how the timer, camera and
 * zoom react, and which state follows. Some tests enable the input themselves and tick it by hand;
 * others enter BuildState through the manager and let its entry, timer and exit run. Listeners
 * added in SetUp write builders, state changes and early warnings into the fixture, and the tests
 * compare these records. Several settings are static, so SetUp gives them known values before
 * anything is created.
 */
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "avatars/Avatar.h"
#include "avatars/AvatarSettings.h"
#include "avatars/AvatarSlot.h"
#include "core/BuildReferences.h"
#include "core/BuildState.h"
#include "core/BuildTimeBar.h"
#include "core/BuildTimeManager.h"
#include "core/BuildZoomController.h"
#include "core/BuildingInputController.h"
#include "core/CameraController.h"
#include "core/GameEventDispatcher.h"
#include "core/GameManager.h"
#include "core/Level.h"
#include "core/LevelController.h"
#include "core/Tower.h"
#include "defend/DefendReferences.h"
#include "economy/UnlockManager.h"
#include "engine/Application.h"
#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/InputScript.h"
#include "engine/Time.h"
#include "services/Services.h"
#include "tests/support/TempDir.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
using Lines = std::vector<std::string>;

// A build phase without the interface: the manager (its start-up waits for a hub that never
// comes, so tests drive the states), a tower without art, four slots, the level controller, the
// unlocks, the build input, the time manager with its bar, the camera rig and the references.
struct BuildFixture : ::testing::Test {
    // Declared before the engine and so destroyed after it: the directory outlives everything that
    // may write to it.
    TempDir data{"tower-crew-build"};
    engine::Engine engine;
    engine::RecordingAudioEngine* audio = nullptr;
    GameManager* manager = nullptr;
    Tower* tower = nullptr;
    LevelController* levels = nullptr;
    UnlockManager* unlocks = nullptr;
    BuildingInputController* input = nullptr;
    BuildReferences* refs = nullptr;
    DefendReferences* defend = nullptr;
    BuildTimeManager* time = nullptr;
    BuildTimeBar* bar = nullptr;
    CameraController* rig = nullptr;
    std::vector<Avatar*> avatars;
    // Names of the avatars that laid each floor, "-" for a tick that laid none.
    Lines built;
    Lines changes;
    // Counts the warnings raised shortly before a phase ends; a phase must give exactly one.
    int preChanges = 0;

    void SetUp() override {
        engine::Application::SetPersistentDataPath(data.path.string());
        audio = &engine::RecordingAudioEngine::Install();
        BuildingInputController::autoBuilder = true;
        BuildingInputController::autoBuildTicksPerSecond = 3;
        // These flags are static and some tests set them, so each test starts from the same
        // values.
        BuildState::firstBuild = true;
        BuildState::dropVase = false;
        BuildState::lastBuildLvlCompleted = false;
        BuildState::firstBuildAfterContinue = false;
        BuildState::avatarJustUnlocked = false;
        engine.BuildBatch([&] {
            auto* rigGo = engine::GameObject::Create("Rig");
            auto* zoomGo = engine::GameObject::Create("Zoom");
            zoomGo->transform()->SetParent(rigGo->transform(), false);
            auto* modifiersGo = engine::GameObject::Create("Modifiers");
            modifiersGo->transform()->SetParent(zoomGo->transform(), false);
            rig = rigGo->AddComponent<CameraController>();
            rig->positionTransform = rigGo->transform();
            rig->zoomTransform = zoomGo->transform();
            rig->modifiersTransform = modifiersGo->transform();

            tower = engine::GameObject::Create("Tower")->AddComponent<Tower>();
            auto* refsGo = engine::GameObject::Create("Build");
            refs = refsGo->AddComponent<BuildReferences>();
            refs->context = engine::GameObject::Create("Context")->transform();
            refs->cameraReference = refs->context;
            refs->cameraShakeAmp = {0.1f, 0.1f, 0};
            refs->cameraShakeFreq = {20, 20, 20};
            refs->cameraShakeDecay = {0.5f, 0.5f, 0.5f};
            bar = engine::GameObject::Create("Bar")->AddComponent<BuildTimeBar>();
            time = engine::GameObject::Create("Time")->AddComponent<BuildTimeManager>();
            levels = engine::GameObject::Create("Levels")->AddComponent<LevelController>();
            unlocks = engine::GameObject::Create("Unlocks")->AddComponent<UnlockManager>();
            input = engine::GameObject::Create("Input")->AddComponent<BuildingInputController>();
            input->tower = tower;
            // The defend phase the build phase leads to lasts long enough to be seen.
            defend = engine::GameObject::Create("Defend")->AddComponent<DefendReferences>();
            defend->defendTime = 1000;
            manager = engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
            for (int i = 0; i < 4; ++i) {
                auto* slot = engine::GameObject::Create("Slot")->AddComponent<AvatarSlot>();
                manager->avatarSlots.emplace_back(slot);
            }
        });
        manager->tower = tower;
        manager->buildReferences = refs;
        manager->defendReferences = defend;
        levels->tower = tower;
        // The level ends at 1000 floors, out of reach unless a test puts in a level of its own.
        levels->CurrentLevel = std::make_unique<Level>(0, 1000);
        // Off until StartBuilding or the phase's entry switches it on, so no tick falls during the
        // set-up.
        input->SetEnabled(false);
        GameEventDispatcher::OnAvatarBuild.AddListener(
            [this](Avatar* avatar) { built.push_back(avatar->avatarName); });
        GameEventDispatcher::OnStateChanged.AddListener([this](GameState* from, GameState* to) {
            // Written as "from>to", with nothing before the sign when there was no earlier state.
            changes.push_back(std::string(from != nullptr ? from->Name() : "") + ">" +
                              std::string(to->Name()));
        });
        GameEventDispatcher::OnPreStateChanged.AddListener([this](GameState*) { ++preChanges; });
        engine.Step(kDt);
    }
    void TearDown() override {
        // The listeners capture this fixture, so they are cleared before it is destroyed, after
        // the engine has shut down.
        engine.Shutdown();
        GameEventDispatcher::ClearAll();
        MarrowgateUtils::Services::DestroyInstance();
        BuildingInputController::autoBuilder = true;
        BuildingInputController::autoBuildTicksPerSecond = 3;
    }

    // Seats avatars named "a", "b", ... in the first slots; each lays `ticks` floors a turn.
    void Seat(int count, int32_t ticks = 1, float tickTime = 0) {
        // At most four, the number of slots made in SetUp; a higher count would index past the end
        // of the list.
        for (int i = 0; i < count; ++i) {
            auto* go = engine::GameObject::Create("Avatar");
            auto* avatar = go->AddComponent<Avatar>();
            avatar->avatarName = std::string(1, static_cast<char>('a' + i));
            avatar->Initialize(nullptr);
            auto* settings = go->AddComponent<AvatarSettings>();
            settings->buildTicks = ticks;
            settings->buildTickTime = tickTime;
            avatar->settings = settings;
            manager->avatarSlots[static_cast<size_t>(i)]->Avatar(avatar);
            avatars.push_back(avatar);
        }
        Frames(1);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Step(kDt);
    }
    void Seconds(float s) { Frames(static_cast<int>(s / kDt + 0.5f)); }
    // The builders enter their state and the controller picks them, as the phase's entry does.
    void StartBuilding() {
        for (Avatar* avatar : avatars) avatar->ChangeState<AvatarBuilder>();
        input->SetEnabled(true);
    }
    // Ticks by hand, one a frame, and writes who built at each.
    std::string Ticks(int n) {
        std::string row;
        for (int i = 0; i < n; ++i) {
            // The length before the tick tells a tick that laid nothing from one that laid a
            // floor, as built still holds the names of earlier ticks.
            const size_t before = built.size();
            input->BuildTick();
            Frames(1);
            row += built.size() > before ? built.back() : "-";
        }
        return row;
    }
    size_t Posted(const std::string& event) const {
        size_t n = 0;
        for (const std::string& e : audio->events()) n += e == event;
        return n;
    }
    std::shared_ptr<BuildState> EnterBuild() {
        // The returned pointer keeps the state alive after the manager has moved on, so a test can
        // still read it. The frame lets the change take place.
        auto state = manager->ChangeState<BuildState>();
        Frames(1);
        return state;
    }
};

struct TurnCase {
    int builders;
    std::string row;
};
struct TurnTable : BuildFixture, ::testing::WithParamInterface<TurnCase> {};

// The first tick after switching on lays nothing: entry 0 only takes a rock.
TEST_P(TurnTable, TheTurnPassesOverFourEntriesWithBuildersSpreadEvenly) {
    // With the automatic builder off, the only ticks are those made by hand.
    BuildingInputController::autoBuilder = false;
    Seat(GetParam().builders);
    StartBuilding();
    Frames(1);
    EXPECT_EQ(Ticks(9), GetParam().row);
}
// After the first empty tick the ring of four repeats: one builder gives a and three gaps, two
// give a, gap, b, gap, three give a, b, c and one gap, and four leave no gap.
INSTANTIATE_TEST_SUITE_P(OneToFourBuilders, TurnTable,
                         ::testing::Values(TurnCase{1, "-a---a---"}, TurnCase{2, "-a-b-a-b-"},
                                           TurnCase{3, "-abc-abc-"}, TurnCase{4, "-abcdabcd"}));

TEST_F(BuildFixture, AnEmptiedSlotOrAnIdleBuilderLosesItsTurnsAndTheOrderStays) {
    BuildingInputController::autoBuilder = false;
    Seat(2);
    StartBuilding();
    Frames(1);
    EXPECT_EQ(Ticks(3), "-a-");
    engine::Destroy(avatars[1]->gameObject());
    Frames(1);
    // The last tick was the gap after a. Next come the entry b has left, the second gap, a again
    // and the first gap, so a's turn does not come sooner.
    EXPECT_EQ(Ticks(4), "--a-");
    avatars[0]->ChangeState<AvatarIdle>();
    Frames(1);
    EXPECT_EQ(Ticks(4), "----");
    // Both floors are a's, one before b was destroyed and one after.
    EXPECT_EQ(tower->Height(), 2);
}

TEST_F(BuildFixture, ACapturedBuilderLosesItsTurnsEvenInTheMiddleOfItsFloors) {
    BuildingInputController::autoBuilder = false;
    Seat(2, 3, 0.2f);
    StartBuilding();
    Frames(1);
    input->BuildTick();
    Frames(1);
    input->BuildTick();
    EXPECT_EQ(tower->Height(), 1) << "a's first floor";
    // Carried off while laying its floors.
    avatars[0]->avatarDefend.currentState = AvatarDefend::States::Captured;
    // Three floors at 0.2 seconds each take 0.6, so this outlasts the sequence; had a gone on
    // building, the tower would stand at 3.
    Seconds(0.7f);
    EXPECT_EQ(tower->Height(), 1);
    EXPECT_EQ(Ticks(1), "-");
    Seconds(0.7f);
    EXPECT_EQ(Ticks(1), "b");
    Seconds(0.7f);
    EXPECT_EQ(Ticks(2), "--") << "a's turn, then an empty entry";
    avatars[0]->avatarDefend.currentState = AvatarDefend::States::Normal;
    Frames(1);
    // The ring goes on from where it stood: a gap, b, another gap, and only then a.
    EXPECT_EQ(Ticks(2), "-b");
    Seconds(0.7f);
    EXPECT_EQ(Ticks(2), "-a") << "back on the tower, it builds again";
}

TEST_F(BuildFixture, ADefeatRaisedInTheBuildPhaseEndsTheRunAtOnce) {
    Seat(1);
    EnterBuild();
    Frames(2);
    // Three frames into the phase, long before the two seconds or so that its start takes, so the
    // defeat does not wait for that.
    GameEventDispatcher::GameOver();
    Frames(1);
    EXPECT_EQ(changes.back(), "BuildState>GameOverState");
}

TEST_F(BuildFixture, ASequenceLaysItsFloorsApartAndDropsTheTicksMeanwhile) {
    BuildingInputController::autoBuilder = false;
    Seat(1, 3, 0.2f);
    StartBuilding();
    Frames(1);
    input->BuildTick();
    Frames(1);
    // The first tick lays nothing and so starts no sequence; the next one does.
    ASSERT_FALSE(input->Building());
    const float start = engine::Time::time();
    input->BuildTick();
    EXPECT_TRUE(input->Building());
    EXPECT_EQ(tower->Height(), 1);
    Seconds(0.1f);
    // Falls 0.1 seconds into the sequence and is dropped, not kept for later: the tower ends at 3
    // floors.
    input->BuildTick();
    EXPECT_EQ(tower->Height(), 1);
    Seconds(0.15f);
    // The floors come at 0, 0.2 and 0.4 seconds, and the sequence ends at 0.6. The checks fall
    // between these times, at 0.25, 0.45 and 0.65.
    EXPECT_EQ(tower->Height(), 2);
    Seconds(0.2f);
    EXPECT_EQ(tower->Height(), 3);
    EXPECT_TRUE(input->Building());
    Seconds(0.2f);
    EXPECT_FALSE(input->Building());
    EXPECT_EQ(tower->Height(), 3);
    EXPECT_NEAR(engine::Time::time() - start, 0.65f, 0.02f);
}

struct AutoCase {
    bool autoBuilder;
    float perSecond;
    int ticks;
};
struct AutoTicks : BuildFixture, ::testing::WithParamInterface<AutoCase> {};

TEST_P(AutoTicks, ComeAThirdOfASecondApartUnlessSwitchedOff) {
    BuildingInputController::autoBuilder = GetParam().autoBuilder;
    BuildingInputController::autoBuildTicksPerSecond = GetParam().perSecond;
    Seat(4);
    StartBuilding();
    Seconds(2.05f);
    // Four builders: every tick but the first lays a floor.
    EXPECT_EQ(tower->Height(), std::max(0, GetParam().ticks - 1));
}
// Three ticks a second make six in 2.05 seconds. A rate of 0 must mean no ticks at all, even with
// the automatic builder on.
INSTANTIATE_TEST_SUITE_P(Rates, AutoTicks,
                         ::testing::Values(AutoCase{true, 3, 6}, AutoCase{false, 3, 0},
                                           AutoCase{true, 0, 0}));

TEST_F(BuildFixture, TapsTickFasterThanTheAutomaticRateButNotWithinTheIgnoreTime) {
    Seat(4);
    StartBuilding();
    // A tap every third frame for two seconds, against three automatic ticks a second.
    std::string script;
    // The script names absolute frames, so the taps are counted from the next frame on.
    const int64_t first = engine::Time::frameCount() + 1;
    for (int i = 0; i < 120; i += 3) script += std::to_string(first + i) + " tap 100 100\n";
    std::string error;
    auto taps = engine::InputScript::Parse(script, error);
    ASSERT_TRUE(taps) << error;
    int clicks = 0;
    GameEventDispatcher::OnBuildClick.AddListener([&clicks] { ++clicks; });
    engine.SetInputSource(&*taps);
    Frames(120);
    // The engine was given a pointer to a local script, so the pointer is taken back before the
    // script goes.
    engine.SetInputSource(nullptr);
    // A tap within the ignore time of an automatic tick is not taken.
    EXPECT_GE(clicks, 30);
    // The script holds 40 taps, one every third of 120 frames, so there can be no more clicks than
    // that. The lower bound leaves room for taps lost to automatic ticks.
    EXPECT_LE(clicks, 40);
    EXPECT_GT(tower->Height(), 30);

    // At 100 frames a second: a tap 10 ms after the last tick is ignored, one 30 ms after counts.
    for (const auto& [gapFrames, counted] :
         std::vector<std::pair<int, bool>>{{1, false}, {3, true}}) {
        BuildingInputController::autoBuilder = false;
        // This tick sets the moment from which the gap to the tap is measured; with the automatic
        // builder off no other tick comes between.
        input->BuildTick();
        const int64_t at = engine::Time::frameCount() + gapFrames;
        auto tap = engine::InputScript::Parse(std::to_string(at) + " tap 100 100\n", error);
        ASSERT_TRUE(tap) << error;
        engine.SetInputSource(&*tap);
        const int before = clicks;
        // Steps of 0.01 seconds put the tap 10 or 30 ms after the tick, on either side of the
        // ignore time.
        for (int i = 0; i < gapFrames; ++i) engine.Step(0.01f);
        EXPECT_EQ(clicks - before, counted ? 1 : 0) << gapFrames;
        // The finger lifts before the script goes.
        Frames(2);
        engine.SetInputSource(nullptr);
    }
}

TEST_F(BuildFixture, FastBuildingTriesATickEveryFrameOnceTheIgnoreTimeHasPassed) {
    BuildingInputController::autoBuilder = false;
    Seat(4);
    StartBuilding();
    input->autoFastBuilding = true;
    // Each sequence waits one frame, so every other frame's tick is dropped at most.
    Seconds(1);
    // Sixty frames with a floor on every other one make about 30. The lower bound allows for the
    // start, when no floor is laid.
    EXPECT_GE(tower->Height(), 25);
    EXPECT_LE(tower->Height(), 31);
}

TEST_F(BuildFixture, TheCadenceCountsTheFloorsOfTheLastSecond) {
    const float now = engine::Time::time();
    input->buildTimes = {now - 0.99f, now - 0.5f, now - 0.1f};
    // Three floors, the oldest 0.99 seconds ago, give 3 / 0.99, or about 3.03 a second.
    EXPECT_NEAR(input->GetBuildCadence(), 3 / 0.99f, 1e-3f);
    input->buildTimes = {now - 1.2f, now - 0.7f, now - 0.3f};
    // The floor of 1.2 seconds ago no longer counts, which leaves two over 0.7 seconds, or about
    // 2.86.
    EXPECT_NEAR(input->GetBuildCadence(), 2 / 0.7f, 1e-3f);
    input->buildTimes = {now - 0.2f};
    // One floor alone is no rate: it gives 0, not 1 / 0.2 = 5.
    EXPECT_EQ(input->GetBuildCadence(), 0);
}

TEST_F(BuildFixture, TheTimerWaitsForTheFirstFloorsThenDrainsAndWarnsOnce) {
    // Set before the phase is entered; the timer stands still until four floors have been laid.
    refs->minSections = 4;
    auto state = EnterBuild();
    const float start = state->timer;
    EXPECT_FLOAT_EQ(start, 10);
    // Longer than the phase's start takes, so only the missing floors can be holding the timer.
    Seconds(3);
    EXPECT_TRUE(state->initialized);
    EXPECT_FLOAT_EQ(state->timer, start);
    EXPECT_EQ(Posted("sfx_misc_clock_ticking"), 0u);
    for (int i = 0; i < 4; ++i) tower->AddSection(false);
    Frames(1);
    // The ticking begins together with the draining, on the first frame after the fourth floor.
    EXPECT_EQ(Posted("sfx_misc_clock_ticking"), 1u);
    EXPECT_LT(state->timer, start);
    // The power-up holds the timer.
    GameEventDispatcher::BuildCloudPowerup(true);
    const float held = state->timer;
    Seconds(1);
    EXPECT_FLOAT_EQ(state->timer, held);
    GameEventDispatcher::BuildCloudPowerup(false);
    // Leaves about 1.05 seconds on the timer, just before the warning. The next 0.1 seconds bring
    // it under one second, and the warning comes.
    Seconds(held - 1.05f);
    EXPECT_EQ(preChanges, 0);
    Seconds(0.1f);
    EXPECT_EQ(preChanges, 1);
    // The timer runs out and the phase changes within this time, and the exit must not warn a
    // second time.
    Seconds(2);
    EXPECT_EQ(preChanges, 1);
    EXPECT_EQ(changes.back(), "BuildState>DefendState");
}

TEST_F(BuildFixture, APhaseWithNoBuildTimeEndsAtOnce) {
    // A tuning that leaves the bar no time.
    time->maxBuildTime = 0;
    // With the required floors already there, the timer has nothing to wait for.
    for (int i = 0; i < refs->minSections; ++i) tower->AddSection(false);
    auto state = EnterBuild();
    EXPECT_FLOAT_EQ(state->timer, 0);
    // Only the delay at the start of the phase is left to wait for.
    Seconds(refs->stateBeginDelay + 0.1f);
    EXPECT_EQ(changes.back(), "BuildState>DefendState");
}

TEST_F(BuildFixture, APhaseThatEndsEarlyWarnsOnItsExit) {
    auto state = EnterBuild();
    Seconds(2.1f);
    // The phase ends long before the timer's last second, so no warning has been given yet and the
    // exit has to give it.
    state->AdvanceState();
    Frames(1);
    EXPECT_EQ(preChanges, 1);
    EXPECT_EQ(changes.back(), "BuildState>DefendState");
}

struct ExitCase {
    const char* name;
    // Set before the tick, so the first floor already finds the unlock.
    bool unlockBeforeTick;
    // Set after the first floor, so it is met by the second floor or when the time runs out.
    bool unlockAfterFirstFloor;
    int vaseDrop; // height of a vase-drop point, 0 for none
    // The height that completes the level; 1000 keeps it out of reach.
    int levelEnd;
    // The timer runs out while the builder waits between its first and second floor.
    bool timeOut;
    const char* next;
    // The tower when the state changes: the exit waits for the running sequence.
    int height;
    bool dropVase;
    bool levelCompleted;
};

// One builder laying three floors 0.2 s apart from a tower of 38; what ends the phase is laid out
// per case. A floor that meets a second way out keeps the first and the exit runs once; once the
// phase ends the rest of the sequence is not laid, so no jar point or level end is reached late.
void PrintTo(const ExitCase& c, std::ostream* os) { *os << c.name; }

struct ExitTable : BuildFixture, ::testing::WithParamInterface<ExitCase> {};

TEST_P(ExitTable, LeadsToItsStateOnceTheRunningSequenceHasEnded) {
    const ExitCase& c = GetParam();
    // Static, so the template is registered once although the body runs for every case.
    static const engine::Template& unlockable =
        engine::Template::Register("BuildTestUnlockable", [](engine::GameObject&) {});
    BuildingInputController::autoBuilder = false;
    // With no floors required, the timer does not depend on what the builder lays.
    refs->minSections = 0;
    tower->SetInitialHeight(38);
    Level::Items items;
    if (c.vaseDrop > 0) {
        items.push_back(std::make_shared<LevelItem>(LevelItem::Type::VaseDrop, c.vaseDrop));
    }
    levels->CurrentLevel = std::make_unique<Level>(0, c.levelEnd, items);
    Seat(1, 3, 0.2f);
    std::vector<int> heightAtChange;
    // Notes the height at the moment of the change. Compared with the height at the end, it shows
    // that no floor was laid afterwards.
    GameEventDispatcher::OnStateChanged.AddListener(
        [&](GameState*, GameState*) { heightAtChange.push_back(tower->Height()); });
    auto state = EnterBuild();
    Seconds(2.05f);
    ASSERT_TRUE(state->initialized);
    Frames(1);
    ASSERT_FALSE(input->Building());
    // Drops what the entry recorded, so the counts below belong to the exit alone.
    audio->Clear();
    changes.clear();
    heightAtChange.clear();

    if (c.unlockBeforeTick) unlocks->avatarToUnlock = &unlockable;
    // Lays floor 39 at once; floors 40 and 41 would follow after 0.2 and 0.4 seconds.
    input->BuildTick();
    if (c.unlockAfterFirstFloor) unlocks->avatarToUnlock = &unlockable;
    // Runs out after 0.05 seconds, well before the second floor is due.
    if (c.timeOut) state->timer = 0.05f;
    // Longer than the whole sequence of 0.6 seconds, so a floor laid too late would show in the
    // height.
    Seconds(1);

    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0], std::string("BuildState>") + c.next);
    EXPECT_EQ(heightAtChange.at(0), c.height);
    EXPECT_EQ(tower->Height(), c.height);
    EXPECT_EQ(BuildState::dropVase, c.dropVase);
    EXPECT_EQ(BuildState::lastBuildLvlCompleted, c.levelCompleted);
    EXPECT_EQ(Posted("sfx_misc_clock_stop"), 1u);
    EXPECT_EQ(preChanges, 1);
    // The defend phase puts the crew on guard; the other ways out leave it idle.
    const AvatarState* crew = std::string(c.next) == "DefendState"
                                  ? static_cast<const AvatarState*>(&avatars[0]->avatarDefend)
                                  : &avatars[0]->avatarIdle;
    // The states are members of the avatar, so comparing addresses tells which one is current.
    EXPECT_EQ(avatars[0]->currentAvState, crew);
    EXPECT_FALSE(input->enabled());
}

// From 38, the first floor makes 39 and the second 40, so a goal at 40 is met by the second floor.
// When the time runs out between them, the phase ends at 39 and the goal's flag stays false. An
// unlock found by a floor leads to DefendState, one found as the time runs out leads to
// GenieState.
INSTANTIATE_TEST_SUITE_P(
    WaysOut, ExitTable,
    ::testing::Values(
        ExitCase{"time, no unlock", false, false, 0, 1000, true, "DefendState", 39, false, false},
        ExitCase{"time, unlock", false, true, 0, 1000, true, "GenieState", 39, false, false},
        ExitCase{"vase drop", false, false, 40, 1000, false, "VaseDropState", 40, true, false},
        ExitCase{"unlock after a floor", true, false, 0, 1000, false, "DefendState", 39, false,
                 false},
        ExitCase{"vase drop and unlock on one floor", false, true, 40, 1000, false, "DefendState",
                 40, true, false},
        ExitCase{"level completed", false, false, 0, 40, false, "GenieState", 40, false, true},
        ExitCase{"time, before the floor that completes the level", false, false, 0, 40, true,
                 "DefendState", 39, false, false},
        ExitCase{"time, before the floor of a jar point", false, false, 40, 1000, true,
                 "DefendState", 39, false, false}));

TEST_F(BuildFixture, AVaseDropPointAlreadyPassedIsIgnoredForThePhase) {
    tower->SetInitialHeight(45);
    Level::Items items{std::make_shared<LevelItem>(LevelItem::Type::VaseDrop, 40),
                       std::make_shared<LevelItem>(LevelItem::Type::VaseDrop, 50)};
    levels->CurrentLevel = std::make_unique<Level>(0, 1000, items);
    auto state = EnterBuild();
    // The tower enters at 45, so the point at 40 lies behind it and is left out, and only the one
    // at 50 is kept.
    ASSERT_EQ(state->vaseDrops.size(), 1u);
    EXPECT_EQ(state->vaseDrops[0]->Height, 50);
}

struct DifficultyCase {
    // Points at the static flag to set before the entry; null sets none.
    bool* flag;
    float raise;
};
struct DifficultyTable : BuildFixture, ::testing::WithParamInterface<DifficultyCase> {};

TEST_P(DifficultyTable, EnteringRaisesItUnlessAnUnlockAContinueOrALevelJustHappened) {
    if (GetParam().flag != nullptr) *GetParam().flag = true;
    const float before = manager->difficultyLevel;
    EnterBuild();
    EXPECT_FLOAT_EQ(manager->difficultyLevel - before, GetParam().raise);
    // Entering also uses the flags up: each holds for one phase, and the next one raises the
    // difficulty again.
    EXPECT_FALSE(BuildState::avatarJustUnlocked || BuildState::firstBuildAfterContinue ||
                 BuildState::lastBuildLvlCompleted);
}
INSTANTIATE_TEST_SUITE_P(Flags, DifficultyTable,
                         ::testing::Values(DifficultyCase{nullptr, 3},
                                           DifficultyCase{&BuildState::avatarJustUnlocked, 0},
                                           DifficultyCase{&BuildState::firstBuildAfterContinue, 0},
                                           DifficultyCase{&BuildState::lastBuildLvlCompleted, 0}));

TEST_F(BuildFixture, AFloorShakesTheCameraOnlyWhileTheRigIsBelowItsBound) {
    EnterBuild();
    // One floor fewer than the bound. No frame passes between the floors, so no shake can die away
    // and each one counts.
    for (size_t i = 0; i + 1 < CameraController::MAX_LIVE_SHAKES; ++i) tower->AddSection(false);
    EXPECT_EQ(rig->modifierCount(), CameraController::MAX_LIVE_SHAKES - 1);
    tower->AddSection(false);
    EXPECT_EQ(rig->modifierCount(), CameraController::MAX_LIVE_SHAKES);
    // Two floors beyond the bound add no shake, and the live ones stay.
    tower->AddSection(false);
    tower->AddSection(false);
    EXPECT_EQ(rig->modifierCount(), CameraController::MAX_LIVE_SHAKES);
}

TEST_F(BuildFixture, TheWidestZoomGrowsWithTheTowersPlaceInItsLevel) {
    auto zoom = BuildZoomController::Create(input, 200, 100);
    EXPECT_FLOAT_EQ(zoom->CalcCurrentMaxZoom(0), 0);
    EXPECT_FLOAT_EQ(zoom->CalcCurrentMaxZoom(0.5f), 100);
    EXPECT_FLOAT_EQ(zoom->CalcCurrentMaxZoom(1), 200);
    levels->CurrentLevel = std::make_unique<Level>(0, 10);
    EXPECT_FLOAT_EQ(zoom->currentMaxZoom, 0) << "not widened before the first floor";
    // Five floors in a level of ten are half of it, so half of the widest zoom of 200 is allowed.
    for (int i = 0; i < 5; ++i) tower->AddSection(false);
    EXPECT_FLOAT_EQ(zoom->currentMaxZoom, 100);
    // The controller is destroyed before one more floor is laid, and that floor must not reach it.
    zoom.reset();
    tower->AddSection(false);
}

TEST_F(BuildFixture, TheCadenceRisesEightFloorsASecondEachSecondAndDropsAtOnce) {
    auto zoom = BuildZoomController::Create(input, 200, 100);
    // Set by hand, since no floor has been laid to widen it and a widest zoom of 0 would keep the
    // view still.
    zoom->currentMaxZoom = 100;
    // A burst of thirty floors a second.
    const float now = engine::Time::time();
    // The floors lie 0.03 seconds apart, from 0.9 seconds ago almost up to now, far faster than
    // the cadence can follow.
    for (int i = 0; i < 30; ++i) input->buildTimes.push_back(now - 0.9f + 0.03f * i);
    for (int i = 0; i < 30; ++i) {
        zoom->UpdateZoom();
        Frames(1);
    }
    // Thirty frames are half a second, and at 8 a second the cadence has climbed to 4, however
    // high the real rate is.
    EXPECT_NEAR(zoom->Cadence, 4, 0.01f);
    EXPECT_LT(rig->GetZoom(), 0) << "building fast pulls the view back";
    // With no floors left the rate is 0, and a single update takes the cadence there: the limit
    // holds for rising only.
    input->buildTimes.clear();
    zoom->UpdateZoom();
    EXPECT_FLOAT_EQ(zoom->Cadence, 0);
}

TEST_F(BuildFixture, AnEmptyCadenceRangeZoomsAsItsLowerEnd) {
    refs->zoomCurve = engine::AnimationCurve::Linear(0, 0.5f, 1, 1);
    auto zoom = BuildZoomController::Create(input, 200, 5);
    // Both ends of the cadence range are now 5, so a place within it cannot be found by dividing
    // by its width.
    zoom->minCadence = 5;
    zoom->currentMaxZoom = 100;
    // The curve starts at 0.5, and half of 100 pulls the view back to -50. A cadence of 50, far
    // above the range, gives the same.
    EXPECT_FLOAT_EQ(zoom->ZoomFor(5), -50);
    EXPECT_FLOAT_EQ(zoom->ZoomFor(50), -50);
}

TEST_F(BuildFixture, SwitchingTheZoomOffTakesTheViewBackToZeroInTwoSeconds) {
    auto zoom = BuildZoomController::Create(input, 200, 100);
    // An instant zoom puts the view at -40 at once, so the way back starts from a known place.
    rig->SetZoom(-40, std::make_unique<CameraInstantZoom>());
    Frames(1);
    zoom->SetEnabled(false);
    Seconds(1);
    // Halfway through the two seconds the view is still on its way, so it glides back instead of
    // jumping.
    EXPECT_LT(rig->GetZoom(), -1);
    Seconds(1.1f);
    EXPECT_NEAR(rig->GetZoom(), 0, 0.01f);
    zoom->UpdateZoom();
    EXPECT_NEAR(rig->GetZoom(), 0, 0.01f) << "an off zoom leaves the camera alone";
}

TEST_F(BuildFixture, TheExitWaitsForItsDelayersAfterTheCrewHasGoneIdle) {
    Seat(1);
    auto state = EnterBuild();
    Seconds(2.1f);
    bool hold = true;
    // The phase may not change while this returns true. It reads the local variable, so the test
    // can let go later.
    state->exitDelayers.push_back([&hold] { return hold; });
    changes.clear();
    state->AdvanceState();
    Seconds(1);
    // The change is held back, but the crew is already idle and the clock has stopped: both come
    // before the wait.
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(avatars[0]->currentAvState, &avatars[0]->avatarIdle);
    EXPECT_EQ(Posted("sfx_misc_clock_stop"), 1u);
    // Once the delayer lets go, two frames are enough for the change, and it happens once.
    hold = false;
    Frames(2);
    EXPECT_EQ(changes, Lines{"BuildState>DefendState"});
}

} // namespace
