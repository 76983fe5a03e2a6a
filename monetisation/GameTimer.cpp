/*
 * Runs a timer whose rounds are spent by play and refilled by a cooldown, with renting, a free
 * sample, free rounds and inventory rounds on top. Nothing ticks: UpdateTimer brings the state up
 * to the present, and the non-const queries call it before answering. The const ones, such as
 * IsActive and IsLocked, report the state as of the last update. The store is optional, and
 * without it features count as active and the inventory as empty.
 */
#include "monetisation/GameTimer.h"

#include <algorithm>
#include <sstream>

#include "monetisation/RemoteValue.h"
#include "monetisation/Store.h"
#include "services/Log.h"

namespace MarrowgateUtils::Internal {

using namespace std::chrono;

namespace {
TimeKeeper::TimePoint NowUtc() { return TimeKeeper::Now(); }
} // namespace

// A moment long past, used as an expiry that has already run out.
int64_t GameTimer::Year1900() {
    return TimeKeeper::ToMillis(TimeKeeper::TimePoint(sys_days(year{1900} / January / 1)));
}

GameTimer::GameTimer() = default;

GameTimer::GameTimer(const Config& config) {
    // Must come first: it raises a bad round count to 1, and the full count below is copied from
    // the result.
    UpdateConfig(config);
    expire_ = Year1900();
    activeRounds_ = rounds_; // a new timer starts full
}

// Replaces the settings but keeps progress: rounds left, expiry and rent are untouched. If the new
// limit is lower, the next UpdateTimer trims the rounds.
void GameTimer::UpdateConfig(const Config& config) {
    id_ = config.id;
    cooldown_ = config.cooldown;
    rounds_ = config.rounds;
    unlockSku_ = config.unlockSku;
    feature_ = config.feature;
    rentSku_ = config.rentSku;
    rentTime_ = config.rentTime;
    unlockInRentSku_ = config.unlockInRentSku;
    unlockInRentOff_ = config.unlockInRentOff;
    inventoryRoundsSku_ = config.inventoryRoundsSku;
    CheckRounds();
}

void GameTimer::CheckRounds() {
    if (rounds_ > 0) return;
    Log::w("Timer {0} rounds must be >= 1", id_);
    rounds_ = 1;
}

bool GameTimer::FeatureActive() const {
    return feature_.empty() || store_ == nullptr || store_->IsFeatureActive(feature_);
}

bool GameTimer::IsActive() const { return FeatureActive() || freeSample_ || rented_; }

// Not the opposite of IsActive: a free sample whose rounds are used up is both active and locked.
bool GameTimer::IsLocked() const { return !FeatureActive() && !HaveRounds() && !rented_; }

bool GameTimer::IsFreeSample() const { return !FeatureActive() && HaveRounds() && !rented_; }

void GameTimer::UpdateTimer() {
    inventoryRounds_ = store_ != nullptr ? store_->CountInventory(inventoryRoundsSku_) : 0;
    if (activeRounds_ > Max()) Reset();
    const int64_t now = TimeKeeper::ToMillis(NowUtc());
    // Has to run before the lock test below, because a rent that is still marked as on keeps the
    // timer unlocked. Rounds left over from the rent are dropped.
    if (rented_ && now >= rentExpire_) {
        rented_ = false;
        activeRounds_ = 0;
        freeRounds_ = 0;
    }
    if (IsLocked() || disableTimer_) return;
    // Bounded by the rounds, so a cooldown of 0 or less refills at once and still ends.
    const int64_t step = static_cast<int64_t>(cooldown_) * 1000;
    // Catches up on all the time since the last call. With a cooldown of 60, a limit of 5, one
    // round left and an expiry 150 seconds ago, three rounds are added, making 4, and the expiry
    // ends 30 seconds ahead.
    while (activeRounds_ < Max() && expire_ <= now) {
        expire_ += step;
        ++activeRounds_;
    }
}

void GameTimer::ConsumeRound() {
    if (store_ != nullptr) {
        store_->UpdateAllTimersFullFlag();
        if (store_->ResetAllTimersExtraRounds()) return; // a zone end granted this one
    }
    // Both tests are needed, since a used-up free sample is active and locked at once.
    if (!IsActive() || IsLocked()) return;
    // Credits rounds already earned before the expiry is overwritten below; otherwise they would
    // be lost.
    UpdateTimer();
    // Free rounds go first, leaving the refilling ones untouched.
    if (freeRounds_ > 0)
        --freeRounds_;
    else if (activeRounds_ > 0)
        --activeRounds_;
    if (activeRounds_ == 0) wasAllConsumed_ = true;
    // Each use starts a full cooldown: with 20 of 60 seconds left, the next round is 60 seconds
    // away again.
    expire_ = TimeKeeper::ToMillis(NowUtc() + seconds(cooldown_));
    if (IsLocked() && store_ != nullptr) store_->OnGameTimerLocked();
}

bool GameTimer::IsWaitting() {
    UpdateTimer();
    return activeRounds_ < Max() && !disableTimer_;
}

TimeSpan GameTimer::RemainingTime() {
    UpdateTimer();
    // Only meaningful while IsWaitting is true. On a full timer the expiry may lie far in the
    // past, as after Reset, or still ahead.
    return TimeSpan(TimeKeeper::FromMillis(expire_) - NowUtc());
}

float GameTimer::RemainingTimePercent() {
    if (!IsWaitting() || cooldown_ <= 0) return 0;
    const auto remaining = static_cast<float>(RemainingTime().count());
    // A fraction, not a percentage: 15 seconds left of 60 give 0.25.
    return remaining / static_cast<float>(cooldown_);
}

int GameTimer::RemainingRounds() {
    UpdateTimer();
    return activeRounds_;
}

int GameTimer::MaxRounds(bool ignoreInventory) const {
    return ignoreInventory ? rounds_ : rounds_ + inventoryRounds_;
}

void GameTimer::Pause() {
    if (paused_) {
        Log::w("Trying to pause a paused game timer: {0}", ToString());
        return;
    }
    paused_ = true;
    savedRounds_ = activeRounds_;
    savedFreeRounds_ = freeRounds_;
    // Saves the time left, not the moment, so a pause of any length does not use it up.
    savedTime_ = TimeSpan(TimeKeeper::FromMillis(expire_) - NowUtc());
}

void GameTimer::Resume() {
    if (!paused_) {
        Log::w("Trying to resume a running game timer: {0}", ToString());
        return;
    }
    paused_ = false;
    // UpdateTimer ignores the pause and may have refilled rounds meanwhile, so the saved counts
    // are put back.
    activeRounds_ = savedRounds_;
    freeRounds_ = savedFreeRounds_;
    expire_ = TimeKeeper::ToMillis(NowUtc() + duration_cast<milliseconds>(savedTime_));
}

void GameTimer::Reset() {
    expire_ = Year1900();
    activeRounds_ = Max();
    paused_ = false;
    savedRounds_ = activeRounds_;
    savedFreeRounds_ = freeRounds_;
    savedTime_ = TimeSpan(TimeKeeper::FromMillis(expire_) - NowUtc());
}

void GameTimer::ActivateFreeSample() {
    Log::d("Free sample activated for timer {0}", id_);
    freeSample_ = true;
    Reset();
}

void GameTimer::Unlocked(bool resetTimer) {
    freeSample_ = false;
    rented_ = false;
    if (resetTimer) Reset();
}

void GameTimer::AddFreeRound() {
    if (freeRounds_ < MAX_FREE_ROUNDS) ++freeRounds_;
    UpdateTimer();
}

void GameTimer::Rent() {
    rentExpire_ = TimeKeeper::ToMillis(NowUtc() + seconds(rentTime_));
    rented_ = true;
    Reset();
}

void GameTimer::ResetRent() {
    if (!rented_) return;
    // Ends the rent through the normal path: UpdateTimer compares with >=, so an expiry of this
    // very millisecond already counts.
    rentExpire_ = TimeKeeper::ToMillis(NowUtc());
    UpdateTimer();
}

bool GameTimer::IsRented() {
    UpdateTimer();
    return rented_;
}

TimeSpan GameTimer::RentExpireTime() {
    UpdateTimer();
    return TimeSpan(TimeKeeper::FromMillis(rentExpire_) - NowUtc());
}

int GameTimer::SecondsTillFull() {
    if (!IsActive() || IsLocked()) return 0;
    UpdateTimer();
    // Counts whole cooldowns for the missing rounds, so 2 of 5 at 60 seconds gives 180 even if the
    // current one is partly over. The product is 64-bit so that it cannot overflow before it is
    // cut to 32.
    return Saturate32(static_cast<int64_t>(cooldown_) *
                      (static_cast<int64_t>(Max()) - activeRounds_));
}

void GameTimer::ClampLoaded() {
    expire_ = TimeKeeper::ClampMillis(expire_);
    rentExpire_ = TimeKeeper::ClampMillis(rentExpire_);
    // Only negative counts are mended here; too many rounds are caught by UpdateTimer.
    activeRounds_ = std::max(activeRounds_, 0);
    freeRounds_ = std::max(freeRounds_, 0);
}

std::string GameTimer::ToString() {
    // Even logging a timer brings it up to date, so this can add rounds or end a rent.
    UpdateTimer();
    std::ostringstream out;
    out << "[ GameTimer " << id_ << ", rounds = " << activeRounds_ << "/" << Max()
        << ", freeRounds = " << freeRounds_
        << ", remaining = " << TimeSpan(TimeKeeper::FromMillis(expire_) - NowUtc()).count()
        << "s, waiting = " << (activeRounds_ < Max() && !disableTimer_)
        << ", active = " << IsActive() << ", locked = " << IsLocked() << ", rented = " << rented_
        << ", inventoryRounds = " << inventoryRounds_ << " ]";
    return out.str();
}

void GameTimer::ReadRemoteRounds(const RemoteValue& v) {
    int32_t rounds = 0;
    if (!v.ReadInt("rounds", rounds)) return;
    // Refilling walks round by round, so a huge count would stall the game.
    if (rounds > MAX_REMOTE_ROUNDS) {
        Log::e("Remote rounds {0} for timer {1} are more than {2}", rounds, id_, MAX_REMOTE_ROUNDS);
        return;
    }
    rounds_ = rounds;
}

bool GameTimer::UpdateParamFromRemote(const std::vector<std::string>& path, size_t idx,
                                      const std::string& value) {
    if (idx >= path.size()) return false;
    const std::string& name = path[idx];
    const RemoteValue v(value);
    if (name == "cooldown")
        v.ReadInt(name, cooldown_);
    else if (name == "rounds")
        ReadRemoteRounds(v);
    else if (name == "rent_time")
        v.ReadInt(name, rentTime_);
    else if (name == "unlock_in_rent_off")
        v.ReadInt(name, unlockInRentOff_);
    else if (name == "unlock_sku")
        v.ReadString(name, unlockSku_);
    else if (name == "unlock_in_rent_sku")
        v.ReadString(name, unlockInRentSku_);
    else if (name == "feature")
        v.ReadString(name, feature_);
    else if (name == "rent_sku")
        v.ReadString(name, rentSku_);
    else if (name == "inventory_rounds_sku")
        v.ReadString(name, inventoryRoundsSku_);
    else
        return false;
    // A remote count of 0 or less passes ReadRemoteRounds and is raised to 1 here.
    CheckRounds();
    return true;
}

} // namespace MarrowgateUtils::Internal
