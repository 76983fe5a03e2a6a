#pragma once

#include <gtest/gtest.h>

#include "tests/services/SignedAssets.h"

#include <fstream>
#include <string>
#include <vector>

#include "core/GameEventDispatcher.h"
#include "core/GameManager.h"
#include "core/GamePlayStats.h"
#include "core/Pool.h"
#include "economy/CoinGiver.h"
#include "economy/CurrencyUI.h"
#include "economy/UnlockManager.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "engine/Time.h"
#include "engine/Trace.h"
#include "engine/UIGraphics.h"
#include "monetisation/IStore.h"
#include "services/IPersistentStorage.h"
#include "services/PlatformServices.h"
#include "services/Services.h"
#include "ui/GeneralUI.h"

namespace economytest {

constexpr float kDt = 1.0f / 60.0f;
using Lines = std::vector<std::string>;
using MarrowgateUtils::PlatformServices;
using MarrowgateUtils::Services;

// Products paid in coins or gems: plain ones, one whose price grows by half its base with every
// purchase, and copies of two avatars.
inline const char* kSettings = R"({"store": {"min_spent_no_ads": 1.0,
    "game_timers": [{"timer": "gameOver", "cooldown": 300, "rounds": 1}],
    "ingame_boosts": [
        {"sku": "boost.open_vase_continue", "pay_gem": "coins", "pay_count": 2000},
        {"sku": "gems.50", "pay_gem": "gems", "pay_count": 50},
        {"sku": "gems.60", "pay_gem": "gems", "pay_count": 60},
        {"sku": "coins.300", "pay_gem": "coins", "pay_count": 300},
        {"sku": "rising.10", "pay_gem": "gems", "pay_count": 10, "price_increment_factor": 0.5},
        {"sku": "boost.party_avatar_beetle", "pay_gem": "gems", "pay_count": 10,
         "price_increment_factor": 0.5},
        {"sku": "boost.orange_avatar_seal", "pay_gem": "coins", "pay_count": 100}]},
    "adnetwork": {}})";

// Lets a test send focus and pause changes on the next frame.
struct LifecycleScript : engine::IInputSource {
    int focus = -1;
    int pause = -1;
    engine::InputFrame Poll(int64_t /*frame*/) override {
        engine::InputFrame f;
        f.focus = focus;
        f.pause = pause;
        focus = pause = -1;
        return f;
    }
};

// Starts the services as the game does, on the signed test settings.
// A returning player's saved progress, as the game manager's start-up loads it.
inline void SaveReturningPlayer(int32_t height) {
    auto saved = std::make_shared<GamePlayStats::Memento>();
    saved->height = height;
    auto& storage = Services::GetInstance().GetPersistentStorage();
    storage.Register(GamePlayStats::SAVE_KEY, saved, GamePlayStats::SAVE_VERSION, false);
    storage.SaveAll();
}

inline void BootServices(engine::Engine& engine, const SignedAssets& assets,
                         const char* settings = kSettings) {
    engine::Application::SetStreamingAssetsPath(assets.dir.string());
    engine::Application::SetPersistentDataPath(assets.dir.string());
    assets.Sign("settings", settings);
    engine::GameObject::Create(PlatformServices::OBJECT_NAME)->AddComponent<PlatformServices>();
    for (int i = 0; i < 1000 && !Services::FullInitReady(); ++i) engine.Step(kDt);
}

// What every test leaves behind for the next one.
inline void ResetStatics() {
    GameEventDispatcher::ClearAll();
    GameEventDispatcher::OnNewAvatarDiscover.Reset();
    GameEventDispatcher::OnLateProgressLoaded.Reset();
    GameEventDispatcher::OnCloseStoreScreen.Reset();
    PlatformServices::ResetStaticEvents();
    Services::DestroyInstance();
    engine::Time::SetTimeScale(1);
}

// The services as the game starts them, on signed test settings, with the HUD's two counters,
// the wallet and the unlock manager of a game scene. The manager is made by each test.
struct EconomyFixture : ::testing::Test {
    SignedAssets assets;
    engine::Engine engine;
    LifecycleScript lifecycle;
    GeneralUI* hud = nullptr;
    CoinGiver* wallet = nullptr;
    Lines events;
    // A fixture of a test of its own may sell other products.
    const char* settings = kSettings;

    void SetUp() override {
        engine.SetInputSource(&lifecycle);
        BootServices(engine, assets, settings);
        ASSERT_TRUE(Services::FullInitReady());

        engine.BuildBatch([this] {
            engine::GameObject::Create("Pool")->AddComponent<Pool>();
            hud = engine::GameObject::Create("HUD")->AddComponent<GeneralUI>();
            hud->coinsUI = Counter<CoinsUI>("Coins");
            hud->gemsUI = Counter<GemsUI>("Gems");
            wallet = engine::GameObject::Create("CoinGiver")->AddComponent<CoinGiver>();
            engine::GameObject::Create("UnlockManager")->AddComponent<UnlockManager>();
        });
        GameEventDispatcher::OnCoinsChanged.AddListener(
            [this](int coins) { events.push_back("CoinsChanged " + std::to_string(coins)); });
        GameEventDispatcher::OnGemsChanged.AddListener(
            [this](int gems) { events.push_back("GemsChanged " + std::to_string(gems)); });
    }
    void TearDown() override {
        engine.Shutdown();
        if (engine::Trace::IsOpen()) engine::Trace::Close();
        ResetStatics();
    }

    template <class T>
    T* Counter(const char* name) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->transform()->SetParent(hud->transform(), false);
        auto* counter = go->AddComponent<T>();
        counter->coinsText = go->AddComponent<engine::Text>();
        counter->finalCoinsPos = go->transform();
        return counter;
    }

    // A returning player's game: the manager starts in the main menu.
    GameManager* StartGame() {
        SaveReturningPlayer(37);
        engine::GameObject* go = engine::GameObject::Create("GameManager");
        go->AddComponent<GamePlayStats>();
        auto* manager = go->AddComponent<GameManager>();
        engine.Step(kDt);
        return manager;
    }

    static MarrowgateUtils::IStore& Store() { return *Services::GetInstance().GetStore(); }
    std::string CoinsShown() const { return hud->coinsUI->coinsText->text(); }
    std::string GemsShown() const { return hud->gemsUI->coinsText->text(); }

    // The trace lines of one event, read back after the trace has been closed.
    static Lines TraceLines(const std::string& path, const std::string& event) {
        Lines lines;
        std::ifstream in(path);
        for (std::string line; std::getline(in, line);)
            if (line.find("\"event\":\"" + event + "\"") != std::string::npos)
                lines.push_back(line.substr(line.find("\"event\"")));
        return lines;
    }
};

} // namespace economytest
