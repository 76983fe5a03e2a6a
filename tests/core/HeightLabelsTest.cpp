/*
 * Checks that the on-screen labels for height, best score and level keep up with the tower. The
 * scene is wired as in a game: labels, tower and level controller first, then the statistics and
 * the manager, whose start-up loads the saved record during one engine step. From then on the test
 * only adds floors or ends the run, and the texts follow through events. The best score is the
 * exception, as it is refreshed at the end of a frame.
 */
#include <gtest/gtest.h>

#include "tests/services/SignedAssets.h"

#include <memory>

#include "core/GameEventDispatcher.h"
#include "core/GameManager.h"
#include "core/GamePlayStats.h"
#include "core/HeightTextUI.h"
#include "core/LevelController.h"
#include "core/Tower.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/UIGraphics.h"
#include "services/IPersistentStorage.h"
#include "services/PlatformServices.h"
#include "services/Services.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
using MarrowgateUtils::Services;

// Puts the text on an object of its own; the fixture then adds the component that fills it to that
// same object, except for PartialOwn.
engine::Text* Label(const char* name) {
    return engine::GameObject::Create(name)->AddComponent<engine::Text>();
}

// A returning player's scene: saved at 120 floors, with the three labels.
struct HeightLabelsFixture : ::testing::Test {
    SignedAssets assets;
    engine::Engine engine;
    Tower* tower = nullptr;
    engine::Text* total = nullptr;
    engine::Text* partial = nullptr;
    engine::Text* best = nullptr;
    engine::Text* partialOwn = nullptr;
    engine::Text* level = nullptr;

    void SetUp() override {
        engine::Application::SetStreamingAssetsPath(assets.dir.string());
        engine::Application::SetPersistentDataPath(assets.dir.string());
        assets.Sign("settings", R"({"store": {}, "adnetwork": {}})");
        engine::GameObject::Create(MarrowgateUtils::PlatformServices::OBJECT_NAME)
            ->AddComponent<MarrowgateUtils::PlatformServices>();
        // Stepping stops as soon as the hub is ready; after 1000 steps without success the
        // assertion ends the test before its body runs.
        for (int i = 0; i < 1000 && !Services::FullInitReady(); ++i) engine.Step(kDt);
        ASSERT_TRUE(Services::FullInitReady());
        auto saved = std::make_shared<GamePlayStats::Memento>();
        saved->height = 120;
        // Low enough for a short climb to pass: 3 floors leave it standing, 10 beat it.
        saved->bestScore = 7;
        Services::GetInstance().GetPersistentStorage().Register(GamePlayStats::SAVE_KEY, saved,
                                                                GamePlayStats::SAVE_VERSION, false);
        Services::GetInstance().GetPersistentStorage().SaveAll();

        total = Label("Total");
        // The mode is left at its default, which shows the total height. The other two labels set
        // theirs before the first step.
        total->gameObject()->AddComponent<HeightTextUI>();
        partial = Label("Partial");
        partial->gameObject()->AddComponent<HeightTextUI>()->mode =
            HeightTextUI::HeightMode::Partial;
        best = Label("Best");
        best->gameObject()->AddComponent<HeightTextUI>()->mode = HeightTextUI::HeightMode::Best;
        partialOwn = Label("PartialOwn");
        // This component sits on a separate object and is told which text to fill, so partial
        // height is tested through both ways of wiring a label.
        engine::GameObject::Create("PartialHeightUI")
            ->AddComponent<PartialHeightUI>()
            ->partialHeightText = partialOwn;
        level = Label("Level");
        level->gameObject()->AddComponent<LevelCounterUI>();

        tower = engine::GameObject::Create("Tower")->AddComponent<Tower>();
        engine::GameObject::Create("Levels")->AddComponent<LevelController>();
        auto* managerGo = engine::GameObject::Create("GameManager");
        managerGo->AddComponent<GamePlayStats>();
        managerGo->AddComponent<GameManager>();
        // Everything is created before this step, so the labels are already there when the
        // progress loads, and the test body starts with their first texts filled in.
        engine.Step(kDt);
    }
    void TearDown() override {
        engine.Shutdown();
        GameEventDispatcher::ClearAll();
        GameEventDispatcher::OnLateProgressLoaded.Reset();
        Services::DestroyInstance();
    }
    // The distance format filled with that number, which must show in it.
    static std::string Distance(int floors) {
        // The expected texts come from the same function the labels use. Without the check for the
        // number, a format that lost it would make all distances equal and the comparisons would
        // pass for any height.
        std::string text = HeightTextUI::DistanceText(floors);
        EXPECT_NE(text.find(std::to_string(floors)), std::string::npos) << text;
        return text;
    }
};

} // namespace

TEST_F(HeightLabelsFixture, TheLabelsFollowTheTowerAndTheLevels) {
    // Total height counts all 120 saved floors, while partial height counts from the start of this
    // run and so begins at 0.
    EXPECT_EQ(total->text(), Distance(120));
    EXPECT_EQ(partial->text(), Distance(0));
    EXPECT_EQ(partialOwn->text(), Distance(0));
    EXPECT_EQ(best->text(), Distance(7));
    EXPECT_EQ(level->text(), "0");

    for (int i = 0; i < 3; ++i) tower->AddSection(false);
    EXPECT_EQ(total->text(), Distance(123));
    EXPECT_EQ(partial->text(), Distance(3));
    EXPECT_EQ(partialOwn->text(), Distance(3));
    EXPECT_EQ(best->text(), Distance(7)) << "the best score as it stands";

    // Makes 10 floors in this run, which both completes the first level and passes the best score
    // of 7.
    for (int i = 0; i < 7; ++i) tower->AddSection(false);
    EXPECT_EQ(level->text(), "1") << "the first level is 10 floors long";
    // The statistics hear of a floor after the label does; the label reads them at the end of
    // the frame, so the floor that beats the record shows in it.
    engine.Step(kDt);
    EXPECT_EQ(best->text(), Distance(10));

    // Ending the run sets the level and the partial height back to 0, and both labels show it
    // without another engine step.
    GameEventDispatcher::ContinueOver();
    EXPECT_EQ(level->text(), "0");
    EXPECT_EQ(partial->text(), Distance(0));
}
