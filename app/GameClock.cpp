#include "app/GameClock.h"

#include <charconv>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/PlayerPrefs.h"
#include "engine/Time.h"
#include "services/TimeKeeper.h"

using MarrowgateUtils::TimeKeeper;

namespace {

constexpr const char* kClockKey = "game_clock";

// The second the saves' calendar last reached, when they hold a readable one.
std::optional<TimeKeeper::TimePoint> SavedClock() {
    const std::string text = engine::PlayerPrefs::GetString(kClockKey);
    int64_t seconds = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || seconds < 0)
        return std::nullopt;
    return TimeKeeper::TimePoint(std::chrono::seconds(seconds));
}

} // namespace

void FollowGameClock(std::optional<std::chrono::system_clock::time_point> from) {
    if (!from) from = SavedClock();
    const auto start =
        from ? *from : std::chrono::floor<std::chrono::seconds>(TimeKeeper::Clock::now());
    TimeKeeper::SetClock([start] {
        const std::chrono::duration<double> played{engine::Time::realtimeSinceStartupAsDouble()};
        return start + std::chrono::duration_cast<TimeKeeper::Clock::duration>(played);
    });
}

void FollowDeviceClock() { TimeKeeper::SetClock(nullptr); }

void NoteGameClock() {
    // Called every frame while the second changes once in sixty: the preference is written as
    // the second changes or when anything else changed the preferences (a reset may clear it).
    static int64_t notedSecond = -1;
    static uint64_t notedPrefs = 0;
    const auto now = std::chrono::floor<std::chrono::seconds>(TimeKeeper::Now());
    const int64_t second = now.time_since_epoch().count();
    if (second == notedSecond && engine::PlayerPrefs::version() == notedPrefs) return;
    engine::PlayerPrefs::SetString(kClockKey, std::to_string(second));
    notedSecond = second;
    notedPrefs = engine::PlayerPrefs::version();
}
