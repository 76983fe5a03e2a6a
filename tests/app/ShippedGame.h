#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "avatars/AvatarDefend.h"
#include "content/Scenes.h"
#include "core/BuildCloud.h"
#include "core/BuildState.h"
#include "core/GameEventDispatcher.h"
#include "core/GamePlayStats.h"
#include "defend/BirdRndAttackStrategy.h"
#include "defend/DefendState.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Time.h"
#include "engine/Trace.h"
#include "monetisation/IStore.h"
#include "services/IPersistentStorage.h"
#include "services/PlatformServices.h"
#include "services/Services.h"
#include "tests/services/SignedAssets.h"
#include "ui/ScreenCanvas.h"
#include "ui/UIWidgetMaker.h"

// What one process of the game leaves behind in the class-wide values, cleared as a fresh
// process starts with them.
inline void FreshProcess() {
    ScreenCanvas::ResetAll();
    GameEventDispatcher::ClearAll();
    MarrowgateUtils::PlatformServices::ResetStaticEvents();
    BirdRndAttackStrategy::lastAttackTime = std::numeric_limits<float>::lowest();
    AvatarDefend::lastRespawnTime = 0;
    GamePlayStats::recordBeaten = false;
    BuildState::dropVase = false;
    BuildState::lastBuildLvlCompleted = false;
    BuildState::firstBuild = true;
    BuildState::firstBuildAfterContinue = false;
    BuildState::avatarJustUnlocked = false;
    DefendState::zoomFxStarted = 0;
    BuildCloud::instance = nullptr;
}

// The shipped settings, store catalogue and all, so the flows pay what a player pays.
inline std::string ShippedSettings() {
    std::ifstream in(std::string(GAME_SOURCE_DIR) + "/assets/resources/settings.json");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The shipped game in a private assets and data folder, booted headless until its services are
// up, with a trace of its own; the flow tests play it from there.
struct ShippedGame {
    static constexpr float kDt = 1.0f / 60.0f;

    SignedAssets assets;
    engine::Engine engine;
    std::string tracePath;

    // Call with ASSERT_NO_FATAL_FAILURE: it fails when the services never come up.
    void Boot(std::string_view settings) {
        FreshProcess();
        assets.Sign("settings", settings);
        tracePath = (assets.dir / "trace.jsonl").string();
        engine::Application::SetStreamingAssetsPath(assets.dir.string());
        engine::Application::SetPersistentDataPath(assets.dir.string());
        ASSERT_TRUE(engine::Trace::Open(tracePath));
        RegisterContent();
        engine.LoadFirstScene(FIRST_SCENE);
        for (int i = 0; i < 60 * 12 && !MarrowgateUtils::Services::FullInitReady(); ++i)
            engine.Step(kDt);
        ASSERT_TRUE(MarrowgateUtils::Services::FullInitReady());
    }

    // Saves a tower of `height` floors, so the game goes on as for a returning player.
    static void SaveReturningPlayer(int32_t height, float coinsLevel = 0) {
        auto saved = std::make_shared<GamePlayStats::Memento>();
        saved->height = height;
        saved->coinsLevel = coinsLevel;
        auto& storage = MarrowgateUtils::Services::GetInstance().GetPersistentStorage();
        storage.Register(GamePlayStats::SAVE_KEY, saved, GamePlayStats::SAVE_VERSION, false);
        storage.SaveAll();
    }

    // The trace's lines of `events` so far, without their frame and time; the trace is closed.
    std::vector<std::string> Traced(const std::vector<std::string>& events) {
        engine::Trace::Close();
        std::vector<std::string> lines;
        std::ifstream in(tracePath);
        for (std::string line; std::getline(in, line);)
            for (const std::string& event : events)
                if (line.find("\"event\":\"" + event + "\"") != std::string::npos)
                    lines.push_back(line.substr(line.find("\"event\"")));
        return lines;
    }

    // The menu's promotions (the special offer and the pamphlet behind it) left out of the
    // menu entries to come, for flows that play the menu itself; call before the entry's wait.
    // A player who has had today's gift already: the menu opens without the gift's screen.
    static void GiftAlreadyClaimed() {
        MarrowgateUtils::IStore* store = MarrowgateUtils::Services::GetInstance().GetStore();
        if (store == nullptr) return;
        if (MarrowgateUtils::IGameDaily* daily = store->GetDaily("daily_gift"))
            store->ConsumeDaily(daily);
    }

    static void WithoutPromotions() {
        if (UIWidgetMaker* maker = UIWidgetMaker::Instance()) {
            maker->zorblesScreen = {};
            maker->specialOfferScreen = {};
        }
    }

    void Shutdown() {
        engine.SetInputSource(nullptr);
        engine.Shutdown();
        if (engine::Trace::IsOpen()) engine::Trace::Close();
        ScreenCanvas::ResetAll();
        GameEventDispatcher::ClearAll();
        MarrowgateUtils::PlatformServices::ResetStaticEvents();
        MarrowgateUtils::Services::DestroyInstance();
        engine::Time::SetTimeScale(1);
    }
};
