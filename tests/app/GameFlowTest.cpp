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
#include "economy/GenieUIPanel.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/InputScript.h"
#include "engine/Object.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/Trace.h"
#include "engine/UIGraphics.h"
#include "monetisation/IStore.h"
#include "services/Services.h"
#include "ui/GeneralUI.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

// The game as it ships: the loading scene boots the hub, then opens the game scene, whose
// manager starts up and enters the intro; a first game goes on through the tutorial into the
// build phase.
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
        engine.Step(kDt);
        EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Game");
        ASSERT_NE(GameManager::Instance()->gameState, nullptr);
        EXPECT_EQ(GameManager::Instance()->gameState->Name(), "TutorialAnimationState");
        for (int i = 0;
             i < 120 && GameManager::Instance()->gameState->Name() != "TutorialGenieState"; ++i)
            engine.Step(kDt);
        EXPECT_EQ(GameManager::Instance()->gameState->Name(), "TutorialGenieState");
        // The tutorial genie shows its ready button once it has spoken; the player taps it.
        auto readyShown = [] {
            auto panels = engine::FindObjectsOfType<GenieUIPanel>();
            return !panels.empty() && panels[0]->readyButton != nullptr &&
                   panels[0]->readyButton->activeInHierarchy();
        };
        for (int i = 0; i < 60 * 20 && !readyShown(); ++i) engine.Step(kDt);
        ASSERT_TRUE(readyShown());
        std::string error;
        std::optional<engine::InputScript> tap = engine::InputScript::Parse(
            std::to_string(engine::Time::frameCount() + 1) + " tap 270 110\n", error);
        ASSERT_TRUE(tap.has_value()) << error;
        engine.SetInputSource(&*tap);
        for (int i = 0; i < 10 && GameManager::Instance()->gameState->Name() != "BuildState"; ++i)
            engine.Step(kDt);
        EXPECT_EQ(GameManager::Instance()->gameState->Name(), "BuildState");
        engine.SetInputSource(nullptr);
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
    const std::vector<std::string> route{
        R"("from":"","to":"IntroState")", R"("from":"IntroState","to":"TutorialAnimationState")",
        R"("from":"TutorialAnimationState","to":"TutorialDefendState")",
        R"("from":"TutorialDefendState","to":"TutorialGenieState")",
        R"("from":"TutorialGenieState","to":"BuildState")"};
    ASSERT_EQ(changes.size(), route.size());
    for (size_t i = 0; i < route.size(); ++i) {
        EXPECT_NE(changes[i].find(route[i]), std::string::npos) << changes[i];
    }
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
