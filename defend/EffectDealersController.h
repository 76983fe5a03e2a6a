#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/Pool.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/SmallVector.h"

class EffectDealer;

// Drives the effect dealers of a touching object (a projectile, an explosion...): on contact each
// dealer is asked to hit the touched object. Also carries the effect chain, shared by a projectile
// and everything spawned on its behalf, that counts their kills and knows the weapon that fired.
class EffectDealersController : public engine::Component, public IPoolable {
public:
    static constexpr float KILL_LABEL_TIME = 1;

    // Shared by reference between a projectile and what it spawns; never copied.
    struct EffectChain {
        int32_t kills = 0;
        // The object of the weapon that fired the projectile at the head of the chain.
        engine::Ref<engine::GameObject> origin;
    };

    // A delivered contact also counts as a combo hit.
    bool dispatchCombo = false;
    std::vector<engine::Ref<EffectDealer>> effectDealers;
    // Identities of the objects handled since the end of the last frame: one handling per
    // object, controller and frame however many colliders report it. A frame sees a few, so a
    // short list looked through, kept in the controller itself, beats a hash set that allocates
    // for each.
    engine::SmallVector<int32_t, 4> enterReceivers;
    engine::SmallVector<int32_t, 4> exitReceivers;
    std::shared_ptr<EffectChain> effectChain = std::make_shared<EffectChain>();

    // Some contact delivered an effect since the object was taken from the pool.
    bool effectsDelivered() const { return effectsDelivered_; }

    void Enter(engine::GameObject* touched);
    void Exit(engine::GameObject* touched);
    void Register(EffectDealer* dealer);
    void Unregister(EffectDealer* dealer);
    // Joins the controllers of a newly spawned object and its active children to this chain.
    void LinkDealers(engine::GameObject* spawned);
    // The chain's kill count over the target, for a moment.
    void MakeKillLabel(engine::GameObject* target);

    void PoolAwake(bool firstTime) override;
    void PoolStart(bool /*firstTime*/) override {}
    void PoolOnDestroy() override;

protected:
    void OnTriggerEnter(engine::Collider* other) override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnTriggerExit(engine::Collider* other) override;
    void OnCollisionExit(const engine::Collision& collision) override;
    // Contacts come in the physics step, before the frame's per-frame steps.
    void LateUpdate() override;

private:
    // A new, empty chain of this controller's own.
    void RenewChain();

    bool effectsDelivered_ = false;
    // Every dealer listed was found at an exit to stop nothing: exits have nothing to do until a
    // new dealer comes.
    bool exitsIdle_ = false;
};
