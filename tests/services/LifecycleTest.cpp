/*
 * Runs the whole service hub frame by frame through the events of a game's life: losing and
 * regaining focus, restarts with and without a wipe, settings reloads, cloud saves that arrive at
 * awkward moments, and a change of account. The fixture replaces the clock, the UTC offset, the
 * input source and the log sink, so tests can move time by hand and count log lines for steps that
 * leave no other trace. Tests that need a finished start-up call StartGame first; the others work
 * inside the start-up itself. Much of this state is process-wide, so TearDown has to put it back.
 */
#include <gtest/gtest.h>

#include "tests/services/SignedAssets.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "monetisation/IGameTimer.h"
#include "monetisation/Store.h"
#include "platform/Files.h"
#include "services/GameSettings.h"
#include "services/Log.h"
#include "services/PersistentStorageGameServices.h"
#include "services/RemoteGameDesign.h"
#include "services/Services.h"

namespace fs = std::filesystem;
using namespace MarrowgateUtils;
using namespace std::chrono;

namespace {

constexpr float kDt = 1.0f / 60.0f;

// One rentable timer guards the feature "vip". The sku "timer.rent" joins the two halves:
// game_timers names it as the way to rent, and ingame_timers_rent prices it at 5 coins, the sum
// that Rent() credits.
const char* kSettings = R"({
  "store": {
    "min_spent_no_ads": 1.0,
    "game_timers": [
      {"timer": "rental", "cooldown": 600, "feature": "vip", "rent_sku": "timer.rent",
       "rent_time": 3600, "unlock_sku": "vip.unlock"}
    ],
    "game_features": [{"feature": "vip"}],
    "ingame_timers_rent": [{"sku": "timer.rent", "timer": "rental", "pay_gem": "coins",
                            "pay_count": 5}]
  },
  "adnetwork": {}
})";

// Focus and pause notices, on the frame after they were asked for.
struct Notices : engine::IInputSource {
    // -1 means nothing to report. Leaving the game is focus 0 or pause 1, and coming back is the
    // reverse.
    int focus = -1, pause = -1;
    engine::InputFrame Poll(int64_t /*frame*/) override {
        engine::InputFrame f;
        f.focus = focus;
        f.pause = pause;
        // Cleared after the copy, so a notice is delivered for one frame and not repeated on the
        // next.
        focus = pause = -1;
        return f;
    }
};

// Hosts one complete game per test. The assets member comes first, so its folder is destroyed
// after the engine.
struct LifecycleFixture : ::testing::Test {
    SignedAssets assets;
    engine::Engine engine;
    Notices notices;
    // 22:00 UTC on the eve of the end of central European summer time. With the +2 hour offset
    // from SetUp, local time is midnight.
    TimeKeeper::TimePoint now =
        TimeKeeper::TimePoint(sys_days(year{2026} / October / 24) + hours(22));
    std::vector<std::string> logs;
    engine::Debug::Sink previousSink;
    // Read when the fixture is built, before SetUp changes the level, so that TearDown can restore
    // it.
    Log::LogLevel previousLevel = Log::Level();

    // The component is created last: the paths, signed settings, clock and log recorder must be in
    // place before start-up makes use of them.
    void SetUp() override {
        engine::Application::SetStreamingAssetsPath(assets.dir.string());
        engine::Application::SetPersistentDataPath(assets.dir.string());
        assets.Sign("settings", kSettings);
        // Reads the field on each call, so a test moves time just by changing now.
        TimeKeeper::SetClock([this] { return now; });
        TimeKeeper::SetUtcOffset(hours(2)); // summer time
        engine.SetInputSource(&notices);
        Log::SetLevel(Log::LogLevel::DEBUG);
        previousSink = engine::Debug::SetSink(
            [this](engine::LogType, std::string_view m) { logs.emplace_back(m); });
        engine::GameObject::Create(PlatformServices::OBJECT_NAME)->AddComponent<PlatformServices>();
    }
    // The engine shuts down while the hub, the fake clock and the recorder still exist. The clock
    // and the sink capture this, so both must be unhooked before the fixture is destroyed.
    void TearDown() override {
        engine.Shutdown();
        Services::DestroyInstance();
        PlatformServices::ResetStaticEvents();
        TimeKeeper::SetClock(nullptr);
        TimeKeeper::SetUtcOffset(std::nullopt);
        Log::SetLevel(previousLevel);
        engine::Debug::SetSink(std::move(previousSink));
    }

    Services& hub() { return Services::GetInstance(); }
    Store& store() { return *dynamic_cast<Store*>(hub().GetStore()); }
    PersistentStorageGameServices& storage() { return *hub().GetCloudStorage(); }
    // Lets tests look at the cloud copy on disk without asking the services about it.
    fs::path CloudFile() const { return assets.dir / "game_services/cloud/savegame.json"; }

    // Up, signed in, and the cloud has answered.
    void StartGame() {
        // Stops at readiness or after 1000 frames. Readiness does not yet mean that the cloud has
        // answered, so three more frames run before loaded() is checked.
        for (int i = 0; i < 1000 && !Services::FullInitReady(); ++i) engine.Step(kDt);
        ASSERT_TRUE(Services::FullInitReady());
        engine.RunFrames(3, kDt);
        ASSERT_TRUE(storage().loaded());
    }
    void Frame() { engine.Step(kDt); }
    // Counts log lines that contain the text, so a prefix such as "PAUSE:" is enough, and a line
    // with two matches counts once.
    int Count(std::string_view text) const {
        return static_cast<int>(std::count_if(logs.begin(), logs.end(), [&](const std::string& l) {
            return l.find(text) != std::string::npos;
        }));
    }
    // Credits the price of one rental and buys it; the purchase takes effect within the following
    // frame. The returned timer belongs to the store.
    IGameTimer* Rent() {
        store().AddVC("coins", 5, "test");
        store().StartPurchase("timer.rent");
        Frame();
        return store().GetTimer("rental");
    }
};

} // namespace

TEST_F(LifecycleFixture, LeavingSavesTwiceAndComingBackChecksTheClockOnceAndNothingBeforeReady) {
    // One frame starts the hub without finishing it, which is the state the first half of this
    // test needs.
    Frame();
    notices.focus = 0;
    Frame();
    EXPECT_EQ(Count("PAUSE:"), 0); // the hub is starting: nothing is saved or suspended
    // Handed over on the first frame of StartGame, so the game has its focus back during the rest
    // of start-up.
    notices.focus = 1;
    StartGame();

    // Drops the start-up lines, so the counts below cover leaving and returning alone.
    logs.clear();
    notices.focus = 0;
    notices.pause = 1;
    Frame();
    EXPECT_EQ(Count("PAUSE:"), 1);
    // Leaving asks for two saves within one frame: the first starts, and the second is turned away
    // because that one is still under way.
    EXPECT_EQ(Count("Saving game state to cloud."), 1);
    EXPECT_EQ(Count("Already saving game to cloud. Ignoring..."), 1);
    notices.pause = 0;
    notices.focus = 1;
    Frame();
    // Two notices arrive in this frame too, but they amount to one return, so the clock is
    // compared once.
    EXPECT_EQ(Count("RESUME:"), 1);
    EXPECT_EQ(Count("OnApplicationResume"), 1);
}

// Rentals end only when the clock was set back across a pause; both instants are UTC, so the end
// of summer time while the player was away changes nothing.
TEST_F(LifecycleFixture, TheClockCheckOnReturnEndsRentalsOnlyForAClockSetBack) {
    StartGame();
    IGameTimer* rental = Rent();
    ASSERT_TRUE(rental->IsRented());
    hub().ApplicationResume(); // no pause before: compared with the earliest instant
    EXPECT_TRUE(rental->IsRented());

    // The clock and the zone offset vary separately, which tells a clock that was set back from a
    // mere change of local time.
    struct Case {
        const char* name;
        seconds away;
        hours offsetOnReturn;
        bool rentedAfter;
    };
    // The limit lies between the second and third rows: two seconds back are tolerated, three are
    // not. In the summer time row UTC moves on 10 minutes while the offset drops an hour, so local
    // time falls back 50 minutes and the rental must still survive.
    const Case cases[] = {
        {"a second back", seconds(-1), hours(2), true},
        {"two seconds back", seconds(-2), hours(2), true},
        {"three seconds back", seconds(-3), hours(2), false},
        {"summer time ended", minutes(10), hours(1), true},
        {"set back a day", hours(-24), hours(2), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rented anew for each case, since the one before may have ended the rental or reset it.
        rental = Rent();
        ASSERT_TRUE(rental->IsRented());
        notices.focus = 0;
        Frame();
        // Time moves between the two frames, while the game is away. It is not moved back
        // afterwards; a case depends on the difference since its own departure, not on the
        // absolute time.
        now += c.away;
        TimeKeeper::SetUtcOffset(c.offsetOnReturn);
        notices.focus = 1;
        Frame();
        EXPECT_EQ(rental->IsRented(), c.rentedAfter);
        // Ends a rental that survived its case, so the next one starts from an unrented timer.
        store().ResetRentedTimers();
        TimeKeeper::SetUtcOffset(hours(2));
    }
}

// The order of a restart with a wipe, as a recording of what each step leaves behind.
TEST_F(LifecycleFixture, ARestartWithForceResetWipesInOrderAndTheNextOnlyReloads) {
    StartGame();
    store().AddVC("coins", 30, "test");
    // Puts a save in the cloud folder, so that the wipe has something to delete and the order of
    // deletion can be observed.
    hub().OnMaybeClosing();
    Frame();
    ASSERT_TRUE(fs::exists(CloudFile()));

    std::vector<std::string> events;
    PlatformServices::OnGameWillRestart.AddListener([&] { events.push_back("will restart"); });
    // Replaces the fixture's recorder for the rest of this test. The filter keeps the opening and
    // closing lines of a wipe, which then fall in sequence with the callbacks in the same list.
    engine::Debug::SetSink([&](engine::LogType, std::string_view m) {
        if (m.find("RESET ALL") != std::string_view::npos) events.emplace_back(m);
    });
    hub().RegisterReset("gems jar", [&] {
        events.push_back("reset gems jar");
        // Every service has started afresh; the cloud save goes last.
        EXPECT_EQ(store().GetVCCount("coins"), 0);
        EXPECT_TRUE(fs::exists(CloudFile()));
    });
    // Stands in for the real restart, so the last step is recorded and nothing is reloaded.
    hub().SetRestartGame([&] { events.push_back("restart"); });

    Services::forceReset = true;
    hub().RestartGame();
    EXPECT_EQ(events, (std::vector<std::string>{"will restart", "********* RESET ALL *************",
                                                "reset gems jar",
                                                "******* RESET ALL DONE !!! *******", "restart"}));
    EXPECT_FALSE(Services::forceReset);
    // The tunable behind the flag must go back to false as well; checking the static alone would
    // miss a stale value there.
    EXPECT_EQ(RemoteGameDesignParamsHolder::GetValue(Services::FORCE_RESET_PARAM),
              std::optional<GameDesignValue>(false));
    EXPECT_FALSE(fs::exists(CloudFile()));
    EXPECT_TRUE(storage().HasKey(Internal::AB_Version::AB_KEY));

    events.clear();
    // The flag was used up by the first restart, so this one goes from the notice straight to the
    // restart.
    hub().RestartGame();
    EXPECT_EQ(events, (std::vector<std::string>{"will restart", "restart"}));
}

// Where settings repeat, the last one in the file wins, on a reload and a wipe as at start-up:
// here the gift budget of "coins", though it sorts before "gems".
TEST_F(LifecycleFixture, AReloadAndAWipeReadTheSettingsInFileOrderAsStartUpDoes) {
    // A reader that sorted the keys would end on "gems" and give 7, 8, 9 instead of 1, 2, 3. The
    // file is signed again before the first frame.
    assets.Sign("settings", R"({"store": {"min_spent_no_ads": 1.0, "batch": {
        "gems": {"low_batch_level": 7, "minutes_to_fill": 8, "batch_fill_count": 9},
        "coins": {"low_batch_level": 1, "minutes_to_fill": 2, "batch_fill_count": 3}}},
        "adnetwork": {}})");
    StartGame();
    hub().SetRestartGame([] {});
    struct Case {
        const char* name;
        std::function<void()> run;
    };
    // The cases run on one game, so each starts from what the previous one left. The start-up row
    // does nothing and checks the values as first loaded.
    const Case cases[] = {
        {"start-up", [] {}},
        {"reload", [&] { hub().ReloadGameState(false); }},
        {"reload without the saves", [&] { hub().ReloadGameState(true); }},
        {"wipe", [&] { hub().ResetAll(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.run();
        EXPECT_EQ(store().batchHandler().lowBatchLevel, 1);
        EXPECT_EQ(store().batchHandler().minutesToFill, 2);
        EXPECT_EQ(store().batchHandler().batchFillCount, 3);
    }
}

TEST_F(LifecycleFixture, AWipeAskedForByRemoteValuesIsIgnored) {
    StartGame();
    store().AddVC("coins", 30, "test");
    RemoteGameDesignParamsHolder registry(nullptr, nullptr);
    // Sets the same static flag that the wipe test sets directly, but through the remote path. The
    // hub has to tell the two apart.
    ASSERT_TRUE(registry.UpdateParamFromRemote({Services::FORCE_RESET_PARAM}, 0, "true"));
    ASSERT_TRUE(Services::forceReset);
    int restarts = 0;
    hub().SetRestartGame([&] { ++restarts; });
    hub().RestartGame();
    // The restart itself still happens and uses up the flag. The 30 coins and the missing log
    // lines show that the wipe was skipped.
    EXPECT_EQ(restarts, 1);
    EXPECT_FALSE(Services::forceReset);
    EXPECT_EQ(store().GetVCCount("coins"), 30);
    EXPECT_EQ(Count("RESET ALL"), 0);
    // Put the tunable back as the other tests expect it.
    registry.UpdateParamFromRemote({Services::FORCE_RESET_PARAM}, 0, "false");
    // TearDown does not touch this static, so it is cleared by hand.
    Services::forceReset = false;
}

// The cloud's copy of this game, later changed on the device, comes back in three ways.
TEST_F(LifecycleFixture, ANewerCloudSaveIsIgnoredWhileCloudSaveIsOffAndTakenWithoutAHandler) {
    StartGame();
    store().AddVC("coins", 30, "test");
    hub().OnMaybeClosing();
    Frame();
    const nlohmann::json saved = platform::ReadJsonObject(CloudFile().string());
    const std::string blob = saved.at("data").get<std::string>();
    // One hour more, in milliseconds, makes the cloud copy newer than the local game.
    const int64_t later = saved.at("playtime").get<int64_t>() + 3'600'000;
    // The device now holds 50 coins and the blob 30, so the balance tells which save won.
    store().AddVC("coins", 20, "test");
    int restarts = 0;
    hub().SetRestartGame([&] { ++restarts; });

    hub().GetGameSettings()->SetBool(GameSettings::KEY_CLOUDSAVE, false);
    hub().LoadGameStateFromCloud(later, blob);
    EXPECT_EQ(Count("Cloud save disabled, ignoring cloud save game..."), 1);
    EXPECT_FALSE(storage().HasPendingMemento());
    EXPECT_EQ(store().GetVCCount("coins"), 50);

    hub().GetGameSettings()->SetBool(GameSettings::KEY_CLOUDSAVE, true);
    Frame(); // switching it on asked for the cloud save, which is not newer
    hub().LoadGameStateFromCloud(later, blob);
    // Back to 30: with no conflict handler installed, the newer cloud save replaces the local game
    // and triggers one restart.
    EXPECT_EQ(store().GetVCCount("coins"), 30);
    EXPECT_EQ(restarts, 1);
    EXPECT_TRUE(storage().loaded());
}

// The desktop answers at once, before the game's handler is installed: the conflict waits for
// the handler instead of replacing the local game.
TEST_F(LifecycleFixture, ACloudSaveDuringStartUpWaitsForTheConflictHandler) {
    while (!hub().InitDoneLoadResources()) Frame();
    // Confirms that the loop stopped inside the window being tested, with resources loaded but
    // start-up unfinished.
    ASSERT_FALSE(Services::FullInitReady());
    PersistentStorageGameServices::BoxedMemento cloud;
    (*cloud.memento.metadata)["coins"] = int32_t{900};
    // 2^40 ms is roughly 35 years of play, far beyond the local game. The 900 coins in the
    // metadata identify this save when the handler receives it.
    hub().LoadGameStateFromCloud(int64_t{1} << 40, PersistentStorageGameServices::MakeBlob(cloud));
    EXPECT_TRUE(storage().HasPendingMemento());

    StartGame();
    std::vector<int32_t> shown;
    // Installing the handler is enough to get the waiting conflict: no frame runs before shown is
    // checked.
    hub().SetResolveCloudConflict([&](const SaveMetadata&, const SaveMetadata& remote) {
        shown.push_back(std::get<int32_t>(remote.at("coins")));
    });
    EXPECT_EQ(shown, std::vector<int32_t>{900});
    // Choosing the local game discards the waiting cloud save.
    hub().CloudConflictResolveLocal();
    EXPECT_FALSE(storage().HasPendingMemento());
}

TEST_F(LifecycleFixture, AnAccountChangeToAnotherPlayerWipesTheLocalGameFirst) {
    StartGame();
    struct Case {
        const char* name;
        const char* savedId;
        bool wiped;
    };
    // The desktop account signs in as "local_player", so the first row matches the current player
    // and the second does not.
    const Case cases[] = {
        {"same player", "local_player", false},
        {"another player", "someone_else", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store().AddVC("coins", 10, "test");
        // The saved metadata records whose game this is; the account change compares it with the
        // player now signed in.
        storage().SetMetadata("playerid", std::string(c.savedId));
        storage().SaveAll();
        hub().GameServicesAccountChange();
        // Checked before another frame runs, because the cloud's answer could bring saved data
        // back.
        EXPECT_EQ(storage().HasKey(Store::SAVE_KEY), !c.wiped);
        Frame(); // the cloud's answer
        EXPECT_TRUE(storage().loaded());
    }
}
