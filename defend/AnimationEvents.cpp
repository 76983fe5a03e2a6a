/*
 * Turns events fired by animation clips into actions on the object. OnAnimationEvent matches the
 * event's function name and passes its integer parameter on where the action takes one; an unknown
 * name is ignored without a log entry.
 */
#include "defend/AnimationEvents.h"

#include "core/Pool.h"
#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "services/Log.h"

using MarrowgateUtils::Log;

void AnimationEvents::RunCustomEvent(int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(customEvents.size())) {
        Log::e("Animation events of {0}: no custom event {1}", name(), index);
        return;
    }
    // An empty slot inside the range is skipped silently, unlike an index outside it.
    if (customEvents[index]) customEvents[index]();
}

void AnimationEvents::DestroyObject() { Pool::Destroy(gameObject()); }

void AnimationEvents::DestroyParentObject(int32_t steps) {
    engine::Transform* t = transform();
    // The climb stops at the root, so 5 steps from an object two levels down give back the root. A
    // negative count acts like 0.
    for (int32_t i = 0; i < steps && t->parent() != nullptr; ++i) t = t->parent();
    Pool::Destroy(t->gameObject());
}

void AnimationEvents::SetFlipDirection(int32_t direction) {
    // The number becomes the x scale as it is: -1 mirrors, while 2 would also stretch. Any earlier
    // y and z scale is replaced by 1.
    transform()->SetLocalScale({static_cast<float>(direction), 1, 1});
}

void AnimationEvents::OnAnimationEvent(const engine::AnimationEvent& event) {
    if (event.functionName == "RunCustomEvent") {
        RunCustomEvent(event.intParameter);
    } else if (event.functionName == "DestroyObject") {
        DestroyObject();
    } else if (event.functionName == "DestroyParentObject") {
        DestroyParentObject(event.intParameter);
    } else if (event.functionName == "SetFlipDirection") {
        SetFlipDirection(event.intParameter);
    }
}
