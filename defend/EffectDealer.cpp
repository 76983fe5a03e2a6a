/*
 * Decides whether a contact may deal its effect, remembers the delivery, and gives subclasses the
 * kill chain to count on.
 */
#include "defend/EffectDealer.h"

#include "defend/Invincibility.h"
#include "engine/Audio.h"
#include "engine/GameObject.h"

void EffectDealer::Awake() {
    dealersController_ = GetComponent<EffectDealersController>();
    if (dealersController_ != nullptr) dealersController_->Register(this);
}

void EffectDealer::PoolAwake(bool /*firstTime*/) { done_ = false; }

bool EffectDealer::Hit(engine::GameObject* target) {
    if (target == nullptr) return false;
    // A single-target dealer that delivered keeps reporting it without dealing again.
    if (!(singleTarget && done_)) {
        // DealEffect is skipped for an invincible target, yet after an earlier delivery the hit
        // still reports true and posts its sound.
        if (Invincibility::IsInvincible(target)) {
            if (!done_) return false;
        } else {
            done_ = DealEffect(target);
            if (!done_) return false;
        }
    }
    if (!audioHitEvent.empty()) engine::Audio::PostEvent(audioHitEvent, gameObject());
    return done_;
}

EffectDealersController::EffectChain& EffectDealer::Chain() {
    if (dealersController_ != nullptr) return *dealersController_->effectChain;
    // Made at the first call and kept, so later kills add to the same count.
    if (!ownChain_) ownChain_ = std::make_shared<EffectDealersController::EffectChain>();
    return *ownChain_;
}
