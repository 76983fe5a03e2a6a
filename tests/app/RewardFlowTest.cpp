#include <gtest/gtest.h>

#include "tests/app/ShippedGame.h"

#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "avatars/AvatarSettings.h"
#include "content/Scenes.h"
#include "core/ContinueState.h"
#include "core/GameEventDispatcher.h"
#include "core/GameManager.h"
#include "core/GamePlayStats.h"
#include "economy/ChooseRewardScreen.h"
#include "economy/CoinGiver.h"
#include "economy/Genie.h"
#include "economy/RewardAppearState.h"
#include "economy/RewardVase.h"
#include "economy/RewardVaseChooseState.h"
#include "economy/UnlockManager.h"
#include "economy/Vases.h"
#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/InputScript.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/Trace.h"
#include "engine/Transform.h"
#include "monetisation/IGameTimer.h"
#include "monetisation/IStore.h"
#include "services/IPersistentStorage.h"
#include "services/PlatformServices.h"
#include "services/Services.h"
#include "ui/ScreenCanvas.h"
#include "ui/UIWidgetMaker.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
using MarrowgateUtils::Services;

// The shipped game for a returning player, in the main menu; the reward states are entered as
// the game-over state hands over to them.
class RewardFlow : public testing::Test, protected ShippedGame {
protected:
    std::optional<engine::InputScript> script;

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(Boot(ShippedSettings()));
        GiftAlreadyClaimed();
        SaveReturningPlayer(37);
        ASSERT_TRUE(RunUntil([] { return StateName() == "ContinueState"; }, 12));
        WithoutPromotions();
        Run(3.5f);
    }
    void TearDown() override { Shutdown(); }

    static std::string StateName() {
        GameManager* manager = GameManager::Instance();
        return manager != nullptr && manager->gameState != nullptr
                   ? std::string(manager->gameState->Name())
                   : "";
    }
    template <class T>
    static T* State() {
        return dynamic_cast<T*>(GameManager::Instance()->gameState.get());
    }
    static MarrowgateUtils::IStore& Store() { return *Services::GetInstance().GetStore(); }
    static RewardVase* ShelfJar() {
        Genie* genie = Genie::currentGenie.get();
        return genie != nullptr && genie->vases != nullptr
                   ? genie->vases->GetVaseOfType<RewardVase>()
                   : nullptr;
    }
    void Run(float seconds) { engine.RunFrames(static_cast<int>(seconds / kDt), kDt); }
    template <class F>
    bool RunUntil(F done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kDt); ++i) {
            if (done()) return true;
            engine.Step(kDt);
        }
        return done();
    }
    // A finger's tap at a screen point, then `seconds` of play.
    void TapAt(engine::Vector3 at, float seconds) {
        std::string error;
        script =
            engine::InputScript::Parse(std::to_string(engine::Time::frameCount() + 1) + " tap " +
                                           std::to_string(at.x) + " " + std::to_string(at.y) + "\n",
                                       error);
        ASSERT_TRUE(script) << error;
        engine.SetInputSource(&*script);
        Run(seconds);
    }
    void TapWorld(const engine::Transform* target, float seconds) {
        TapAt(engine::Camera::main()->WorldToScreenPoint(target->position()), seconds);
    }
    void TapScreen(float seconds) {
        TapAt({engine::Screen::width() * 0.5f, engine::Screen::height() * 0.8f, 0}, seconds);
    }
    static int32_t TotalStock() {
        int32_t total = 0;
        for (AvatarSettings* settings : AvatarSettings::All()) total += settings->stock();
        return total;
    }
};

TEST_F(RewardFlow, ANewJarAfterARunIsKeptThenBoughtOpenAndGrantsIntoTheSavedBalances) {
    GameManager* manager = GameManager::Instance();
    ASSERT_FALSE(manager->rewardAvailable());
    engine::Random::InitState(7);
    manager->ChangeState<RewardAppearState>();
    Run(2.5f);
    auto* appear = State<RewardAppearState>();
    ASSERT_NE(appear, nullptr);
    EXPECT_TRUE(appear->stopCountdown);
    const int32_t level = appear->rewardLevel;

    // The award button, with no jar pending.
    appear->GoToContinueState();
    ASSERT_TRUE(RunUntil([] { return StateName() == "ContinueState"; }, 3));
    Run(3);
    // Fusion's introduction is due: its unlock holds the screen first.
    ASSERT_TRUE(RunUntil([] { return !UIWidgetMaker::Instance()->IsScreenLocked(); }, 3));
    EXPECT_TRUE(manager->rewardAvailable());
    EXPECT_EQ(manager->rewardLevel(), level);
    RewardVase* jar = ShelfJar();
    ASSERT_NE(jar, nullptr);
    EXPECT_TRUE(Store().GetTimer("reward" + std::to_string(level))->IsWaitting());
    EXPECT_EQ(jar->GetCurrentSku(), "timer.reward" + std::to_string(level));

    // First tap: what the jar holds; second tap: buy it open now.
    Store().AddVC("coins", 20000, "test");
    const int32_t coinsBefore = Store().GetVCCount("coins");
    const int32_t gemsBefore = Store().GetVCCount("gems");
    const int32_t stockBefore = TotalStock();
    TapWorld(jar->transform(), 0.5f);
    EXPECT_TRUE(jar->highlight);
    TapWorld(jar->transform(), 1.5f);
    EXPECT_EQ(jar->Openings(), 1);
    EXPECT_FALSE(manager->rewardAvailable()) << "the opening clears the pending jar";
    // The jar's close-up leaving brings the menu's screen back, where fusion's introduction is
    // still due: its unlock plays again and its lock takes the taps, until only the opening's
    // own lock is left.
    ASSERT_TRUE(RunUntil([] { return UIWidgetMaker::Instance()->lockingPanels.size() == 1; }, 3));

    const int32_t price = (level + 1) * 2500;
    const int32_t coins = RewardVase::coinRewards[static_cast<size_t>(level)];
    const int32_t gems = RewardVase::gemRewards[static_cast<size_t>(level)];
    // Granted at once, before any reveal.
    EXPECT_EQ(Store().GetVCCount("coins"), coinsBefore - price + coins);
    EXPECT_EQ(Store().GetVCCount("gems"), gemsBefore + gems);
    const int32_t copies = TotalStock() - stockBefore;
    EXPECT_EQ(copies, 4);

    // One tap a reward: coins, gems, then each avatar; then the storage jar takes the clouds.
    for (int i = 0; i < 2 + copies + 1; ++i) TapScreen(1.5f);
    Run(8);
    EXPECT_EQ(ShelfJar(), nullptr);
    // Fusion's introduction is due: its unlock holds the screen for a while, then lets go.
    EXPECT_TRUE(RunUntil([] { return !UIWidgetMaker::Instance()->IsScreenLocked(); }, 3));
    EXPECT_EQ(StateName(), "ContinueState");
    const std::vector<std::string> granted = Traced({"RewardGranted"});
    ASSERT_EQ(granted.size(), 2u + 4u);
    EXPECT_EQ(granted[0],
              R"("event":"RewardGranted","kind":"coins","amount":)" + std::to_string(coins) + "}");
}

// A run ends with a new jar while an old one is still pending: the choice between them.
class RewardChoice : public RewardFlow {
protected:
    static constexpr int32_t OLD_LEVEL = 3;
    int32_t newLevel = -1;

    void EnterChoice() {
        GameManager* manager = GameManager::Instance();
        manager->SetRewardLevel(OLD_LEVEL);
        manager->SetRewardAvailable(true);
        engine::Random::InitState(7);
        manager->ChangeState<RewardAppearState>();
        Run(2.5f);
        auto* appear = State<RewardAppearState>();
        ASSERT_NE(appear, nullptr);
        newLevel = appear->rewardLevel;
        appear->GoToRewardVaseChooseState();
        ASSERT_TRUE(RunUntil([] { return StateName() == "RewardVaseChooseState"; }, 3));
        Run(1);
        ASSERT_NE(Choice()->screen, nullptr) << "the first question shows";
        ASSERT_NE(Choice()->oldVase, nullptr);
        ASSERT_NE(Choice()->newVase, nullptr);
    }
    static RewardVaseChooseState* Choice() { return State<RewardVaseChooseState>(); }
    static MarrowgateUtils::IGameTimer* Timer(int32_t level) {
        return Store().GetTimer("reward" + std::to_string(level));
    }
};

TEST_F(RewardChoice, OpeningTheOldJarNowLeavesTheNewOnePendingWithItsTimerStarted) {
    EnterChoice();
    // Both levels drawn apart, so the two timers can be told apart.
    ASSERT_NE(newLevel, OLD_LEVEL) << "pick another seed";
    ASSERT_FALSE(Timer(OLD_LEVEL)->IsWaitting()) << "the old jar opens free";
    const int32_t coinsBefore = Store().GetVCCount("coins");
    const int32_t stockBefore = TotalStock();

    Choice()->screen->PressedYes();
    Run(1.5f);
    EXPECT_EQ(Choice()->screen, nullptr) << "the question goes once the jar opens";
    EXPECT_EQ(Store().GetVCCount("coins"), coinsBefore + RewardVase::coinRewards[OLD_LEVEL]);
    EXPECT_EQ(TotalStock() - stockBefore, 4);
    // The game may be paused while the rewards show: the new jar's timer does not run meanwhile.
    EXPECT_TRUE(Timer(newLevel)->IsWaitting());

    for (int i = 0; i < 7 && StateName() == "RewardVaseChooseState"; ++i) TapScreen(1.5f);
    ASSERT_TRUE(RunUntil([] { return StateName() == "ContinueState"; }, 10));
    Run(2);
    GameManager* manager = GameManager::Instance();
    EXPECT_TRUE(manager->rewardAvailable());
    EXPECT_EQ(manager->rewardLevel(), newLevel);
    EXPECT_TRUE(Timer(newLevel)->IsWaitting());
    EXPECT_FALSE(Timer(OLD_LEVEL)->IsWaitting()) << "the old jar's timer is not touched";
    // Fusion's introduction is due: its unlock holds the screen for a while, then lets go.
    EXPECT_TRUE(RunUntil([] { return !UIWidgetMaker::Instance()->IsScreenLocked(); }, 3));
    ASSERT_NE(ShelfJar(), nullptr);
    EXPECT_EQ(ShelfJar()->jarLevel, newLevel);
}

TEST_F(RewardChoice, ThrowingTheNewJarAwayKeepsTheOldOnePendingAndItsTimerUntouched) {
    EnterChoice();
    Timer(OLD_LEVEL)->ConsumeRound();
    const double remaining = Timer(OLD_LEVEL)->RemainingTime().count();

    Choice()->screen->PressedNo();
    Run(1);
    ASSERT_NE(Choice()->screen, nullptr) << "the second question shows";
    Choice()->screen->PressedNo();
    Run(1);
    ASSERT_NE(Choice()->screen, nullptr) << "back to the first question";
    Choice()->screen->PressedNo();
    Run(1);
    Choice()->screen->PressedYes();
    ASSERT_TRUE(RunUntil([] { return StateName() == "ContinueState"; }, 3));
    Run(2);
    GameManager* manager = GameManager::Instance();
    EXPECT_TRUE(manager->rewardAvailable());
    EXPECT_EQ(manager->rewardLevel(), OLD_LEVEL);
    EXPECT_TRUE(Timer(OLD_LEVEL)->IsWaitting());
    EXPECT_NEAR(Timer(OLD_LEVEL)->RemainingTime().count(), remaining, 60);
    if (newLevel != OLD_LEVEL) {
        EXPECT_FALSE(Timer(newLevel)->IsWaitting());
    }
    ASSERT_NE(ShelfJar(), nullptr);
    EXPECT_EQ(ShelfJar()->jarLevel, OLD_LEVEL);
    // Fusion's introduction is due: its unlock holds the screen for a while, then lets go.
    EXPECT_TRUE(RunUntil([] { return !UIWidgetMaker::Instance()->IsScreenLocked(); }, 3));
    EXPECT_TRUE(Traced({"RewardGranted"}).empty());
}

TEST_F(RewardChoice, AnOldJarWithNothingToGiveStillEndsItsRevealAndTheGameMovesOn) {
    for (AvatarSettings* settings : AvatarSettings::All()) {
        settings->SetUnlocked(false);
        settings->initiallyUnlocked = false;
    }
    UnlockManager::Instance()->UpdateAvailableAvatars();
    RewardVase::coinRewards = {0, 0, 0, 0};
    RewardVase::gemRewards = {0, 0, 0, 0};
    EnterChoice();
    Choice()->screen->PressedYes();
    Run(1.5f);
    ASSERT_NE(Choice(), nullptr);
    EXPECT_TRUE(Choice()->oldVase->rewardsToShow.empty());
    TapScreen(0.5f);
    EXPECT_TRUE(RunUntil([] { return StateName() == "ContinueState"; }, 5));
    Run(1);
    // Fusion's introduction is due: its unlock holds the screen for a while, then lets go.
    EXPECT_TRUE(RunUntil([] { return !UIWidgetMaker::Instance()->IsScreenLocked(); }, 3));
    EXPECT_EQ(GameManager::Instance()->rewardLevel(), newLevel);
    RewardVase::coinRewards.clear();
    RewardVase::gemRewards.clear();
}

} // namespace
