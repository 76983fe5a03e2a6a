#pragma once

// The scripted player's moves on the game's road, shared by the road tests: what it looks for
// on screen and how it fights, and one look-and-gesture step of the first game's road.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "avatars/Avatar.h"
#include "avatars/AvatarCloud.h"
#include "avatars/AvatarSlot.h"
#include "avatars/AvatarStatsUI.h"
#include "avatars/FusionScreen.h"
#include "avatars/GoToFussionScreenButton.h"
#include "avatars/UnlockAvatarCloud.h"
#include "core/GameManager.h"
#include "core/GameOverScreen.h"
#include "core/SmoothFollow.h"
#include "core/Tower.h"
#include "defend/BirdLife.h"
#include "defend/Weapon.h"
#include "economy/ChooseRewardScreen.h"
#include "economy/CoinsVase.h"
#include "economy/DailyGiftController.h"
#include "economy/DailyGiftScreen.h"
#include "economy/DroppingVase.h"
#include "economy/Genie.h"
#include "economy/GenieUIPanel.h"
#include "economy/HeightVase.h"
#include "economy/RewardRevealVase.h"
#include "economy/SpecialOfferScreen.h"
#include "economy/UnlockGemInBird.h"
#include "economy/UnlockManager.h"
#include "economy/UnlockState.h"
#include "economy/UnlockUIPanel.h"
#include "economy/Vase.h"
#include "economy/Vases.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Time.h"
#include "tests/app/ScriptedPlayer.h"
#include "ui/ScreenCanvas.h"
#include "ui/UIWidgetMaker.h"
#include "ui/ZorblesScreen.h"

namespace road {

// Steps until `done` holds, at most `seconds` of game time; whether it held.
inline bool StepUntil(Game& game, const std::function<bool()>& done, float seconds) {
    for (int frame = 0; frame < static_cast<int>(seconds / Game::kDt) && !done(); ++frame)
        game.Step();
    return done();
}

// The fusion screen is up and no other screen on its way in.
inline bool OnFusionScreen() {
    return dynamic_cast<FusionScreen*>(ScreenCanvas::GetCurrentScreenCanvas()) != nullptr &&
           ScreenCanvas::GetNextScreenCanvas() == nullptr;
}

// The active object of that name, if any.
inline engine::GameObject* Named(const char* name) {
    for (engine::Transform* t : engine::FindObjectsOfType<engine::Transform>(false))
        if (t->gameObject()->name() == name && t->gameObject()->activeInHierarchy())
            return t->gameObject();
    return nullptr;
}

// The menu's promotions as a player who wants none of them closes them: the special offer, then
// the pamphlet that follows it, each with its close button. True when one was closed.
inline bool ClosePromotions(Player& player) {
    engine::GameObject* shown = nullptr;
    if (auto* offer = engine::FindObjectOfType<SpecialOfferScreen>(false))
        shown = offer->gameObject();
    else if (auto* pamphlet = engine::FindObjectOfType<ZorblesScreen>(false))
        shown = pamphlet->gameObject();
    if (shown == nullptr) return false;
    for (engine::Button* b : shown->GetComponentsInChildren<engine::Button>(false))
        if (b->gameObject()->name() == "Close" && b->gameObject()->activeInHierarchy()) {
            player.Tap(OnScreen(b->gameObject()), 90);
            return true;
        }
    return false;
}

// The menu settled, for `frames`, with its promotions closed as they come.
inline void SettleInTheMenu(Player& player, int frames) {
    const int64_t end = engine::Time::frameCount() + frames;
    while (engine::Time::frameCount() < end)
        if (!ClosePromotions(player)) player.game.Step(10);
}

inline CoinsVase* ShelfJar() {
    Genie* genie = Genie::currentGenie.get();
    CoinsVase* jar = genie != nullptr && genie->vases != nullptr
                         ? genie->vases->GetVaseOfType<CoinsVase>()
                         : nullptr;
    return jar != nullptr && !jar->IsOpen() ? jar : nullptr;
}
inline HeightVase* PrizeJar() {
    Genie* genie = Genie::currentGenie.get();
    HeightVase* jar = genie != nullptr && genie->vases != nullptr
                          ? genie->vases->GetVaseOfType<HeightVase>()
                          : nullptr;
    return jar != nullptr && !jar->IsOpen() ? jar : nullptr;
}
// A jar a player would tap: on the screen, and at rest where it glides to.
inline bool Settled(const Vase* jar) {
    const engine::Vector2 at = OnScreen(jar->gameObject());
    if (at.x < 0 || at.x > 540 || at.y < 0 || at.y > 960) return false;
    const auto* glide = jar->gameObject()->GetComponent<SmoothFollow>();
    return glide == nullptr || glide->GetTarget() == nullptr ||
           (glide->GetTarget()->position() - jar->transform()->position()).magnitude() < 0.05f;
}

inline engine::Button* ReadyButton() {
    for (GenieUIPanel* panel : engine::FindObjectsOfType<GenieUIPanel>())
        if (panel->readyButton != nullptr && panel->readyButton->activeInHierarchy())
            return ActiveButton(panel->readyButton.get());
    return nullptr;
}
inline AvatarSlot* FreeSlot() {
    for (const auto& slot : GameManager::Instance()->avatarSlots)
        if (slot != nullptr && slot->IsFree()) return slot.get();
    return nullptr;
}

// Where a straight shot from `from` at `speed` meets a target at `at` moving at `velocity`:
// the nearest time t with |at + velocity t - from| = speed t, or none when it can't be caught.
inline std::optional<engine::Vector3> Intercept(engine::Vector3 from, float speed,
                                                engine::Vector3 at, engine::Vector3 velocity) {
    const engine::Vector3 d = at - from;
    const float a = velocity.sqrMagnitude() - speed * speed;
    const float b = 2 * engine::Vector3::Dot(d, velocity);
    const float c = d.sqrMagnitude();
    float t = 0;
    if (std::abs(a) < 1e-4f) {
        if (b >= 0) return std::nullopt;
        t = -c / b;
    } else {
        const float disc = b * b - 4 * a * c;
        if (disc < 0) return std::nullopt;
        const float r = std::sqrt(disc);
        const float t1 = (-b - r) / (2 * a), t2 = (-b + r) / (2 * a);
        t = t1 > 0 && (t2 <= 0 || t1 < t2) ? t1 : t2;
        if (t <= 0) return std::nullopt;
    }
    return at + velocity * t;
}

inline engine::Vector3 Flat(engine::Vector3 v) { return {v.x, v.y, 0}; }

// A first-time player's slips, drawn from a seeded generator so that a round replays: where
// Defend is exact, they are late, aim by eye, swipe short now and then, and chase the wrong bird.
class Newcomer {
public:
    explicit Newcomer(uint32_t seed) : random(seed) {}

    // Frames from a bird catching the eye to the swipe at it: a first look, then the aim.
    int Reaction() { return Between(15, 27); } // 250-450 ms, a human's look-and-move time
    // The swipe's direction off the true lead, radians.
    float AimError() {
        // Several degrees either way: aiming by eye at a moving bird on a phone's screen.
        constexpr float kSpreadDegrees = 6;
        return std::normal_distribution<float>(0, kSpreadDegrees * 3.14159265f / 180)(random);
    }
    // The swipe's length on the 960-pixel-high screen.
    float SwipeLength() {
        // Half of the swipes short (a flick of 150-300 px): a new player has not learned that
        // the swipe's length is the shot's speed.
        return Chance(0.5f) ? Between(150, 300) : 300.0f;
    }
    // Whether the eye goes to another bird than the one that matters.
    bool ChasesTheWrongBird() { return Chance(0.25f); } // one shot in four: a flock confuses
    // Frames between two taps in a build, besides the tap's own two: 3-5 taps a second, a thumb
    // told to tap fast.
    int TapGap() { return Between(10, 18); }

    // A first-time player's move in a fight or a build; whether it made one (a hook for
    // PlayUntil).
    bool Move(Player& player, const std::string& state);

private:
    int Between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); }
    bool Chance(float p) { return std::bernoulli_distribution(p)(random); }
    std::mt19937 random;
};

// A player in a fight: the gem bird first, then the bird nearest the tower. They watch it fly a
// moment, lead it with a full swipe from the avatar below it, and watch the shot land before
// the next one, as someone who has played a few rounds does. With `favourite`, the avatars it
// picks shoot instead, in turns, whenever a weapon of theirs is rested and the bird within reach.
// With `newcomer`, they fight as a first-time player does, with its slips.

inline void Defend(Player& player, const std::function<bool(const Avatar&)>& favourite = nullptr,
                   Newcomer* newcomer = nullptr) {
    const int look = newcomer != nullptr ? newcomer->Reaction() : 4;
    constexpr float kShotSpeed = 20; // a full swipe's bullet, world units a second
    constexpr float kReach = 14;     // the farthest a shot is worth its miss
    GameManager* manager = GameManager::Instance();
    BirdLife* target = nullptr;
    float nearest = std::numeric_limits<float>::max();
    const engine::Vector3 tower =
        manager->tower != nullptr ? manager->tower->transform()->position() : engine::Vector3{};
    const std::vector<BirdLife*> birds = engine::FindObjectsOfType<BirdLife>(false);
    for (BirdLife* bird : birds) {
        if (bird->GetComponentInChildren<UnlockGemInBird>(false) != nullptr) {
            target = bird;
            break;
        }
        const float far = (bird->transform()->position() - tower).magnitude();
        if (far < nearest) nearest = far, target = bird;
    }
    if (target == nullptr) return player.game.Step(10);
    // The wrong bird: the one after the right one on the player's list of what flies.
    if (newcomer != nullptr && birds.size() > 1 && newcomer->ChasesTheWrongBird())
        target = birds[(std::find(birds.begin(), birds.end(), target) - birds.begin() + 1) %
                       birds.size()];
    const engine::Ref<BirdLife> bird(target);
    const engine::Vector3 before = Flat(bird->transform()->position());
    player.game.Step(look);
    if (bird == nullptr || !bird->gameObject()->activeInHierarchy()) return;
    const engine::Vector3 at = Flat(bird->transform()->position());
    const engine::Vector3 velocity = (at - before) / (look * Game::kDt);
    AvatarSlot* shooter = nullptr;
    for (const auto& slot : manager->avatarSlots)
        if (slot != nullptr && !slot->IsFree() &&
            (shooter == nullptr || std::abs(slot->transform()->position().x - at.x) <
                                       std::abs(shooter->transform()->position().x - at.x)))
            shooter = slot.get();
    // Of the favourites that can shoot, another than the last one to shoot: each gets its turn.
    static engine::Ref<Avatar> lastFavourite;
    AvatarSlot* favoured = nullptr;
    for (const auto& slot : manager->avatarSlots) {
        if (!favourite || slot == nullptr || slot->IsFree() || !favourite(*slot->Avatar()))
            continue;
        const Weapon* weapon = slot->Avatar()->GetComponent<Weapon>();
        if (weapon == nullptr || weapon->Blocked() || weapon->cooldownCount < weapon->shootCoolCost)
            continue;
        // A player swipes from an avatar they can see.
        const engine::Vector2 seen = OnScreen(slot->Avatar()->gameObject());
        if (seen.x < 0 || seen.x > 540 || seen.y < 0 || seen.y > 960) continue;
        const engine::Vector3 muzzle = Flat(slot->Avatar()->transform()->position());
        const std::optional<engine::Vector3> meet = Intercept(muzzle, kShotSpeed, at, velocity);
        if (!meet || (*meet - muzzle).magnitude() > kReach) continue;
        if (favoured == nullptr || favoured->Avatar() == lastFavourite.get()) favoured = slot.get();
    }
    if (favoured != nullptr) {
        shooter = favoured;
        lastFavourite = engine::Ref<Avatar>(favoured->Avatar());
    }
    if (shooter == nullptr) return player.game.Step(10);
    const engine::Vector3 muzzle = Flat(shooter->Avatar()->transform()->position());
    const std::optional<engine::Vector3> meet = Intercept(muzzle, kShotSpeed, at, velocity);
    if (!meet || (*meet - muzzle).magnitude() > kReach) return player.game.Step(6);
    const engine::Vector2 from = OnScreen(shooter->Avatar()->gameObject());
    const engine::Vector3 aimed = engine::Camera::main()->WorldToScreenPoint(*meet);
    engine::Vector2 aim = (engine::Vector2{aimed.x, aimed.y} - from).normalized();
    float length = 300;
    if (newcomer != nullptr) {
        const float off = newcomer->AimError();
        aim = {aim.x * std::cos(off) - aim.y * std::sin(off),
               aim.x * std::sin(off) + aim.y * std::cos(off)};
        length = newcomer->SwipeLength();
    }
    player.Swipe(from, from + aim * length);
    player.game.Step(20);
}

inline bool Newcomer::Move(Player& player, const std::string& state) {
    if (state == "DefendState" || state == "BossState") {
        Defend(player, nullptr, this);
        return true;
    }
    if (state != "BuildState") return false;
    player.Tap({270, 400}, TapGap());
    return true;
}

// The road's stages, in the order the player takes them.
enum class Goal { FirstUnlock, LoseTheRun, SecondRound, Done };

// One look at the screen and the gesture it asks for.
inline void Act(Player& player, Goal& goal) {
    GameManager* manager = GameManager::Instance();
    const std::string state = StateName();
    if (ClosePromotions(player)) return;
    // The day's gift, offered as the menu opens: claimed, and its jar tapped through.
    if (auto* gift = engine::FindObjectOfType<DailyGiftScreen>(false)) {
        if (engine::Button* claim = ActiveButton(gift->claimButton.get()))
            return player.Tap(OnScreen(claim->gameObject()), 30);
    }
    if (auto* reveal = engine::FindObjectOfType<RewardRevealVase>(false)) {
        if (!reveal->IsOpen()) return player.Tap(OnScreen(reveal->gameObject()), 80);
        if (reveal->openButton != nullptr) return player.Tap({270, 600}, 70);
        return player.game.Step(10);
    }
    // While fusion's introduction is due the menu leads there: the player waits out the fusion
    // button's unlock, taps it, looks at the fusion place and goes back.
    if (state == "ContinueState" && OnFusionScreen()) {
        engine::GameObject* back = Named("Back");
        if (ScreenCanvas::GetNextScreenCanvas() != nullptr || back == nullptr)
            return player.game.Step(10);
        return player.Tap(back, 60 * 3);
    }
    if (state == "ContinueState" && GoToFussionScreenButton::requiredFusionTutorial()) {
        engine::GameObject* button = Named("FusionButton");
        const UIWidgetMaker* widgets = UIWidgetMaker::Instance();
        if (button == nullptr || (widgets != nullptr && widgets->IsScreenLocked()))
            return player.game.Step(10);
        return player.Tap(button, 60 * 3);
    }
    // In the menu the jar comes before the ready button, which would start a run without it.
    // A new player has not the coins to open it at once: they wait until its tag says it is
    // free (the lost run's timer has run out).
    if (state == "ContinueState" && goal == Goal::SecondRound) {
        if (CoinsVase* jar = ShelfJar()) {
            if (jar->GetPrice() > 0) return player.game.Step(60);
            if (!Settled(jar)) return player.game.Step(10);
            return player.Tap(OnScreen(jar->gameObject()));
        }
    }
    if (state == "TutorialDefendState") {
        auto* jar = engine::FindObjectOfType<DroppingVase>(false);
        AvatarSlot* slot = manager->avatarSlots[0].get();
        if (jar == nullptr || jar->falling || slot->IsFree()) return player.game.Step(10);
        const engine::Vector2 from = OnScreen(slot->Avatar()->gameObject());
        const engine::Vector2 aim = (OnScreen(jar->gameObject()) - from).normalized();
        // The player waits for the jar to rise above the crew rather than swipe sideways.
        if (std::abs(aim.x) > 2 * std::abs(aim.y)) return player.game.Step(10);
        return player.Swipe(from, from + aim * 300.0f);
    }
    if (state == "UnlockState") {
        auto* unlock = dynamic_cast<UnlockState*>(manager->gameState.get());
        // The new avatar's card closes with its X.
        for (AvatarStatsUI* stats : engine::FindObjectsOfType<AvatarStatsUI>(false))
            for (engine::Button* close :
                 stats->gameObject()->GetComponentsInChildren<engine::Button>(false))
                if (close->gameObject()->name() == "Close" &&
                    close->gameObject()->activeInHierarchy())
                    return player.Tap(OnScreen(close->gameObject()));
        UnlockAvatarCloud* cloud = unlock->unlockCloud.get();
        if (cloud != nullptr && cloud->locked) return player.Tap(OnScreen(cloud->gameObject()));
        if (cloud != nullptr && cloud->interactable && !manager->avatarSlots.empty())
            return player.Drag(OnScreen(cloud->gameObject()),
                               OnScreen(manager->avatarSlots[0]->gameObject()));
        UnlockUIPanel* panel = unlock->GetUI();
        if (engine::Button* done =
                panel != nullptr ? ActiveButton(panel->postUnlockUI.get()) : nullptr)
            return player.Tap(OnScreen(done->gameObject()));
        return player.game.Step(10);
    }
    if (state == "RewardAppearState" || state == "RewardVaseChooseState") {
        // The countdown is over: its counter has left the screen to the height and the jar.
        if (GameOverScreen::Current != nullptr &&
            GameOverScreen::Current->counterObject != nullptr) {
            EXPECT_FALSE(GameOverScreen::Current->counterObject->activeInHierarchy());
        }
        engine::GameObject* screen = nullptr;
        if (auto* choose = engine::FindObjectOfType<ChooseRewardScreen>(false))
            screen = choose->gameObject();
        else if (GameOverScreen::Current != nullptr)
            screen = GameOverScreen::Current->awesomeBtn.get();
        if (engine::Button* button = ActiveButton(screen))
            return player.Tap(OnScreen(button->gameObject()), 60);
        return player.game.Step(10);
    }
    if (state == "BuildState") {
        return player.Tap({270, 400}, 2);
    }
    for (AvatarCloud* cloud : engine::FindObjectsOfType<AvatarCloud>(false)) {
        if (!cloud->interactable || dynamic_cast<UnlockAvatarCloud*>(cloud) != nullptr) continue;
        const engine::Vector2 at = OnScreen(cloud->gameObject());
        if (at.x < 0 || at.x > 540 || at.y < 0 || at.y > 960) continue;
        // A tap sends the avatar to the first free slot.
        if (FreeSlot() != nullptr) return player.Tap(OnScreen(cloud->gameObject()));
    }
    // The crew is complete, or no cloud is left: ready.
    if (engine::Button* ready = ReadyButton()) return player.Tap(OnScreen(ready->gameObject()));
    if (HeightVase* jar = PrizeJar())
        return Settled(jar) ? player.Tap(OnScreen(jar->gameObject())) : player.game.Step(10);
    // A genie's visit at a jar-drop height: its jar is opened.
    if (state == "VaseDropState") {
        for (Vase* jar : engine::FindObjectsOfType<Vase>(false))
            if (!jar->IsOpen() && Settled(jar)) return player.Tap(OnScreen(jar->gameObject()));
    }
    if (state == "TutorialGenieState") {
        if (CoinsVase* jar = ShelfJar(); jar != nullptr && Settled(jar))
            return player.Tap(OnScreen(jar->gameObject()));
    }
    if (state == "DefendState" && goal == Goal::FirstUnlock) return Defend(player);
    player.game.Step(10);
}

// Plays from the current frame until `until` holds, at most `seconds` of game time; the goal
// moves on as the road does. `own`, when given, makes the move first in a state: it answers
// whether it made one.
inline bool PlayUntil(Player& player, Goal& goal, const std::function<bool()>& until, float seconds,
                      const std::function<bool(const std::string&)>& own = nullptr) {
    bool unlocking = false;
    const int64_t end = engine::Time::frameCount() + static_cast<int64_t>(seconds / Game::kDt);
    while (!until() && engine::Time::frameCount() < end) {
        const std::string now = StateName();
        if (now == "UnlockState") unlocking = true;
        // The crew stops shooting once the first gem is theirs, or after a few phases; the
        // birds then carry it off and the run is lost.
        if (goal == Goal::FirstUnlock && now == "DefendState" &&
            (unlocking || UnlockManager::GetUnlockedAvatarsCount() > 4))
            goal = Goal::LoseTheRun;
        // A menu reached before the run was lost is fusion's introduction, not the second round.
        if (goal == Goal::LoseTheRun && now == "ContinueState") goal = Goal::SecondRound;
        if (own && own(now)) continue;
        Act(player, goal);
    }
    return until();
}

} // namespace road
