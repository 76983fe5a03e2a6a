/*
 * Posts one audio event on pointer down and another on pointer up, after Awake has given empty ids
 * their defaults.
 */
#include "ui/ButtonSFX.h"

#include "engine/Audio.h"

void ButtonSFX::Awake() {
    if (downSfxOverride.empty()) downSfxOverride = DOWN_SFX_ID;
    if (upSfxOverride.empty()) upSfxOverride = UP_SFX_ID;
}

void ButtonSFX::OnPointerDown(engine::PointerEventData&) {
    engine::Audio::PostEvent(downSfxOverride, gameObject());
}

void ButtonSFX::OnPointerUp(engine::PointerEventData&) {
    engine::Audio::PostEvent(upSfxOverride, gameObject());
}
