#pragma once

#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "ui/SimpleScreenCanvas.h"

namespace engine {
class GameObject;
class RectTransform;
class Template;
} // namespace engine
class ShowAvCloud;

// The gallery's page of one avatar: the avatar stands on a show cloud beside its stats panel;
// closing the panel sends the cloud away, and then the page pops itself.
class AvatarStatsScreen : public SimpleScreenCanvas {
public:
    static constexpr const char* SHOW_CLOUD_PARENT = "showAvCloudParent";

    // Where the avatar stands on the screen.
    engine::Ref<engine::RectTransform> avatarPosition;
    // The gallery sets it directly before the page enters.
    const engine::Template* avatarTemplate = nullptr;
    engine::Ref<ShowAvCloud> showAvCloud;
    engine::Ref<engine::GameObject> showAvCloudParent;

    void Setup(const engine::Template* avatar) { avatarTemplate = avatar; }
    // The show cloud's close callback, once it has finished leaving.
    void OnStatsClosed();

protected:
    void OnEnter(engine::Vector2 transitionDir) override;
    void OnExit(engine::Vector2 transitionDir) override;

private:
    engine::Routine Show();
    engine::Routine Hide();
};
