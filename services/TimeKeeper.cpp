/*
 * Tells the time in UTC and shifts it to local time; two process-wide hooks, while set, replace
 * the system clock and the device's time zone.
 */
#include "services/TimeKeeper.h"

#include <ctime>

namespace MarrowgateUtils {

namespace {
std::function<TimeKeeper::TimePoint()>& ClockHook() {
    static std::function<TimeKeeper::TimePoint()> hook;
    return hook;
}
std::optional<std::chrono::seconds>& OffsetHook() {
    static std::optional<std::chrono::seconds> offset;
    return offset;
}
} // namespace

TimeKeeper::TimePoint TimeKeeper::Now() {
    const auto& hook = ClockHook();
    return hook ? hook() : Clock::now();
}

TimeKeeper::LocalTime TimeKeeper::ToLocal(TimePoint utc) {
    std::chrono::seconds offset{0};
    if (OffsetHook()) {
        offset = *OffsetHook();
    } else {
        // The offset is looked up for `utc` itself, so daylight saving follows that date, not
        // today's; if the lookup fails it stays zero.
        const std::time_t t = Clock::to_time_t(utc);
        std::tm local{};
        if (::localtime_r(&t, &local) != nullptr) offset = std::chrono::seconds(local.tm_gmtoff);
    }
    // With an offset of 3600 s, 23:30 UTC becomes 00:30 on the next local day.
    return LocalTime(utc.time_since_epoch() + offset);
}

TimeKeeper::LocalTime TimeKeeper::LocalNow() { return ToLocal(Now()); }

void TimeKeeper::SetClock(std::function<TimePoint()> clock) { ClockHook() = std::move(clock); }

void TimeKeeper::SetUtcOffset(std::optional<std::chrono::seconds> offset) { OffsetHook() = offset; }

} // namespace MarrowgateUtils
