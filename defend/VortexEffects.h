#pragma once

#include "core/Pool.h"
#include "defend/EffectDealer.h"
#include "defend/EffectReceivers.h"
#include "defend/IKillable.h"
#include "defend/IShooter.h"
#include "engine/AnimationCurve.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/SpriteRenderer.h"
#include "services/GameDesignParam.h"

namespace engine {
class Animator;
class Rigidbody;
class Template;
class Transform;
} // namespace engine
class AvatarCapturer;
class GameState;
class Life;
class Mover;

// A short-lived whirl that pulls the birds it touches to its centre; counted in flight while it
// lasts, and over at the next change of game state.
class Vortex : public engine::Component, public IShooteable, public IPoolable, public IKillable {
public:
    float lifeTime = 3;
    engine::Ref<engine::SpriteRenderer> centerSprite;
    float workingLifeTime = 3;
    engine::Ref<engine::Animator> animator;
    DeathEvent OnDeath;

    GAME_DESIGN_PARAMS(Vortex, GD_FIELD(lifeTime, "DEFEND", ""));

    void Shoot(engine::Vector3 velocity) override;
    void SetCenterSprite(const engine::WorldSprite& sprite);
    bool Die(bool killed) override;
    bool IsDead() override { return !enabled(); }
    engine::HandlerId RegisterToOnDeathEvent(DeathCallback callback,
                                             const engine::Object* owner) override {
        return OnDeath.AddListener(std::move(callback), owner);
    }
    void UnregisterToOnDeathEvent(engine::HandlerId id) override { OnDeath.RemoveListener(id); }
    // The end of the death animation.
    void EndDeath();

    void PoolAwake(bool /*firstTime*/) override {}
    void PoolStart(bool firstTime) override;
    void PoolOnDestroy() override;

protected:
    void Awake() override;
    void Update() override;

private:
    void OnStateChanged(GameState* /*prev*/, GameState* /*curr*/) { workingLifeTime = 0; }
    void SetColliders(bool on);

    bool listening_ = false;
};

// The vortex's pull, and the end that takes every bird it still holds.
class VortexEffectDealer : public EffectDealer {
public:
    static constexpr float CORE_RADIO = 0.35f;

    float suckingStregth = 0.5f;
    float explosionForce = 23;
    engine::AnimationCurve atractionCurve{{0, 1}, {1, 1}};
    engine::Event<float> OnExploit;

    bool DealEffect(engine::GameObject* target) override;
    float EvaluateAtraction(engine::Vector3 position) const;
    bool CheckForCore(engine::Vector3 position) const;
    // The chain the held birds' kills count on.
    EffectDealersController::EffectChain& KillChain() { return Chain(); }

protected:
    void Awake() override;
    void OnReset() override { OnExploit.Reset(); }
};

// A bird a vortex holds: it drifts on and is pulled in, receives no other effect, and dies in
// the core or when the vortex ends.
class VortexEffectReceiver : public engine::Component, public IVortexReceiver, public IPoolable {
public:
    float strengthMultiplier = 1;
    float dragOverride = 0.05f;
    engine::Ref<Mover> mover;
    engine::Ref<Life> life;
    engine::Ref<engine::Transform> transformToMove;
    engine::Ref<engine::Transform> suckingTransform;
    engine::Ref<engine::Rigidbody> rigidBody;
    engine::Vector3 speed;
    float dragPreVortex = 0;
    bool sucked = false;
    engine::Ref<AvatarCapturer> avCapturer;
    engine::Ref<VortexEffectDealer> vortexDealer;

    bool SuckTowards(engine::Transform* vortex, VortexEffectDealer* dealer,
                     float strength) override;
    void StopSuck();
    void SetEnabled(bool value) override { engine::Component::SetEnabled(value); }
    bool IsEnabled() override { return enabled(); }

    void PoolAwake(bool firstTime) override;
    void PoolStart(bool /*firstTime*/) override {}
    void PoolOnDestroy() override;

protected:
    void Awake() override;
    void Update() override;
    void FixedUpdate() override;

private:
    void FindParts();
    void Kill();
    void StopListening();
    void RestoreCapturer();

    engine::HandlerId exploitHandler_ = 0;
    bool dragChanged_ = false;
    bool capturerOff_ = false;
};

// A projectile that kills the bird it hits and leaves a vortex in its place.
class CrowEffectDealer : public EffectDealer {
public:
    const engine::Template* vortexTemplate = nullptr;

    bool DealEffect(engine::GameObject* target) override;
};

class CrowEffectReceiver : public engine::Component, public ICrowReceiver, public IPoolable {
public:
    IKillable* life = nullptr;

    bool Die(bool killed, std::optional<engine::WorldSprite>& sprite) override;
    void SetEnabled(bool value) override { engine::Component::SetEnabled(value); }
    bool IsEnabled() override { return enabled(); }

    void PoolAwake(bool /*firstTime*/) override {}
    void PoolStart(bool /*firstTime*/) override {}
    void PoolOnDestroy() override { SetEnabled(true); }

protected:
    void Awake() override;
};

// The picture a sprite renderer shows, to be shown elsewhere.
engine::WorldSprite PictureOf(const engine::SpriteRenderer& renderer);
// A red bird loses its whole tail at once; any other killable simply dies.
bool KillWhole(IKillable& killable, bool killed);
