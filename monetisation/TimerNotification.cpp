/*
 * Computes how long until a reminder is due, either as a fixed delay or from the store's timers.
 * The constructor used decides which: only the delay one sets the delay field, and a non-negative
 * delay takes precedence.
 */
#include "monetisation/TimerNotification.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "monetisation/IStore.h"
#include "services/Services.h"

TimerNotification::TimerNotification(std::optional<std::string> t, std::string text,
                                     std::vector<std::string> timerIDs, int32_t earlySeconds,
                                     MarrowgateUtils::IStore* store)
    : title(std::move(t)), notificationText(std::move(text)), timerIDs_(std::move(timerIDs)),
      earlySeconds_(earlySeconds),
      store_(store != nullptr ? store : MarrowgateUtils::Services::GetInstance().GetStore()) {}

TimerNotification::TimerNotification(std::optional<std::string> t, std::string text,
                                     int32_t notificationDelay)
    : title(std::move(t)), notificationText(std::move(text)), notificationDelay_(notificationDelay),
      store_(MarrowgateUtils::Services::GetInstance().GetStore()) {}

int32_t TimerNotification::SecondsTillNotification() const {
    // The default of -1 marks a reminder that follows timers.
    if (notificationDelay_ >= 0) return notificationDelay_;
    int64_t latest = 0;
    if (store_ == nullptr) return 0;
    for (const std::string& id : timerIDs_) {
        MarrowgateUtils::IGameTimer* timer = store_->GetTimer(id);
        if (timer == nullptr) continue; // the store has logged the unknown id
        const auto left = static_cast<int64_t>(timer->RemainingTime().count());
        // The latest timer decides: 100 s and 300 s left with 60 s early give 240. Starting from 0
        // keeps timers that are already within the early margin from going negative.
        latest = std::max(latest, left - earlySeconds_);
    }
    // The maximum is taken in 64 bits, so it is capped before narrowing.
    return static_cast<int32_t>(std::min<int64_t>(latest, INT32_MAX));
}
