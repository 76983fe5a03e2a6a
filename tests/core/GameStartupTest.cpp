#include <gtest/gtest.h>

#include "tests/services/SignedAssets.h"

#include <string>
#include <vector>

#include "core/GameEventDispatcher.h"
#include "core/GameManager.h"
#include "core/GamePlayStats.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "services/PlatformServices.h"
#include "services/Services.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
using Lines = std::vector<std::string>;
using MarrowgateUtils::PlatformServices;
using MarrowgateUtils::Services;

struct GameStartupFixture : ::testing::Test {
    SignedAssets assets;
    engine::Engine engine;
    Lines log;

    void SetUp() override {
        engine::Application::SetStreamingAssetsPath(assets.dir.string());
        engine::Application::SetPersistentDataPath(assets.dir.string());
        assets.Sign("settings", R"({"store": {}})");
        engine::GameObject::Create(PlatformServices::OBJECT_NAME)->AddComponent<PlatformServices>();
        for (int i = 0; i < 1000 && !Services::FullInitReady(); ++i) engine.Step(kDt);
        ASSERT_TRUE(Services::FullInitReady());

        auto note = [this](const char* what) { return [this, what] { log.emplace_back(what); }; };
        GameEventDispatcher::OnProgressLoaded.AddListener(note("ProgressLoaded"));
        GameEventDispatcher::OnLateProgressLoaded.AddListener(note("LateProgressLoaded"));
        GameEventDispatcher::OnGameStart.AddListener(note("GameStart"));
        GameEventDispatcher::OnCoinsChanged.AddListener(
            [this](int coins) { log.push_back("CoinsChanged " + std::to_string(coins)); });
        GameEventDispatcher::OnStateChanged.AddListener([this](GameState* from, GameState* to) {
            log.push_back("StateChanged " + std::string(from ? from->Name() : "-") + ">" +
                          std::string(to->Name()));
        });
    }
    void TearDown() override {
        engine.Shutdown();
        GameEventDispatcher::ClearAll();
        // The events that outlive a scene keep test handlers too.
        GameEventDispatcher::OnNewAvatarDiscover.Reset();
        GameEventDispatcher::OnLateProgressLoaded.Reset();
        GameEventDispatcher::OnCloseStoreScreen.Reset();
        Services::DestroyInstance();
    }
    GameManager* MakeManager(int savedHeight) {
        engine::GameObject* go = engine::GameObject::Create("GameManager");
        go->AddComponent<GamePlayStats>()->height = savedHeight;
        return go->AddComponent<GameManager>();
    }
};

TEST_F(GameStartupFixture, WithTheHubReadyANewGameReachesTheTutorialInTheStartStep) {
    MakeManager(0);
    engine.Step(kDt);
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

} // namespace
