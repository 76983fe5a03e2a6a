#pragma once

#include <vector>

#include "core/Singleton.h"
#include "engine/Ref.h"

class AvatarSlot;

// The platform where four avatars fuse into one.
// Not built yet: the platform itself; it is never shown, so clouds always aim at the tower.
class FusionPlatform : public Singleton<FusionPlatform> {
public:
    std::vector<engine::Ref<AvatarSlot>> avatarSlots;

    static bool IsVisible() { return false; }
};
