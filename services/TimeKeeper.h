#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

namespace MarrowgateUtils {

// The clocks of the store: UTC for the game timers, so a change of time zone never moves them,
// and the device's local clock for the dailies and the gift budget, which follow the calendar.
// Tests fix both through the hooks.
class TimeKeeper {
public:
    using Clock = std::chrono::system_clock;
    using TimePoint = Clock::time_point;
    using LocalTime = std::chrono::local_time<Clock::duration>;

    static TimePoint Now();
    static LocalTime LocalNow();
    static LocalTime ToLocal(TimePoint utc);

    // Saved instants are held to the years 1900 to 2200: the clock counts nanoseconds, and an
    // instant far outside that span, or its distance from now, would overflow it.
    static constexpr int64_t MIN_MILLIS =
        std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::sys_days(std::chrono::year{1900} / std::chrono::January / 1)
                .time_since_epoch())
            .count();
    static constexpr int64_t MAX_MILLIS =
        std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::sys_days(std::chrono::year{2200} / std::chrono::January / 1)
                .time_since_epoch())
            .count();
    static int64_t ClampMillis(int64_t ms) { return std::clamp(ms, MIN_MILLIS, MAX_MILLIS); }

    // Saved records keep instants as milliseconds since 1970-01-01 on their own clock; reading
    // one back saturates at the span above.
    static int64_t ToMillis(TimePoint t) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
    }
    static int64_t ToMillis(LocalTime t) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
    }
    static TimePoint FromMillis(int64_t ms) {
        return TimePoint(std::chrono::milliseconds(ClampMillis(ms)));
    }
    static LocalTime LocalFromMillis(int64_t ms) {
        return LocalTime(std::chrono::milliseconds(ClampMillis(ms)));
    }

    // Replaces the device clock; none puts it back.
    static void SetClock(std::function<TimePoint()> clock);
    // Fixes the local clock's distance from UTC; none goes back to the device's time zone.
    static void SetUtcOffset(std::optional<std::chrono::seconds> offset);
};

} // namespace MarrowgateUtils
