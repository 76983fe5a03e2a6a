#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "avatars/Avatar.h"
#include "engine/Component.h"
#include "services/GameDesignParam.h"

namespace MarrowgateUtils {
class IPersistentStorage;
}
class GameState;

// The goal the player builds towards between unlocks: a marker hanging above the tower. It bobs
// while it waits, dips and bounces when the tower comes close, is captured when the tower reaches
// it and is pushed back up after a lost run. Its record keeps the unlock progress.
class UnlockGem : public engine::Component {
public:
    enum class Stage : int32_t {
        Waiting = 0,
        Descending = 1,
        Ascending = 2,
        PushingBack = 3,
        Captured = 4,
    };

    // The saved record; stage and rarity are kept as their numbers.
    struct Persistent {
        static constexpr const char* RECORD_NAME = "Persistent";
        int32_t stage = 0;
        float anchorHeight = 0;
        float unlockDistance = 0;
        float pushBackStartHeight = 0;
        float pushBackEndHeight = 0;
        float pushBackDistance = 0;
        // Local wall-clock milliseconds.
        int64_t pushBackStartTime = 0;
        int32_t unlocksCount = 0;
        bool unlockDistanceCalculated = false;
        int32_t avatarRarity = 0;
        // An unlock counted whose avatar was not given yet (the gem bird was shot, the gem not
        // broken): -1 when none is owed.
        int32_t owedAvatar = -1;

        template <class V>
        void Visit(V& v) {
            v("stage", stage);
            v("anchorHeight", anchorHeight);
            v("unlockDistance", unlockDistance);
            v("pushBackStartHeight", pushBackStartHeight);
            v("pushBackEndHeight", pushBackEndHeight);
            v("pushBackDistance", pushBackDistance);
            v("pushBackStartTime", pushBackStartTime);
            v("unlocksCount", unlocksCount);
            v("unlockDistanceCalculated", unlockDistanceCalculated);
            v("avatarRarity", avatarRarity);
            v("owedAvatar", owedAvatar);
        }
    };

    static constexpr const char* PERSISTENT_KEY = "unlockGemPersistency";
    static constexpr int PERSISTENT_VERSION = 7;
    static constexpr float MINIMUM_ASCENDING_SPEED = 0.5f;
    static constexpr float fixedDistance = 10.0f;

    static inline float waitingOscillationFrequency = 0.3f;
    static inline float descendingSpeed = 10;
    static inline float ascendingInitialSpeed = 2;
    static inline float ascendingAcceleration = -0.9f;
    static inline float distanceToDescend = 10;
    static inline float distanceToAscend = 10;
    static inline float waitingAmplitude = 10;
    static inline float firstUnlockHeight = 15;
    static inline float secondUnlockHeight = 30;
    static inline float thirdUnlockHeight = 30;
    static inline float fourthUnlockHeight = 30;
    static inline float minUnlockDistance = 22;
    static inline float minPushBackDistance = 22;
    static inline float minUnlockFactorForCommon = 0.3f;
    static inline float maxUnlockFactorForCommon = 0.8f;
    static inline float minUnlockFactorForRare = 0.6f;
    static inline float maxUnlockFactorForRare = 0.8f;
    static inline float minUnlockFactorForEpic = 0.6f;
    static inline float maxUnlockFactorForEpic = 0.9f;
    static inline float minUnlockFactorForLegendary = 0.9f;
    static inline float maxUnlockFactorForLegendary = 1.5f;
    static inline float pushBackTime = 10;
    static inline float pushBackNonLinearity = 0.125f;
    static inline float pushBackDecrementForCommon = 0.9f;
    static inline float pushBackDecrementForRare = 0.9f;
    static inline float pushBackDecrementForEpic = 0.9f;
    static inline float pushBackDecrementForLegendary = 0.9f;
    static inline float pushOnGameOverCap = 0;
    static inline float initialMedian = 50;

    GAME_DESIGN_PARAMS(UnlockGem, GD_STATIC(waitingOscillationFrequency, "UNLOCKS", "GEM"),
                       GD_STATIC(descendingSpeed, "UNLOCKS", "GEM"),
                       GD_STATIC(ascendingInitialSpeed, "UNLOCKS", "GEM"),
                       GD_STATIC(ascendingAcceleration, "UNLOCKS", "GEM"),
                       GD_STATIC(distanceToDescend, "UNLOCKS", "GEM"),
                       GD_STATIC(distanceToAscend, "UNLOCKS", "GEM"),
                       GD_STATIC(waitingAmplitude, "UNLOCKS", "GEM"),
                       GD_STATIC(firstUnlockHeight, "UNLOCKS", "DISTANCE"),
                       GD_STATIC(secondUnlockHeight, "UNLOCKS", "DISTANCE"),
                       GD_STATIC(thirdUnlockHeight, "UNLOCKS", "DISTANCE"),
                       GD_STATIC(fourthUnlockHeight, "UNLOCKS", "DISTANCE"),
                       GD_STATIC(minUnlockDistance, "UNLOCKS", "DISTANCE"),
                       GD_STATIC(minPushBackDistance, "UNLOCKS", "PUSHBACK"),
                       GD_STATIC(minUnlockFactorForCommon, "UNLOCKS", "DISTANCE"),
                       GD_STATIC(maxUnlockFactorForCommon, "UNLOCKS", "DISTANCE"),
                       GD_STATIC(minUnlockFactorForRare, "UNLOCKS", "DISTANCE"),
                       GD_STATIC(maxUnlockFactorForRare, "UNLOCKS", "DISTANCE"),
                       GD_STATIC(minUnlockFactorForEpic, "UNLOCKS", "DISTANCE"),
                       GD_STATIC(maxUnlockFactorForEpic, "UNLOCKS", "DISTANCE"),
                       GD_STATIC(minUnlockFactorForLegendary, "UNLOCKS", "DISTANCE"),
                       GD_STATIC(maxUnlockFactorForLegendary, "UNLOCKS", "DISTANCE"),
                       GD_STATIC(pushBackTime, "UNLOCKS", "PUSHBACK"),
                       GD_STATIC(pushBackNonLinearity, "UNLOCKS", "PUSHBACK"),
                       GD_STATIC(pushBackDecrementForCommon, "UNLOCKS", "PUSHBACK"),
                       GD_STATIC(pushBackDecrementForRare, "UNLOCKS", "PUSHBACK"),
                       GD_STATIC(pushBackDecrementForEpic, "UNLOCKS", "PUSHBACK"),
                       GD_STATIC(pushBackDecrementForLegendary, "UNLOCKS", "PUSHBACK"),
                       GD_STATIC(pushOnGameOverCap, "UNLOCKS", "PUSHBACK"),
                       GD_STATIC(initialMedian, "UNLOCKS", ""));

    std::shared_ptr<Persistent> persistentState = std::make_shared<Persistent>();
    float currentAscendingSpeed = 0;
    // The bob, added to the anchor wherever the gem's height is shown or tested.
    float heightOffset = 0;
    std::string persistentName;
    float waitingTime = 0;
    // Design data: every new gem exactly fixedDistance above the tower.
    bool forcedDistance = false;

    // Reads the saved record, or starts a fresh one; true when a saved record was used.
    bool Load();
    bool Load(MarrowgateUtils::IPersistentStorage& storage);
    void SetupNew(Avatar::AvatarRarity rarity);
    void PushBackOnGameOver();
    // A fresh record for a reset game: the first fixed unlock again, one level above the start.
    void ResetUnlockGem();
    void ResetUnlockGem(MarrowgateUtils::IPersistentStorage& storage);
    // The application quits: a run in play counts as lost, before the records are written.
    void OnQuit();

    Avatar::AvatarRarity avatarRarity() const;
    float unlockHeight() const { return persistentState->anchorHeight + heightOffset; }
    float anchorHeight() const { return persistentState->anchorHeight; }
    Stage stage() const { return static_cast<Stage>(persistentState->stage); }
    int32_t GetUnlockCount() const { return persistentState->unlocksCount; }
    void AddUnlockCount() { ++persistentState->unlocksCount; }
    Avatar::AvatarId OwedAvatar() const {
        return static_cast<Avatar::AvatarId>(persistentState->owedAvatar);
    }
    void SetOwedAvatar(Avatar::AvatarId id) {
        persistentState->owedAvatar = static_cast<int32_t>(id);
    }
    bool StepEnabled() const { return stepEnabled_; }

    // Brings a stored record's enumerations and counts back into range, with a warning each.
    static void CheckRanges(Persistent& record);
    static float GetMinUnlockFactorByRarity(Avatar::AvatarRarity rarity);
    static float GetMaxUnlockFactorByRarity(Avatar::AvatarRarity rarity);
    static float GetPushBackDecrementByRarity(Avatar::AvatarRarity rarity);

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    static bool RegisterParams();

    float GetUnlockDistance(bool force);
    float CalculateUnlockDistance() const;
    void SetStage(Stage stage) { persistentState->stage = static_cast<int32_t>(stage); }
    void UpdateWaiting(float dt);
    void UpdateDescending(float dt);
    void UpdateAscending(float dt);
    void UpdatePushingBack(float dt);
    void CheckPosistion();
    // A run that grew the tower ended without a defeat screen.
    void PushBackIfPlaying();
    void OnStateChanged(GameState* previous, GameState* current);
    void OnGameRestart() { PushBackIfPlaying(); }

    bool stepEnabled_ = false;
};
