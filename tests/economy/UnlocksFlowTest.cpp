/*
 * Runs the real content from the first scene into the game scene, with a saved tower height
 * slipped in on the way, and checks that the unlock manager, the gem and the HUD agree on it. The
 * save is written once the services are ready and before the game scene is awaited, so the order
 * of the steps matters.
 */
#include <gtest/gtest.h>

#include "tests/services/SignedAssets.h"

#include <memory>

#include "avatars/AvatarSettings.h"
#include "content/Scenes.h"
#include "core/GameEventDispatcher.h"
#include "core/GameManager.h"
#include "core/GamePlayStats.h"
#include "economy/NextUnlockUI.h"
#include "economy/ProgressionBar.h"
#include "economy/UnlockGem.h"
#include "economy/UnlockManager.h"
#include "economy/UnlocksPool.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/UIGraphics.h"
#include "services/IPersistentStorage.h"
#include "services/Services.h"
#include "ui/GeneralUI.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

// A returning player's shipped game scene: the first gem hangs 15 floors above the saved tower,
// the HUD counts the floors to it and the progression bar waits beside it.
TEST(UnlocksFlowTest, TheGameSceneCountsTheFloorsToTheFirstGem) {
    // Declared outside the inner block so that the asset directory outlives the engine that reads
    // and saves there.
    SignedAssets assets;
    assets.Sign("settings", R"({"store": {}, "adnetwork": {}})");
    {
        engine::Engine engine;
        engine::Application::SetStreamingAssetsPath(assets.dir.string());
        engine::Application::SetPersistentDataPath(assets.dir.string());
        RegisterContent();
        engine.LoadFirstScene(FIRST_SCENE);
        // At most 720 frames, or 12 seconds of game time; if the services are still not ready, the
        // assertion below reports it instead of the loop hanging.
        for (int i = 0; i < 60 * 12 && !MarrowgateUtils::Services::FullInitReady(); ++i)
            engine.Step(kDt);
        ASSERT_TRUE(MarrowgateUtils::Services::FullInitReady());
        auto saved = std::make_shared<GamePlayStats::Memento>();
        saved->height = 37;
        auto& storage = MarrowgateUtils::Services::GetInstance().GetPersistentStorage();
        storage.Register(GamePlayStats::SAVE_KEY, saved, GamePlayStats::SAVE_VERSION, false);
        // Written before the steps that bring up the game scene, so that its statistics find a
        // tower of 37 floors.
        storage.SaveAll();
        for (int i = 0; i < 60 * 12 && GameManager::Instance() == nullptr; ++i) engine.Step(kDt);
        for (int i = 0; i < 5; ++i) engine.Step(kDt);

        UnlockManager* unlocks = UnlockManager::Instance();
        ASSERT_NE(unlocks, nullptr);
        ASSERT_NE(unlocks->GetUnlockGem(), nullptr);
        EXPECT_EQ(unlocks->GetAvatarCount(), 16);
        EXPECT_EQ(
            unlocks->GetUnlockGem()->avatarRarity(),
            AvatarSettings::GetSettings(unlocks->FindAvatarForAvatarId(UnlockManager::firstUnlock))
                ->rarity);
        // A new gem record is anchored 15 above the tower: 37 + 15 = 52.
        EXPECT_FLOAT_EQ(unlocks->GetUnlockGem()->persistentState->anchorHeight, 37 + 15);
        GeneralUI* hud = GeneralUI::Instance();
        ASSERT_NE(hud, nullptr);
        auto* display = hud->GetComponentInChildren<NextUnlockUI>(true);
        ASSERT_NE(display, nullptr);
        // The bob moves the gem by up to 5 floors either way.
        int shown = std::stoi(display->label->text());
        // From the tower at 37 to the anchor at 52 is 15 floors, so the bob leaves 10 to 20 on the
        // label.
        EXPECT_GE(shown, 10);
        EXPECT_LE(shown, 20);
        auto* bar = hud->GetComponentInChildren<ProgressionBar>(true);
        ASSERT_NE(bar, nullptr);
        EXPECT_TRUE(bar->GetComponent<UnlocksPool>()->initialized);
        engine.Shutdown();
    }
    // The listeners and the services are static and outlive the engine; left in place, they would
    // reach the next test in the process.
    GameEventDispatcher::ClearAll();
    GameEventDispatcher::OnLateProgressLoaded.Reset();
    MarrowgateUtils::Services::DestroyInstance();
}

} // namespace
