#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "monetisation/IGameDaily.h"
#include "services/IRemoteConfigReceiver.h"
#include "services/TimeKeeper.h"

namespace MarrowgateUtils::Internal {

// A daily reward sequence with its saved progress. Days follow the device's local calendar.
class GameDaily final : public IGameDaily, public IRemoteConfigReceiver {
public:
    static constexpr const char* RECORD_NAME = "GameDaily";
    // The most rewards remote values may give a daily.
    static constexpr int32_t MAX_REMOTE_REWARDS = 1000;

    // For reading saved records: no id, no rewards.
    GameDaily() = default;
    // A new daily is due at once: its last reward counts as taken yesterday.
    explicit GameDaily(std::string id);

    bool HaveReward() const override;
    TimeSpan TimeToNextReward() const override;
    std::string RewardSku() const override;
    int RewardOrder() const override { return nextReward_; }
    std::vector<std::string> GetRewardsSku() const override { return rewards_; }

    bool UpdateParamFromRemote(const std::vector<std::string>& path, size_t idx,
                               const std::string& value) override;

    void UpdateConfig(std::string id) { id_ = std::move(id); }
    const std::string& GetId() const { return id_; }
    void AddReward(std::string sku) { rewards_.push_back(std::move(sku)); }
    // Starts over at the first reward when the saved index lies beyond the list.
    void CheckAfterUpdate();
    // Taken and granted: the next reward of the cycle is due tomorrow.
    void DoneRedeem();
    // Taken without moving on: the same reward is due tomorrow.
    void DoneConsume();
    std::string ToString() const;

    template <class V>
    void Visit(V& v) {
        v("lastReward", lastReward_);
        v("nextReward", nextReward_);
    }

private:
    std::string id_;
    std::vector<std::string> rewards_;
    // Local date-time in milliseconds.
    int64_t lastReward_ = 0;
    int32_t nextReward_ = 0;
};

} // namespace MarrowgateUtils::Internal
