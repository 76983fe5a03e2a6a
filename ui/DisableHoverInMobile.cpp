/*
 * Runs once at start and clears the highlighted sprite of the controls found then; a control added
 * later keeps its own.
 */
#include "ui/DisableHoverInMobile.h"

#include "engine/DeviceInfo.h"
#include "engine/GameObject.h"
#include "engine/UIControls.h"

void DisableHoverInMobile::Start() {
    const engine::RuntimePlatform platform = engine::DeviceInfo::platform();
    if (platform != engine::RuntimePlatform::Android &&
        platform != engine::RuntimePlatform::IPhonePlayer)
        return;
    for (engine::Selectable* control :
         gameObject()->GetComponentsInChildren<engine::Selectable>(true)) {
        // The sprite state is a copy, so it has to be set back to take effect.
        engine::SpriteState sprites = control->spriteState();
        sprites.highlightedSprite.reset();
        control->SetSpriteState(sprites);
    }
}
