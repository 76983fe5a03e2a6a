#include "economy/CurrencyLabel.h"

#include "engine/Transform.h"

void CurrencyLabel::Awake() { transform()->SetLocalScale(engine::Vector3::zero()); }

void CurrencyLabel::SetUp(const std::string& currencyType, int32_t quantity) {
    if (currencyImage != nullptr)
        currencyImage->SetSprite(currencyType == "coins" ? coinsSprite : gemsSprite);
    if (quantityText != nullptr) quantityText->SetText(std::to_string(quantity));
}
