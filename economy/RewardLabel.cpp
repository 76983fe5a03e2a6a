/*
 * Writes an amount and its title into two texts, skipping a missing one.
 */
#include "economy/RewardLabel.h"

#include "engine/UIGraphics.h"

void RewardLabel::SetupLabel(const std::string& amount, const std::string& titleText) {
    if (coinsLabel != nullptr) coinsLabel->SetText(amount);
    if (title != nullptr) title->SetText(titleText);
}
