#include <gtest/gtest.h>

#include "tests/services/SignedAssets.h"

#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/Scenes.h"
#include "core/ContinueState.h"
#include "core/GameEventDispatcher.h"
#include "core/GameManager.h"
#include "core/GamePlayStats.h"
#include "economy/CoinsVase.h"
#include "economy/Genie.h"
#include "economy/Vases.h"
#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/InputScript.h"
#include "engine/Time.h"
#include "engine/Trace.h"
#include "engine/Transform.h"
#include "monetisation/IStore.h"
#include "services/IPersistentStorage.h"
#include "services/PlatformServices.h"
#include "services/Services.h"
#include "ui/ScreenCanvas.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
using MarrowgateUtils::Services;

// The main menu's jar costs 500 coins while the game-over timer waits.
const char* kSettings = R"({"store": {"min_spent_no_ads": 1.0,
    "game_timers": [{"timer": "gameOver", "cooldown": 300, "rounds": 1}],
    "ingame_boosts": [
        {"sku": "boost.open_vase_continue", "pay_gem": "coins", "pay_count": 2000}],
    "ingame_timers_reset": [
        {"sku": "timer.gameOver", "timer": "gameOver", "pay_gem": "coins", "pay_count": 500}]},
    "adnetwork": {}})";

// The shipped game for a returning player, up to the main menu with its shelf in place.
class JarFlow : public testing::Test {
protected:
    SignedAssets assets;
    engine::Engine engine;
    std::optional<engine::InputScript> script;
    std::string tracePath;
    int notEnough = 0;

    void SetUp() override {
        ScreenCanvas::ResetAll();
        assets.Sign("settings", kSettings);
        tracePath = (assets.dir / "trace.jsonl").string();
        engine::Application::SetStreamingAssetsPath(assets.dir.string());
        engine::Application::SetPersistentDataPath(assets.dir.string());
        ASSERT_TRUE(engine::Trace::Open(tracePath));
        RegisterContent();
        engine.LoadFirstScene(FIRST_SCENE);
        for (int i = 0; i < 60 * 12 && !Services::FullInitReady(); ++i) engine.Step(kDt);
        ASSERT_TRUE(Services::FullInitReady());
        auto saved = std::make_shared<GamePlayStats::Memento>();
        saved->height = 37;
        // As a game over leaves it: the continue price's factor of that run.
        saved->coinsLevel = 1;
        Services::GetInstance().GetPersistentStorage().Register(GamePlayStats::SAVE_KEY, saved,
                                                                GamePlayStats::SAVE_VERSION, false);
        Services::GetInstance().GetPersistentStorage().SaveAll();
        for (int i = 0; i < 60 * 12 && !InMenu(); ++i) engine.Step(kDt);
        ASSERT_TRUE(InMenu()) << (GameManager::Instance() && GameManager::Instance()->gameState
                                      ? GameManager::Instance()->gameState->Name()
                                      : "no state");
        GameEventDispatcher::OnNotEnoughCoins.AddListener([this] { ++notEnough; });
    }
    void TearDown() override {
        engine.Shutdown();
        if (engine::Trace::IsOpen()) engine::Trace::Close();
        ScreenCanvas::ResetAll();
        GameEventDispatcher::ClearAll();
        MarrowgateUtils::PlatformServices::ResetStaticEvents();
        Services::DestroyInstance();
        engine::Time::SetTimeScale(1);
    }

    static bool InMenu() {
        GameManager* manager = GameManager::Instance();
        return manager != nullptr && manager->gameState != nullptr &&
               manager->gameState->Name() == "ContinueState";
    }
    static std::string StateName() {
        return std::string(GameManager::Instance()->gameState->Name());
    }
    static MarrowgateUtils::IStore& Store() { return *Services::GetInstance().GetStore(); }
    static CoinsVase* Jar() {
        Genie* genie = Genie::currentGenie.get();
        return genie != nullptr && genie->vases != nullptr
                   ? genie->vases->GetVaseOfType<CoinsVase>()
                   : nullptr;
    }
    // A finger's tap on the jar where the camera shows it, then `seconds` of play.
    void TapJar(float seconds) {
        const engine::Vector3 at =
            engine::Camera::main()->WorldToScreenPoint(Jar()->transform()->position());
        std::string error;
        script =
            engine::InputScript::Parse(std::to_string(engine::Time::frameCount() + 1) + " tap " +
                                           std::to_string(at.x) + " " + std::to_string(at.y) + "\n",
                                       error);
        ASSERT_TRUE(script) << error;
        engine.SetInputSource(&*script);
        engine.RunFrames(static_cast<int>(seconds / kDt), kDt);
    }
    std::vector<std::string> Trace(const std::string& event) {
        engine::Trace::Close();
        std::vector<std::string> lines;
        std::ifstream in(tracePath);
        for (std::string line; std::getline(in, line);)
            if (line.find("\"event\":\"" + event + "\"") != std::string::npos)
                lines.push_back(line.substr(line.find("\"event\"")));
        return lines;
    }
};

TEST_F(JarFlow, ATapOnTheMenusCoinsJarPaysItOpensItAndStartsTheRun) {
    Store().GetTimer("gameOver")->ConsumeRound();
    Store().AddVC("coins", 800, "test");
    // The jar has glided onto the shelf and the camera has arrived.
    engine.RunFrames(static_cast<int>(3.5f / kDt), kDt);
    ASSERT_NE(Jar(), nullptr);
    EXPECT_EQ(Jar()->GetCurrentSku(), "timer.gameOver");

    TapJar(1.5f);
    EXPECT_EQ(Store().GetVCCount("coins"), 300);
    EXPECT_EQ(Jar()->Openings(), 1);
    EXPECT_EQ(StateName(), "VaseOpenedState");
    EXPECT_FALSE(Store().GetTimer("gameOver")->IsWaitting()) << "the paid jar resets the timer";
    EXPECT_EQ(Trace("JarOpened"),
              std::vector<std::string>{
                  R"("event":"JarOpened","jar":"CoinsVase","price":500.0,"currency":"coins"})"});
}

TEST_F(JarFlow, WithTooFewCoinsTheShortfallPathRunsOnceAndTheMenuStays) {
    Store().GetTimer("gameOver")->ConsumeRound();
    Store().AddVC("coins", 120, "test");
    engine.RunFrames(static_cast<int>(3.5f / kDt), kDt);
    ASSERT_NE(Jar(), nullptr);

    TapJar(1.5f);
    EXPECT_EQ(notEnough, 1);
    EXPECT_EQ(Store().GetVCCount("coins"), 120);
    EXPECT_EQ(Jar()->Openings(), 0);
    EXPECT_FALSE(Jar()->transactionInProgress) << "the jar can be tapped again";
    EXPECT_EQ(StateName(), "ContinueState");
    EXPECT_EQ(Trace("JarRefused"),
              std::vector<std::string>{
                  R"("event":"JarRefused","jar":"CoinsVase","reason":"shortfall"})"});
}

} // namespace
