#include "defend/EffectColorChange.h"

#include "engine/GameObject.h"

void EffectColorChange::Flash() {
    if (!gameObject()->activeInHierarchy()) return;
    // A flash under way takes no second: the new routine would find its renderers and end at
    // once, and a bird in a crowd is hit many times a flash. One on its way out starts it still,
    // and is refused as before.
    if (changingColor && !spriteRenderers.empty() && !IsDestroyRequested()) return;
    StartRoutine(FlashRoutine());
}

engine::Routine EffectColorChange::FlashRoutine() {
    if (spriteRenderers.empty())
        for (auto* r : gameObject()->GetComponentsInChildren<engine::SpriteRenderer>())
            spriteRenderers.emplace_back(r);
    if (changingColor) co_return;
    changingColor = true;
    // One after another, not together.
    for (size_t i = 0; i < spriteRenderers.size(); ++i) {
        engine::SpriteRenderer* renderer = spriteRenderers[i].get();
        if (renderer == nullptr) continue;
        flashed_ = renderer;
        flashedColor_ = renderer->color();
        renderer->SetColor(effectColor);
        co_await engine::WaitForSeconds(colorDuration);
        if (flashed_ != nullptr) flashed_->SetColor(flashedColor_);
        flashed_ = nullptr;
    }
    changingColor = false;
}

// A flash cut short by the return to the pool (its routine ends with the object's deactivation)
// would leave the renderer in the flash colour and the next flash refused; put both right.
void EffectColorChange::RestoreFlashed() {
    if (flashed_ != nullptr) flashed_->SetColor(flashedColor_);
    flashed_ = nullptr;
    changingColor = false;
}

void EffectColorChange::PoolAwake(bool /*firstTime*/) {
    RestoreFlashed();
    engine::Component::SetEnabled(true);
}

void EffectColorChange::PoolOnDestroy() {
    StopAllRoutines();
    RestoreFlashed();
}
