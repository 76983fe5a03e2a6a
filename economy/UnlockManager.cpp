#include "economy/UnlockManager.h"

#include <algorithm>

#include "avatars/AvatarSettings.h"
#include "monetisation/Saturate.h"

int32_t UnlockManager::GetStackedAvatars(AvatarSettings& settings) {
    return std::max(0, MarrowgateUtils::SaturatingAdd(settings.stock(), settings.temporalStock));
}

void UnlockManager::ConsumeTemporalStock(AvatarSettings& settings) { --settings.temporalStock; }

void UnlockManager::AddTemporalStock(AvatarSettings& settings) { ++settings.temporalStock; }

std::vector<const engine::Template*> UnlockManager::AvailableAvatars() {
    std::vector<const engine::Template*> available;
    // By rarity, then in registration order, so a seeded draw repeats.
    for (int32_t rarity = 0; rarity < static_cast<int32_t>(Avatar::AvatarRarity::Length); ++rarity)
        for (AvatarSettings* settings :
             AvatarSettings::GetSettings(static_cast<Avatar::AvatarRarity>(rarity)))
            if (settings->initiallyUnlocked || settings->unlocked())
                available.push_back(settings->avatarTemplate);
    return available;
}

void UnlockManager::ClearTemporalStock() {
    for (const auto& [avatarTemplate, settings] : AvatarSettings::GetAvatarsSettingsDic())
        settings->temporalStock = 0;
}

void UnlockManager::PersistTemporalStock() {
    for (const auto& [avatarTemplate, settings] : AvatarSettings::GetAvatarsSettingsDic()) {
        settings->SetStock(
            MarrowgateUtils::SaturatingAdd(settings->stock(), settings->temporalStock));
        settings->temporalStock = 0;
    }
}
