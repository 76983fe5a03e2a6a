/*
 * Shows off a fused avatar and then closes, storing it in a jar if asked. Setup requests the stats
 * widget and spawns the avatar; the widget's callback calls Exit, which triggers the exit
 * animation and may create the jar. The CloseRdy animation event, or the cloud's destruction if
 * that comes first, runs the close callback once.
 */
#include "avatars/ShowAvCloud.h"

#include "avatars/Avatar.h"
#include "avatars/AvatarSettings.h"
#include "defend/Flippable.h"
#include "economy/StorageVase.h"
#include "engine/Animator.h"
#include "engine/Collider.h"
#include "engine/GameObject.h"
#include "engine/Template.h"
#include "ui/UIWidgetMaker.h"

void ShowAvCloud::Setup(const engine::Template* avatarTemplate, engine::Vector3 storagePosition,
                        std::function<void()> onClose, bool store) {
    onCloseRdy = std::move(onClose);
    storeAvatar = store;
    if (UIWidgetMaker* maker = UIWidgetMaker::Instance())
        maker->MakeFusedAvatarStats(
            AvatarSettings::GetSettings(avatarTemplate),
            [self = engine::Ref<ShowAvCloud>(this)] {
                // The callback may be called after this cloud is gone, so it holds a checked
                // reference instead of a bare pointer.
                if (self != nullptr) self->Exit();
            },
            true);
    SpawnAvatar(avatarTemplate);
    storageVasePosition = storagePosition;
}

void ShowAvCloud::SpawnAvatar(const engine::Template* avatarTemplate) {
    if (avatarTemplate == nullptr) return;
    auto* avatar = avatarTemplate->Instantiate()->GetComponent<Avatar>();
    if (avatar == nullptr) return;
    avatar->Initialize(avatarTemplate);
    currentAvatar = avatar;
    engine::Transform* seat = avatarParent != nullptr ? avatarParent.get() : transform();
    avatar->transform()->SetParent(seat, false);
    avatar->transform()->SetLocalPosition({0, 0, 0});
    if (avatar->flippable != nullptr)
        avatar->flippable->SetDirection(Flippable::FlipDirection::Left);
    // The avatar is only for show here, so its colliders are switched off, including those on
    // inactive children.
    for (engine::Collider* collider :
         avatar->gameObject()->GetComponentsInChildren<engine::Collider>(true))
        collider->SetEnabled(false);
    avatar->gameObject()->SetName(avatar->gameObject()->name() + " Cloud");
    avatar->SetSortingLayerAndOrder(avatarSortingLayer, avatarLayerOrder);
}

void ShowAvCloud::Exit() {
    // Without this guard a second call could create a second jar for the same cloud.
    if (leaving) return;
    leaving = true;
    if (animator != nullptr) animator->SetTrigger(EXIT_TRIGGER);
    if (storeAvatar && storageVaseTemplate != nullptr) {
        auto* jar = storageVaseTemplate->Instantiate()->GetComponent<StorageVase>();
        if (jar != nullptr) {
            jar->transform()->SetPosition(storageVasePosition);
            jar->Store({gameObject()});
        }
    }
}

void ShowAvCloud::CloseRdy() { RunClose(); }

void ShowAvCloud::RunClose() {
    if (!onCloseRdy) return;
    // Cleared first, so a callback that ends this cloud cannot run it again.
    std::function<void()> callback = std::move(onCloseRdy);
    onCloseRdy = nullptr;
    callback();
}

void ShowAvCloud::PoolOnDestroy() {
    // Resetting the flag lets a pooled cloud leave again on its next use. OnDestroy also comes
    // here, and a second pass finds no callback and no avatar left.
    leaving = false;
    RunClose();
    if (currentAvatar != nullptr) Pool::Destroy(currentAvatar->gameObject());
    currentAvatar.Reset();
}

void ShowAvCloud::OnDestroy() { PoolOnDestroy(); }

void ShowAvCloud::OnAnimationEvent(const engine::AnimationEvent& event) {
    if (event.functionName == "CloseRdy") CloseRdy();
}
