#pragma once

#include <map>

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
    Avatar::AvatarRarity rarity = Avatar::AvatarRarity::Common;

    // The settings registered for that avatar template, or none.
    static AvatarSettings* GetSettings(const engine::Template* avatarTemplate);
    static void Add(AvatarSettings* settings);
    static void Remove(AvatarSettings* settings);
    // The number of avatars of the game.
    static size_t Count() { return settingsDic_.size(); }

    // Reads or creates the saved record.
    void Load() {}

protected:
    void Awake() override { Add(this); }
    void OnDestroy() override { Remove(this); }

private:
    static inline std::map<const engine::Template*, AvatarSettings*> settingsDic_;
};
