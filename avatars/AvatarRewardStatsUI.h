#pragma once

#include <string>

#include "avatars/Avatar.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {
class Text;
}

class AvatarSettings;
class FollowIngameObject;
class RewardAvatarCloud;

// The two labels that name an avatar coming out of a reward jar: its identifier over the cloud
// and its rarity, in the rarity's colour, below it.
class AvatarRewardStatsUI : public engine::Component {
public:
    engine::Ref<engine::Text> avNameLabel;
    engine::Ref<FollowIngameObject> nameLabelFollow;
    engine::Ref<engine::Text> avRarityLabel;
    engine::Ref<FollowIngameObject> rarityLabelFollow;
    engine::Event<> onEnter;
    engine::Event<> onExit;

    void Setup(const AvatarSettings& settings, RewardAvatarCloud* cloud, engine::Color rarityColor);
    // The reward was taken: the labels go back to the pool at once.
    void Exit();

    // The plain names the labels show, as the identifiers are stored.
    static std::string IdName(Avatar::AvatarId id);
    static std::string RarityName(Avatar::AvatarRarity rarity);

protected:
    void Start() override { onEnter.Raise(); }
};
