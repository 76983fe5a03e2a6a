#include <gtest/gtest.h>

#include "tests/support/TempDir.h"

#include <fstream>
#include <string>
#include <vector>

#include "avatars/Avatar.h"
#include "content/Scenes.h"
#include "core/GameEventDispatcher.h"
#include "core/GameManager.h"
#include "core/GamePlayStats.h"
#include "core/LevelController.h"
#include "core/Tower.h"
#include "economy/UnlockManager.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Template.h"
#include "engine/UIGraphics.h"
#include "services/GameMetrics.h"
#include "services/RemoteGameDesign.h"
#include "services/Services.h"
#include "ui/PostPauseCountdownScreen.h"

using MarrowgateUtils::Services;

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr const char* COUNTDOWN = "cls_PostPauseCountdownScreen_countdownTime";

// The shipped game, from its built assets, over a data folder of its own, up to its game scene;
// `inGame` runs there before the game ends.
template <class F>
void PlayOnce(const TempDir& data, F&& inGame) {
    {
        engine::Engine engine;
        engine::Application::SetStreamingAssetsPath(GAME_BUILD_ASSETS);
        engine::Application::SetPersistentDataPath(data.path.string());
        RegisterContent();
        engine.LoadFirstScene(FIRST_SCENE);
        for (int i = 0; i < 60 * 12 && GameManager::Instance() == nullptr; ++i) engine.Step(kDt);
        ASSERT_NE(GameManager::Instance(), nullptr) << "the game scene did not open";
        engine.RunFrames(5, kDt);
        inGame(engine);
        engine.Shutdown();
    }
    GameEventDispatcher::ClearAll();
    Services::DestroyInstance();
}

// The play statistics' saved height, written through whichever form the class offers.
template <class Stats>
void SetSavedHeight(Stats& stats, int32_t height) {
    if constexpr (requires { stats.SetHeight(height); })
        stats.SetHeight(height);
    else
        stats.height = height;
}

// What the resume countdown shows first when the game is resumed.
std::string FirstCountdownNumber(engine::Engine& engine) {
    const engine::Template* pause = engine::Template::Find("PauseScreen");
    if (pause == nullptr) return "no pause page";
    auto* countdown = pause->Instantiate()->GetComponentInChildren<PostPauseCountdownScreen>(true);
    countdown->StartCountdown();
    engine.Step(kDt);
    return countdown->countdownLabel->text();
}

} // namespace

TEST(RemoteConfigEndToEndTest, ARemoteConfigFileChangesATunableOfTheGameAtTheNextStart) {
    TempDir data;
    PlayOnce(data, [](engine::Engine& engine) { EXPECT_EQ(FirstCountdownNumber(engine), "4"); });

    std::ofstream(data.File("remote-config.json"))
        << R"({"params": {"gdparams/)" << COUNTDOWN
        << R"(": 1.5, "gdparams/cls_Services_forceReset": true}})";
    PlayOnce(data, [](engine::Engine& engine) {
        EXPECT_EQ(FirstCountdownNumber(engine), "2"); // 1.5 s, rounded up
        EXPECT_FALSE(Services::forceReset);
    });

    // The registry outlives the runs: put the shipped value back for the tests after this one.
    MarrowgateUtils::RemoteGameDesignParamsHolder registry(nullptr, nullptr);
    registry.UpdateParamFromRemote({"gdparams", COUNTDOWN}, 1, "3.5");
    EXPECT_FLOAT_EQ(PostPauseCountdownScreen::countdownTime, 3.5f);
}

// The unlock manager reads its fixed unlocks only once a game runs, after the remote values came:
// they must reach it all the same.
TEST(RemoteConfigEndToEndTest, RemoteFixedUnlocksGiveTheirAvatars) {
    using Id = Avatar::AvatarId;
    struct Case {
        const char* key;
        Avatar::AvatarId* unlock;
        const char* shipped;
        const char* remote;
        Id expected;
    };
    const std::vector<Case> cases{
        {"firstUnlock", &UnlockManager::firstUnlock, "beetle", "clam", Id::clam},
        {"secondUnlock", &UnlockManager::secondUnlock, "seal", "fire", Id::fire},
        {"thirdUnlock", &UnlockManager::thirdUnlock, "star", "bolaruda", Id::bolaruda},
        {"fourthUnlock", &UnlockManager::fourthUnlock, "vulcani", "crow", Id::crow}};
    TempDir data;
    std::ofstream file(data.File("remote-config.json"));
    file << R"({"params": {)";
    for (const Case& c : cases)
        file << (&c == &cases.front() ? "" : ", ") << R"("gdparams/cls_UnlockManager_)" << c.key
             << R"(": ")" << c.remote << '"';
    file << "}}";
    file.close();
    PlayOnce(data, [&cases](engine::Engine&) {
        for (const Case& c : cases) EXPECT_EQ(*c.unlock, c.expected) << c.key;
    });

    MarrowgateUtils::RemoteGameDesignParamsHolder registry(nullptr, nullptr);
    for (const Case& c : cases)
        registry.UpdateParamFromRemote({"gdparams", std::string("cls_UnlockManager_") + c.key}, 1,
                                       c.shipped);
}

// A resume countdown of no finite length would leave the game paused for good: the shipped one
// stays.
TEST(RemoteConfigEndToEndTest, ARemoteCountdownOfNoFiniteLengthIsRefused) {
    for (const char* value : {R"("nan")", R"("inf")", "1e39"}) {
        SCOPED_TRACE(value);
        TempDir data;
        std::ofstream(data.File("remote-config.json"))
            << R"({"params": {"gdparams/)" << COUNTDOWN << R"(": )" << value << "}}";
        PlayOnce(data,
                 [](engine::Engine& engine) { EXPECT_EQ(FirstCountdownNumber(engine), "4"); });
    }
}

TEST(RemoteConfigEndToEndTest, ThePlayerMetricsFollowTheBestOfTheRunningGame) {
    TempDir data;
    PlayOnce(data, [](engine::Engine&) {
        auto* metrics = Services::GetInstance().GetGameMetrics();
        ASSERT_NE(metrics, nullptr);
        EXPECT_EQ(metrics->GetMaxLevelReached(), "00000");
        // Floors are no levels: a tall tower alone reaches none.
        SetSavedHeight(*engine::FindObjectOfType<GamePlayStats>(false), 37);
        EXPECT_EQ(metrics->GetMaxLevelReached(), "00000");
        // The tower reaching the end of the run's level completes it.
        LevelController* levels = LevelController::Instance();
        Tower* tower = GameManager::Instance()->tower.get();
        ASSERT_NE(levels->CurrentLevel, nullptr);
        tower->SetHeight(levels->CurrentLevel->EndHeight);
        GameEventDispatcher::TowerHeightChanged(tower);
        EXPECT_EQ(metrics->GetMaxLevelReached(), "00001");
    });
}
