#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/app/ScriptedPlayer.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/GameApp.h"
#include "app/GameClock.h"
#include "avatars/Avatar.h"
#include "avatars/AvatarCloud.h"
#include "avatars/AvatarDefend.h"
#include "avatars/AvatarSlot.h"
#include "avatars/AvatarStatsUI.h"
#include "avatars/UnlockAvatarCloud.h"
#include "content/Scenes.h"
#include "core/BuildState.h"
#include "core/GameEventDispatcher.h"
#include "core/GameManager.h"
#include "core/GameOverScreen.h"
#include "core/GamePlayStats.h"
#include "core/Tower.h"
#include "defend/BirdLife.h"
#include "defend/BirdRndAttackStrategy.h"
#include "defend/DefendState.h"
#include "economy/ChooseRewardScreen.h"
#include "economy/CoinsVase.h"
#include "economy/DailyGiftController.h"
#include "economy/DailyGiftScreen.h"
#include "economy/DroppingVase.h"
#include "economy/Genie.h"
#include "economy/GenieUIPanel.h"
#include "economy/HeightVase.h"
#include "economy/RewardRevealVase.h"
#include "economy/UnlockGem.h"
#include "economy/UnlockGemInBird.h"
#include "economy/UnlockManager.h"
#include "economy/UnlockState.h"
#include "economy/UnlockUIPanel.h"
#include "economy/Vase.h"
#include "economy/Vases.h"
#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/InputScript.h"
#include "engine/Object.h"
#include "engine/PlayerPrefs.h"
#include "engine/Pointer.h"
#include "engine/PrefsStore.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/Trace.h"
#include "engine/UICanvas.h"
#include "engine/UIControls.h"
#include "engine/UIRectTransform.h"
#include "monetisation/IStore.h"
#include "services/PlatformServices.h"
#include "services/Services.h"
#include "services/TimeKeeper.h"
#include "tests/support/TempDir.h"
#include "ui/OverlayScreen.h"
#include "ui/ScreenCanvas.h"

namespace {

namespace fs = std::filesystem;
using MarrowgateUtils::Services;

constexpr float kDt = Game::kDt;

CoinsVase* ShelfJar() {
    Genie* genie = Genie::currentGenie.get();
    CoinsVase* jar = genie != nullptr && genie->vases != nullptr
                         ? genie->vases->GetVaseOfType<CoinsVase>()
                         : nullptr;
    return jar != nullptr && !jar->IsOpen() ? jar : nullptr;
}
HeightVase* PrizeJar() {
    Genie* genie = Genie::currentGenie.get();
    HeightVase* jar = genie != nullptr && genie->vases != nullptr
                          ? genie->vases->GetVaseOfType<HeightVase>()
                          : nullptr;
    return jar != nullptr && !jar->IsOpen() ? jar : nullptr;
}
engine::Button* ReadyButton() {
    for (GenieUIPanel* panel : engine::FindObjectsOfType<GenieUIPanel>())
        if (panel->readyButton != nullptr && panel->readyButton->activeInHierarchy())
            return ActiveButton(panel->readyButton.get());
    return nullptr;
}
AvatarSlot* FreeSlot() {
    for (const auto& slot : GameManager::Instance()->avatarSlots)
        if (slot != nullptr && slot->IsFree()) return slot.get();
    return nullptr;
}

// Where a straight shot from `from` at `speed` meets a target at `at` moving at `velocity`:
// the nearest time t with |at + velocity t - from| = speed t, or none when it can't be caught.
std::optional<engine::Vector3> Intercept(engine::Vector3 from, float speed, engine::Vector3 at,
                                         engine::Vector3 velocity) {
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

engine::Vector3 Flat(engine::Vector3 v) { return {v.x, v.y, 0}; }

// A player in a fight: the gem bird first, then the bird nearest the tower. They watch it fly a
// moment, lead it with a full swipe from the avatar below it, and watch the shot land before
// the next one, as someone who has played a few rounds does.

void Defend(Player& player) {
    constexpr int kLook = 4;
    constexpr float kShotSpeed = 20; // a full swipe's bullet, world units a second
    constexpr float kReach = 14;     // the farthest a shot is worth its miss
    GameManager* manager = GameManager::Instance();
    BirdLife* target = nullptr;
    float nearest = std::numeric_limits<float>::max();
    const engine::Vector3 tower =
        manager->tower != nullptr ? manager->tower->transform()->position() : engine::Vector3{};
    for (BirdLife* bird : engine::FindObjectsOfType<BirdLife>(false)) {
        if (bird->GetComponentInChildren<UnlockGemInBird>(false) != nullptr) {
            target = bird;
            break;
        }
        const float far = (bird->transform()->position() - tower).magnitude();
        if (far < nearest) nearest = far, target = bird;
    }
    if (target == nullptr) return player.game.Step(10);
    const engine::Ref<BirdLife> bird(target);
    const engine::Vector3 before = Flat(bird->transform()->position());
    player.game.Step(kLook);
    if (bird == nullptr || !bird->gameObject()->activeInHierarchy()) return;
    const engine::Vector3 at = Flat(bird->transform()->position());
    const engine::Vector3 velocity = (at - before) / (kLook * kDt);
    AvatarSlot* shooter = nullptr;
    for (const auto& slot : manager->avatarSlots)
        if (slot != nullptr && !slot->IsFree() &&
            (shooter == nullptr || std::abs(slot->transform()->position().x - at.x) <
                                       std::abs(shooter->transform()->position().x - at.x)))
            shooter = slot.get();
    if (shooter == nullptr) return player.game.Step(10);
    const engine::Vector3 muzzle = Flat(shooter->Avatar()->transform()->position());
    const std::optional<engine::Vector3> meet = Intercept(muzzle, kShotSpeed, at, velocity);
    if (!meet || (*meet - muzzle).magnitude() > kReach) return player.game.Step(6);
    const engine::Vector2 from = OnScreen(shooter->Avatar()->gameObject());
    const engine::Vector3 aimed = engine::Camera::main()->WorldToScreenPoint(*meet);
    const engine::Vector2 aim = (engine::Vector2{aimed.x, aimed.y} - from).normalized();
    player.Swipe(from, from + aim * 300.0f);
    player.game.Step(20);
}

// The road's stages, in the order the player takes them.
enum class Goal { FirstUnlock, LoseTheRun, SecondRound, Done };

// One look at the screen and the gesture it asks for.
void Act(Player& player, Goal& goal) {
    GameManager* manager = GameManager::Instance();
    const std::string state = StateName();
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
    // In the menu the jar comes before the ready button, which would start a run without it.
    // A new player has not the coins to open it at once: they wait until its tag says it is
    // free (the lost run's timer has run out).
    if (state == "ContinueState" && goal == Goal::SecondRound) {
        if (CoinsVase* jar = ShelfJar()) {
            if (jar->GetPrice() > 0) return player.game.Step(60);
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
    if (HeightVase* jar = PrizeJar()) return player.Tap(OnScreen(jar->gameObject()));
    // A genie's visit at a jar-drop height: its jar is opened.
    if (state == "VaseDropState") {
        for (Vase* jar : engine::FindObjectsOfType<Vase>(false))
            if (!jar->IsOpen()) return player.Tap(OnScreen(jar->gameObject()));
    }
    if (state == "TutorialGenieState") {
        if (CoinsVase* jar = ShelfJar()) return player.Tap(OnScreen(jar->gameObject()));
    }
    if (state == "DefendState" && goal == Goal::FirstUnlock) return Defend(player);
    player.game.Step(10);
}

// Plays from the current frame until `until` holds, at most `seconds` of game time; the goal
// moves on as the road does.
bool PlayUntil(Player& player, Goal& goal, const std::function<bool()>& until, float seconds) {
    bool unlocking = false;
    const int64_t end = engine::Time::frameCount() + static_cast<int64_t>(seconds / kDt);
    while (!until() && engine::Time::frameCount() < end) {
        const std::string now = StateName();
        if (now == "UnlockState") unlocking = true;
        // The crew stops shooting once the first gem is theirs, or after a few phases; the
        // birds then carry it off and the run is lost.
        if (goal == Goal::FirstUnlock && now == "DefendState" &&
            (unlocking || UnlockManager::GetUnlockedAvatarsCount() > 4))
            goal = Goal::LoseTheRun;
        if (goal < Goal::SecondRound && now == "ContinueState") goal = Goal::SecondRound;
        Act(player, goal);
    }
    return until();
}

// The first game's road up to the main menu, as a trace shows it.
void ExpectTheFirstGame(const TraceLines& trace) {
    const std::vector<std::string> route = trace.Route();
    const std::vector<std::string> tutorial{"IntroState",          "TutorialAnimationState",
                                            "TutorialDefendState", "TutorialGenieState",
                                            "BuildState",          "GenieState"};
    ASSERT_GE(route.size(), tutorial.size());
    EXPECT_EQ(std::vector<std::string>(route.begin(), route.begin() + 6), tutorial);
    // Defend phases with birds shot down, then the lost run and its countdown to the menu.
    EXPECT_GE(Count(route, "DefendState"), 2u);
    EXPECT_GE(trace.Of("BirdKilled").size(), 3u);
    const size_t over = IndexOf(route, "GameOverState");
    ASSERT_LT(over, route.size()) << "the run was lost";
    EXPECT_TRUE(trace.Has("Defeat"));
    EXPECT_EQ(trace.Of("GameOverCountdown").back(), R"("event":"GameOverCountdown","count":0})");
    const size_t menu = IndexOf(route, "ContinueState", over);
    ASSERT_LT(menu, route.size()) << "the countdown ends in the main menu";
    // A run of twenty floors earns a reward jar: it appears before the menu.
    if (menu == over + 2)
        EXPECT_EQ(route[over + 1], "RewardAppearState");
    else
        EXPECT_EQ(menu, over + 1);
    // The first gem is reached in a build, its bird shot down and its avatar unlocked before
    // the run ends.
    EXPECT_TRUE(trace.Has("UnlockGemReleased"));
    EXPECT_LT(IndexOf(route, "UnlockState"), over);
    ASSERT_FALSE(trace.Of("AvatarUnlocked").empty());
    EXPECT_EQ(trace.Of("AvatarUnlocked").front(),
              R"("event":"AvatarUnlocked","avatar":"beetle","copies":1})");
}

const char* kScriptHeader =
    "# The first game of a new player, as tests/app/FirstGameRoadTest plays it: the intro, the\n"
    "# tutorial's jar shot down, the genie's jar and its clouds, the first build, defend phases\n"
    "# with birds shot down, the first gem's bird shot and its avatar unlocked, a lost run, the\n"
    "# game-over countdown, the reward jar, the main menu while the jar's timer runs out (five\n"
    "# minutes), and the second round the free jar starts. It plays the same road from a fresh\n"
    "# data folder with seed 1 at 60 frames a second:\n"
    "#   scripts/play --input assets/demo/first-game.txt\n";

// A fresh data folder plays the whole road with a scripted player: the tutorial, the first
// build, defend phases, a lost run through its countdown (and reward jar) to the main menu;
// then a second round from the menu's coins jar; then a restart that finds the menu with what
// was won.
TEST(FirstGameRoadTest, AFreshGameToTheMenuThenASecondRoundAndARestartThatKeepsWhatWasWon) {
    TempDir data{"first-game"};
    const std::string tracePath = data.File("trace.jsonl");
    int32_t coins = 0, gems = 0, best = 0, unlocked = 0;
    MarrowgateUtils::TimeKeeper::TimePoint quitAt;
    {
        Game game(data.path, tracePath);
        Player player(game);
        Goal goal = Goal::FirstUnlock;
        const bool reached = PlayUntil(
            player, goal, [&] { return goal == Goal::SecondRound; }, 60 * 8);
        ASSERT_TRUE(reached) << "stopped in " << StateName();
        // The menu settles: its genie, its shelf and its jars.
        game.Step(60 * 4);

        MarrowgateUtils::IStore& store = *Services::GetInstance().GetStore();
        // The menu's jar waits out the lost run's timer (five minutes), then opens for free.
        const int32_t before = store.GetVCCount("coins");
        ASSERT_LT(before, 10000) << "a new player can't pay the jar at once";
        const bool played = PlayUntil(
            player, goal, [] { return StateName() == "DefendState"; }, 60 * 6);
        ASSERT_TRUE(played) << StateName();
        EXPECT_EQ(store.GetVCCount("coins"), before) << "the jar was free";
        game.Step(60 * 2);
        WriteDemoScript("first-game", kScriptHeader, player.script);
        coins = store.GetVCCount("coins");
        gems = store.GetVCCount("gems");
        best = GamePlayStats::Instance()->BestScore();
        unlocked = UnlockManager::GetUnlockedAvatarsCount();
        quitAt = MarrowgateUtils::TimeKeeper::Now();
        EXPECT_GT(best, 0);
    }
    const TraceLines first(tracePath);
    ExpectTheFirstGame(first);
    const std::vector<std::string> route = first.Route();
    const size_t menu = IndexOf(route, "ContinueState");
    ASSERT_LT(menu + 2, route.size());
    EXPECT_EQ(route[menu + 1], "VaseOpenedState") << "the second round starts at the menu's jar";
    EXPECT_EQ(route.back(), "DefendState");
    ASSERT_FALSE(first.Of("JarOpened").empty());
    EXPECT_NE(first.Of("JarOpened").back().find(R"("jar":"CoinsVase")"), std::string::npos);

    // A restart on the same data folder: the main menu, with the coins, gems, avatars and best
    // score the last run left.
    const std::string againPath = data.File("again.jsonl");
    {
        Game game(data.path, againPath, quitAt + std::chrono::minutes(1));
        for (int i = 0; i < 60 * 20 && StateName() != "ContinueState"; ++i) game.Step();
        ASSERT_EQ(StateName(), "ContinueState");
        game.Step(60);
        MarrowgateUtils::IStore& store = *Services::GetInstance().GetStore();
        EXPECT_EQ(store.GetVCCount("coins"), coins);
        EXPECT_EQ(store.GetVCCount("gems"), gems);
        EXPECT_EQ(GamePlayStats::Instance()->BestScore(), best);
        EXPECT_EQ(UnlockManager::GetUnlockedAvatarsCount(), unlocked);
    }
    EXPECT_EQ(TraceLines(againPath).Route(),
              (std::vector<std::string>{"IntroState", "ContinueState"}));
}

// The shipped demo is that road's script: the game plays it headless from a fresh data folder
// to the same states, and twice to the same trace.
TEST(FirstGameRoadTest, TheShippedDemoPlaysTheSameRoadTwice) {
    const std::vector<TraceLines> traces = ReplayDemoTwice("first-game");
    ASSERT_EQ(traces.size(), 2u);
    for (const TraceLines& trace : traces) {
        ExpectTheFirstGame(trace);
        const std::vector<std::string> route = trace.Route();
        const size_t menu = IndexOf(route, "ContinueState");
        ASSERT_LT(menu + 2, route.size()) << "the demo goes on from the main menu";
        EXPECT_EQ(route[menu + 1], "VaseOpenedState");
        EXPECT_EQ(route.back(), "DefendState") << "the demo ends in the second round's fight";
    }
    EXPECT_EQ(traces[0].lines, traces[1].lines);
}

// What a restart must find of the game: the wallet, the best and saved heights and the crew.
struct Kept {
    int32_t coins = 0, gems = 0, best = 0, height = 0, unlocked = 0;
    bool operator==(const Kept&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Kept& k) {
    return out << "coins " << k.coins << ", gems " << k.gems << ", best " << k.best << ", height "
               << k.height << ", unlocked " << k.unlocked;
}
Kept KeptNow() {
    MarrowgateUtils::IStore& store = *Services::GetInstance().GetStore();
    return {store.GetVCCount("coins"), store.GetVCCount("gems"),
            GamePlayStats::Instance()->BestScore(), GamePlayStats::Instance()->Height(),
            UnlockManager::GetUnlockedAvatarsCount()};
}

// The game binary played with `script` until the script kills it; true when it died that way.
bool PlayUntilKilled(const fs::path& data, const std::string& script) {
    const std::string scriptPath = (data / "killed.txt").string();
    std::ofstream(scriptPath) << script;
    const std::string dataDir = data.string();
    std::vector<std::string> args{GAME_BINARY, "--headless", "--seed",     "1",
                                  "--input",   scriptPath,   "--data-dir", dataDir};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, GAME_BINARY, &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0) return false;
    int status = 0;
    if (waitpid(child, &status, 0) != child) return false;
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// The game killed at a few moments of the first game's road (building, fighting, counting down
// after the lost run, waiting in the menu) starts again with what it had at its last change of
// state before the kill: every change of state is saved, and so is the day's gift as it is claimed.
TEST(FirstGameRoadTest, AGameKilledOnTheRoadRestartsWithWhatItsLastChangeOfStateHad) {
    const std::string demo = std::string(GAME_SOURCE_DIR) + "/assets/demo/first-game.txt";
    std::string error;
    std::optional<engine::InputScript> script = engine::InputScript::Load(demo, error);
    ASSERT_TRUE(script) << error;

    // The road in this process, with what the game held at each change of state.
    struct Change {
        int64_t frame;
        std::string to;
        Kept kept;
    };
    std::vector<Change> changes;
    {
        TempDir data{"killed-road"};
        Game game(data.path, "");
        game.engine.SetInputSource(&*script);
        bool listening = false;
        int32_t gifts = 0;
        while (engine::Time::frameCount() < script->lastFrame()) {
            game.Step();
            // The day's gift is saved as it is claimed, between changes of state.
            if (DailyGiftController* gift = DailyGiftController::Instance();
                gift != nullptr && gift->memento != nullptr &&
                gift->memento->rewardsGiven > gifts) {
                gifts = gift->memento->rewardsGiven;
                changes.push_back({engine::Time::frameCount(), "DailyGiftClaimed", KeptNow()});
            }
            if (listening || GameManager::Instance() == nullptr) continue;
            GameEventDispatcher::OnStateChanged.AddListener([&](GameState*, GameState* to) {
                changes.push_back({engine::Time::frameCount(), std::string(to->Name()), KeptNow()});
            });
            listening = true;
        }
    }
    // A kill a while into the first state of each name.
    const std::vector<std::pair<std::string, int64_t>> kills{
        {"BuildState", 150}, {"DefendState", 600}, {"GameOverState", 200}, {"ContinueState", 900}};
    std::string lines;
    {
        std::ifstream in(demo);
        for (std::string line; std::getline(in, line);) lines += line + "\n";
    }
    for (const auto& [state, after] : kills) {
        SCOPED_TRACE("killed " + std::to_string(after) + " frames into " + state);
        auto entered = std::find_if(changes.begin(), changes.end(),
                                    [&](const Change& c) { return c.to == state; });
        ASSERT_NE(entered, changes.end());
        const int64_t killAt = entered->frame + after;
        const Change& last = *std::find_if(changes.rbegin(), changes.rend(),
                                           [&](const Change& c) { return c.frame <= killAt; });
        // The demo's lines up to that frame, then the kill.
        std::string killed;
        std::istringstream demoLines(lines);
        for (std::string line; std::getline(demoLines, line);) {
            int64_t frame = 0;
            if (std::istringstream(line) >> frame && frame > killAt) break;
            killed += line + "\n";
        }
        killed += std::to_string(killAt) + " kill\n";

        TempDir data{"killed-game"};
        ASSERT_TRUE(PlayUntilKilled(data.path, killed));
        // What the restart read, before its first state can change any of it.
        Game game(data.path, "");
        std::optional<Kept> loaded;
        GameEventDispatcher::OnLateProgressLoaded.AddListener([&] { loaded = KeptNow(); });
        for (int i = 0; i < 60 * 20 && !loaded; ++i) game.Step();
        ASSERT_TRUE(loaded);
        EXPECT_EQ(*loaded, last.kept)
            << "the last change of state was to " << last.to << " on frame " << last.frame;
    }
}

} // namespace
