/*
 * Presents a won avatar: Generate sets the follow target, spawns the avatar and then tints the
 * sparks, and spawning also lifts the name label by the avatar's height.
 */
#include "avatars/RewardAvatarCloud.h"

#include "avatars/AvatarSettings.h"
#include "core/SmoothFollow.h"
#include "defend/Levitation.h"
#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"

void RewardAvatarCloud::Generate(engine::Transform* cloudSlot, engine::Color rarityColor,
                                 engine::Transform* /*parent*/) {
    if (smoothFollow == nullptr) smoothFollow = gameObject()->GetComponent<SmoothFollow>();
    if (smoothFollow != nullptr) smoothFollow->SetTarget(cloudSlot);
    SpawnAvatar();
    if (sparks != nullptr) sparks->SetColor(rarityColor);
}

void RewardAvatarCloud::SpawnAvatar() {
    AvatarCloud::SpawnAvatar();
    if (nameLabelPivot == nullptr || rarityLabelPivot == nullptr) return;
    const AvatarSettings* settings = AvatarSettings::GetSettings(avatarTemplate);
    const float height = settings != nullptr ? settings->height : 0;
    // A rarity pivot at y = 1 and a height of 2 put the name pivot at y = 3; without settings the
    // height is 0 and the two coincide.
    nameLabelPivot->SetPosition(rarityLabelPivot->position() + engine::Vector3{0, height, 0});
}

void RewardAvatarCloud::Start() {
    // Shown outside play: no game manager or gems jar to find.
    levitation = gameObject()->GetComponentInChildren<Levitation>();
}

void RewardAvatarCloud::OnDestroy() {
    AvatarCloud::OnDestroy();
    // An avatar still held here is destroyed along with the cloud.
    if (currentAvatar != nullptr) engine::Destroy(currentAvatar->gameObject());
    currentAvatar.Reset();
}
