/*
 * Boots the whole game for each test, plays it by scripted taps into a defend phase, and checks
 * the ways a run can end: the countdown runs out, the continue jar is bought, or the player quits
 * from the pause page. One loop reads the current state and what is on screen, picks a single tap,
 * and lets the game run before looking again. The tests then compare states, coins, the "gameOver"
 * timer and traced events. That timer has to be refilled once the run is in its defend phase, or
 * an earlier round would pass for the lost one.
 */
#include <gtest/gtest.h>

#include "tests/app/ShippedGame.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "avatars/AvatarCloud.h"
#include "avatars/FusionScreen.h"
#include "avatars/GoToFussionScreenButton.h"
#include "content/Scenes.h"
#include "core/GameEventDispatcher.h"
#include "core/GameManager.h"
#include "core/GameOverScreen.h"
#include "core/GameOverState.h"
#include "core/GamePlayStats.h"
#include "defend/DefendReferences.h"
#include "economy/CoinsVase.h"
#include "economy/Genie.h"
#include "economy/GenieUIPanel.h"
#include "economy/HeightVase.h"
#include "economy/Vases.h"
#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/InputScript.h"
#include "engine/Object.h"
#include "engine/Random.h"
#include "engine/Template.h"
#include "engine/Time.h"
#include "engine/Trace.h"
#include "engine/UICanvas.h"
#include "engine/UIRectTransform.h"
#include "monetisation/IGameTimer.h"
#include "monetisation/IStore.h"
#include "services/IPersistentStorage.h"
#include "services/PlatformServices.h"
#include "services/Services.h"
#include "ui/DialogScreen.h"
#include "ui/RestartButton.h"
#include "ui/ScreenCanvas.h"

namespace {

// Fixed step that converts seconds to frames throughout: 30 frames are half a second of play.
constexpr float kDt = 1.0f / 60.0f;
using MarrowgateUtils::Services;

// The shipped game from a fresh data folder, played into a defend phase in which nobody shoots.
class GameOverFlow : public testing::Test, protected ShippedGame {
protected:
    // The engine holds a pointer to this script after Tap or Key returns, so it lives in the
    // fixture; a local would be gone while later frames still read it.
    std::optional<engine::InputScript> script;

    void SetUp() override {
        // Seeded before Boot, so that random draws made while the scenes load repeat from run to
        // run too.
        engine::Random::InitState(11);
        ASSERT_NO_FATAL_FAILURE(Boot(ShippedSettings()));
        // Coming back from fusion's introduction offers the day's gift over the menu's ready
        // button; these roads are about the lost run, so today's gift is taken already.
        GiftAlreadyClaimed();
    }
    void TearDown() override { Shutdown(); }

    // Empty while there is no manager or state, so a comparison made during scene loading just
    // doesn't match.
    static std::string StateName() {
        GameManager* manager = GameManager::Instance();
        return manager != nullptr && manager->gameState != nullptr
                   ? std::string(manager->gameState->Name())
                   : "";
    }
    static MarrowgateUtils::IStore& Store() { return *Services::GetInstance().GetStore(); }
    // Frames until `done`, at most `seconds` of them.
    bool Until(const std::function<bool()>& done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kDt); ++i) {
            // Checked before stepping, so a condition that already holds costs no frame.
            if (done()) return true;
            engine.Step(kDt);
        }
        // Catches a condition that came true on the very last step.
        return done();
    }
    void Tap(engine::Vector3 at) {
        std::string error;
        // The tap is dated one frame ahead because the current frame has already begun: at frame
        // 120 the line reads "121 tap 270.000000 110.000000".
        script =
            engine::InputScript::Parse(std::to_string(engine::Time::frameCount() + 1) + " tap " +
                                           std::to_string(at.x) + " " + std::to_string(at.y) + "\n",
                                       error);
        ASSERT_TRUE(script) << error;
        engine.SetInputSource(&*script);
        engine.RunFrames(3, kDt);
    }
    static CoinsVase* Jar() {
        Genie* genie = Genie::currentGenie.get();
        return genie != nullptr && genie->vases != nullptr
                   ? genie->vases->GetVaseOfType<CoinsVase>()
                   : nullptr;
    }
    // The jar's position is projected once, at the call, so a jar still gliding to its shelf may
    // have moved on when the tap lands; let it settle first.
    void TapJar() {
        ASSERT_NE(Jar(), nullptr);
        Tap(engine::Camera::main()->WorldToScreenPoint(Jar()->transform()->position()));
    }
    static bool ReadyShown() {
        for (GenieUIPanel* panel : engine::FindObjectsOfType<GenieUIPanel>())
            if (panel->readyButton != nullptr && panel->readyButton->activeInHierarchy())
                return true;
        return false;
    }
    // With one avatar from the start the first genie's prize leads to the menu, where fusion's
    // introduction waits: the fusion button once its unlock has played, straight back, and the
    // menu's ready button.
    static std::optional<engine::Vector3> FusionIntroductionTap() {
        // An empty result means there is nothing to tap for fusion on this pass, and the caller
        // goes on to its other choices.
        if (StateName() != "ContinueState") return std::nullopt;
        // Corners 0 and 2 are diagonal, so their average is the centre: (100, 50) and (200, 90)
        // give (150, 70). On an overlay canvas that is already a screen point; on other canvases
        // the camera has to project it.
        auto middle = [](engine::GameObject* ui) -> std::optional<engine::Vector3> {
            std::array<engine::Vector3, 4> corners;
            ui->GetComponent<engine::RectTransform>()->GetWorldCorners(corners);
            const engine::Vector3 world = (corners[0] + corners[2]) * 0.5f;
            auto* canvas = ui->GetComponentInParent<engine::Canvas>();
            if (canvas != nullptr && canvas->renderMode() == engine::RenderMode::ScreenSpaceOverlay)
                return world;
            return engine::Camera::main()->WorldToScreenPoint(world);
        };
        if (dynamic_cast<FusionScreen*>(ScreenCanvas::GetCurrentScreenCanvas()) != nullptr) {
            engine::GameObject* back = NamedUI("Back");
            // With another screen pending, the tap waits for a later pass.
            if (ScreenCanvas::GetNextScreenCanvas() != nullptr || back == nullptr)
                return std::nullopt;
            return middle(back);
        }
        // Back from fusion the menu's ready button, where the menu puts it, starts the run.
        GenieUIPanel* panel = GenieUIPanel::CurrentPanel.get();
        if (GoToFussionScreenButton::memento().unlockedShown && panel != nullptr &&
            panel->readyButton != nullptr && panel->readyButton->activeInHierarchy())
            return middle(panel->readyButton.get());
        if (!GoToFussionScreenButton::requiredFusionTutorial() ||
            UIWidgetMaker::Instance()->IsScreenLocked())
            return std::nullopt;
        engine::GameObject* button = NamedUI("FusionButton");
        return button != nullptr ? middle(button) : std::nullopt;
    }
    // Returns the first active element with that name, or null; inactive ones of the same name are
    // passed over.
    static engine::GameObject* NamedUI(const char* name) {
        for (engine::RectTransform* t : engine::FindObjectsOfType<engine::RectTransform>(false))
            if (t->gameObject()->name() == name && t->gameObject()->activeInHierarchy())
                return t->gameObject();
        return nullptr;
    }
    // An opened jar counts as none, so the loop doesn't keep tapping it and can move on.
    static HeightVase* PrizeJar() {
        Genie* genie = Genie::currentGenie.get();
        HeightVase* jar = genie != nullptr && genie->vases != nullptr
                              ? genie->vases->GetVaseOfType<HeightVase>()
                              : nullptr;
        return jar != nullptr && !jar->IsOpen() ? jar : nullptr;
    }
    // A first game played as a newcomer would who never shoots: every ready button, jar, cloud
    // and prize jar tapped, until the birds have carried the whole crew off. The defend phase is
    // made to last, so the first one is lost.
    void LoseARun() {
        ASSERT_NO_FATAL_FAILURE(PlayAsANewcomerUntil("DefendState"));
        ASSERT_NO_FATAL_FAILURE(RefillGameOverTimer());
        PlayAsANewcomerUntil("GameOverState");
    }
    // The first genie's exit into fusion's introduction counts a round, as a genie's exit during
    // play does; refilled, so that only the run in play can count.
    static void RefillGameOverTimer() {
        // The first check proves that a round was counted, the last that the refill took effect;
        // from then on a waiting timer can only come from what follows.
        MarrowgateUtils::IGameTimer* gameOver = Store().GetTimer("gameOver");
        EXPECT_TRUE(gameOver->IsWaitting());
        Store().ResetGameTimer(gameOver);
        ASSERT_FALSE(gameOver->IsWaitting());
    }
    void PlayAsANewcomerUntil(const std::string& state) {
        // The budget counts only the 30 frames at the foot of the loop: about 18000 frames make
        // some 600 passes, and a tap adds 3 more frames to its pass.
        for (int i = 0; i < static_cast<int>(300 / kDt) && StateName() != state; i += 30) {
            if (StateName() == "DefendState")
                GameManager::Instance()->defendReferences->defendTime = 600;
            auto clouds = engine::FindObjectsOfType<AvatarCloud>(false);
            // Fusion is asked first because it finds the menu's ready button from its rectangle,
            // while the next branch taps a fixed point.
            if (const std::optional<engine::Vector3> fusion = FusionIntroductionTap()) {
                Tap(*fusion);
            } else if (ReadyShown()) {
                Tap({270, 110, 0});
            } else if (StateName() == "TutorialGenieState" && Jar() != nullptr &&
                       !Jar()->IsOpen()) {
                // Limited to the tutorial, so a coins jar on the menu's shelf stays shut.
                TapJar();
            } else if (!clouds.empty()) {
                Tap(engine::Camera::main()->WorldToScreenPoint(
                    clouds.front()->transform()->position()));
            } else if (HeightVase* jar = PrizeJar()) {
                Tap(engine::Camera::main()->WorldToScreenPoint(jar->transform()->position()));
            }
            engine.RunFrames(30, kDt);
        }
        // Names the state the game was stuck in when the budget ran out.
        ASSERT_EQ(StateName(), state);
    }
    void Key(const std::string& key) {
        std::string error;
        script = engine::InputScript::Parse(
            std::to_string(engine::Time::frameCount() + 1) + " key " + key + "\n", error);
        ASSERT_TRUE(script) << error;
        engine.SetInputSource(&*script);
        engine.RunFrames(3, kDt);
    }
};

TEST_F(GameOverFlow, ALostRunCountsDownOnTheGameOverScreenAndEndsInTheMainMenu) {
    LoseARun();
    ASSERT_TRUE(Until([] { return GameOverScreen::Current != nullptr; }, 1));
    EXPECT_NE(Jar(), nullptr) << "the continue jar on the game-over genie's shelf";
    ASSERT_TRUE(Until([] { return StateName() == "ContinueState"; }, 30));
    EXPECT_TRUE(Store().GetTimer("gameOver")->IsWaitting()) << "the lost run counts";

    std::vector<std::string> road;
    // The trace also holds the tutorial's and menu's state changes. Only those leaving DefendState
    // or touching GameOverState are kept, so BuildState to GenieState is dropped.
    for (const std::string& line : Traced({"StateChanged", "Defeat", "GameOverCountdown"})) {
        if (line.find("\"StateChanged\"") == std::string::npos ||
            line.find("\"from\":\"DefendState\"") != std::string::npos ||
            line.find("GameOverState") != std::string::npos)
            road.push_back(line);
    }
    std::vector<std::string> expected{
        R"("event":"Defeat"})",
        R"("event":"StateChanged","from":"DefendState","to":"GameOverState"})"};
    // Eleven counts, 10 down to 0, make fourteen expected lines with the other three; comparing
    // whole lists also catches a repeated or misplaced event.
    for (int count = 10; count >= 0; --count)
        expected.push_back(R"("event":"GameOverCountdown","count":)" + std::to_string(count) + "}");
    expected.push_back(R"("event":"StateChanged","from":"GameOverState","to":"ContinueState"})");
    EXPECT_EQ(road, expected);
}

TEST_F(GameOverFlow, ATapOnTheContinueJarPaysAndGoesOnWithTheRunAtALowerDifficulty) {
    LoseARun();
    GameManager* manager = GameManager::Instance();
    // Read before the purchase, which lowers it.
    const float difficulty = manager->difficultyLevel;
    Store().AddVC("coins", 2500, "test");
    // The camera has come back to the genie and the jar has glided onto its shelf.
    engine.RunFrames(static_cast<int>(3 / kDt), kDt);
    // The countdown is still running after these three seconds, so the jar can still be bought.
    ASSERT_EQ(StateName(), "GameOverState");
    const int coins = Store().GetVCCount("coins");
    TapJar();
    ASSERT_TRUE(Until([] { return StateName() == "VaseOpenedState"; }, 2));
    EXPECT_EQ(Store().GetVCCount("coins"), coins - 2000);
    // The drop of 3 stops at zero: 5 becomes 2, but 2 becomes 0.
    EXPECT_EQ(manager->difficultyLevel, std::max(difficulty - 3, 0.0f));
    ASSERT_TRUE(Until([] { return GameOverScreen::Current == nullptr; }, 2));
}

TEST_F(GameOverFlow, QuitToMenuAsksFirstThenCountsTheRunAndReloadsIntoTheMenu) {
    ASSERT_NO_FATAL_FAILURE(PlayAsANewcomerUntil("DefendState"));
    Key("escape");
    engine.RunFrames(60, kDt);
    ASSERT_TRUE(GameManager::Instance()->Paused);
    // Looks the button up afresh on each call and invokes its handler directly, then gives the
    // dialog 40 frames to appear.
    auto quit = [this] {
        auto* button = engine::FindObjectOfType<RestartButton>(false);
        ASSERT_NE(button, nullptr) << "the pause page's quit button";
        button->OnRestart();
        engine.RunFrames(40, kDt);
    };
    ASSERT_NO_FATAL_FAILURE(RefillGameOverTimer());
    // Read again after the reload, so this relies on the store keeping the same timer object.
    auto* gameOver = Store().GetTimer("gameOver");

    ASSERT_NO_FATAL_FAILURE(quit());
    auto* dialog = engine::FindObjectOfType<DialogScreen>(false);
    ASSERT_NE(dialog, nullptr);
    dialog->CancelDialog();
    engine.RunFrames(60, kDt);
    EXPECT_EQ(engine::FindObjectOfType<DialogScreen>(false), nullptr);
    EXPECT_EQ(StateName(), "DefendState");
    EXPECT_TRUE(GameManager::Instance()->Paused);
    EXPECT_FALSE(gameOver->IsWaitting()) << "a cancelled quit leaves the run alone";
    // A missing screen compares as an empty name and fails the check instead of crashing.
    const engine::Template* top = ScreenCanvas::GetCurrentScreenCanvasPrefab();
    EXPECT_EQ(top != nullptr ? top->name() : "", "PauseScreen");

    ASSERT_NO_FATAL_FAILURE(quit());
    // The cancelled dialog is gone, so the second one has to be found anew.
    dialog = engine::FindObjectOfType<DialogScreen>(false);
    ASSERT_NE(dialog, nullptr);
    dialog->OkDialog();
    EXPECT_TRUE(Until([] { return StateName() == "ContinueState"; }, 20));
    EXPECT_TRUE(gameOver->IsWaitting()) << "the quit run counts as a lost one";
    // The manager is fetched again because the game scene has been reloaded since the pause.
    EXPECT_FALSE(GameManager::Instance()->Paused);
}

} // namespace
