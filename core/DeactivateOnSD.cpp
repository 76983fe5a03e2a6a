/*
 * Disables the listed objects and components unless QualitySelector reports HD, skipping empty
 * entries; nothing here switches them back on.
 */
#include "core/DeactivateOnSD.h"

#include "core/QualitySelector.h"

void DeactivateOnSD::Awake() { Apply(); }

void DeactivateOnSD::PoolAwake(bool /*firstTime*/) { Apply(); }

void DeactivateOnSD::Apply() {
    if (QualitySelector::IsHD()) return;
    for (auto& object : turnOffObjects)
        if (object) object->SetActive(false);
    for (auto& component : turnOffComponents)
        if (component) component->SetEnabled(false);
}
