/*
 * Decides when a daily reward is due and which one, from the local time of the last one taken and
 * an index into the reward list. Redeeming moves the index on and consuming does not, but both
 * stamp the time. Remote values can resize the list, so the index is checked again after them.
 */
#include "monetisation/GameDaily.h"

#include "services/Log.h"

#include <algorithm>
#include <charconv>

#include "engine/Format.h"
#include "monetisation/RemoteValue.h"

namespace MarrowgateUtils::Internal {

using namespace std::chrono;

GameDaily::GameDaily(std::string id)
    : id_(std::move(id)), lastReward_(TimeKeeper::ToMillis(TimeKeeper::LocalNow() - days(1))) {}

TimeSpan GameDaily::TimeToNextReward() const {
    const TimeKeeper::LocalTime last = TimeKeeper::LocalFromMillis(lastReward_);
    // Counts from midnight, not 24 hours: a reward taken at 21:30 on the 5th is followed by one
    // due at 00:00 on the 6th, two and a half hours later.
    const TimeKeeper::LocalTime due = floor<days>(last) + days(1);
    return TimeSpan(due - TimeKeeper::LocalNow());
}

bool GameDaily::HaveReward() const { return TimeToNextReward() < TimeSpan(0); }

std::string GameDaily::RewardSku() const {
    // An empty list leaves index 0 without a reward, so the answer is then an empty string.
    if (nextReward_ < 0 || static_cast<size_t>(nextReward_) >= rewards_.size()) return {};
    return rewards_[static_cast<size_t>(nextReward_)];
}

void GameDaily::CheckAfterUpdate() {
    if (nextReward_ < 0 || static_cast<size_t>(nextReward_) >= rewards_.size()) nextReward_ = 0;
}

void GameDaily::DoneRedeem() {
    // With three rewards, index 2 becomes 3 here and CheckAfterUpdate turns it back to 0, which
    // closes the cycle.
    ++nextReward_;
    CheckAfterUpdate();
    lastReward_ = TimeKeeper::ToMillis(TimeKeeper::LocalNow());
}

void GameDaily::DoneConsume() { lastReward_ = TimeKeeper::ToMillis(TimeKeeper::LocalNow()); }

std::string GameDaily::ToString() const {
    const auto last = TimeKeeper::LocalFromMillis(lastReward_);
    const auto day = floor<days>(last);
    const year_month_day ymd{day};
    const hh_mm_ss<milliseconds> hms{duration_cast<milliseconds>(last - day)};
    const std::string when = engine::Format(
        "{0}-{1:D2}-{2:D2} {3:D2}:{4:D2}:{5:D2}", static_cast<int>(ymd.year()),
        static_cast<int>(static_cast<unsigned>(ymd.month())),
        static_cast<int>(static_cast<unsigned>(ymd.day())), static_cast<int>(hms.hours().count()),
        static_cast<int>(hms.minutes().count()), static_cast<int>(hms.seconds().count()));
    return "[ GameDaily " + id_ + ", lastReward = " + when +
           ", nextReward = " + std::to_string(nextReward_) + " ]";
}

bool GameDaily::UpdateParamFromRemote(const std::vector<std::string>& path, size_t idx,
                                      const std::string& value) {
    if (idx >= path.size()) return false;
    const std::string& name = path[idx];
    const RemoteValue v(value);
    if (name == "count") {
        int32_t count = 0;
        // True means the name was recognised, not that the value was applied: the list stays as it
        // was.
        if (!v.ReadInt(name, count)) return true;
        // A remote count sizes a list: one far past any calendar would only exhaust memory.
        if (count > MAX_REMOTE_REWARDS) {
            Log::e("Remote count {0} for daily {1} is more than {2}", count, id_,
                   MAX_REMOTE_REWARDS);
            return true;
        }
        // Growing adds empty SKUs, and a negative count clears the list. The count has to come
        // before the "sku" values for the new places, which are refused until they exist.
        rewards_.resize(static_cast<size_t>(std::max(count, 0)));
    } else if (name == "sku" && idx + 1 < path.size()) {
        const std::string& text = path[idx + 1];
        size_t index = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), index);
        // The whole text must be a number, so "2x" is refused although it starts with one.
        if (ec != std::errc() || end != text.data() + text.size() || index >= rewards_.size())
            return false; // not a place in the list
        v.ReadString(name, rewards_[index]);
    } else {
        return false;
    }
    // A smaller count may have left the saved index past the end.
    CheckAfterUpdate();
    return true;
}

} // namespace MarrowgateUtils::Internal
