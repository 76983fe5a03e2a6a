#include "avatars/RarityTag.h"

#include "engine/GameObject.h"

void RarityTag::SetRarity(Avatar::AvatarRarity rarity) {
    const int shown = static_cast<int>(rarity);
    for (int i = 0; i < transform()->childCount(); ++i)
        transform()->GetChild(i)->gameObject()->SetActive(i == shown);
}
