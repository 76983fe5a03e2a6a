#pragma once

#include <vector>

#include "core/Pool.h"
#include "defend/EffectReceivers.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/SpriteRenderer.h"

// Flashes the object's sprites when it is hit; deals nothing itself.
class EffectColorChange : public engine::Component,
                          public IPoolable,
                          public IFatigueReceiver,
                          public IDamageReceiver,
                          public IDeathReceiver {
public:
    engine::Color effectColor{1, 0, 0, 1};
    float colorDuration = 0.02f;
    // Set on the template; when empty, every sprite renderer of the object and its active
    // children, found at the first flash.
    std::vector<engine::Ref<engine::SpriteRenderer>> spriteRenderers;
    bool changingColor = false;

    void TakeFatigue(float /*amount*/) override { Flash(); }
    bool TakeDamage(float /*damage*/) override {
        Flash();
        return false;
    }
    // A flash is no death: answering true here would count a second kill for a bird whose own
    // death receiver already answered, and a kill for a bird already dead.
    bool Die(bool /*killed*/) override {
        Flash();
        return false;
    }
    void SetEnabled(bool value) override { engine::Component::SetEnabled(value); }
    bool IsEnabled() override { return enabled(); }

    void PoolAwake(bool firstTime) override;
    void PoolStart(bool /*firstTime*/) override {}
    void PoolOnDestroy() override;

private:
    void Flash();
    engine::Routine FlashRoutine();
    void RestoreFlashed();

    // The renderer in the flash colour and the colour it had, while a flash runs.
    engine::Ref<engine::SpriteRenderer> flashed_;
    engine::Color flashedColor_;
};
