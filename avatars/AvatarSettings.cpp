#include "avatars/AvatarSettings.h"

AvatarSettings* AvatarSettings::GetSettings(const engine::Template* avatarTemplate) {
    auto it = settingsDic_.find(avatarTemplate);
    return it == settingsDic_.end() ? nullptr : it->second;
}

void AvatarSettings::Add(AvatarSettings* settings) {
    if (settings->avatarTemplate != nullptr) settingsDic_[settings->avatarTemplate] = settings;
}

void AvatarSettings::Remove(AvatarSettings* settings) {
    auto it = settingsDic_.find(settings->avatarTemplate);
    if (it != settingsDic_.end() && it->second == settings) settingsDic_.erase(it);
}
