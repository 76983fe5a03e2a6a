#pragma once

#include "engine/Component.h"
#include "engine/Pointer.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace engine {
class GameObject;
class Toggle;
} // namespace engine

// The settings toggle of the store's timer notifications (inverted, as every settings toggle).
// In developer builds, holding it for more than 3 s shows the deep links received so far.
class NotificationsButton : public engine::Component,
                            public engine::IPointerDownHandler,
                            public engine::IPointerUpHandler {
public:
    engine::Ref<engine::Toggle> toggle;
    bool tapping = false;
    float tappingTimer = 0;
    engine::Ref<engine::GameObject> deepLink;

    void onValueChanged(bool v);
    void tap() { tapping = true; }
    void untap() { tapping = false; }
    void OnPointerDown(engine::PointerEventData&) override { tap(); }
    void OnPointerUp(engine::PointerEventData&) override { untap(); }

protected:
    void Awake() override;
    void Update() override;

private:
    engine::Routine UpdateWhenReady();
};
