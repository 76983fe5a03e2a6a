/*
 * Carries a free avatar from the jar to an avatar slot. Generate ties the cloud to its cloud slot
 * and spawns the avatar; SwapAvatar places it, passes any replaced avatar to HandleSwap and
 * removes the cloud.
 */
#include "avatars/OrangeVaseAvatarCloud.h"

#include "avatars/AvatarSlot.h"
#include "avatars/CloudSlot.h"
#include "core/Pool.h"
#include "core/SmoothFollow.h"
#include "engine/GameObject.h"

void OrangeVaseAvatarCloud::Generate(CloudSlot* cloudSlot) {
    if (smoothFollow == nullptr) smoothFollow = gameObject()->GetComponent<SmoothFollow>();
    if (cloudSlot != nullptr) {
        if (smoothFollow != nullptr) smoothFollow->SetTarget(cloudSlot->transform());
        cloudSlot->cloud = gameObject();
    }
    SpawnAvatar();
}

void OrangeVaseAvatarCloud::SpawnAvatar() {
    AvatarCloud::SpawnAvatar();
    // SwapAvatar compares this origin, so it has to be set on each spawn.
    if (currentAvatar != nullptr) currentAvatar->origin = ::Avatar::Origin::orangeVase;
}

void OrangeVaseAvatarCloud::SwapAvatar(AvatarSlot* slot) {
    if (currentAvatar == nullptr || slot == nullptr) return;
    ::Avatar* replaced = slot->Avatar();
    // The same avatar from the same kind of cloud: nothing to change.
    if (replaced != nullptr && replaced->avatarId == currentAvatar->avatarId &&
        replaced->origin == currentAvatar->origin) {
        dragging = false;
        return;
    }
    ::Avatar* placed = currentAvatar.get();
    slot->Avatar(placed);
    // Letting go of the placed avatar matters because OnDestroy destroys whatever currentAvatar
    // still holds, which would take the avatar out of its new slot.
    currentAvatar.Reset();
    // Frees this cloud's slot first, so the replaced avatar's new cloud may take it.
    RemoveFromCloudsDelegate(this);
    if (replaced != nullptr) HandleSwap(replaced, true);
    dragging = false;
    FinishPlacing(placed, replaced);
    Pool::Destroy(gameObject());
}

void OrangeVaseAvatarCloud::OnDestroy() {
    AvatarCloud::OnDestroy();
    if (currentAvatar != nullptr) engine::Destroy(currentAvatar->gameObject());
    currentAvatar.Reset();
}
