#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <type_traits>

#include "avatars/AvatarDefend.h"
#include "avatars/AvatarIdle.h"
#include "avatars/AvatarState.h"
#include "core/AvatarBuilder.h"
#include "engine/Animator.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/Transform.h"
#include "services/GameDesignParam.h"

namespace engine {
class Template;
}

class AvatarSettings;
class Flippable;

// One of the collectible characters, standing on a tower slot, carried by a cloud or on the
// fusion platform: a copy of its kind's template, bound to it with Initialize. Game states switch
// it between its idle, build and defend behaviour by queueing changes, which run one at a time.
class Avatar : public engine::Component {
    // Made first, so the class's statics hold their tunables before any part of the first avatar
    // (its defend state reads one) is made.
    struct StaticInit {
        StaticInit();
    } staticInit_;

public:
    enum class AvatarRarity : int32_t {
        Basic = 0,
        Common = 1,
        Rare = 2,
        Epic = 3,
        Legendary = 4,
        Length = 5
    };
    GAME_DESIGN_NESTED_ENUM(AvatarRarity, "AvatarRarity", {"Basic", 0}, {"Common", 1}, {"Rare", 2},
                            {"Epic", 3}, {"Legendary", 4});
    enum class AvatarId : int32_t {
        None = -1,
        white = 0,
        beetle = 1,
        star = 2,
        seal = 3,
        vulcani = 4,
        randomupper = 5,
        dingDong = 6,
        fire = 7,
        bobby = 8,
        robotin = 9,
        bolaruda = 10,
        starrybeet = 11,
        crow = 12,
        warrior = 13,
        clam = 14,
        hormigo = 15,
        Lenght = 16,
    };
    GAME_DESIGN_NESTED_ENUM(AvatarId, "AvatarId", {"None", -1}, {"white", 0}, {"beetle", 1},
                            {"star", 2}, {"seal", 3}, {"vulcani", 4}, {"randomupper", 5},
                            {"dingDong", 6}, {"fire", 7}, {"bobby", 8}, {"robotin", 9},
                            {"bolaruda", 10}, {"starrybeet", 11}, {"crow", 12}, {"warrior", 13},
                            {"clam", 14}, {"hormigo", 15}, {"Lenght", 16});
    // Where the avatar came from; decides where it goes when a cloud replaces it.
    enum class Origin : int32_t { orangeVase = 0, blueVase = 1, unlock = 2 };

    static constexpr const char* BLUEJAR_SKU_PREFIX = "boost.party_avatar_";
    static constexpr const char* ORANGEJAR_SKU_PREFIX = "boost.orange_avatar_";
    static constexpr const char* FUSION_LAYER_NAME = "Fusion";

    // The behaviour state the avatar is in; none until its first change has begun.
    AvatarState* currentAvState = nullptr;
    // Seconds after a climb back in which the avatar cannot be captured.
    static inline float invincibilityAfterClimb = 3;
    AvatarDefend avatarDefend;
    AvatarBuilder avatarBuilder;
    AvatarIdle avatarIdle;
    // The slot's sound-state group takes this value while the avatar stands there.
    std::string soundStateName;
    // Unique name of the kind: key of its settings and saved record, suffix of its store products.
    std::string avatarName;
    AvatarId avatarId = AvatarId::None;
    Origin origin = Origin::orangeVase;
    // The child with the sprite renderer and the flip component.
    engine::Ref<engine::Transform> art;
    engine::Ref<Flippable> flippable;
    // In the order defend, build, idle; built by Initialize.
    std::array<AvatarState*, 3> states{};
    // Requested states not yet entered, oldest first.
    std::deque<AvatarState*> statesInQueue;
    // Set by limbo when it hands the avatar back; cleared on entering the defend state.
    bool FromLimbo = false;
    engine::Ref<AvatarSettings> settings;
    // The template this copy was made from.
    const engine::Template* avatarTemplate = nullptr;
    // Index of the animator layer "Fusion"; -1 until found.
    static inline int fusionLayerIndex = -1;

    GAME_DESIGN_PARAMS(Avatar, GD_STATIC(invincibilityAfterClimb, "AVATARS", ""));

    Avatar();

    // Binds a fresh copy to its template; whoever makes a copy calls this before its first frame.
    void Initialize(const engine::Template* avatarTemplate);

    // Queues the state of that kind, then starts the next change if none runs.
    template <class T>
    void ChangeState() {
        static_assert(std::is_base_of_v<AvatarState, T>);
        ChangeStateTo(FindState<T>());
    }
    template <class T>
    T* FindState() const {
        for (AvatarState* state : states)
            if (auto* found = dynamic_cast<T*>(state)) return found;
        return nullptr;
    }
    void NextState();
    // A change is under way.
    bool IsChangingState() const { return inFirstStep_ || changeStateRoutine.IsRunning(); }

    // Switches the avatar off, tells the game and destroys its scene object.
    void KillAvatar();

    std::string GetBlueJarSku() const { return BLUEJAR_SKU_PREFIX + avatarName; }
    std::string GetOrangeJarSku() const { return ORANGEJAR_SKU_PREFIX + avatarName; }
    const std::string& GetAvatarName() const { return avatarName; }
    AvatarId GetAvatarId() const { return avatarId; }

    void SetSortingLayerAndOrder(const std::string& layerName, int order);
    // Back to the layer of avatars on the tower.
    void RestoreSortingLayerAndOrder() { SetSortingLayerAndOrder("Action", 1); }
    void SetDance(bool on);

    // Birds pick and capture only targetable avatars.
    bool targetable() const { return targetable_ && avatarDefend.IsTargetable(); }
    void SetTargetable(bool value) { targetable_ = value; }

    bool inFusionPlatform() const { return inFusionPlatform_; }
    // Also weighs the animator layer "Fusion" in or out, when the avatar has one.
    void SetInFusionPlatform(bool value);

    // Looked up on first use and kept.
    engine::Animator* animator();

    AvatarDefend& AvDefend() { return avatarDefend; }
    AvatarBuilder& AvBuilder() { return avatarBuilder; }

    // The animator's id of the boolean "Dancing".
    static int dancingHash();

protected:
    void Start() override;
    void Update() override;

private:
    void ChangeStateTo(AvatarState* state);
    engine::Routine ChangeStateRoutine();

    bool targetable_ = true;
    bool inFusionPlatform_ = false;
    engine::Ref<engine::Animator> animator_;
    // The state change under way.
    engine::RoutineHandle changeStateRoutine;
    // The change routine's first step is running, before its handle is known.
    bool inFirstStep_ = false;
};
