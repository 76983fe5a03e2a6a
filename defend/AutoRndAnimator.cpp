/*
 * Sends the animator a new random number and a trigger in Start, and again at each PoolStart after
 * the first.
 */
#include "defend/AutoRndAnimator.h"

#include "engine/GameObject.h"
#include "engine/Random.h"

void AutoRndAnimator::Awake() { animator_ = GetComponent<engine::Animator>(); }

void AutoRndAnimator::Start() { Randomize(); }

void AutoRndAnimator::PoolStart(bool firstTime) {
    // The first hand-out is covered by the first frame.
    if (!firstTime) Randomize();
}

void AutoRndAnimator::Randomize() {
    if (animator_ == nullptr) return;
    // Set before the trigger, so that the transition it starts can read the new number.
    animator_->SetFloat("RandomRange", engine::Random::value());
    animator_->SetTrigger("RandomTrigger");
}
