#include <gtest/gtest.h>

#include "tests/services/SignedAssets.h"

#include <fstream>
#include <string>
#include <vector>

#include "content/Scenes.h"
#include "core/GameEventDispatcher.h"
#include "core/GameManager.h"
#include "economy/CoinGiver.h"
#include "economy/CurrencyUI.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Scene.h"
#include "engine/Trace.h"
#include "engine/UIGraphics.h"
#include "monetisation/IStore.h"
#include "services/Services.h"
#include "ui/GeneralUI.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

// The game as it ships: the loading scene boots the hub, then opens the game scene, whose
// manager starts up and enters the intro.
TEST(GameFlowTest, TheLoadingSceneLeadsToTheGameSceneAndItsFirstStates) {
    SignedAssets assets;
    assets.Sign("settings", R"({"store": {}, "adnetwork": {}})");
    const std::string tracePath = (assets.dir / "trace.jsonl").string();
    {
        engine::Engine engine;
        engine::Application::SetStreamingAssetsPath(assets.dir.string());
        engine::Application::SetPersistentDataPath(assets.dir.string());
        ASSERT_TRUE(engine::Trace::Open(tracePath));
        RegisterContent();
        engine.LoadFirstScene(FIRST_SCENE);
        for (int i = 0; i < 60 * 12 && GameManager::Instance() == nullptr; ++i) engine.Step(kDt);
        ASSERT_NE(GameManager::Instance(), nullptr) << "the game scene did not open";
        engine.RunFrames(2, kDt);
        EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Game");
        ASSERT_NE(GameManager::Instance()->gameState, nullptr);
        // A first game goes from the tutorial's opening straight to its fight.
        EXPECT_EQ(GameManager::Instance()->gameState->Name(), "TutorialDefendState");
        engine.Shutdown();
        engine::Trace::Close();
    }
    GameEventDispatcher::ClearAll();
    MarrowgateUtils::Services::DestroyInstance();

    std::vector<std::string> changes;
    std::ifstream in(tracePath);
    for (std::string line; std::getline(in, line);) {
        if (line.find("\"StateChanged\"") != std::string::npos) changes.push_back(line);
    }
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_NE(changes[0].find(R"("from":"","to":"IntroState")"), std::string::npos);
    EXPECT_NE(changes[1].find(R"("from":"IntroState","to":"TutorialAnimationState")"),
              std::string::npos);
    EXPECT_NE(changes[2].find(R"("from":"TutorialAnimationState","to":"TutorialDefendState")"),
              std::string::npos);
}

} // namespace

namespace {

// The HUD of the shipped game scene counts what the store holds, from the first frame.
TEST(GameFlowTest, TheHudCountersOfTheGameSceneShowTheStoreBalances) {
    SignedAssets assets;
    assets.Sign("settings", R"({"store": {}, "adnetwork": {}})");
    {
        engine::Engine engine;
        engine::Application::SetStreamingAssetsPath(assets.dir.string());
        engine::Application::SetPersistentDataPath(assets.dir.string());
        RegisterContent();
        engine.LoadFirstScene(FIRST_SCENE);
        for (int i = 0; i < 60 * 12 && !MarrowgateUtils::Services::FullInitReady(); ++i)
            engine.Step(kDt);
        ASSERT_TRUE(MarrowgateUtils::Services::FullInitReady());
        MarrowgateUtils::IStore* store = MarrowgateUtils::Services::GetInstance().GetStore();
        store->AddVC("coins", 1500, "test");
        store->AddVC("gems", 23456, "test");
        for (int i = 0; i < 60 * 12 && GameManager::Instance() == nullptr; ++i) engine.Step(kDt);
        engine.Step(kDt);
        GeneralUI* hud = GeneralUI::Instance();
        ASSERT_NE(hud, nullptr);
        ASSERT_NE(hud->coinsUI, nullptr);
        ASSERT_NE(hud->gemsUI, nullptr);
        EXPECT_EQ(hud->coinsUI->coinsText->text(), "1500");
        EXPECT_EQ(hud->gemsUI->coinsText->text(), "23.5k");
        CoinGiver* wallet = CoinGiver::Instance();
        ASSERT_NE(wallet, nullptr);
        EXPECT_NE(wallet->getCoinsPrefab, nullptr);
        EXPECT_NE(wallet->getGemsPrefab, nullptr);
        EXPECT_EQ(wallet->coinsUiEnd, hud->coinsUI->finalCoinsPos) << "coins fly to the counter";
        EXPECT_EQ(wallet->coins(), 1500);
        engine.Shutdown();
    }
    GameEventDispatcher::ClearAll();
    MarrowgateUtils::Services::DestroyInstance();
}

} // namespace
