#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "avatars/Avatar.h"
#include "core/Singleton.h"
#include "engine/Ref.h"
#include "services/GameDesignParam.h"

namespace engine {
class Template;
}
class AvatarSettings;
class Tower;
class UnlockGem;

// The avatar unlocks: which avatar the next unlock gem gives and how many copies, the register of
// every avatar and of the unlocked ones, and the copies of avatars a shopping cart holds before it
// is paid. The unlock progress itself lives in the gem's record.
class UnlockManager : public Singleton<UnlockManager> {
public:
    // The first unlocks give fixed avatars; later ones are drawn by rarity.
    static constexpr int32_t FIXED_UNLOCKS = 4;
    static constexpr const char* RESET_NAME = "unlocks";
    // The save's metadata entry of the unlocked avatars, shown when two saves conflict.
    static constexpr const char* AVATARS_METADATA = "avatars";

    static inline float basicWeight = 0.025f;
    static inline float commonWeight = 0.6f;
    static inline float rareWeight = 0.25f;
    static inline float epicWeight = 0.1f;
    static inline float legendaryWeight = 0.025f;
    static inline Avatar::AvatarId firstUnlock = Avatar::AvatarId::beetle;
    static inline Avatar::AvatarId secondUnlock = Avatar::AvatarId::seal;
    static inline Avatar::AvatarId thirdUnlock = Avatar::AvatarId::star;
    static inline Avatar::AvatarId fourthUnlock = Avatar::AvatarId::vulcani;
    static inline int32_t basicMaxCount = 16;
    static inline float basicMinHeght = 0.2f;
    static inline float basicMaxHeght = 0.8f;
    static inline int32_t commonMaxCount = 8;
    static inline float commonMinHeght = 0.05f;
    static inline float commonMaxHeght = 0.1f;
    static inline int32_t rareMaxCount = 4;
    static inline float rareMinHeght = 0.05f;
    static inline float rareMaxHeght = 0.2f;
    static inline int32_t epicMaxCount = 2;
    static inline float epicMinHeght = 0.1f;
    static inline float epicMaxHeght = 0.2f;
    static inline int32_t legendaryMaxCount = 1;
    static inline float legendaryMinHeght = 0.2f;
    static inline float legendaryMaxHeght = 0.4f;
    static inline float difficultyUnlockDecrement = 0;

    GAME_DESIGN_PARAMS(
        UnlockManager, GD_STATIC(basicWeight, "UNLOCKS", "RARITY"),
        GD_STATIC(commonWeight, "UNLOCKS", "RARITY"), GD_STATIC(rareWeight, "UNLOCKS", "RARITY"),
        GD_STATIC(epicWeight, "UNLOCKS", "RARITY"), GD_STATIC(legendaryWeight, "UNLOCKS", "RARITY"),
        GD_STATIC(firstUnlock, "UNLOCKS", "FIXED"), GD_STATIC(secondUnlock, "UNLOCKS", "FIXED"),
        GD_STATIC(thirdUnlock, "UNLOCKS", "FIXED"), GD_STATIC(fourthUnlock, "UNLOCKS", "FIXED"),
        GD_STATIC(basicMaxCount, "UNLOCKS", "COPIES"),
        GD_STATIC(basicMinHeght, "UNLOCKS", "COPIES"),
        GD_STATIC(basicMaxHeght, "UNLOCKS", "COPIES"),
        GD_STATIC(commonMaxCount, "UNLOCKS", "COPIES"),
        GD_STATIC(commonMinHeght, "UNLOCKS", "COPIES"),
        GD_STATIC(commonMaxHeght, "UNLOCKS", "COPIES"),
        GD_STATIC(rareMaxCount, "UNLOCKS", "COPIES"), GD_STATIC(rareMinHeght, "UNLOCKS", "COPIES"),
        GD_STATIC(rareMaxHeght, "UNLOCKS", "COPIES"), GD_STATIC(epicMaxCount, "UNLOCKS", "COPIES"),
        GD_STATIC(epicMinHeght, "UNLOCKS", "COPIES"), GD_STATIC(epicMaxHeght, "UNLOCKS", "COPIES"),
        GD_STATIC(legendaryMaxCount, "UNLOCKS", "COPIES"),
        GD_STATIC(legendaryMinHeght, "UNLOCKS", "COPIES"),
        GD_STATIC(legendaryMaxHeght, "UNLOCKS", "COPIES"),
        GD_STATIC(difficultyUnlockDecrement, "UNLOCKS", ""));

    engine::Ref<UnlockGem> unlockGem;
    // Every avatar's settings, in the order of every list below.
    std::vector<AvatarSettings*> allAvatarSettings;
    // Templates of the unlocked avatars.
    std::vector<const engine::Template*> availableAvatars;
    // The pending unlock.
    const engine::Template* avatarToUnlock = nullptr;
    // The pending unlock is one counted before and still owed, not a new one.
    bool pendingIsOwed = false;
    // The tower grew since the scene started.
    bool towerHeightChanged = false;

    // Called once by the game manager at start-up, after the levels: loads the gem, or sets up
    // the first one, and lists the unlocked avatars.
    void Initialize();

    bool AreUnlocksAvailable() const { return avatarToUnlock != nullptr; }
    // Counts an unlock and hands over the pending avatar (none when nothing was pending); acts on
    // the scene's manager, none without one. The avatar stays owed, saved in the gem's record,
    // until it is unlocked; an owed one handed over again is not counted again.
    static const engine::Template* ConsumeNextUnlock();
    // The gem bird escaped: the pending avatar is dropped and the gem pushed back.
    void CancelUnlock();
    // Marks the avatar unlocked; the scene's manager, when there is one, lists it and drops it as
    // the pending unlock.
    static void UnlockAvatar(const engine::Template* avatar);
    // Copies an unlock of that rarity gives for this run's height against the usual score.
    static int32_t CalculateAvatarCountForRating(Avatar::AvatarRarity rarity);
    // Where the gem stands now, bob included; +infinity without a gem.
    float NextUnlock() const;
    // Where the gem hangs, without its bob; +infinity without a gem. The counts a player reads
    // take this one, so they hold still while the tower does.
    float NextUnlockAnchor() const;
    bool IsThereFixedUnlocks() const;
    static bool IsAvatarUnlocked(AvatarSettings& settings);
    static bool IsAvatarUnlocked(const engine::Template* avatar);
    const engine::Template* FindAvatarForAvatarId(Avatar::AvatarId id) const;
    const engine::Template* FindAvatarForName(const std::string& name) const;
    std::vector<const engine::Template*> GetAvatars() const;
    int32_t GetAvatarCount() const { return static_cast<int32_t>(allAvatarSettings.size()); }
    std::vector<const engine::Template*> GetUnlockedAvatarsButNotActive() const;
    static int32_t GetUnlockedAvatarsCount();
    // Only the avatars the player has won (their record says unlocked), not the starting crew.
    static int32_t GetWonAvatarsCount();
    void ResetUnlockMng();
    UnlockGem* GetUnlockGem();
    const std::vector<const engine::Template*>& GetAvailableAvatars() const {
        return availableAvatars;
    }
    static Avatar::AvatarId GetFirstUnlockId() { return firstUnlock; }
    Avatar::AvatarRarity GetAvatarToUnlockRarity() const;
    const std::string& availabilityString() const { return availabilityString_; }

    // Rarity of the gem that follows the unlocks counted so far.
    Avatar::AvatarRarity CalculateNextAvatarRarity() const;
    // Which avatar an unlock of a gem of that rarity gives, by the unlocks counted so far.
    const engine::Template* GetNextUnlockAvatar(Avatar::AvatarRarity rarity) const;
    // Uniformly among every avatar of the rarity, unlocked or not; none when there is none.
    const engine::Template* CalculateAvatarForRarity(Avatar::AvatarRarity rarity) const;
    const engine::Template* CalculateNextAvatar() const;
    const engine::Template* CalculateNextAvatarInOrder() const;
    void UpdateAvailableAvatars();

    // Copies ready to place: saved spare copies plus the cart's pending change, never below 0.
    static int32_t GetStackedAvatars(AvatarSettings& settings);
    static void ConsumeStackedAvatar(AvatarSettings& settings);
    static void ConsumeTemporalStock(AvatarSettings& settings);
    static void AddTemporalStock(AvatarSettings& settings);
    // A cart was emptied without paying: every pending change is dropped.
    void ClearTemporalStock();
    // A cart was paid: every pending change joins the saved spare copies.
    void PersistTemporalStock();

    // The scene's tower, through the game manager when there is one.
    static Tower* GetTower();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static bool RegisterParams();

    // The fixed avatar id of unlock n (0-based), or None past the fixed ones.
    static Avatar::AvatarId FixedUnlockId(int32_t n);
    // The avatar of a fixed id; none, with a warning, for an id no avatar carries.
    const engine::Template* FixedUnlockAvatar(Avatar::AvatarId id) const;
    int32_t UnlockCount() const;
    void FindAvatarSettings();
    void HandleTowerHeightChanged(Tower* tower);
    // An avatar counted but never given (the game closed or the run was lost before the gem
    // broke) is pending again, unless an unlock cloud still carries it.
    bool RestoreOwedUnlock();
    void HandleAvatarsBought(int count) {
        (void)count;
        UpdateAvailableAvatars();
    }

    std::string availabilityString_;
};
