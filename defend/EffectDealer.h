#pragma once

#include <memory>
#include <string>

#include "core/Pool.h"
#include "defend/EffectDealersController.h"
#include "engine/Component.h"
#include "engine/Ref.h"

// One kind of effect a touching object deals; its controller asks it to hit what it touches.
class EffectDealer : public engine::Component, public IPoolable {
public:
    // Once delivered, it deals nothing more until its object is taken from the pool again.
    bool singleTarget = true;
    // Posted on the dealer's own object at each delivery; empty posts nothing.
    std::string audioHitEvent;
    // On what a projectile leaves behind (an explosion, a bolt, a fragment): its kills are
    // traced as kills through this effect. Empty on the projectile itself.
    std::string effectName;

    // Deals the effect if allowed; true when delivered.
    bool Hit(engine::GameObject* target);
    bool IsDone() const { return done_; }
    EffectDealersController* dealersController() const { return dealersController_.get(); }

    // The effect itself; true when delivered.
    virtual bool DealEffect(engine::GameObject* target) = 0;
    // The end of a contact. This default notes that the dealer stops nothing, so that its
    // controller can pass a crowd's exits over unread; an override must not call it.
    virtual void StopEffect(engine::GameObject* /*target*/) { stopsNothing_ = true; }
    // Its StopEffect ran and was the default.
    bool StopsNothing() const { return stopsNothing_; }

    void PoolAwake(bool firstTime) final;
    void PoolStart(bool /*firstTime*/) override {}
    void PoolOnDestroy() override { OnReset(); }

protected:
    // Finds the controller on the same object and registers with it; subclasses call it first.
    void Awake() override;
    virtual void OnReset() {}

    // The chain of this dealer's controller, or a fresh one when it has none.
    EffectDealersController::EffectChain& Chain();

private:
    bool done_ = false;
    bool stopsNothing_ = false;
    engine::Ref<EffectDealersController> dealersController_;
    std::shared_ptr<EffectDealersController::EffectChain> ownChain_;
};
