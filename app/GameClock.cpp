#include "app/GameClock.h"

#include <chrono>

#include "engine/Time.h"
#include "services/TimeKeeper.h"

using MarrowgateUtils::TimeKeeper;

void FollowGameClock(std::optional<std::chrono::system_clock::time_point> from) {
    const auto start =
        from ? *from : std::chrono::floor<std::chrono::seconds>(TimeKeeper::Clock::now());
    TimeKeeper::SetClock([start] {
        const std::chrono::duration<double> played{engine::Time::realtimeSinceStartupAsDouble()};
        return start + std::chrono::duration_cast<TimeKeeper::Clock::duration>(played);
    });
}

void FollowDeviceClock() { TimeKeeper::SetClock(nullptr); }
