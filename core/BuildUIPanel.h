#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "services/GameDesignParam.h"

namespace engine {
class GameObject;
class Template;
class Transform;
} // namespace engine

// The build screen's panel: a tip while the phase begins (all through the first phase of a
// game), short notices, and a close that lets the last notice and the entry finish first.
class BuildUIPanel : public engine::Component {
public:
    // Seconds a notice keeps the panel alive.
    static constexpr float NOTIFICATION_LIFETIME = 2;

    engine::Ref<engine::GameObject> tip;
    engine::Ref<engine::Transform> notificationsParent;
    const engine::Template* returnPointNotifTemplate = nullptr;
    float tipLifetime = 2;

    GAME_DESIGN_PARAMS(BuildUIPanel, GD_FIELD(tipLifetime, "BUILD", ""));

    // The panel of the running build phase.
    static BuildUIPanel* Current() { return current_.get(); }
    bool Entering() const { return entering_; }
    bool Destroying() const { return destroying_; }

    engine::GameObject* ShowReturnPointNotif();
    engine::GameObject* SpawnNotification(const engine::Template* notificationTemplate);
    // Closes the panel once its entry and its last notice are over; a second call does nothing.
    void Destroy();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    engine::Routine EntryRoutine();
    engine::Routine ClosingRoutine();
    void OnLevelCompleted(int level);

    static inline engine::Ref<BuildUIPanel> current_;
    float lastNotifTime_ = -NOTIFICATION_LIFETIME;
    bool destroying_ = false;
    bool entering_ = true;
    bool subscribed_ = false;
};
