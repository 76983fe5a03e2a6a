#pragma once

#include "avatars/Avatar.h"
#include "engine/Component.h"

// A tag with one child per rarity, in rarity order: it shows the child of its avatar's rarity.
// Not built yet: its pooling and the `raritiesRoots` list; the children stand in for the roots.
class RarityTag final : public engine::Component {
public:
    void SetRarity(Avatar::AvatarRarity rarity);
};
