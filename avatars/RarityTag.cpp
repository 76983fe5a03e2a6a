/*
 * Shows one rarity by switching each non-null root on or off, with no remembered state.
 */
#include "avatars/RarityTag.h"

#include "engine/GameObject.h"

void RarityTag::SetRarity(Avatar::AvatarRarity rarity) {
    const auto shown = static_cast<size_t>(rarity);
    for (size_t i = 0; i < raritiesRoots.size(); ++i)
        if (raritiesRoots[i] != nullptr) raritiesRoots[i]->SetActive(i == shown);
}
