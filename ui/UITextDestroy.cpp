/*
 * Counts unscaled time and hands its object to the pool when due.
 */
#include "ui/UITextDestroy.h"

#include "core/Pool.h"
#include "engine/GameObject.h"
#include "engine/Time.h"

void UITextDestroy::Update() {
    t += engine::Time::unscaledDeltaTime();
    if (t >= time) Pool::Destroy(gameObject());
}
