#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "avatars/Avatar.h"
#include "engine/Component.h"
#include "services/GameDesignParam.h"

namespace engine {
class Template;
}
namespace MarrowgateUtils {
class IPersistentStorage;
}

// The per-kind record of an avatar: its design data and the player's progress with it (stored
// copies, unlocked, used). One per avatar kind lives below the game manager; the class keeps the
// registries by template and by name through which the rest of the game finds them.
class AvatarSettings : public engine::Component {
public:
    static constexpr int PERSISTENT_VERSION = 2;

    // The saved record; its field names are the stored element names.
    struct Persistent {
        static constexpr const char* RECORD_NAME = "Persistent";
        int32_t stock = 0;
        bool unlocked = false;
        bool used = false;

        Persistent() = default;
        Persistent(int32_t stock_, bool unlocked_, bool used_)
            : stock(stock_), unlocked(unlocked_), used(used_) {}
        template <class V>
        void Visit(V& v) {
            v("stock", stock);
            v("unlocked", unlocked);
            v("used", used);
        }
    };

    // The record's storage key, set by Load.
    std::string persistentName;
    // The avatar inventory cart's pending change of stock; never saved.
    int32_t temporalStock = 0;
    const engine::Template* avatarTemplate = nullptr;
    // The avatarName of that template, the key of the registry by name. Content fills both from
    // the same table of kinds.
    std::string avatarName;
    // The avatarId of that template.
    Avatar::AvatarId avatarId = Avatar::AvatarId::None;
    Avatar::AvatarRarity rarity = Avatar::AvatarRarity::Common;
    // Counts as unlocked without its record saying so.
    bool initiallyUnlocked = false;
    // Seconds a fallen avatar stays out of sight before it climbs back.
    float climbDelay = 3;
    // Seconds per build tick, and ticks per build.
    float buildTickTime = 0.3f;
    int32_t buildTicks = 1;
    // World units; a reward cloud puts the name label this far above the rarity label.
    float height = 1;
    // Star ratings of the stats panel.
    float buildSpeedStars = 3;
    float damageStars = 3;
    float respawnStars = 3;
    float staminaStars = 3;
    // The height shown as where the avatar is found.
    int32_t foundAt = 1500;
    std::string descriptionKey;

    GAME_DESIGN_PARAMS(AvatarSettings, GD_FIELD(rarity, "AVATARS", ""),
                       GD_FIELD(initiallyUnlocked, "AVATARS", ""),
                       GD_FIELD(climbDelay, "AVATARS", ""), GD_FIELD(buildTickTime, "AVATARS", ""),
                       GD_FIELD(buildTicks, "AVATARS", ""));

    static AvatarSettings* GetSettings(const engine::Template* avatarTemplate);
    static AvatarSettings* GetSettings(const std::string& avatarName);
    // Every registered settings object of that rarity, in registry order.
    static std::vector<AvatarSettings*> GetSettings(Avatar::AvatarRarity rarity);
    static const std::map<const engine::Template*, AvatarSettings*>& GetAvatarsSettingsDic() {
        return avSettingsDic;
    }
    // Each key is taken once: a second registration under a template or a name is refused.
    static void Add(AvatarSettings* settings);
    static void Remove(AvatarSettings* settings);
    // Every registered settings object, in registration order (the order of the avatar lists).
    static const std::vector<AvatarSettings*>& All() { return registered; }
    // The number of avatars of the game.
    static size_t Count() { return avSettingsDic.size(); }
    // Every registered record back to a fresh one.
    static void ResetGame();

    // Reads the saved record, or starts a fresh one, and registers it for the next save.
    void Load();
    void Load(MarrowgateUtils::IPersistentStorage& storage);
    // A fresh record under the key Load set.
    void Reset();
    void Reset(MarrowgateUtils::IPersistentStorage& storage);

    // The record in memory; a fresh one is made when it is read before any exists.
    const Persistent& persistentState();
    int32_t stock() { return Record().stock; }
    void SetStock(int32_t value) { Record().stock = value; }
    bool unlocked() { return Record().unlocked; }
    void SetUnlocked(bool value) { Record().unlocked = value; }
    bool used() { return Record().used; }
    void SetUsed(bool value) { Record().used = value; }

protected:
    void Awake() override { Add(this); }
    void OnDestroy() override { Remove(this); }

private:
    Persistent& Record();

    static inline std::map<const engine::Template*, AvatarSettings*> avSettingsDic;
    static inline std::map<std::string, AvatarSettings*> nameToSettingsDic;
    // Registration order, for the look-up by rarity.
    static inline std::vector<AvatarSettings*> registered;

    std::shared_ptr<Persistent> persistentState_;
};
