#pragma once

#include <cstdint>
#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "services/GameDesignParam.h"

namespace engine {
class Animator;
class Text;
} // namespace engine

namespace MarrowgateUtils {
class IStore;
}

// One pack button of the gems store screen: shows what its pack grants and costs, buys it, and
// flies the bought currency to its counter. While its purchase is under way the screen is
// locked and the HUD counters frozen.
class BuyCurrencyButton final : public engine::Component {
public:
    static constexpr const char* CANT_PURCHASE = "CANT_PURCHASE";
    static constexpr const char* FAILED_GEMS = "FAILED_GEMS";
    static constexpr const char* FAILED_COINS = "FAILED_COINS";
    static constexpr const char* FAILED_GENERIC = "FAILED_GENERIC";
    static constexpr const char* SHORT_OF_CURRENCY = "SHORT_OF_CURRENCY";
    // Seconds a real-money purchase may go unanswered before the screen gives up waiting.
    static inline float purchaseTimeOut = 30;
    GAME_DESIGN_PARAMS(BuyCurrencyButton, GD_STATIC(purchaseTimeOut, "STORE", ""));

    // Editor data: the name of a StoreParams field.
    std::string skuId;
    engine::Ref<engine::Text> label;
    engine::Ref<engine::Text> price;
    MarrowgateUtils::IStore* store = nullptr;
    std::string sku;
    std::string currency;
    std::string gainType;
    int32_t gainCount = 0;
    engine::Ref<engine::Animator> animator;

    static inline std::string cantPurchaseText, failedGemsText, failedCoinsText, failedGenericText,
        shortOfCurrency;

    void Initialize();
    void Buy();
    void OnPurchaseSuccess(const std::string& purchased);
    void OnPurchaseFailed(const std::string& purchased);
    void UpdateCurrency();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    engine::Routine WaitForAnswer();
    engine::Routine CurrencyFlow(bool gems);
    void Listen(bool on);
    void Thaw();
    void FailedDialog();

    bool listening_ = false;
    // The store's answer did not come in time: the screen is back, a late success still counts.
    bool timedOut_ = false;
    engine::RoutineHandle waiting_;
};
