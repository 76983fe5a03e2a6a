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
    // A round is refilling and the timer is not disabled.
    virtual bool IsWaitting() = 0;
    // Until the running cooldown ends (any value while full).
    virtual TimeSpan RemainingTime() = 0;
    virtual float RemainingTimePercent() = 0;
    virtual int RemainingRounds() = 0;
    virtual int MaxRounds(bool ignoreInventory) = 0;
    // Freezes the rounds and the remaining cooldown; Resume puts them back as frozen.
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    virtual bool IsActive() = 0;
    virtual bool IsLocked() = 0;
    virtual std::string GetUnlockSku() = 0;
    virtual int GetFreeRounds() = 0;
    virtual int GetInventoryRounds() = 0;
    virtual bool HaveRounds() = 0;
    virtual std::string GetRentSku() = 0;
    virtual bool IsRented() = 0;
    virtual TimeSpan RentExpireTime() = 0;
    virtual TimeSpan RentTime() = 0;
    virtual int GetUnlockInRentOff() = 0;
    virtual bool IsFreeSample() = 0;
    virtual float GetPriceFactor() = 0;
};

} // namespace MarrowgateUtils
