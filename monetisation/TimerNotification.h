#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace MarrowgateUtils {
class IStore;
}

// A reminder that the store's timers are full again, or a fixed delay away: the store schedules
// one local notification per reminder whenever the game may close.
class TimerNotification {
public:
    // Follows timers: fires `earlySeconds` before the last of them is full. The timers are
    // the hub's store's unless another store is named.
    TimerNotification(std::optional<std::string> title, std::string notificationText,
                      std::vector<std::string> timerIDs, int32_t earlySeconds,
                      MarrowgateUtils::IStore* store = nullptr);
    // Fires `notificationDelay` seconds after the game may close.
    TimerNotification(std::optional<std::string> title, std::string notificationText,
                      int32_t notificationDelay);

    // Seconds until the reminder is due; 0 or less when it has nothing to remind of.
    int32_t SecondsTillNotification() const;

    // None is a reminder without text, which is never scheduled; an empty title is a title.
    std::optional<std::string> title;
    std::string notificationText;

private:
    std::vector<std::string> timerIDs_;
    int32_t notificationDelay_ = -1;
    int32_t earlySeconds_ = 0;
    MarrowgateUtils::IStore* store_ = nullptr;
};
