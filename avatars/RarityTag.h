#pragma once

#include <vector>

#include "avatars/Avatar.h"
#include "core/Pool.h"
#include "engine/Component.h"
#include "engine/Ref.h"

namespace engine {
class GameObject;
}

// The rarity label: one root per rarity, indexed by the rarity's value, and only the root of the
// rarity shown is active.
class RarityTag final : public engine::Component, public IPoolable {
public:
    std::vector<engine::Ref<engine::GameObject>> raritiesRoots;

    // `Length`, or any rarity without a root, hides them all.
    void SetRarity(Avatar::AvatarRarity rarity);

    void PoolAwake(bool /*firstTime*/) override {}
    void PoolStart(bool /*firstTime*/) override {}
    void PoolOnDestroy() override {}
};
