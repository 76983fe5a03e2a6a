#include "avatars/AvatarSettings.h"

AvatarSettings* AvatarSettings::GetSettings(const engine::Template* avatarTemplate) {
    auto it = settingsDic_.find(avatarTemplate);
    return it == settingsDic_.end() ? nullptr : it->second;
}

AvatarSettings* AvatarSettings::GetSettings(const std::string& avatarName) {
    auto it = nameToSettingsDic_.find(avatarName);
    return it == nameToSettingsDic_.end() ? nullptr : it->second;
}

void AvatarSettings::Add(AvatarSettings* settings) {
    if (settings->avatarTemplate != nullptr) settingsDic_[settings->avatarTemplate] = settings;
    if (!settings->avatarName.empty()) nameToSettingsDic_[settings->avatarName] = settings;
}

void AvatarSettings::Remove(AvatarSettings* settings) {
    auto it = settingsDic_.find(settings->avatarTemplate);
    if (it != settingsDic_.end() && it->second == settings) settingsDic_.erase(it);
    auto named = nameToSettingsDic_.find(settings->avatarName);
    if (named != nameToSettingsDic_.end() && named->second == settings)
        nameToSettingsDic_.erase(named);
}
