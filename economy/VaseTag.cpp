/*
 * Switches the rows, icons and highlight of a price tag, and relays out its layout group when a
 * row appears or goes. The timer and price calls go through ShowRow, which reports a real change,
 * so new text on a visible row causes no rebuild. Awake records the scale, size offset and spacing
 * that Highlight(false) goes back to, so it has to run before Highlight.
 */
#include "economy/VaseTag.h"

#include "core/ResizeByTarget.h"
#include "engine/GameObject.h"
#include "engine/LayoutGroup.h"
#include "engine/Transform.h"
#include "engine/UIGraphics.h"
#include "ui/InterpolationController.h"
#include "ui/InterpolationFunctions.h"

namespace {
constexpr float HIGHLIGHT_TIME = 0.2f;
} // namespace

// Rows and icons start hidden whatever the scene had set, so a timer or price shown before this
// runs is hidden again.
void VaseTag::Awake() {
    ShowRow(timer.get(), false);
    ShowRow(price.get(), false);
    if (coinsImage != nullptr) coinsImage->SetEnabled(false);
    if (gemsImage != nullptr) gemsImage->SetEnabled(false);
    originalScale_ = transform()->localScale();
    if (resizeByTarget != nullptr)
        originalSizeOffset_ = {resizeByTarget->sizeOffset.x, resizeByTarget->sizeOffset.y, 0};
    if (layoutGroup != nullptr) originalSpacing_ = layoutGroup->spacing;
}

// True when the row changed, so the layout must follow.
bool VaseTag::ShowRow(engine::GameObject* row, bool active) {
    // A missing row counts as unchanged, so callers need no null check and skip the relayout.
    if (row == nullptr || row->activeSelf() == active) return false;
    row->SetActive(active);
    return true;
}

void VaseTag::Show(bool active) {
    if (gameObject()->activeSelf() == active) return;
    gameObject()->SetActive(active);
    ResetLayout();
}

void VaseTag::SetTimer(const std::string& text) {
    if (ShowRow(timer.get(), true)) ResetLayout();
    if (timerText != nullptr) timerText->SetText(text);
}

void VaseTag::HideTimer() {
    if (ShowRow(timer.get(), false)) ResetLayout();
}

void VaseTag::SetPriceInCoins(const std::string& text) { ShowPrice(text, true, false); }
void VaseTag::SetPriceInGems(const std::string& text) { ShowPrice(text, false, true); }
void VaseTag::SetPriceTextOnly(const std::string& text) { ShowPrice(text, false, false); }

// Both icons are set on each call, so a change from coins (true, false) to gems (false, true) also
// switches the old icon off.
void VaseTag::ShowPrice(const std::string& text, bool coins, bool gems) {
    if (ShowRow(price.get(), true)) ResetLayout();
    if (coinsImage != nullptr) coinsImage->SetEnabled(coins);
    if (gemsImage != nullptr) gemsImage->SetEnabled(gems);
    if (priceText != nullptr) priceText->SetText(text);
}

void VaseTag::HidePrice() {
    if (ShowRow(price.get(), false)) ResetLayout();
}

bool VaseTag::IsPriceShown() const { return price != nullptr && price->activeSelf(); }

void VaseTag::ResetLayout() {
    if (layoutGroup == nullptr) return;
    // Off and back on, as a forced relayout.
    const bool wasEnabled = layoutGroup->enabled();
    // A group that was disabled ends up disabled again, though Rebuild still runs on it.
    layoutGroup->SetEnabled(false);
    layoutGroup->SetEnabled(wasEnabled);
    layoutGroup->Rebuild();
}

// Size offset and spacing jump at once, while the scale eases over HIGHLIGHT_TIME.
void VaseTag::Highlight(bool active) {
    if (resizeByTarget != nullptr) {
        resizeByTarget->sizeOffset =
            active ? highlightSizeOffset
                   : engine::Vector2{originalSizeOffset_.x, originalSizeOffset_.y};
        resizeByTarget->forceUpdate = true;
    }
    if (layoutGroup != nullptr) layoutGroup->spacing = active ? highlightSpacing : originalSpacing_;
    auto* scale = InterpolationController::CreateInterpolation<ScaleInterpolation>();
    scale->Init(transform(), active ? highlighScale : originalScale_,
                InterpolationFunctions::EaseInOutQuad, HIGHLIGHT_TIME, 0);
    ResetLayout();
    if (unlockMessage != nullptr) unlockMessage->SetActive(active);
}
