#include "economy/UnlockManager.h"

#include <algorithm>

#include "avatars/AvatarSettings.h"
#include "monetisation/Saturate.h"

int32_t UnlockManager::GetStackedAvatars(AvatarSettings& settings) {
    return std::max(0, MarrowgateUtils::SaturatingAdd(settings.stock(), settings.temporalStock));
}

void UnlockManager::ConsumeTemporalStock(AvatarSettings& settings) { --settings.temporalStock; }

void UnlockManager::AddTemporalStock(AvatarSettings& settings) { ++settings.temporalStock; }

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
