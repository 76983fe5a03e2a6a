#pragma once

#include <chrono>

namespace MarrowgateUtils {

// The clock of the store's game timers: UTC, so a change of time zone never moves it.
class TimeKeeper {
public:
    static std::chrono::system_clock::time_point Now() { return std::chrono::system_clock::now(); }
};

} // namespace MarrowgateUtils
