#pragma once

#include <cstdint>
#include <string>

#include "avatars/AvatarDefend.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Transform.h"

namespace engine {
class Template;
}

// One of the collectible characters, standing on a tower slot or carried by a cloud.
class Avatar : public engine::Component {
public:
    enum class AvatarRarity : int32_t {
        Basic = 0,
        Common = 1,
        Rare = 2,
        Epic = 3,
        Legendary = 4,
        Length = 5
    };
    enum class AvatarId : int32_t {
        None = -1,
        white = 0,
        beetle = 1,
        star = 2,
        seal = 3,
        vulcani = 4,
        randomupper = 5,
        dingDong = 6,
        fire = 7,
        bobby = 8,
        robotin = 9,
        bolaruda = 10,
        starrybeet = 11,
        crow = 12,
        warrior = 13,
        clam = 14,
        hormigo = 15,
        Lenght = 16,
    };
    // Where the avatar came from; decides where it goes when a cloud replaces it.
    enum class Origin : int32_t { orangeVase = 0, blueVase = 1, unlock = 2 };

    std::string avatarName;
    AvatarDefend avatarDefend;
    // The slot's sound-state group takes this value while the avatar stands there.
    std::string soundStateName;
    Origin origin = Origin::orangeVase;
    // The child with the sprite renderer.
    engine::Ref<engine::Transform> art;
    // The template this copy was made from.
    const engine::Template* avatarTemplate = nullptr;
};
