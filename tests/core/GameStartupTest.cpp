/*
 * Runs the game manager's start-up against a ready services hub and checks the exact order of the
 * events it raises, then how game overs use up the store's timers. SetUp fixes the clock, prepares
 * the hub and adds listeners that write each event to one log. MakeManager stores a progress
 * record and creates the manager, and the next engine step performs the whole start-up. The saved
 * height decides the path: 0 leads to the tutorial, 37 to the main menu.
 */
#include <gtest/gtest.h>

#include "tests/services/SignedAssets.h"

#include <chrono>
#include <string>
#include <vector>

#include "core/GameEventDispatcher.h"
#include "core/GameManager.h"
#include "core/GamePlayStats.h"
#include "defend/DefendState.h"
#include "economy/RewardAppearState.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "monetisation/Store.h"
#include "services/IPersistentStorage.h"
#include "services/PlatformServices.h"
#include "services/Services.h"
#include "services/TimeKeeper.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
using Lines = std::vector<std::string>;
using MarrowgateUtils::PlatformServices;
using MarrowgateUtils::Services;

// A whole day converted to a time point, which is midnight UTC. The tests need only an instant
// that stays the same.
const MarrowgateUtils::TimeKeeper::TimePoint kNoon{
    std::chrono::sys_days(std::chrono::year{2026} / std::chrono::March / 10)};

// Each timer has a single round, so one use is enough to make it wait, and IsWaitting then tells
// whether a game over was counted. The timer ids and the sku must match those the tests ask for.
const char* kSettings = R"({"store": {"min_spent_no_ads": 1.0,
    "game_timers": [{"timer": "gameOver", "cooldown": 300, "rounds": 1},
                    {"timer": "reward2", "cooldown": 600, "rounds": 1}],
    "ingame_boosts": [{"sku": "boost.open_vase_continue", "pay_gem": "coins",
                       "pay_count": 2000, "price_increment_factor": 0.1}]},
    "adnetwork": {}})";

struct GameStartupFixture : ::testing::Test {
    SignedAssets assets;
    engine::Engine engine;
    Lines log;

    void SetUp() override {
        engine::Application::SetStreamingAssetsPath(assets.dir.string());
        engine::Application::SetPersistentDataPath(assets.dir.string());
        // A fixed clock: the timers refill on it.
        MarrowgateUtils::TimeKeeper::SetClock([] { return kNoon; });
        assets.Sign("settings", kSettings);
        engine::GameObject::Create(PlatformServices::OBJECT_NAME)->AddComponent<PlatformServices>();
        for (int i = 0; i < 1000 && !Services::FullInitReady(); ++i) engine.Step(kDt);
        ASSERT_TRUE(Services::FullInitReady());

        // Makes a listener that logs a fixed line. It keeps only the pointer, which is enough for
        // the string literals passed here, as they last as long as the program.
        auto note = [this](const char* what) { return [this, what] { log.emplace_back(what); }; };
        GameEventDispatcher::OnProgressLoaded.AddListener(note("ProgressLoaded"));
        GameEventDispatcher::OnLateProgressLoaded.AddListener(note("LateProgressLoaded"));
        GameEventDispatcher::OnGameStart.AddListener(note("GameStart"));
        GameEventDispatcher::OnCoinsChanged.AddListener(
            [this](int coins) { log.push_back("CoinsChanged " + std::to_string(coins)); });
        GameEventDispatcher::OnStateChanged.AddListener([this](GameState* from, GameState* to) {
            // The first change has no previous state, so a null is logged as "-". That is why the
            // expected line reads "StateChanged ->IntroState": the dash, then the separator.
            log.push_back("StateChanged " + std::string(from ? from->Name() : "-") + ">" +
                          std::string(to->Name()));
        });
    }
    void TearDown() override {
        // Has to come before the hub is destroyed, since components can still use the store while
        // shutting down, as the quitting test below relies on.
        engine.Shutdown();
        MarrowgateUtils::TimeKeeper::SetClock(nullptr);
        GameEventDispatcher::ClearAll();
        // The events that outlive a scene keep test handlers too.
        GameEventDispatcher::OnNewAvatarDiscover.Reset();
        GameEventDispatcher::OnLateProgressLoaded.Reset();
        GameEventDispatcher::OnCloseStoreScreen.Reset();
        Services::DestroyInstance();
    }
    // Storing comes before the components are added, so their start-up finds the record. The
    // caller must step the engine once before the manager has loaded anything.
    GameManager* MakeManager(int savedHeight) {
        engine::GameObject* go = engine::GameObject::Create("GameManager");
        // The saved progress the manager's start-up loads.
        auto saved = std::make_shared<GamePlayStats::Memento>();
        saved->height = savedHeight;
        auto& storage = Services::GetInstance().GetPersistentStorage();
        storage.Register(GamePlayStats::SAVE_KEY, saved, GamePlayStats::SAVE_VERSION, false);
        storage.SaveAll();
        go->AddComponent<GamePlayStats>();
        return go->AddComponent<GameManager>();
    }
};

TEST_F(GameStartupFixture, WithTheHubReadyANewGameReachesTheTutorialInTheStartStep) {
    MakeManager(0);
    engine.Step(kDt);
    // Two state changes happen within the single step, and no GameStart line appears, unlike in a
    // resumed game.
    EXPECT_EQ(log, (Lines{"ProgressLoaded", "LateProgressLoaded", "CoinsChanged 0",
                          "StateChanged ->IntroState",
                          "StateChanged IntroState>TutorialAnimationState"}));
}

TEST_F(GameStartupFixture, AResumedGameRaisesGameStartRightAfterRequestingTheMainMenu) {
    GameManager* manager = MakeManager(37);
    engine.Step(kDt);
    EXPECT_EQ(log, (Lines{"ProgressLoaded", "LateProgressLoaded", "CoinsChanged 0",
                          "StateChanged ->IntroState", "StateChanged IntroState>ContinueState",
                          "GameStart"}));
    EXPECT_EQ(manager->gameState->Name(), "ContinueState");
    EXPECT_FLOAT_EQ(manager->difficultyLevel, GameManager::difficultyInit);
}

// The callers use the result without a check, so the id has to be one of the timers in kSettings.
MarrowgateUtils::IGameTimer* Timer(const char* id) {
    return Services::GetInstance().GetStore()->GetTimer(id);
}

TEST_F(GameStartupFixture, AGameOverCountsOnceUntilTheContinueTimerHasRefilled) {
    GameManager* manager = MakeManager(37);
    engine.Step(kDt);
    Services::GetInstance().GetStore()->ResetProductPriceFactor(GameManager::CONTINUE_VASE_SKU,
                                                                3.0f);
    // In the main menu, before play started, nothing counts.
    manager->ConsumeGameOver();
    EXPECT_FALSE(Timer("gameOver")->IsWaitting());

    // Both a state of play and the started flag are set before the next call, which then counts:
    // the timer's only round is used and the coins level takes over the current price factor, 3.
    manager->ChangeState<DefendState>();
    manager->playStarted = true;
    manager->ConsumeGameOver();
    EXPECT_TRUE(Timer("gameOver")->IsWaitting());
    EXPECT_FLOAT_EQ(manager->coinsLevel(), 3.0f);

    // A second call while the timer refills counts nothing.
    Services::GetInstance().GetStore()->ResetProductPriceFactor(GameManager::CONTINUE_VASE_SKU,
                                                                5.0f);
    // The price factor is now 5, so a call that counted would show as a coins level of 5. The
    // clock stands still, so the timer cannot refill between the two calls.
    manager->ConsumeGameOver();
    EXPECT_FLOAT_EQ(manager->coinsLevel(), 3.0f);
    EXPECT_TRUE(Timer("gameOver")->IsWaitting());
}

TEST_F(GameStartupFixture, QuittingWhileTheRewardAppearsAlsoUsesARoundOfTheRewardTimer) {
    GameManager* manager = MakeManager(37);
    engine.Step(kDt);
    // Level 2 selects the timer "reward2", which is checked at the end.
    manager->SetRewardLevel(2);
    manager->ChangeState<RewardAppearState>();
    // Quitting itself counts the game over; no ConsumeGameOver is called here. The timers can
    // still be read afterwards because the hub lives until TearDown.
    engine.Shutdown();
    EXPECT_TRUE(Timer("gameOver")->IsWaitting()) << "a game over counts in the reward states";
    EXPECT_TRUE(Timer("reward2")->IsWaitting());
}

} // namespace
