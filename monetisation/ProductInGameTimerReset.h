#pragma once

#include "monetisation/ProductInGame.h"

namespace MarrowgateUtils::Internal {

class GameTimer;

// Refills a timer at once. Its price factor lives on the timer bound at registration, so it is
// saved with the timer; each reset adds the increment to it.
class ProductInGameTimerReset final : public ProductInGame {
public:
    ProductInGameTimerReset(std::string sku, std::string timer, std::string payGemType,
                            int32_t payCount, bool decrementPrice, float priceIncrementFactor,
                            std::string priceFactorFnc, float baseFactor);

    void Register(IStoreImpl& storeDelegate, StoreMemento& memento) override;
    void Activate(StoreMemento& memento, bool active, Analytics* analytics) override;
    std::string GetProductType() const override { return "timer_reset"; }
    void ResetPriceFactor(float factor) override;
    float GetPriceFactor() const override;
    int32_t CalcPayCount() const override;
    std::string ToString() const override;
    bool IsBound() const { return timerRef_ != nullptr; }

    // 2 to the power f − 1 for a positive f, else 2 to the power f.
    static float PowScore(float f);

protected:
    bool UpdateOwnParam(const std::string& key, const RemoteValue& v) override;

private:
    float PriceFactor() const;

    std::string timer_;
    bool decrementPrice_;
    float priceIncrementFactor_;
    std::string priceFactorFnc_;
    float baseFactor_;
    GameTimer* timerRef_ = nullptr;
};

} // namespace MarrowgateUtils::Internal
