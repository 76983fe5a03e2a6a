#pragma once

#include <cstdint>
#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/UIGraphics.h"

// The small label of a currency and an amount that jars put over their prizes. Made invisible;
// its owner's animation grows it.
class CurrencyLabel : public engine::Component {
public:
    engine::Sprite gemsSprite;
    engine::Sprite coinsSprite;
    // Each currency's colour, on its picture and its amount: drawn shapes carry no colour of
    // their own as painted sprites do.
    engine::Color gemsColor = engine::Color::white();
    engine::Color coinsColor = engine::Color::white();
    engine::Ref<engine::Text> quantityText;
    engine::Ref<engine::Image> currencyImage;

    void SetUp(const std::string& currencyType, int32_t quantity);

protected:
    void Awake() override;
};
