#pragma once

#include <cstdint>
#include <unordered_set>

#include "core/Pool.h"
#include "defend/EffectDealer.h"
#include "defend/EffectReceivers.h"
#include "defend/IKillable.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "services/GameDesignParam.h"

namespace engine {
class Animator;
class Collider;
class SphereCollider;
class SpriteRenderer;
class Template;
class Transform;
} // namespace engine
class AvatarCapturer;
class Life;
class Mover;
class SimpleRotation;

// Burns what it touches; each burned bird leaves a burning copy that burns on, in the same chain.
class FireEffectDealer : public EffectDealer {
public:
    static constexpr int32_t PHOTO_THRESHOLD = 3;

    float propagationDelay = 0;
    // On the burning copy: shows the burned bird.
    engine::Ref<engine::SpriteRenderer> spriteRenderer;
    float timer = 0;
    std::unordered_set<IFireReceiver*> receivers;

    GAME_DESIGN_PARAMS(FireEffectDealer, GD_FIELD(propagationDelay, "DEFEND", ""));

    bool DealEffect(engine::GameObject* target) override;
    // The copy takes on the look of the burned bird.
    void SetSprite(const engine::SpriteRenderer& renderer, engine::Vector3 scale,
                   engine::Vector3 rotation);

protected:
    void Update() override;
    void OnReset() override;
};

class FireEffectReceiver : public engine::Component, public IFireReceiver, public IPoolable {
public:
    const engine::Template* fireEffect = nullptr;
    engine::Ref<engine::SpriteRenderer> spriteRenderer;

    bool Burn(bool& killed, FireEffectDealer* dealer) override;
    void ResetDealer(EffectDealer* /*dealer*/) override {}
    void SetEnabled(bool value) override { engine::Component::SetEnabled(value); }
    bool IsEnabled() override { return enabled(); }

    void PoolAwake(bool /*firstTime*/) override { SetEnabled(true); }
    void PoolStart(bool /*firstTime*/) override {}
    void PoolOnDestroy() override {}

protected:
    void Awake() override;
};

// Charges the birds it touches; a bolt strikes where each one is after the charge time.
class ThunderEffectDealer : public EffectDealer {
public:
    float staticDuration = 1;

    GAME_DESIGN_PARAMS(ThunderEffectDealer, GD_FIELD(staticDuration, "DEFEND", ""));

    bool DealEffect(engine::GameObject* target) override;
};

class ThunderEffectReceiver : public engine::Component, public IThunderReceiver, public IPoolable {
public:
    const engine::Template* staticEffect = nullptr;
    const engine::Template* thunder = nullptr;
    engine::Ref<Life> life;
    engine::Ref<engine::GameObject> effect;

    void Static(float amount) override;
    void SetEnabled(bool value) override { engine::Component::SetEnabled(value); }
    bool IsEnabled() override { return enabled(); }

    void PoolAwake(bool /*firstTime*/) override { SetEnabled(true); }
    void PoolStart(bool /*firstTime*/) override {}
    // A strike still pending is dropped with the bird.
    void PoolOnDestroy() override;

protected:
    void Awake() override;

private:
    engine::Routine Strike(float delay);
    void OnLifeDeath(engine::GameObject* bird, bool killed);
    void RemoveCharge();

    engine::HandlerId deathHandler_ = 0;
    bool listening_ = false;
};

// On a bubble projectile: wraps the first bird it hits in a bubble. On the bubble itself: the
// rising bubble swallows every bird it touches, and its death takes them all.
class BubbleEffectDealer : public EffectDealer {
public:
    static inline float startScale = 2;
    static inline float scaleGrouth = 0.05f;
    static constexpr int32_t PHOTO_THRESHOLD = 1;

    engine::Ref<engine::Transform> artTransform;
    IKillable* life = nullptr;
    bool isBubble = false;
    engine::Ref<engine::SphereCollider> sphereCollider;
    float originalColliderRadius = 0;
    float colliderGrouthRatio = 0;
    // This dealer has trapped a bird since it was taken from the pool.
    bool effectDealt = false;

    bool DealEffect(engine::GameObject* target) override;
    void BubbleUp(engine::GameObject* bird);

    void PoolStart(bool firstTime) override;

protected:
    void Awake() override;
    void OnReset() override;

private:
    void Pop(bool killed);
    engine::Routine SettleIn(engine::Ref<engine::Transform> bird, float tilt, float pull);
};

class BubbleEffectReceiver : public engine::Component, public IBubbleReceiver, public IPoolable {
public:
    const engine::Template* bubbleTemplate = nullptr;
    bool useSimpleRotation = false;
    bool dieOnContact = false;
    engine::Ref<engine::GameObject> effect;
    engine::Ref<Mover> mover;
    std::vector<engine::Ref<engine::Collider>> colliders;
    engine::Ref<SimpleRotation> rotationMovement;
    engine::Ref<AvatarCapturer> capturer;
    bool appliedEffect = false;
    engine::Ref<engine::Animator> animator;

    bool BubbleUp(BubbleEffectDealer* dealer) override;
    void SetEnabled(bool value) override { engine::Component::SetEnabled(value); }
    bool IsEnabled() override { return enabled(); }

    void PoolAwake(bool firstTime) override;
    void PoolStart(bool /*firstTime*/) override {}
    void PoolOnDestroy() override {}

protected:
    void Awake() override;

private:
    bool capturerOff_ = false;
};
