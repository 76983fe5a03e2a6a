#include <gtest/gtest.h>

#include <chrono>

#include "app/GameClock.h"
#include "engine/Engine.h"
#include "engine/PlayerPrefs.h"
#include "engine/Time.h"
#include "services/TimeKeeper.h"

using MarrowgateUtils::TimeKeeper;
using namespace std::chrono;

// A run on a fixed clock meets the store's timers on the same frames every time: the calendar
// clock moves by the frames' seconds, also while the game is paused, and nothing else.
TEST(GameClockTest, OnAFixedClockTheCalendarCountsTheGamesSecondsFromItsStart) {
    engine::Engine engine;
    const TimeKeeper::TimePoint from = sys_days(year{2026} / December / 18) + hours(23);
    FollowGameClock(from);
    EXPECT_EQ(TimeKeeper::Now(), from);
    for (int i = 0; i < 90; ++i) engine.Step(1.0f / 60.0f);
    EXPECT_NEAR(duration<double>(TimeKeeper::Now() - from).count(), 1.5, 1e-6);
    engine::Time::SetTimeScale(0);
    for (int i = 0; i < 60; ++i) engine.Step(1.0f / 60.0f);
    engine::Time::SetTimeScale(1);
    EXPECT_NEAR(duration<double>(TimeKeeper::Now() - from).count(), 2.5, 1e-6);

    FollowDeviceClock();
    EXPECT_LT(abs(TimeKeeper::Now() - system_clock::now()), seconds(1));
    engine.Shutdown();
}

// A run on saves goes on from the second the saves' calendar last reached, however long ago that
// run was; saves without a readable one start at the device's time.
TEST(GameClockTest, ARunOnSavesGoesOnFromWhereTheirCalendarStopped) {
    engine::Engine engine;
    const TimeKeeper::TimePoint from = sys_days(year{2026} / December / 18) + hours(23);
    FollowGameClock(from);
    for (int i = 0; i < 90; ++i) {
        engine.Step(1.0f / 60.0f);
        NoteGameClock();
    }
    FollowGameClock();
    // The whole second last noted, and the 1.5 s this engine has run since.
    EXPECT_NEAR(duration<double>(TimeKeeper::Now() - from).count(), 2.5, 1e-6);

    for (const char* unreadable : {"", "soon", "12x", "-5"}) {
        engine::PlayerPrefs::SetString("game_clock", unreadable);
        FollowGameClock();
        EXPECT_LT(abs(TimeKeeper::Now() - system_clock::now()), seconds(2)) << unreadable;
    }
    FollowDeviceClock();
    engine.Shutdown();
}

// The second is noted once as it changes, yet a clock that something cleared within that second
// (the saves reset) is written again at the next frame.
TEST(GameClockTest, TheNotedSecondIsWrittenAgainOnceClearedWithinIt) {
    engine::Engine engine;
    const TimeKeeper::TimePoint from = sys_days(year{2026} / December / 18) + hours(23);
    FollowGameClock(from);
    const std::string noted =
        std::to_string(duration_cast<seconds>(from.time_since_epoch()).count());
    engine.Step(1.0f / 60.0f);
    NoteGameClock();
    EXPECT_EQ(engine::PlayerPrefs::GetString("game_clock"), noted);
    for (const bool everything : {false, true}) {
        if (everything)
            engine::PlayerPrefs::DeleteAll();
        else
            engine::PlayerPrefs::DeleteKey("game_clock");
        engine.Step(1.0f / 60.0f);
        NoteGameClock();
        EXPECT_EQ(engine::PlayerPrefs::GetString("game_clock"), noted) << everything;
    }
    FollowDeviceClock();
    engine.Shutdown();
}
