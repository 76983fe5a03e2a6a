/*
 * Dresses one label as coins or gems, setting picture, tint and amount, and starts it at zero
 * scale.
 */
#include "economy/CurrencyLabel.h"

#include "engine/Transform.h"

void CurrencyLabel::Awake() { transform()->SetLocalScale(engine::Vector3::zero()); }

void CurrencyLabel::SetUp(const std::string& currencyType, int32_t quantity) {
    // Anything other than exactly "coins" is shown as gems.
    const bool coins = currencyType == "coins";
    // The alpha stays: the label's fade owns it.
    engine::Color color = coins ? coinsColor : gemsColor;
    if (currencyImage != nullptr) {
        currencyImage->SetSprite(coins ? coinsSprite : gemsSprite);
        color.a = currencyImage->color().a;
        currencyImage->SetColor(color);
    }
    if (quantityText != nullptr) {
        quantityText->SetText(std::to_string(quantity));
        // Picture and text may be faded differently, so each keeps its own alpha.
        color.a = quantityText->color().a;
        quantityText->SetColor(color);
    }
}
