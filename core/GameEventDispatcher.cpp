#include "core/GameEventDispatcher.h"

#include <string>

void GameEventDispatcher::BirdSpawn(engine::GameObject* bird) { OnBirdSpawn.Raise(bird); }
void GameEventDispatcher::BirdDeath(engine::GameObject* bird, bool killed) {
    OnBirdDeath.Raise(bird, killed);
}
void GameEventDispatcher::RingHit(engine::GameObject* ring) { OnRingHit.Raise(ring); }
void GameEventDispatcher::RecordBeaten() { OnRecordBeaten.Raise(); }
void GameEventDispatcher::AvatarSpawn(Avatar* avatar) { OnAvatarSpawn.Raise(avatar); }
void GameEventDispatcher::AvatarDeath(Avatar* avatar) { OnAvatarDeath.Raise(avatar); }
void GameEventDispatcher::AvatarUnlocked(Avatar* avatar) { OnAvatarUnlocked.Raise(avatar); }
void GameEventDispatcher::NewAvatarDiscover(Avatar* avatar) { OnNewAvatarDiscover.Raise(avatar); }
void GameEventDispatcher::AvatarCaptured(Avatar* avatar, engine::GameObject* bird) {
    OnAvatarCaptured.Raise(avatar, bird);
}
void GameEventDispatcher::EnemyAttacking(Avatar* avatar, engine::GameObject* bird) {
    OnEnemyAttacking.Raise(avatar, bird);
}
void GameEventDispatcher::AvatarRescued(Avatar* avatar) { OnAvatarRescued.Raise(avatar); }
void GameEventDispatcher::AvatarSentToLimbo(Avatar* avatar, BirdLife* bird) {
    OnAvatarSentToLimbo.Raise(avatar, bird);
}
void GameEventDispatcher::AvatarReturnedFromLimbo(Avatar* avatar) {
    OnAvatarReturnedFromLimbo.Raise(avatar);
}
void GameEventDispatcher::AvatarClimbed(Avatar* avatar) { OnAvatarClimbed.Raise(avatar); }
void GameEventDispatcher::MultiKill(int kills) { OnMultiKill.Raise(kills); }
void GameEventDispatcher::BulletSpawn(engine::GameObject* bullet) { OnBulletSpawn.Raise(bullet); }
void GameEventDispatcher::BulletDeath(engine::GameObject* bullet) { OnBulletDeath.Raise(bullet); }
void GameEventDispatcher::TowerHeightChanged(Tower* tower) { OnTowerHeightChanged.Raise(tower); }
void GameEventDispatcher::AvatarBuild(Avatar* avatar) { OnAvatarBuild.Raise(avatar); }
void GameEventDispatcher::LevelCompleted(int newLevel) { OnLevelCompleted.Raise(newLevel); }
void GameEventDispatcher::NewLevel(Level* newLevel) { OnNewLevel.Raise(newLevel); }
void GameEventDispatcher::GameStart() { OnGameStart.Raise(); }
void GameEventDispatcher::GameRestart() { OnGameRestart.Raise(); }
void GameEventDispatcher::GameOver() { OnGameOver.Raise(); }
void GameEventDispatcher::ContinueOver() { OnContinueOver.Raise(); }
void GameEventDispatcher::GamePaused() { OnGamePaused.Raise(); }
void GameEventDispatcher::GameUnpaused() { OnGameUnpaused.Raise(); }
void GameEventDispatcher::StateChanged(GameState* prevState, GameState* currState) {
    OnStateChanged.Raise(prevState, currState);
}
void GameEventDispatcher::PreStateChanged(GameState* currState) {
    OnPreStateChanged.Raise(currState);
}
void GameEventDispatcher::CoinsChanged(int coins) { OnCoinsChanged.Raise(coins); }
void GameEventDispatcher::GemsChanged(int gems) { OnGemsChanged.Raise(gems); }
void GameEventDispatcher::GemsGained(int gems) { OnGemsGained.Raise(gems); }
void GameEventDispatcher::VaseOpened(Vase* vase) { OnVaseOpened.Raise(vase); }
void GameEventDispatcher::VaseClosed(Vase* vase) { OnVaseClosed.Raise(vase); }
void GameEventDispatcher::AvatarSwapped(Avatar* avatarIn, Avatar* avatarOut) {
    OnAvatarSwapped.Raise(avatarIn, avatarOut);
}
void GameEventDispatcher::AvatarSwappedFromStack(Avatar* avatarIn, Avatar* avatarOut) {
    OnAvatarSwappedFromStack.Raise(avatarIn, avatarOut);
}
void GameEventDispatcher::ComboHit(int combo) { OnComboHit.Raise(combo); }
void GameEventDispatcher::ComboMiss(int combo) { OnComboMiss.Raise(combo); }
void GameEventDispatcher::DifficultyChanged(int difficulty, int change) {
    OnDifficultyChanged.Raise(difficulty, change);
}
void GameEventDispatcher::PlayGameButton() { OnPlayGameButton.Raise(); }
void GameEventDispatcher::CurrencyBought() { OnCurrencyBought.Raise(); }
void GameEventDispatcher::CurrencySpent(float amount, const std::string& currency) {
    OnCurrencySpent.Raise(amount, currency);
}
void GameEventDispatcher::BuildCloudPowerup(bool start) { OnBuildCloudPowerup.Raise(start); }
void GameEventDispatcher::LevelItemReached(LevelItem* lvlItem) {
    OnLevelItemReached.Raise(lvlItem);
}
void GameEventDispatcher::NotEnoughCoins() { OnNotEnoughCoins.Raise(); }
void GameEventDispatcher::NotEnoughGems() { OnNotEnoughGems.Raise(); }
void GameEventDispatcher::StartSwitchScreenCanvas(const engine::Template* screenPrefab) {
    OnStartSwitchScreenCanvas.Raise(screenPrefab);
}
void GameEventDispatcher::EndEnterScreenCanvas(ScreenCanvas* screen) {
    OnEndEnterScreenCanvas.Raise(screen);
}
void GameEventDispatcher::FusionSuccess(Avatar* newAv) { OnFusionSuccess.Raise(newAv); }
void GameEventDispatcher::FusionFail() { OnFusionFail.Raise(); }
void GameEventDispatcher::OpenRewardVase(RewardVase* vase, bool locked, bool inMainMenu) {
    OnOpenRewardVase.Raise(vase, locked, inMainMenu);
}
void GameEventDispatcher::VaseClicked(Vase* vase) { OnVaseClicked.Raise(vase); }
void GameEventDispatcher::GenieCheckOut(Genie* genie) { OnGenieCheckOut.Raise(genie); }
void GameEventDispatcher::GameOverContinue(Vase* vase) { OnGameOverContinue.Raise(vase); }
void GameEventDispatcher::OpenStoreScreen(bool forStoreButton) {
    OnOpenStoreScreen.Raise(forStoreButton);
}
void GameEventDispatcher::CloseStoreScreen() { OnCloseStoreScreen.Raise(); }
void GameEventDispatcher::Shoot(Weapon* weapon) { OnShoot.Raise(weapon); }
void GameEventDispatcher::BuildClick() { OnBuildClick.Raise(); }
void GameEventDispatcher::AvatarsBought(int count) { OnAvatarsBought.Raise(count); }

void GameEventDispatcher::ProgressLoaded() {
    OnProgressLoaded.Raise();
    OnLateProgressLoaded.Raise();
}

// Each entry names its event once, so the name, counter and reset cannot drift apart.
#define GAME_EVENT_ENTRY(field, kept)                                                              \
    GameEventDispatcher::EventEntry {                                                              \
#field, [] { return GameEventDispatcher::field.count(); },          \
            [] { GameEventDispatcher::field.Reset(); }, kept                              \
    }

const std::vector<GameEventDispatcher::EventEntry>& GameEventDispatcher::AllEvents() {
    static const std::vector<EventEntry> entries = {
        GAME_EVENT_ENTRY(OnBirdSpawn, false),
        GAME_EVENT_ENTRY(OnBirdDeath, false),
        GAME_EVENT_ENTRY(OnRingHit, false),
        GAME_EVENT_ENTRY(OnRecordBeaten, false),
        GAME_EVENT_ENTRY(OnAvatarSpawn, false),
        GAME_EVENT_ENTRY(OnAvatarDeath, false),
        GAME_EVENT_ENTRY(OnAvatarUnlocked, false),
        GAME_EVENT_ENTRY(OnNewAvatarDiscover, true),
        GAME_EVENT_ENTRY(OnAvatarCaptured, false),
        GAME_EVENT_ENTRY(OnEnemyAttacking, false),
        GAME_EVENT_ENTRY(OnAvatarRescued, false),
        GAME_EVENT_ENTRY(OnAvatarSentToLimbo, false),
        GAME_EVENT_ENTRY(OnAvatarReturnedFromLimbo, false),
        GAME_EVENT_ENTRY(OnAvatarClimbed, false),
        GAME_EVENT_ENTRY(OnMultiKill, false),
        GAME_EVENT_ENTRY(OnBulletSpawn, false),
        GAME_EVENT_ENTRY(OnBulletDeath, false),
        GAME_EVENT_ENTRY(OnTowerHeightChanged, false),
        GAME_EVENT_ENTRY(OnAvatarBuild, false),
        GAME_EVENT_ENTRY(OnLevelCompleted, false),
        GAME_EVENT_ENTRY(OnNewLevel, false),
        GAME_EVENT_ENTRY(OnProgressLoaded, false),
        GAME_EVENT_ENTRY(OnLateProgressLoaded, true),
        GAME_EVENT_ENTRY(OnGameStart, false),
        GAME_EVENT_ENTRY(OnGameRestart, false),
        GAME_EVENT_ENTRY(OnGameOver, false),
        GAME_EVENT_ENTRY(OnContinueOver, false),
        GAME_EVENT_ENTRY(OnGamePaused, false),
        GAME_EVENT_ENTRY(OnGameUnpaused, false),
        GAME_EVENT_ENTRY(OnStateChanged, false),
        GAME_EVENT_ENTRY(OnPreStateChanged, false),
        GAME_EVENT_ENTRY(OnCoinsChanged, false),
        GAME_EVENT_ENTRY(OnGemsChanged, false),
        GAME_EVENT_ENTRY(OnGemsGained, false),
        GAME_EVENT_ENTRY(OnVaseOpened, false),
        GAME_EVENT_ENTRY(OnVaseClosed, false),
        GAME_EVENT_ENTRY(OnAvatarSwapped, false),
        GAME_EVENT_ENTRY(OnAvatarSwappedFromStack, false),
        GAME_EVENT_ENTRY(OnComboHit, false),
        GAME_EVENT_ENTRY(OnComboMiss, false),
        GAME_EVENT_ENTRY(OnDifficultyChanged, false),
        GAME_EVENT_ENTRY(OnPlayGameButton, false),
        GAME_EVENT_ENTRY(OnCurrencyBought, false),
        GAME_EVENT_ENTRY(OnCurrencySpent, false),
        GAME_EVENT_ENTRY(OnBuildCloudPowerup, false),
        GAME_EVENT_ENTRY(OnLevelItemReached, false),
        GAME_EVENT_ENTRY(OnNotEnoughCoins, false),
        GAME_EVENT_ENTRY(OnNotEnoughGems, false),
        GAME_EVENT_ENTRY(OnStartSwitchScreenCanvas, false),
        GAME_EVENT_ENTRY(OnEndEnterScreenCanvas, false),
        GAME_EVENT_ENTRY(OnFusionSuccess, false),
        GAME_EVENT_ENTRY(OnFusionFail, false),
        GAME_EVENT_ENTRY(OnOpenRewardVase, false),
        GAME_EVENT_ENTRY(OnVaseClicked, false),
        GAME_EVENT_ENTRY(OnGenieCheckOut, false),
        GAME_EVENT_ENTRY(OnGameOverContinue, false),
        GAME_EVENT_ENTRY(OnOpenStoreScreen, false),
        GAME_EVENT_ENTRY(OnCloseStoreScreen, true),
        GAME_EVENT_ENTRY(OnShoot, false),
        GAME_EVENT_ENTRY(OnBuildClick, false),
        GAME_EVENT_ENTRY(OnAvatarsBought, false),
    };
    return entries;
}

#undef GAME_EVENT_ENTRY

void GameEventDispatcher::ClearAll() {
    for (const EventEntry& entry : AllEvents()) {
        if (!entry.keptByClearAll) entry.reset();
    }
}
