#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "monetisation/IGameTimer.h"
#include "monetisation/Saturate.h"
#include "services/IRemoteConfigReceiver.h"
#include "services/TimeKeeper.h"

namespace MarrowgateUtils {
class Store;
}

namespace MarrowgateUtils::Internal {

class RemoteValue;

// A store timer with its saved state. Refills are anchored to `expire`: every round that fell
// due, also while the game was closed, is added at the next update. All times are UTC.
class GameTimer final : public IGameTimer, public IRemoteConfigReceiver {
public:
    static constexpr const char* RECORD_NAME = "GameTimer";
    static constexpr int32_t MAX_FREE_ROUNDS = 3;
    // The most rounds remote values may give a timer.
    static constexpr int32_t MAX_REMOTE_ROUNDS = 1000;

    // What the store's configuration says about a timer.
    struct Config {
        std::string id;
        int32_t cooldown = 0;
        int32_t rounds = 1;
        std::string unlockSku;
        std::string feature;
        std::string rentSku;
        int32_t rentTime = 0;
        std::string unlockInRentSku;
        int32_t unlockInRentOff = 0;
        std::string inventoryRoundsSku;
    };

    // For reading saved records.
    GameTimer();
    explicit GameTimer(const Config& config);

    // Takes a new configuration; the saved state stays.
    void UpdateConfig(const Config& config);

    // --- IGameTimer ---
    void ConsumeRound() override;
    bool IsWaitting() override;
    TimeSpan RemainingTime() override;
    float RemainingTimePercent() override;
    int RemainingRounds() override;
    int MaxRounds(bool ignoreInventory) const override;
    void Pause() override;
    void Resume() override;
    bool IsActive() const override;
    bool IsLocked() const override;
    std::string GetUnlockSku() const override { return rented_ ? unlockInRentSku_ : unlockSku_; }
    int GetFreeRounds() const override { return freeRounds_; }
    int GetInventoryRounds() const override { return inventoryRounds_; }
    bool HaveRounds() const override { return activeRounds_ > 0 || freeRounds_ > 0; }
    std::string GetRentSku() const override { return rentSku_; }
    bool IsRented() override;
    TimeSpan RentExpireTime() override;
    TimeSpan RentTime() const override { return TimeSpan(rentTime_); }
    int GetUnlockInRentOff() const override { return unlockInRentOff_; }
    bool IsFreeSample() const override;
    float GetPriceFactor() const override { return priceFactor_; }

    bool UpdateParamFromRemote(const std::vector<std::string>& path, size_t idx,
                               const std::string& value) override;

    void UpdateTimer();
    // Full again: rounds refilled, cooldown cleared, any pause lifted.
    void Reset();
    void ActivateFreeSample();
    // No longer a free sample or a rental; refilled when resetTimer.
    void Unlocked(bool resetTimer);
    void AddFreeRound();
    void Rent();
    // Ends a running rental now.
    void ResetRent();
    void Disable() { disableTimer_ = true; }
    void SetStore(Store* store) { store_ = store; }
    bool WasAllConsumed() const { return wasAllConsumed_; }
    void ResetWasAllConsumed() { wasAllConsumed_ = false; }
    // Not const, as the refilling queries above: brings the rounds up to date first.
    int SecondsTillFull();
    // Saved values read back: instants into the clock's span, no negative rounds.
    void ClampLoaded();
    void SetPriceFactor(float factor) { priceFactor_ = factor; }
    const std::string& GetId() const { return id_; }
    int32_t GetCooldown() const { return cooldown_; }
    bool IsDisabled() const { return disableTimer_; }
    bool IsPaused() const { return paused_; }
    // Not const either: brings the rounds up to date before describing them.
    std::string ToString();

    template <class V>
    void Visit(V& v) {
        v("expire", expire_);
        v("activeRounds", activeRounds_);
        v("freeSample", freeSample_);
        v("freeRounds", freeRounds_);
        v("rented", rented_);
        v("rentExpire", rentExpire_);
        v("inventoryRounds", inventoryRounds_);
        v("wasAllConsumed", wasAllConsumed_);
        v("priceFactor", priceFactor_);
    }

private:
    void ReadRemoteRounds(const RemoteValue& v);
    static int64_t Year1900();
    bool FeatureActive() const;
    int32_t Max() const { return SaturatingAdd(rounds_, inventoryRounds_); }
    void CheckRounds();

    // Configuration, restored by every store setup.
    std::string id_;
    int32_t cooldown_ = 0;
    int32_t rounds_ = 1;
    std::string inventoryRoundsSku_;
    std::string unlockSku_;
    std::string unlockInRentSku_;
    std::string feature_;
    std::string rentSku_;
    int32_t rentTime_ = 0;
    int32_t unlockInRentOff_ = 0;
    // Saved (UTC instants in milliseconds).
    int64_t expire_ = Year1900();
    int32_t activeRounds_ = 0;
    bool freeSample_ = false;
    int32_t freeRounds_ = 0;
    bool rented_ = false;
    int64_t rentExpire_ = Year1900();
    bool wasAllConsumed_ = false;
    float priceFactor_ = 1;
    // Refreshed by every update.
    int32_t inventoryRounds_ = 0;
    // Run time only.
    TimeSpan savedTime_{0};
    int32_t savedRounds_ = 0;
    int32_t savedFreeRounds_ = 0;
    Store* store_ = nullptr;
    bool disableTimer_ = false;
    bool paused_ = false;
};

} // namespace MarrowgateUtils::Internal
