/*
 * Fills the two reward labels, ties them to the pivots of the cloud and later retires the whole
 * object. Setup works with whichever labels and follow components are set, and Exit ends the
 * display.
 */
#include "avatars/AvatarRewardStatsUI.h"

#include "avatars/AvatarSettings.h"
#include "avatars/RewardAvatarCloud.h"
#include "core/FollowIngameObject.h"
#include "core/Pool.h"
#include "engine/GameObject.h"
#include "engine/UICanvasGroup.h"
#include "engine/UIGraphics.h"
#include "services/GameDesignParam.h"

namespace {

// Searches the enum's member table for the value; one that is not listed comes out as its decimal
// number, so a label is never left without text.
template <class Enum>
std::string MemberName(Enum value) {
    for (const auto& [name, v] : GameDesignEnumOf(value).members)
        if (v == static_cast<int32_t>(value)) return std::string(name);
    return std::to_string(static_cast<int32_t>(value));
}

} // namespace

std::string AvatarRewardStatsUI::IdName(Avatar::AvatarId id) { return MemberName(id); }

std::string AvatarRewardStatsUI::RarityName(Avatar::AvatarRarity rarity) {
    return MemberName(rarity);
}

void AvatarRewardStatsUI::Setup(const AvatarSettings& settings, RewardAvatarCloud* cloud,
                                engine::Color rarityColor) {
    if (avNameLabel != nullptr) avNameLabel->SetText(IdName(settings.avatarId));
    if (avRarityLabel != nullptr) {
        avRarityLabel->SetText(RarityName(settings.rarity));
        avRarityLabel->SetColor(rarityColor);
    }
    // Without a cloud the texts are still set, but the labels get nothing to follow.
    if (cloud == nullptr) return;
    if (nameLabelFollow != nullptr)
        nameLabelFollow->Setup(cloud->nameLabelPivot.get(), engine::Vector3::zero(),
                               engine::Vector2::zero());
    if (rarityLabelFollow != nullptr)
        rarityLabelFollow->Setup(cloud->rarityLabelPivot.get(), engine::Vector3::zero(),
                                 engine::Vector2::zero());
}

void AvatarRewardStatsUI::Exit() {
    if (auto* group = GetComponent<engine::CanvasGroup>()) group->SetInteractable(false);
    // Listeners run before the object goes to the pool, so they still find it in use.
    onExit.Raise();
    Pool::Destroy(gameObject());
}
