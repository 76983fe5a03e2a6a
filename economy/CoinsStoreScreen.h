#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "economy/StoreScreen.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "monetisation/ProductListing.h"

namespace engine {
class CanvasGroup;
class Text;
} // namespace engine

class UIObjectTransitionController;

// The coins-for-gems dialog: asks the player to buy, with gems, as many coins packs as a coin
// shortfall needs. Made per use by the widget factory, which takes the screen lock the dialog
// gives back once it has closed.
class CoinsStoreScreen final : public engine::Component {
public:
    static constexpr const char* COINS_STORE_MESSAGE = "COINS_STORE_MESSAGE";

    std::vector<engine::Ref<UIObjectTransitionController>> transitionElements;
    float transitionDuration = 1;
    engine::Ref<engine::Text> dialogText;
    // The coins pack's SKU, read from the store parameters on first need.
    static inline std::string coinsSku;
    // The coins pack's listing, read once on first need.
    static inline MarrowgateUtils::ProductListing transactionProduct;
    StoreScreen::Callback callback;
    engine::Ref<engine::CanvasGroup> cg;
    int32_t transactionsCount = 0;
    int32_t transactionsCounter = 0;
    bool transactionInProgress = false;

    // `maxGems` below 0 sets no limit on the gems the packs may cost.
    void ShowScreen(double requiredCoins, double maxGems, StoreScreen::Callback onDone);
    void ShowScreen(double requiredCoins, StoreScreen::Callback onDone) {
        ShowScreen(requiredCoins, -1, std::move(onDone));
    }
    // Only a listing paid in coins is bought for; any other closes with failure at once.
    void ShowScreen(const MarrowgateUtils::ProductListing& listing, StoreScreen::Callback onDone);
    void OkDialog();
    void CancelDialog();
    void HideDialog(bool success);
    // The packs that cover what the coin balance lacks of `requiredCoins`, and their gems.
    static void CalculateRequiredGemsAndProductCount(int32_t requiredCoins, int32_t& requiredGems,
                                                     int32_t& transactionsCount);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    engine::Routine Appear();
    engine::Routine Close(bool success);
    void SetInteractable(bool value);
    void Listen(bool on);
    void OnPurchaseSuccess(const std::string& sku);
    void OnPurchaseFailed(const std::string& sku);

    bool listening_ = false;
    bool closing_ = false;
};
