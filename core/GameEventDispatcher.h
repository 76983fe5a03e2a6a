#pragma once

#include <string>
#include <string_view>
#include <type_traits>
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

// Every event of the bus, once: X(name, clearing, raise, (parameters), (arguments)).
// - name: the field is On<name>, the raise operation <name>.
// - clearing: Kept events hold their handlers through ClearAll, Cleared ones lose them.
// - raise: Raise generates the operation; OwnRaise declares it, written out in the .cpp
//   (ProgressLoaded also raises OnLateProgressLoaded, so its handlers run after every
//   OnProgressLoaded one); NoRaise has none (OnLateProgressLoaded is raised only that way).
// OnStartSwitchScreenCanvas carries the template of the screen about to become current (none for
// no screen).
// clang-format off
#define GAME_EVENT_LIST(X)                                                                         \
    X(BirdSpawn, Cleared, Raise, (engine::GameObject* bird), (bird))                               \
    X(BirdDeath, Cleared, Raise, (engine::GameObject* bird, bool killed), (bird, killed))          \
    X(RingHit, Cleared, Raise, (engine::GameObject* ring), (ring))                                 \
    X(RecordBeaten, Cleared, Raise, (), ())                                                        \
    X(AvatarSpawn, Cleared, Raise, (Avatar* avatar), (avatar))                                     \
    X(AvatarDeath, Cleared, Raise, (Avatar* avatar), (avatar))                                     \
    X(AvatarUnlocked, Cleared, Raise, (Avatar* avatar), (avatar))                                  \
    X(NewAvatarDiscover, Kept, Raise, (Avatar* avatar), (avatar))                                  \
    X(AvatarCaptured, Cleared, Raise, (Avatar* avatar, engine::GameObject* bird), (avatar, bird))  \
    X(EnemyAttacking, Cleared, Raise, (Avatar* avatar, engine::GameObject* bird), (avatar, bird))  \
    X(AvatarRescued, Cleared, Raise, (Avatar* avatar), (avatar))                                   \
    X(AvatarSentToLimbo, Cleared, Raise, (Avatar* avatar, BirdLife* bird), (avatar, bird))         \
    X(AvatarReturnedFromLimbo, Cleared, Raise, (Avatar* avatar), (avatar))                         \
    X(AvatarClimbed, Cleared, Raise, (Avatar* avatar), (avatar))                                   \
    X(MultiKill, Cleared, Raise, (int kills), (kills))                                             \
    X(BulletSpawn, Cleared, Raise, (engine::GameObject* bullet), (bullet))                         \
    X(BulletDeath, Cleared, Raise, (engine::GameObject* bullet), (bullet))                         \
    X(TowerHeightChanged, Cleared, Raise, (Tower* tower), (tower))                                 \
    X(AvatarBuild, Cleared, Raise, (Avatar* avatar), (avatar))                                     \
    X(LevelCompleted, Cleared, Raise, (int newLevel), (newLevel))                                  \
    X(NewLevel, Cleared, Raise, (Level* newLevel), (newLevel))                                     \
    X(ProgressLoaded, Cleared, OwnRaise, (), ())                                                   \
    X(LateProgressLoaded, Kept, NoRaise, (), ())                                                   \
    X(GameStart, Cleared, Raise, (), ())                                                           \
    X(GameRestart, Cleared, Raise, (), ())                                                         \
    X(GameOver, Cleared, Raise, (), ())                                                            \
    X(ContinueOver, Cleared, Raise, (), ())                                                        \
    X(GamePaused, Cleared, Raise, (), ())                                                          \
    X(GameUnpaused, Cleared, Raise, (), ())                                                        \
    X(StateChanged, Cleared, Raise, (GameState* prevState, GameState* currState),                  \
      (prevState, currState))                                                                      \
    X(PreStateChanged, Cleared, Raise, (GameState* currState), (currState))                        \
    X(CoinsChanged, Cleared, Raise, (int coins), (coins))                                          \
    X(GemsChanged, Cleared, Raise, (int gems), (gems))                                             \
    X(GemsGained, Cleared, Raise, (int gems), (gems))                                              \
    X(VaseOpened, Cleared, Raise, (Vase* vase), (vase))                                            \
    X(VaseClosed, Cleared, Raise, (Vase* vase), (vase))                                            \
    X(AvatarSwapped, Cleared, Raise, (Avatar* avatarIn, Avatar* avatarOut), (avatarIn, avatarOut)) \
    X(AvatarSwappedFromStack, Cleared, Raise, (Avatar* avatarIn, Avatar* avatarOut),               \
      (avatarIn, avatarOut))                                                                       \
    X(ComboHit, Cleared, Raise, (int combo), (combo))                                              \
    X(ComboMiss, Cleared, Raise, (int combo), (combo))                                             \
    X(DifficultyChanged, Cleared, Raise, (int difficulty, int change), (difficulty, change))       \
    X(PlayGameButton, Cleared, Raise, (), ())                                                      \
    X(CurrencyBought, Cleared, Raise, (), ())                                                      \
    X(CurrencySpent, Cleared, Raise, (float amount, const std::string& currency),                  \
      (amount, currency))                                                                          \
    X(BuildCloudPowerup, Cleared, Raise, (bool start), (start))                                    \
    X(LevelItemReached, Cleared, Raise, (LevelItem* lvlItem), (lvlItem))                           \
    X(NotEnoughCoins, Cleared, Raise, (), ())                                                      \
    X(NotEnoughGems, Cleared, Raise, (), ())                                                       \
    X(StartSwitchScreenCanvas, Cleared, Raise, (const engine::Template* screenPrefab),             \
      (screenPrefab))                                                                              \
    X(EndEnterScreenCanvas, Cleared, Raise, (ScreenCanvas* screen), (screen))                      \
    X(FusionSuccess, Cleared, Raise, (const engine::Template* newAv), (newAv))                     \
    X(FusionFail, Cleared, Raise, (), ())                                                          \
    X(OpenRewardVase, Cleared, Raise, (RewardVase* vase, bool locked, bool inMainMenu),            \
      (vase, locked, inMainMenu))                                                                  \
    X(VaseClicked, Cleared, Raise, (Vase* vase), (vase))                                           \
    X(GenieCheckOut, Cleared, Raise, (Genie* genie), (genie))                                      \
    X(GameOverContinue, Cleared, Raise, (Vase* vase), (vase))                                      \
    X(OpenStoreScreen, Cleared, Raise, (bool forStoreButton), (forStoreButton))                    \
    X(CloseStoreScreen, Kept, Raise, (), ())                                                       \
    X(Shoot, Cleared, Raise, (Weapon* weapon), (weapon))                                           \
    X(BuildClick, Cleared, Raise, (), ())                                                          \
    X(AvatarsBought, Cleared, Raise, (int count), (count))
// clang-format on

namespace GameEventDetail {
enum Clearing { Cleared, Kept };
// The event type of a raise operation's signature: its parameter types, by value.
template <class Signature>
struct EventFor;
template <class... Args>
struct EventFor<void(Args...)> {
    using type = engine::Event<std::remove_cvref_t<Args>...>;
};
} // namespace GameEventDetail

#define GAME_EVENT_RAISE_Raise(name, params, args)                                                 \
    static void name params { On##name.Raise args; }
#define GAME_EVENT_RAISE_OwnRaise(name, params, args) static void name params;
#define GAME_EVENT_RAISE_NoRaise(name, params, args)
#define GAME_EVENT_MEMBERS(name, clearing, raise, params, args)                                    \
    static inline GameEventDetail::EventFor<void params>::type On##name;                           \
    GAME_EVENT_RAISE_##raise(name, params, args)

// The game's static event bus: raisers do not know their handlers. An event with no subscriber
// may always be raised. Lives for the whole run, across reloads of the game scene; the game
// manager's teardown calls ClearAll.
class GameEventDispatcher {
public:
    GameEventDispatcher() = delete;

    GAME_EVENT_LIST(GAME_EVENT_MEMBERS)

    // Drops every subscriber of the torn-down scene; the Kept events keep theirs.
    static void ClearAll();

    // One entry per event, in list order, for code that treats them all alike.
    struct EventEntry {
        std::string_view name;
        size_t (*count)();
        void (*reset)();
        bool keptByClearAll;
    };
    static const std::vector<EventEntry>& AllEvents();
};

#undef GAME_EVENT_MEMBERS
#undef GAME_EVENT_RAISE_Raise
#undef GAME_EVENT_RAISE_OwnRaise
#undef GAME_EVENT_RAISE_NoRaise
