#pragma once

#include "core/Singleton.h"
#include "engine/Math.h"

namespace engine {
class Template;
}

class OrangeVaseAvatarCloud;

// Makes every kind of avatar cloud and owns the cloud slots they wait on.
// Not built yet: the clouds and their slots; no cloud is made, none is ever on screen, and the
// operations over the live clouds have none to act on.
class AvatarCloudFactory : public Singleton<AvatarCloudFactory> {
public:
    OrangeVaseAvatarCloud*
    CreateOrangeVaseCloudWithAvatar(const engine::Template* /*avatarTemplate*/,
                                    engine::Vector3 /*originPosition*/) {
        return nullptr;
    }
    bool CheckCloudsVisibility() const { return false; }
    void SetCloudsInteractable(bool /*value*/) {}
    void AllCloudsWave() {}
};
