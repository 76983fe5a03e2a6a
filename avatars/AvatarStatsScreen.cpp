/*
 * Runs the page around a show cloud. Entering starts a routine that waits out the entry, has the
 * factory make the cloud and hangs it under a holder placed in the world where the page's marker
 * stands. The cloud's close callback leads to OnStatsClosed, which pops the page and destroys the
 * holder.
 */
#include "avatars/AvatarStatsScreen.h"

#include "avatars/AvatarCloudFactory.h"
#include "avatars/ShowAvCloud.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/UIRectTransform.h"
#include "services/Log.h"

void AvatarStatsScreen::OnEnter(engine::Vector2 transitionDir) {
    StartRoutine(Show());
    SimpleScreenCanvas::OnEnter(transitionDir);
}

void AvatarStatsScreen::OnExit(engine::Vector2 transitionDir) {
    StartRoutine(Hide());
    SimpleScreenCanvas::OnExit(transitionDir);
}

engine::Routine AvatarStatsScreen::Show() {
    // Real time: the page's entry runs on it too.
    co_await engine::WaitForSecondsRealtime(enterDuration);
    AvatarCloudFactory* factory = AvatarCloudFactory::Instance();
    if (factory == nullptr) {
        MarrowgateUtils::Log::e("AvatarStatsScreen: no cloud factory for the avatar's cloud");
        co_return;
    }
    // The callback may come after the page is gone, so it tests a Ref instead of using a bare
    // this.
    engine::Ref<AvatarStatsScreen> self(this);
    showAvCloud = factory->CreateShowAvCloud(
        avatarTemplate, {0, 0, 0},
        [self] {
            if (self != nullptr) self->OnStatsClosed();
        },
        false);
    if (showAvCloud == nullptr) co_return;

    // Without a camera or a marker the holder takes the cloud's own position.
    engine::Vector3 at = showAvCloud->transform()->position();
    if (engine::Camera* camera = engine::Camera::main(); camera != nullptr && avatarPosition) {
        engine::Vector3 screen = avatarPosition->transform()->position();
        // The depth is the distance from the camera to the plane z = 0: a camera at z -10 gives
        // 10.
        screen.z = -camera->transform()->position().z;
        at = camera->ScreenToWorldPoint(screen);
    }
    engine::GameObject* holder = engine::GameObject::Create(SHOW_CLOUD_PARENT);
    holder->transform()->SetPosition(at);
    showAvCloud->transform()->SetParent(holder->transform(), false);
    showAvCloudParent = holder;
}

engine::Routine AvatarStatsScreen::Hide() { co_await engine::NextFrame{}; }

void AvatarStatsScreen::OnStatsClosed() {
    ScreenCanvas::RemoveScreen();
    // Destroying the holder takes the cloud parented under it along.
    if (showAvCloudParent != nullptr) engine::Destroy(showAvCloudParent.get());
    showAvCloudParent.Reset();
    showAvCloud.Reset();
}
