#pragma once

#include <string>
#include <vector>

#include "monetisation/IGameTimer.h"

namespace MarrowgateUtils {

// A store daily: one reward of its sequence falls due each local calendar day.
class IGameDaily {
public:
    virtual ~IGameDaily() = default;
    // The local midnight after the day of the last reward has passed.
    virtual bool HaveReward() const = 0;
    virtual TimeSpan TimeToNextReward() const = 0;
    // The SKU due next; empty when the daily lists no reward.
    virtual std::string RewardSku() const = 0;
    virtual int RewardOrder() const = 0;
    virtual std::vector<std::string> GetRewardsSku() const = 0;
};

} // namespace MarrowgateUtils
