#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <unordered_set>
#include <vector>

#include "avatars/Avatar.h"
#include "core/GameState.h"
#include "core/Singleton.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "services/GameDesignParam.h"

namespace engine {
class GameObject;
class Template;
} // namespace engine

class AvatarSlot;
class BirdLife;
class BossReferences;
class BuildReferences;
class ConditionOfDefeat;
class ContinueReferences;
class DefendReferences;
class GalleryReferences;
class GameOverReferences;
class GamePlayStats;
class GenieReferences;
class IntroReferences;
class SpawnController;
class Tower;
class TutorialAnimationReferences;
class TutorialGenieReferences;
class UnlockReferences;
class VaseDropReferences;
class VaseOpenedReferences;
class Waitable;

// Runs the game scene: its start-up, the game-state machine, pause, difficulty, the tower's
// avatar slots, the birds in play, the scene reload, focus loss, quit and teardown.
class GameManager : public Singleton<GameManager> {
public:
    static constexpr const char* CONTINUE_VASE_SKU = "boost.open_vase_continue";
    static constexpr const char* PAUSE_SOUND_GROUP = "pause";
    static constexpr const char* PAUSE_ON_SOUND_STATE = "on";
    static constexpr const char* PAUSE_OFF_SOUND_STATE = "off";
    static constexpr const char* DIFFICULTY_SOUND_RTPC = "difficulty";
    static constexpr int32_t GAMEOVER_OPENINGS_START = 1;

    // Screen of a pause without a screen of its own, and the in-play HUD screen.
    const engine::Template* pauseScreen = nullptr;
    const engine::Template* gameplayScreen = nullptr;

    static inline float gravityY = -60;
    static inline float difficultyInit = 2;
    static inline int32_t frameRate = 60;

    // The places on the tower; index = slot number.
    std::vector<engine::Ref<AvatarSlot>> avatarSlots;
    const engine::Template* birdWithUnlockgem = nullptr;
    engine::Ref<SpawnController> spawnController;
    engine::Ref<Tower> tower;

    engine::Ref<TutorialAnimationReferences> tutorialAnimationReferences;
    engine::Ref<IntroReferences> introReferences;
    engine::Ref<BuildReferences> buildReferences;
    engine::Ref<DefendReferences> defendReferences;
    engine::Ref<DefendReferences> tutorialDefendReferences;
    engine::Ref<GenieReferences> genieReferences;
    engine::Ref<VaseOpenedReferences> vaseOpenedReferences;
    engine::Ref<VaseDropReferences> vaseDropReferences;
    engine::Ref<BossReferences> bossReferences;
    engine::Ref<ContinueReferences> continueReferences;
    engine::Ref<GameOverReferences> gameOverReferences;
    engine::Ref<TutorialGenieReferences> tutorialGenieReferences;
    engine::Ref<UnlockReferences> unlockReferences;
    engine::Ref<GalleryReferences> galleryReferences;

    // Objects alive in play that the defend phase's exit waits for.
    std::vector<engine::Ref<Waitable>> waitables;
    // A round of play has begun from the genie.
    bool playStarted = false;
    std::shared_ptr<GameState> prevGameState;
    std::shared_ptr<GameState> gameState;
    engine::Ref<GamePlayStats> gameplayStats;
    bool Paused = false;
    // No defend phase has been left yet in this scene.
    bool FirstFight = true;
    std::vector<engine::Ref<engine::GameObject>> birdsInGame;
    // The next focus loss does not pause (an advertisement is about to show).
    bool skipNextPause = false;
    float difficultyLevel = difficultyInit;
    std::array<int32_t, 4> avatarSoundOrder{2, 3, 0, 1};
    float timeScaleOrig = 1;

    GAME_DESIGN_PARAMS(GameManager, GD_STATIC(gravityY, "GAME", ""),
                       GD_STATIC(difficultyInit, "GAME", ""), GD_STATIC(frameRate, "CAMERA", ""));

    // Stops a change still under way, makes a new T and starts the change to it; the caller may
    // configure the returned state before its entry runs.
    template <class T>
    std::shared_ptr<T> ChangeState() {
        static_assert(std::is_base_of_v<GameState, T>);
        std::shared_ptr<T> next = std::make_shared<T>();
        BeginChange(next);
        return next;
    }

    bool IsPlaying() const;
    float StateRemainingTime() const;
    void Pause(const engine::Template* screen);
    void Unpause();
    void UnpauseWithCoundown();
    void IncreaseDifficultyLevel(float diffLvlInc);
    void DecreaseDifficultyLevel(float diffLvlDec);
    int32_t DifficultyLevel() const { return static_cast<int32_t>(difficultyLevel); }

    int32_t GetAvatarAmount() const;
    bool AvatarsReady() const;
    void ChangeAvatarOrigin(Avatar::Origin origin);
    int32_t GetAvatarSlotIndex(const Avatar* avatar) const;
    AvatarSlot* GetFreeAvatarSlot() const;
    void UpdateAvatarsZOrder();
    int32_t SlotIndexToSoundOrder(int32_t i) const { return avatarSoundOrder.at(i); }
    void UpdateAvatarsSoundState();
    void AvatarOffSoundState(const Avatar* avatar);

    void ConsumeGameOver();
    void ReloadScene(bool withTransition);
    void ResetTimers();

    // Not const: finds the defeat rule on first use and keeps it.
    ConditionOfDefeat* GameOverCondition();
    bool rewardAvailable() const;
    void SetRewardAvailable(bool value);
    int32_t rewardLevel() const;
    void SetRewardLevel(int32_t value);
    float coinsLevel() const;
    void SetCoinsLevel(float value);

    // The change routine recorded as running.
    bool IsChangingState() const { return changeStateRoutine_.IsRunning(); }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

private:
    static bool RegisterParams();

    void BeginChange(std::shared_ptr<GameState> next);
    engine::Routine ChangeStateRoutine(std::shared_ptr<GameState> next);
    engine::Routine StartupRoutine();
    engine::Routine ReloadRoutine(bool withTransition);
    void FindReferences();
    void SetRaycasterEnabled(bool enabled);
    // Tells the listeners and the music of a new level; `change` is signed.
    void DifficultyChanged(int change);

    void HandleGameRestart();
    void HandleGameOver();
    void HandleContinueOver();
    void HandleAvatarSentToLimbo(Avatar* avatar, BirdLife* bird);
    void HandleBirdSpawn(engine::GameObject* bird);
    void HandleBirdDeath(engine::GameObject* bird, bool killed);
    void HandleAvatarSwapped(Avatar* avatarIn, Avatar* avatarOut);

    engine::RoutineHandle changeStateRoutine_;
    engine::Ref<ConditionOfDefeat> gameOverCondition_;
    // Instance ids of the birds the spawn events listed, so a crowd's births stay linear.
    std::unordered_set<int32_t> listedBirds_;
};
