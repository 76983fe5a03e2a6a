/*
 * Fills a jar's label and scales it up to full size, then scales it down and destroys it. Setup
 * writes the texts and starts the growth. TurnOff starts the shrink and leaves the destruction to
 * its end callback, so the label must not be used once the shrink is over.
 */
#include "economy/RewardVaseInfo.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/UIGraphics.h"
#include "services/I18NSupport.h"
#include "services/Services.h"
#include "ui/Interpolation.h"
#include "ui/InterpolationController.h"
#include "ui/InterpolationFunctions.h"

void RewardVaseInfo::Setup(int32_t level, int32_t coinsAmount, int32_t gemsAmount,
                           int32_t avatars) {
    // A level outside 0 to 3 leaves the rarity text as it was. Level 2 picks EPIC_JAR, and without
    // a translation service the key itself is shown.
    if (jarRarity != nullptr && level >= 0 && level < static_cast<int32_t>(jarNames.size())) {
        const char* key = jarNames[static_cast<size_t>(level)];
        auto* i18n = MarrowgateUtils::Services::GetInstance().GetI18NSupport();
        jarRarity->SetText(i18n != nullptr ? i18n->LocalizeString(key) : key);
    }
    if (coins != nullptr) coins->SetText(std::to_string(coinsAmount));
    if (gems != nullptr) gems->SetText(std::to_string(gemsAmount));
    if (avatarQuantity != nullptr) avatarQuantity->SetText(std::to_string(avatars));
    auto* grow = InterpolationController::CreateInterpolation<ScaleInterpolation>();
    grow->Init(transform(), engine::Vector3::one(), InterpolationFunctions::EaseInOutQuad,
               SCALE_TIME, 0);
}

void RewardVaseInfo::TurnOff() {
    auto* shrink = InterpolationController::CreateInterpolation<ScaleInterpolation>();
    // The callback checks its own Ref to the label before touching it, instead of relying on a
    // bare this.
    shrink->Init(transform(), engine::Vector3::zero(), InterpolationFunctions::EaseInOutQuad,
                 SCALE_TIME, 0, [self = engine::Ref<RewardVaseInfo>(this)](engine::GameObject*) {
                     if (self != nullptr) engine::Destroy(self->gameObject());
                 });
}
