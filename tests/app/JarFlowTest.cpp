#include <gtest/gtest.h>

#include "tests/app/ShippedGame.h"

#include <algorithm>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "avatars/AvatarCloud.h"
#include "avatars/AvatarCloudFactory.h"
#include "avatars/AvatarSlot.h"
#include "avatars/OrangeVaseAvatarCloud.h"
#include "content/Scenes.h"
#include "core/BuildState.h"
#include "core/ContinueState.h"
#include "core/GameEventDispatcher.h"
#include "core/GameManager.h"
#include "core/GamePlayStats.h"
#include "economy/CoinsVase.h"
#include "economy/DroppedVaseGenie.h"
#include "economy/Genie.h"
#include "economy/GenieUIPanel.h"
#include "economy/VaseDropState.h"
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

// The shipped game for a returning player, up to the main menu with its shelf in place.
class JarFlow : public testing::Test, protected ShippedGame {
protected:
    std::optional<engine::InputScript> script;
    int notEnough = 0;

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(Boot(ShippedSettings()));
        GiftAlreadyClaimed();
        // As a game over leaves it: the continue price's factor of that run.
        SaveReturningPlayer(37, 1);
        for (int i = 0; i < 60 * 12 && !InMenu(); ++i) engine.Step(kDt);
        ASSERT_TRUE(InMenu()) << (GameManager::Instance() && GameManager::Instance()->gameState
                                      ? GameManager::Instance()->gameState->Name()
                                      : "no state");
        WithoutPromotions();
        // A shortfall goes to the coins dialog, or to the gems store when the gems can't buy the
        // coins either: one path or the other, once.
        GameEventDispatcher::OnNotEnoughCoins.AddListener([this] { ++notEnough; });
        GameEventDispatcher::OnNotEnoughGems.AddListener([this] { ++notEnough; });
    }
    void TearDown() override { Shutdown(); }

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
};

TEST_F(JarFlow, ATapOnTheMenusCoinsJarPaysItOpensItAndStartsTheRun) {
    Store().GetTimer("gameOver")->ConsumeRound();
    // The shipped price of the timer's reset.
    Store().AddVC("coins", 10000 + 300, "test");
    // The jar has glided onto the shelf and the camera has arrived.
    engine.RunFrames(static_cast<int>(3.5f / kDt), kDt);
    ASSERT_NE(Jar(), nullptr);
    EXPECT_EQ(Jar()->GetCurrentSku(), "timer.gameOver");

    TapJar(1.5f);
    EXPECT_EQ(Store().GetVCCount("coins"), 300);
    EXPECT_EQ(Jar()->Openings(), 1);
    EXPECT_EQ(StateName(), "VaseOpenedState");
    EXPECT_FALSE(Store().GetTimer("gameOver")->IsWaitting()) << "the paid jar resets the timer";
    EXPECT_EQ(Traced({"JarOpened"}),
              std::vector<std::string>{
                  R"("event":"JarOpened","jar":"CoinsVase","price":10000.0,"currency":"coins"})"});
}

TEST_F(JarFlow, WithTooFewCoinsTheShortfallPathRunsOnceAndTheMenuStays) {
    Store().GetTimer("gameOver")->ConsumeRound();
    Store().AddVC("coins", 9999, "test");
    engine.RunFrames(static_cast<int>(3.5f / kDt), kDt);
    ASSERT_NE(Jar(), nullptr);

    TapJar(1.5f);
    EXPECT_EQ(notEnough, 1);
    EXPECT_EQ(Store().GetVCCount("coins"), 9999);
    EXPECT_EQ(Jar()->Openings(), 0);
    EXPECT_FALSE(Jar()->transactionInProgress) << "the jar can be tapped again";
    EXPECT_EQ(StateName(), "ContinueState");
    EXPECT_EQ(Traced({"JarRefused"}),
              std::vector<std::string>{
                  R"("event":"JarRefused","jar":"CoinsVase","reason":"shortfall"})"});
}

// A mouse drag, as the desktop sends it: press, `steps` moves a frame apart, release.
std::string Drag(int64_t frame, engine::Vector3 from, engine::Vector3 to, int steps) {
    std::string text = std::to_string(frame) + " down " + std::to_string(from.x) + " " +
                       std::to_string(from.y) + "\n";
    for (int i = 1; i <= steps; ++i) {
        const engine::Vector3 at = from + (to - from) * (static_cast<float>(i) / steps);
        text += std::to_string(frame + i) + " move " + std::to_string(at.x) + " " +
                std::to_string(at.y) + "\n";
    }
    return text + std::to_string(frame + steps + 1) + " up " + std::to_string(to.x) + " " +
           std::to_string(to.y) + "\n";
}

engine::Vector3 OnScreen(engine::Vector3 world) {
    return engine::Camera::main()->WorldToScreenPoint(world);
}

TEST_F(JarFlow, TheOpenedJarsAvatarsArriveOnCloudsThatTheMouseDragsOntoAFreeSlot) {
    engine.RunFrames(static_cast<int>(3.5f / kDt), kDt);
    ASSERT_NE(Jar(), nullptr);
    ASSERT_EQ(Jar()->GetCurrentSku(), "") << "the timer has run out: the jar is free";
    TapJar(4);
    ASSERT_EQ(StateName(), "VaseOpenedState");

    AvatarCloudFactory* factory = AvatarCloudFactory::Instance();
    ASSERT_NE(factory, nullptr);
    std::vector<OrangeVaseAvatarCloud*> clouds;
    for (const engine::Ref<AvatarCloud>& cloud : factory->clouds)
        if (auto* orange = dynamic_cast<OrangeVaseAvatarCloud*>(cloud.get()))
            if (orange->currentAvatar != nullptr) clouds.push_back(orange);
    ASSERT_EQ(clouds.size(), 4u) << "a continue jar releases four clouds";

    // A slot left free, as a run that lost an avatar leaves the tower.
    GameManager* manager = GameManager::Instance();
    AvatarSlot* free = manager->avatarSlots[2].get();
    engine::Destroy(free->Avatar()->gameObject());
    free->Avatar(nullptr);
    engine.Step(kDt);

    OrangeVaseAvatarCloud* cloud = clouds.front();
    const std::string name = cloud->currentAvatar->avatarName;
    const engine::Vector3 seat = cloud->avatarSlot->position() - cloud->transform()->position();
    std::string error;
    script = engine::InputScript::Parse(Drag(engine::Time::frameCount() + 1,
                                             OnScreen(cloud->transform()->position()),
                                             OnScreen(free->transform()->position() - seat), 30),
                                        error);
    ASSERT_TRUE(script) << error;
    engine.SetInputSource(&*script);
    engine.RunFrames(60, kDt);
    ASSERT_NE(free->Avatar(), nullptr);
    EXPECT_EQ(free->Avatar()->avatarName, name);
    const std::vector<std::string> placed = Traced({"CloudPlaced"});
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0], R"("event":"CloudPlaced","avatar":")" + name +
                             R"(","slot":2,"origin":"orangeVase"})");
}

// The menu genie's ready button starts a run with the crew on the tower, on the in-play screen.
TEST_F(JarFlow, TheMenusReadyButtonStartsTheRunOnTheInPlayScreen) {
    engine.RunFrames(static_cast<int>(3.5f / kDt), kDt);
    GenieUIPanel* panel = GenieUIPanel::CurrentPanel.get();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->readyButton->activeInHierarchy()) << "four avatars stand on the tower";
    std::string error;
    // In the menu it stands under the title, clear of the jars.
    script = engine::InputScript::Parse(
        std::to_string(engine::Time::frameCount() + 1) + " tap 270 705\n", error);
    ASSERT_TRUE(script) << error;
    engine.SetInputSource(&*script);
    engine.RunFrames(static_cast<int>(2 / kDt), kDt);
    EXPECT_EQ(StateName(), "DefendState");
    ASSERT_NE(ScreenCanvas::GetCurrentScreenCanvas(), nullptr);
    EXPECT_EQ(ScreenCanvas::GetCurrentScreenCanvas()->gameObject()->name(), "GameplayScreen");
}

// At a level's jar-drop height the build phase hands over to the jar-drop visit: its genie comes,
// shows its ready button after a few seconds, and the button leads on to the fight.
TEST_F(JarFlow, TheJarDropVisitsGenieComesAndItsReadyButtonLeadsToTheFight) {
    engine.RunFrames(static_cast<int>(3.5f / kDt), kDt);
    // The menu's ready button stands under the title, a visit's at the foot of the screen.
    auto tapReady = [this](const char* at) {
        std::string error;
        script = engine::InputScript::Parse(
            std::to_string(engine::Time::frameCount() + 1) + " tap " + at + "\n", error);
        ASSERT_TRUE(script) << error;
        engine.SetInputSource(&*script);
        engine.RunFrames(static_cast<int>(2 / kDt), kDt);
    };
    tapReady("270 705");
    ASSERT_EQ(StateName(), "DefendState");
    BuildState::dropVase = true;
    GameManager::Instance()->ChangeState<VaseDropState>();
    engine.RunFrames(static_cast<int>(1 / kDt), kDt);
    ASSERT_EQ(StateName(), "VaseDropState");
    ASSERT_NE(dynamic_cast<DroppedVaseGenie*>(Genie::currentGenie.get()), nullptr)
        << "the visit has its genie";
    EXPECT_FALSE(BuildState::dropVase);
    engine.RunFrames(static_cast<int>(3.5f / kDt), kDt);
    GenieUIPanel* panel = GenieUIPanel::CurrentPanel.get();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->readyButton->activeInHierarchy());
    tapReady("270 145");
    engine.RunFrames(static_cast<int>(3 / kDt), kDt);
    EXPECT_EQ(StateName(), "DefendState");
}

// A quick sideways drag is also the menu's swipe to the next tab: on a tower avatar it moves
// the avatar and leaves the tab alone.
TEST_F(JarFlow, AMouseDragOnATowerAvatarInTheMenuSwapsItAndKeepsTheTab) {
    engine.RunFrames(static_cast<int>(3.5f / kDt), kDt);
    // Slots left to right: the drag from the leftmost to the rightmost swaps with the first one
    // it passes.
    std::vector<AvatarSlot*> slots;
    for (const engine::Ref<AvatarSlot>& slot : GameManager::Instance()->avatarSlots)
        slots.push_back(slot.get());
    std::sort(slots.begin(), slots.end(), [](AvatarSlot* a, AvatarSlot* b) {
        return a->transform()->position().x < b->transform()->position().x;
    });
    const std::string moved = slots[0]->Avatar()->avatarName;
    const std::string passed = slots[1]->Avatar()->avatarName;
    const engine::Vector3 from = OnScreen(slots[0]->transform()->position());
    // On past the rightmost slot: the crew stands closer together than a swipe is long.
    const engine::Vector3 to =
        OnScreen(slots[3]->transform()->position()) + engine::Vector3{40, 0, 0};
    ASSERT_GT(to.x - from.x, 150) << "far enough to count as a swipe";
    std::string error;
    script = engine::InputScript::Parse(Drag(engine::Time::frameCount() + 1, from, to, 12), error);
    ASSERT_TRUE(script) << error;
    engine.SetInputSource(&*script);
    engine.RunFrames(60, kDt);
    EXPECT_EQ(slots[1]->Avatar()->avatarName, moved);
    EXPECT_EQ(slots[0]->Avatar()->avatarName, passed);
    EXPECT_TRUE(Traced({"MenuTab"}).empty()) << "the tab did not change";
    EXPECT_EQ(StateName(), "ContinueState");
}

} // namespace
