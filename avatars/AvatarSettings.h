#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "avatars/Avatar.h"
#include "engine/Component.h"

namespace engine {
class Template;
}

// The per-kind record of an avatar: its design data and the player's progress with it. One per
// avatar kind lives below the game manager; the class keeps the registry by template.
class AvatarSettings : public engine::Component {
public:
    const engine::Template* avatarTemplate = nullptr;
    // The avatarName of that template, the key of the registry by name.
    std::string avatarName;
    Avatar::AvatarRarity rarity = Avatar::AvatarRarity::Common;
    // The avatar inventory cart's pending change of stock; never saved.
    int32_t temporalStock = 0;

    // The settings registered for that avatar template, or none.
    static AvatarSettings* GetSettings(const engine::Template* avatarTemplate);
    static AvatarSettings* GetSettings(const std::string& avatarName);
    static const std::map<const engine::Template*, AvatarSettings*>& GetAvatarsSettingsDic() {
        return settingsDic_;
    }
    static void Add(AvatarSettings* settings);
    static void Remove(AvatarSettings* settings);

    // Reads or creates the saved record.
    void Load() {}
    // Not built yet: the saved record; until then the spare copies are kept in memory only.
    int32_t stock() const { return stock_; }
    void SetStock(int32_t value) { stock_ = value; }

protected:
    void Awake() override { Add(this); }
    void OnDestroy() override { Remove(this); }

private:
    static inline std::map<const engine::Template*, AvatarSettings*> settingsDic_;
    static inline std::map<std::string, AvatarSettings*> nameToSettingsDic_;
    int32_t stock_ = 0;
};
