#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/Event.h"

namespace engine {
class GameObject;
class Template;
} // namespace engine

// Owners of the objects the events carry; the bus only passes them along.
class Avatar;
class BirdLife;
class GameState;
class Genie;
class Level;
class LevelItem;
class RewardVase;
class ScreenCanvas;
class Tower;
class Vase;
class Weapon;

// The game's static event bus: raisers do not know their handlers. An event with no subscriber
// may always be raised. Lives for the whole run, across reloads of the game scene; the game
// manager's teardown calls ClearAll.
class GameEventDispatcher {
public:
    GameEventDispatcher() = delete;

    static inline engine::Event<engine::GameObject*> OnBirdSpawn;
    static inline engine::Event<engine::GameObject*, bool> OnBirdDeath;
    static inline engine::Event<engine::GameObject*> OnRingHit;
    static inline engine::Event<> OnRecordBeaten;
    static inline engine::Event<Avatar*> OnAvatarSpawn;
    static inline engine::Event<Avatar*> OnAvatarDeath;
    static inline engine::Event<Avatar*> OnAvatarUnlocked;
    static inline engine::Event<Avatar*> OnNewAvatarDiscover;
    static inline engine::Event<Avatar*, engine::GameObject*> OnAvatarCaptured;
    static inline engine::Event<Avatar*, engine::GameObject*> OnEnemyAttacking;
    static inline engine::Event<Avatar*> OnAvatarRescued;
    static inline engine::Event<Avatar*, BirdLife*> OnAvatarSentToLimbo;
    static inline engine::Event<Avatar*> OnAvatarReturnedFromLimbo;
    static inline engine::Event<Avatar*> OnAvatarClimbed;
    static inline engine::Event<int> OnMultiKill;
    static inline engine::Event<engine::GameObject*> OnBulletSpawn;
    static inline engine::Event<engine::GameObject*> OnBulletDeath;
    static inline engine::Event<Tower*> OnTowerHeightChanged;
    static inline engine::Event<Avatar*> OnAvatarBuild;
    static inline engine::Event<int> OnLevelCompleted;
    static inline engine::Event<Level*> OnNewLevel;
    static inline engine::Event<> OnProgressLoaded;
    static inline engine::Event<> OnLateProgressLoaded;
    static inline engine::Event<> OnGameStart;
    static inline engine::Event<> OnGameRestart;
    static inline engine::Event<> OnGameOver;
    static inline engine::Event<> OnContinueOver;
    static inline engine::Event<> OnGamePaused;
    static inline engine::Event<> OnGameUnpaused;
    static inline engine::Event<GameState*, GameState*> OnStateChanged;
    static inline engine::Event<GameState*> OnPreStateChanged;
    static inline engine::Event<int> OnCoinsChanged;
    static inline engine::Event<int> OnGemsChanged;
    static inline engine::Event<int> OnGemsGained;
    static inline engine::Event<Vase*> OnVaseOpened;
    static inline engine::Event<Vase*> OnVaseClosed;
    static inline engine::Event<Avatar*, Avatar*> OnAvatarSwapped;
    static inline engine::Event<Avatar*, Avatar*> OnAvatarSwappedFromStack;
    static inline engine::Event<int> OnComboHit;
    static inline engine::Event<int> OnComboMiss;
    static inline engine::Event<int, int> OnDifficultyChanged;
    static inline engine::Event<> OnPlayGameButton;
    static inline engine::Event<> OnCurrencyBought;
    static inline engine::Event<float, std::string> OnCurrencySpent;
    static inline engine::Event<bool> OnBuildCloudPowerup;
    static inline engine::Event<LevelItem*> OnLevelItemReached;
    static inline engine::Event<> OnNotEnoughCoins;
    static inline engine::Event<> OnNotEnoughGems;
    // Carries the template of the screen about to become current (none for no screen).
    static inline engine::Event<const engine::Template*> OnStartSwitchScreenCanvas;
    static inline engine::Event<ScreenCanvas*> OnEndEnterScreenCanvas;
    static inline engine::Event<Avatar*> OnFusionSuccess;
    static inline engine::Event<> OnFusionFail;
    static inline engine::Event<RewardVase*, bool, bool> OnOpenRewardVase;
    static inline engine::Event<Vase*> OnVaseClicked;
    static inline engine::Event<Genie*> OnGenieCheckOut;
    static inline engine::Event<Vase*> OnGameOverContinue;
    static inline engine::Event<bool> OnOpenStoreScreen;
    static inline engine::Event<> OnCloseStoreScreen;
    static inline engine::Event<Weapon*> OnShoot;
    static inline engine::Event<> OnBuildClick;
    static inline engine::Event<int> OnAvatarsBought;

    static void BirdSpawn(engine::GameObject* bird);
    static void BirdDeath(engine::GameObject* bird, bool killed);
    static void RingHit(engine::GameObject* ring);
    static void RecordBeaten();
    static void AvatarSpawn(Avatar* avatar);
    static void AvatarDeath(Avatar* avatar);
    static void AvatarUnlocked(Avatar* avatar);
    static void NewAvatarDiscover(Avatar* avatar);
    static void AvatarCaptured(Avatar* avatar, engine::GameObject* bird);
    static void EnemyAttacking(Avatar* avatar, engine::GameObject* bird);
    static void AvatarRescued(Avatar* avatar);
    static void AvatarSentToLimbo(Avatar* avatar, BirdLife* bird);
    static void AvatarReturnedFromLimbo(Avatar* avatar);
    static void AvatarClimbed(Avatar* avatar);
    static void MultiKill(int kills);
    static void BulletSpawn(engine::GameObject* bullet);
    static void BulletDeath(engine::GameObject* bullet);
    static void TowerHeightChanged(Tower* tower);
    static void AvatarBuild(Avatar* avatar);
    static void LevelCompleted(int newLevel);
    static void NewLevel(Level* newLevel);
    // Also raises OnLateProgressLoaded, so its handlers run after every OnProgressLoaded one.
    static void ProgressLoaded();
    static void GameStart();
    static void GameRestart();
    static void GameOver();
    static void ContinueOver();
    static void GamePaused();
    static void GameUnpaused();
    static void StateChanged(GameState* prevState, GameState* currState);
    static void PreStateChanged(GameState* currState);
    static void CoinsChanged(int coins);
    static void GemsChanged(int gems);
    static void GemsGained(int gems);
    static void VaseOpened(Vase* vase);
    static void VaseClosed(Vase* vase);
    static void AvatarSwapped(Avatar* avatarIn, Avatar* avatarOut);
    static void AvatarSwappedFromStack(Avatar* avatarIn, Avatar* avatarOut);
    static void ComboHit(int combo);
    static void ComboMiss(int combo);
    static void DifficultyChanged(int difficulty, int change);
    static void PlayGameButton();
    static void CurrencyBought();
    static void CurrencySpent(float amount, const std::string& currency);
    static void BuildCloudPowerup(bool start);
    static void LevelItemReached(LevelItem* lvlItem);
    static void NotEnoughCoins();
    static void NotEnoughGems();
    static void StartSwitchScreenCanvas(const engine::Template* screenPrefab);
    static void EndEnterScreenCanvas(ScreenCanvas* screen);
    static void FusionSuccess(Avatar* newAv);
    static void FusionFail();
    static void OpenRewardVase(RewardVase* vase, bool locked, bool inMainMenu);
    static void VaseClicked(Vase* vase);
    static void GenieCheckOut(Genie* genie);
    static void GameOverContinue(Vase* vase);
    static void OpenStoreScreen(bool forStoreButton);
    static void CloseStoreScreen();
    static void Shoot(Weapon* weapon);
    static void BuildClick();
    static void AvatarsBought(int count);

    // Drops every subscriber of the torn-down scene. OnNewAvatarDiscover, OnLateProgressLoaded
    // and OnCloseStoreScreen keep theirs.
    static void ClearAll();

    // One entry per event, in declaration order, for code that treats them all alike.
    struct EventEntry {
        std::string_view name;
        size_t (*count)();
        void (*reset)();
        bool keptByClearAll;
    };
    static const std::vector<EventEntry>& AllEvents();
};
