/*
 * Gives the avatar's animator the first controller listed under its name; without a match or an
 * animator it changes nothing.
 */
#include "ui/RecoverNotification.h"

#include <algorithm>

#include "engine/Animator.h"

void RecoverNotification::Start() {
    auto match = std::find_if(animators.begin(), animators.end(),
                              [this](const NameAnimator& entry) { return entry.name == avatar; });
    if (match == animators.end() || avatarAnimator == nullptr) return;
    avatarAnimator->SetRuntimeAnimatorController(match->animatorController);
}
