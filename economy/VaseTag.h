/*
 * Holds the tag's scene references, its highlight settings and the values saved for undoing a
 * highlight. Any of the references may be left null: the methods check each one before using it.
 */
#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {
class GameObject;
class Image;
class LayoutGroup;
class Text;
} // namespace engine

class ResizeByTarget;

// The price tag that floats over a jar: a timer row and a price row with a coin or gem icon,
// and a highlight with an unlock message.
class VaseTag : public engine::Component {
public:
    engine::Ref<engine::GameObject> timer;
    engine::Ref<engine::GameObject> price;
    engine::Ref<engine::Text> timerText;
    engine::Ref<engine::Text> priceText;
    engine::Ref<engine::Image> coinsImage;
    engine::Ref<engine::Image> gemsImage;
    engine::Ref<engine::GameObject> unlockMessage;
    engine::Ref<engine::LayoutGroup> layoutGroup;
    // Highlight(true) applies this, highlightSizeOffset and highlightSpacing as absolute values,
    // not as additions to the originals; left at their defaults they mean scale one, no offset and
    // no spacing.
    engine::Vector3 highlighScale = engine::Vector3::one();
    engine::Ref<ResizeByTarget> resizeByTarget;
    engine::Vector2 highlightSizeOffset = engine::Vector2::zero();
    float highlightSpacing = 0;

    void Show(bool active);
    void SetTimer(const std::string& text);
    void HideTimer();
    void SetPriceInCoins(const std::string& text);
    void SetPriceInGems(const std::string& text);
    void SetPriceTextOnly(const std::string& text);
    void HidePrice();
    void ResetLayout();
    void Highlight(bool active);

    bool IsPriceShown() const;

protected:
    void Awake() override;
    // Awake hides the rows without a relayout, so it is made up for here.
    void Start() override { ResetLayout(); }

private:
    void ShowPrice(const std::string& text, bool coins, bool gems);
    static bool ShowRow(engine::GameObject* row, bool active);

    float originalSpacing_ = 0;
    // Only x and y count: Awake stores 0 in z, and Highlight drops it.
    engine::Vector3 originalSizeOffset_;
    engine::Vector3 originalScale_ = engine::Vector3::one();
};
