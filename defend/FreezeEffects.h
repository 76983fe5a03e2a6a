/*
 * Declares both sides of the ice effect: the dealer that goes with a projectile, and the receivers
 * on a bird and its parts. The bird's receiver owns the frozen flag, the timer and the hit count.
 * A part looks that receiver up among its parents at Start, passes calls on to it and listens to
 * onFreezed and onUnfreezed to match its looks.
 */
#pragma once

#include <cstdint>
#include <unordered_set>

#include "core/Pool.h"
#include "defend/EffectDealer.h"
#include "defend/EffectReceivers.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "services/GameDesignParam.h"

namespace engine {
class BoxCollider;
class SpriteRenderer;
class Template;
class Transform;
} // namespace engine
class AvatarCapturer;
class Bullet;
class Life;
class Mover;

// Encases the birds it touches in ice; a second freezing projectile shatters a frozen bird.
class FreezeEffectDealer : public EffectDealer {
public:
    // In seconds, handed to each receiver as the length of its freeze.
    float freezeDuration = 3;
    // Burst left at the projectile's place when its hit shatters a bird; null for none.
    const engine::Template* destroyParticlesTemplate = nullptr;
    // Looked up on the same object when not assigned; it dies when its hit shatters a bird.
    engine::Ref<Bullet> bullet;
    // Those that accepted this projectile since its last reset.
    std::unordered_set<IFreezeReceiver*> receivers;

    bool DealEffect(engine::GameObject* target) override;

    GAME_DESIGN_PARAMS(FreezeEffectDealer, GD_FIELD(freezeDuration, "DEFEND", ""));

protected:
    void Awake() override;
    void OnReset() override;
};

// A bird held in ice: it stops, drops what it carries, turns icy and thaws with full health.
class FreezeEffectReceiver : public engine::Component, public IFreezeReceiver, public IPoolable {
public:
    static constexpr const char* SFX_BREAK_EVENT = "sfx_effect_ice_break";
    static constexpr const char* SFX_FREEZE_EVENT = "sfx_effect_ice_spawn";
    static constexpr const char* SFX_UNFREEZE_EVENT = "sfx_effect_ice_melt";
    // One value for all birds: hits needed after the freezing one. With 1, the next hit shatters
    // the bird.
    static inline int32_t freezeCountToDie = 1;

    // The ice to spawn on the bird; the spawned copy is kept in effect, and its presence is what
    // makes a further hit count toward shattering.
    const engine::Template* freezeEffect = nullptr;
    const engine::Template* destroyParticlesTemplate = nullptr;
    engine::Color freezeColorValue{0.21f, 0.85f, 1, 1};
    // When set, the collider takes frozenColliderSize in ice and normalColliderSize after it.
    bool colliderResizing = false;
    engine::Vector3 frozenColliderSize;
    // The sprite of the ice; while frozen the bird is moved to it in every update.
    engine::Ref<engine::Transform> freezeEffectTransform;
    // Hits taken in ice, without the one that froze the bird.
    int32_t freezeCounter = 0;
    engine::Ref<Life> life;
    engine::Ref<Mover> mover;
    engine::Vector3 normalColliderSize;
    engine::Ref<engine::BoxCollider> boxCollider;
    engine::Ref<engine::SpriteRenderer> spriteRenderer;
    engine::Ref<engine::GameObject> effect;
    bool movePaused = false;
    // Seconds the current freeze lasts; freezedTimer holds the seconds already gone.
    float freezedTime = 0;
    float freezedTimer = 0;
    engine::Color oldColor;
    engine::Ref<AvatarCapturer> capturer;
    // Instance id of the last dealer accepted; 0 stands for none.
    int32_t lastDealerId = 0;
    bool freezed = false;
    engine::Event<> onFreezed;
    // Carries true when the ice shattered and false when it melted.
    engine::Event<bool> onUnfreezed;

    GAME_DESIGN_PARAMS(FreezeEffectReceiver, GD_STATIC(freezeCountToDie, "DEFEND", ""));

    bool Freeze(float amount, bool& killed, EffectDealer* dealer) override;
    bool Freeze(float amount, bool& killed) override;
    bool ReceiveOtherEffectDealer(EffectDealer* dealer) override;
    void ResetDealer(EffectDealer* dealer) override;
    // Callers from outside can only melt the ice; shattering goes through the bird's death.
    void Unfreeze() override { Unfreeze(false); }
    bool IsFreezed() override { return freezed; }
    void SetEnabled(bool value) override { engine::Component::SetEnabled(value); }
    bool IsEnabled() override { return enabled(); }
    void ResizeCollider(engine::Vector3 size);

    void PoolAwake(bool firstTime) override;
    void PoolStart(bool /*firstTime*/) override {}
    void PoolOnDestroy() override;

protected:
    void Awake() override;
    void Update() override;

private:
    void Unfreeze(bool killed);
    void OnLifeDeath(engine::GameObject* bird, bool killed);
    void OnGameOver() { Unfreeze(false); }
    void StopListening();
    void RestoreCapturer();
    engine::Routine Tint(float delay);

    engine::HandlerId deathHandler_ = 0;
    bool listening_ = false;
    // True only if the capturer was on when the freeze switched it off.
    bool capturerOff_ = false;
};

// A part of a bird with a sprite of its own shows the ice with its bird.
class FreezePartEffectReceiver : public engine::Component, public IFreezeReceiver {
public:
    const engine::Template* freezeEffect = nullptr;
    const engine::Template* destroyParticlesTemplate = nullptr;
    engine::Color freezeColorValue{0.21f, 0.85f, 1, 1};
    engine::Ref<engine::SpriteRenderer> spriteRenderer;
    // The part's own ice, separate from the bird's.
    engine::Ref<engine::GameObject> effect;
    engine::Color oldColor;
    // Null when no parent has one; the part then never shows ice.
    engine::Ref<FreezeEffectReceiver> freezeReceiver;

    bool Freeze(float amount, bool& killed, EffectDealer* dealer) override;
    bool Freeze(float amount, bool& killed) override;
    bool ReceiveOtherEffectDealer(EffectDealer* dealer) override;
    void ResetDealer(EffectDealer* dealer) override;
    void Unfreeze() override;
    bool IsFreezed() override;
    void SetEnabled(bool value) override { engine::Component::SetEnabled(value); }
    bool IsEnabled() override { return enabled(); }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void OnFreezed();
    void OnUnfreezed(bool killed);

    engine::HandlerId freezedHandler_ = 0;
    engine::HandlerId unfreezedHandler_ = 0;
};

// The first freeze receiver of a bird decides how other effects meet it.
IFreezeReceiver* FirstFreezeReceiver(const engine::GameObject& target);
