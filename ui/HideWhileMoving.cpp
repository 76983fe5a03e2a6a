#include "ui/HideWhileMoving.h"

#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/UICanvasGroup.h"

void HideWhileMoving::LateUpdate() {
    if (group == nullptr) return;
    const engine::Vector3 now = transform()->position();
    // Its first frame counts as moving: a tag is made where its jar first appears.
    const bool moving = !last_ || engine::Vector3::Distance(now, *last_) > restSpeed;
    last_ = now;
    if (moving) {
        group->SetAlpha(0);
        return;
    }
    const float step = fadeInTime > 0 ? engine::Time::unscaledDeltaTime() / fadeInTime : 1;
    group->SetAlpha(group->alpha() + step);
}
