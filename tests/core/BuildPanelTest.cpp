/*
 * Checks how long a build panel, its tip and its notices stay, by stepping the engine through
 * measured times. Make sets the static first-build flag before it creates the panel, then lets one
 * frame pass. The panel and the notice are held in Ref handles, which compare equal to nullptr
 * once their object is gone; that is how the tests see a closing.
 */
#include <gtest/gtest.h>

#include "core/BuildState.h"
#include "core/BuildUIPanel.h"
#include "core/BuildingNotification.h"
#include "core/GameEventDispatcher.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/Template.h"
#include "ui/InterpolationController.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

// A build panel with its tip, made as the build screen makes it.
struct BuildPanelFixture : ::testing::Test {
    engine::Engine engine;
    engine::Ref<BuildUIPanel> panel;
    engine::GameObject* tip = nullptr;

    void Make(bool firstBuild) {
        BuildState::firstBuild = firstBuild;
        engine.BuildBatch([&] {
            engine::GameObject::Create("Interpolations")->AddComponent<InterpolationController>();
            auto* go = engine::GameObject::Create("BuildScreen");
            tip = engine::GameObject::Create("Tip");
            tip->transform()->SetParent(go->transform(), false);
            // Hidden at first, so a tip that is active later was switched on by the panel.
            tip->SetActive(false);
            panel = go->AddComponent<BuildUIPanel>();
            panel->tip = tip;
        });
        Frames(1);
    }
    void TearDown() override {
        engine.Shutdown();
        GameEventDispatcher::ClearAll();
        BuildState::firstBuild = true;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Step(kDt);
    }
    // Rounds to the nearest frame: 2.05 seconds are 123 frames.
    void Seconds(float s) { Frames(static_cast<int>(s / kDt + 0.5f)); }
};

TEST_F(BuildPanelFixture, TheTipStaysThroughTheFirstPhaseAndForTwoSecondsInLaterOnes) {
    for (bool first : {true, false}) {
        SCOPED_TRACE(first);
        Make(first);
        EXPECT_EQ(BuildUIPanel::Current(), panel.get());
        EXPECT_TRUE(tip->activeSelf());
        EXPECT_TRUE(panel->Entering());
        Seconds(2.05f);
        EXPECT_FALSE(panel->Entering());
        EXPECT_EQ(tip->activeSelf(), first);
        // The entry is over and no notice was shown, so two frames are enough, and the next round
        // starts without a current panel.
        panel->Destroy();
        Frames(2);
        EXPECT_EQ(panel, nullptr);
        EXPECT_EQ(BuildUIPanel::Current(), nullptr);
    }
}

TEST_F(BuildPanelFixture, ClosingWaitsForTheEntryAndTwoSecondsAfterTheLastNotice) {
    Make(false);
    // Closing during the entry waits for its end.
    panel->Destroy();
    Seconds(1);
    EXPECT_NE(panel, nullptr);
    Seconds(1.1f);
    EXPECT_EQ(panel, nullptr);

    Make(false);
    Seconds(2.5f);
    // Without a template there is no notice, but the panel still waits for one.
    EXPECT_EQ(panel->ShowReturnPointNotif(), nullptr);
    Seconds(0.5f);
    // Half a second after the notice. The second call must change nothing.
    panel->Destroy();
    panel->Destroy();
    EXPECT_TRUE(panel->Destroying());
    // This ends 1.9 seconds after the notice and the panel is still there; 0.2 seconds more pass
    // the two-second mark and it goes.
    Seconds(1.4f);
    EXPECT_NE(panel, nullptr);
    Seconds(0.2f);
    EXPECT_EQ(panel, nullptr);
}

TEST_F(BuildPanelFixture, ANoticeGlidesUnderThePanelAndGoesWithItsGlide) {
    Make(false);
    const engine::Template& notice =
        engine::Template::Register("BuildPanelTestNotice", [](engine::GameObject& root) {
            auto* glide = root.AddComponent<GenieBuildingNotification>();
            glide->from = {0, -30, 0};
            glide->to = {0, 30, 0};
        });
    panel->notificationsParent = panel->transform();
    panel->returnPointNotifTemplate = &notice;
    // A Ref rather than a plain pointer, since the notice is compared again after it has been
    // destroyed.
    engine::Ref<engine::GameObject> made = panel->ShowReturnPointNotif();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->transform()->parent(), panel->transform());
    Frames(1);
    EXPECT_NEAR(made->transform()->localPosition().y, -30, 1);
    Seconds(1);
    // About halfway through a glide of two seconds, and halfway from -30 to 30 is 0.
    EXPECT_NEAR(made->transform()->localPosition().y, 0, 2);
    Seconds(1.1f);
    EXPECT_EQ(made, nullptr);
}

} // namespace
