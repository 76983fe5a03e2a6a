#include <gtest/gtest.h>

#include "tests/services/SignedAssets.h"

#include "content/Scenes.h"
#include "core/CameraController.h"
#include "core/GameEventDispatcher.h"
#include "core/GameManager.h"
#include "core/GamePlayStats.h"
#include "core/LevelController.h"
#include "core/Tower.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/PlayerPrefs.h"
#include "engine/PrefsStore.h"
#include "engine/Transform.h"
#include "services/Services.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

// Runs the shipped game in the test's data folder until its game scene has started.
struct GameRun {
    engine::Engine engine;

    explicit GameRun(const SignedAssets& assets) {
        engine::Application::SetStreamingAssetsPath(assets.dir.string());
        engine::Application::SetPersistentDataPath(assets.dir.string());
        // Saves on disk, as the game keeps them.
        engine::PlayerPrefs::SetStore(
            engine::SqlitePrefsStore::Open((assets.dir / "prefs.sqlite").string()));
        RegisterContent();
        engine.LoadFirstScene(FIRST_SCENE);
        for (int i = 0; i < 60 * 12 && GameManager::Instance() == nullptr; ++i) engine.Step(kDt);
        engine.Step(kDt);
    }
    ~GameRun() {
        // Quitting saves every record.
        engine.Shutdown();
        GameEventDispatcher::ClearAll();
        MarrowgateUtils::Services::DestroyInstance();
        engine::PlayerPrefs::SetStore(nullptr);
    }
    Tower* tower() { return GameManager::Instance()->tower.get(); }
};

// A player who reached 40 floors quits; the next start of the game shows the same tower.
TEST(TowerRestartTest, ASavedHeightOfFortyShowsFortyFloorsAfterARestart) {
    SignedAssets assets;
    assets.Sign("settings", R"({"store": {}, "adnetwork": {}})");
    {
        GameRun first(assets);
        ASSERT_NE(GameManager::Instance(), nullptr);
        EXPECT_EQ(first.tower()->Height(), 0) << "a fresh data folder starts a new game";
        EXPECT_EQ(GameManager::Instance()->gameState->Name(), "TutorialAnimationState");
        GamePlayStats::Instance()->SetHeight(40);
    }
    GameRun second(assets);
    ASSERT_NE(GameManager::Instance(), nullptr);
    Tower* tower = second.tower();
    EXPECT_EQ(tower->Height(), 40);
    EXPECT_EQ(tower->PartialHeight(), 0);
    EXPECT_EQ(GameManager::Instance()->gameState->Name(), "ContinueState");
    // The window holds the top floors only; the ground went with the lower ones.
    const auto window = static_cast<size_t>(tower->activeSections());
    ASSERT_EQ(tower->builtSections().size(), window);
    EXPECT_FLOAT_EQ(tower->builtSections().back()->transform()->localPosition().y,
                    tower->GetSectionHeigt() * 39);
    EXPECT_EQ(tower->ground, nullptr);
    EXPECT_EQ(LevelController::Instance()->CurrentLevel->StartHeight, 40);

    // The main menu brings the camera to the top of the tower.
    for (int i = 0; i < 150; ++i) second.engine.Step(kDt);
    CameraController* rig = CameraController::Instance();
    EXPECT_TRUE(rig->MovementIsDone());
    EXPECT_LT(rig->leftBot.y, tower->GetCurrentTopPosition().y);
    EXPECT_GT(rig->leftTop.y, tower->GetCurrentTopPosition().y);
}

} // namespace
