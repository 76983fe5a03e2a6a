#pragma once

#include <cstdint>
#include <optional>
#include <type_traits>
#include <vector>

#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"

class EffectDealer;
class FireEffectDealer;
class VortexEffectDealer;
class BubbleEffectDealer;

// What the hit-effect dealers call on a touched object: one interface per kind of effect, each
// a component on the object itself. A dealer only calls receivers that are enabled.
class IEffectReceiver {
public:
    virtual ~IEffectReceiver() = default;
    // A receiver's per-frame step is its component's own: one with nothing to do each frame
    // leaves it out, so the engine's walk never calls it.
    virtual void Update() {}
    virtual void SetEnabled(bool enabled) = 0;
    virtual bool IsEnabled() = 0;
};

class IDamageReceiver : public virtual IEffectReceiver {
public:
    // True when the damage killed.
    virtual bool TakeDamage(float damage) = 0;
};

class IDeathReceiver : public virtual IEffectReceiver {
public:
    // True when it died now.
    virtual bool Die(bool killed) = 0;
};

class IFatigueReceiver : public virtual IEffectReceiver {
public:
    virtual void TakeFatigue(float amount) = 0;
};

class IPoopReceiver : public virtual IEffectReceiver {
public:
    virtual void ReceivePoop(int32_t poopAmount) = 0;
};

class IThunderReceiver : public virtual IEffectReceiver {
public:
    virtual void Static(float amount) = 0;
};

class IFireReceiver : public virtual IEffectReceiver {
public:
    virtual bool Burn(bool& killed, FireEffectDealer* dealer) = 0;
    virtual void ResetDealer(EffectDealer* dealer) = 0;
};

class IFreezeReceiver : public virtual IEffectReceiver {
public:
    virtual bool Freeze(float amount, bool& killed) = 0;
    virtual bool Freeze(float amount, bool& killed, EffectDealer* dealer) = 0;
    virtual bool ReceiveOtherEffectDealer(EffectDealer* dealer) = 0;
    virtual void ResetDealer(EffectDealer* dealer) = 0;
    virtual void Unfreeze() = 0;
    virtual bool IsFreezed() = 0;
};

class ICrowReceiver : public virtual IEffectReceiver {
public:
    // `sprite` gets the picture the crow leaves behind, or none.
    virtual bool Die(bool killed, std::optional<engine::WorldSprite>& sprite) = 0;
};

class IVortexReceiver : public virtual IEffectReceiver {
public:
    virtual bool SuckTowards(engine::Transform* vortex, VortexEffectDealer* dealer,
                             float strength) = 0;
};

class IBubbleReceiver : public virtual IEffectReceiver {
public:
    virtual bool BubbleUp(BubbleEffectDealer* dealer) = 0;
};

class IBulletDestroyReceiver : public virtual IEffectReceiver {
public:
    virtual void DestroyBullet(bool quiet) = 0;
    virtual void Bounce(engine::GameObject* other) = 0;
};

// Declared for combo counting by projectiles; nothing implements or calls it.
class IBulletComboReceiver : public virtual IEffectReceiver {
public:
    virtual void IncreaseCombo() = 0;
};

// The enabled receivers of interface T among the components of `target` itself, in component
// order, into a std::vector<T*> or an engine::SmallVector<T*, N> (a short list on the caller's
// stack: a crowd's hits then ask for no memory). Looked up anew at every dealing, so a receiver
// switched off meanwhile is skipped.
template <class List>
void EnabledReceivers(const engine::GameObject& target, List& out) {
    using T = std::remove_pointer_t<std::remove_reference_t<decltype(*out.begin())>>;
    out.clear();
    for (const auto& c : target.components())
        if (auto* r = engine::ComponentAs<T>(c.get()); r != nullptr && r->IsEnabled())
            out.push_back(r);
}
