#pragma once

#include <chrono>
#include <string>

namespace MarrowgateUtils {

using TimeSpan = std::chrono::duration<double>;

// A store timer: rounds that are used up and refill one per cooldown.
class IGameTimer {
public:
    virtual ~IGameTimer() = default;
    // Uses one round (a free round first) and starts the refill.
    virtual void ConsumeRound() = 0;
    // IsWaitting, RemainingTime, RemainingTimePercent, RemainingRounds, IsRented and
    // RentExpireTime first add the rounds that fell due and end a rental that ran out, so they
    // are not const.
    // A round is refilling and the timer is not disabled.
    virtual bool IsWaitting() = 0;
    // Until the running cooldown ends (any value while full).
    virtual TimeSpan RemainingTime() = 0;
    virtual float RemainingTimePercent() = 0;
    virtual int RemainingRounds() = 0;
    virtual int MaxRounds(bool ignoreInventory) const = 0;
    // Freezes the rounds and the remaining cooldown; Resume puts them back as frozen.
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    virtual bool IsActive() const = 0;
    virtual bool IsLocked() const = 0;
    virtual std::string GetUnlockSku() const = 0;
    virtual int GetFreeRounds() const = 0;
    virtual int GetInventoryRounds() const = 0;
    virtual bool HaveRounds() const = 0;
    virtual std::string GetRentSku() const = 0;
    virtual bool IsRented() = 0;
    virtual TimeSpan RentExpireTime() = 0;
    virtual TimeSpan RentTime() const = 0;
    virtual int GetUnlockInRentOff() const = 0;
    virtual bool IsFreeSample() const = 0;
    virtual float GetPriceFactor() const = 0;
};

} // namespace MarrowgateUtils
