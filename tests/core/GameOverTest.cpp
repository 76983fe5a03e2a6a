/*
 * Drives the game-over state through its whole life, from the lost run to the main menu, the
 * reward jar or a paid continue. The fixture builds a small scene, Lose enters the state, and
 * UntilCounting steps the engine until the first number is up; the tests then tap, advance, open
 * jars or stack screens, and read back state names, label texts and the recorded events. Time
 * moves only through engine.Step(kDt), so durations are compared as frame counts. Several of the
 * values involved are static and outlive a test, which is why setup and teardown both reset them.
 */
#include <gtest/gtest.h>

#include "tests/economy/EconomyFixture.h"

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "content/GameOverContent.h"
#include "core/BuildState.h"
#include "core/ContinueState.h"
#include "core/GameOverReferences.h"
#include "core/GameOverScreen.h"
#include "core/GameOverState.h"
#include "core/Tower.h"
#include "economy/CoinsVase.h"
#include "economy/Genie.h"
#include "economy/GenieDialogMng.h"
#include "economy/RewardAppearState.h"
#include "economy/RewardVase.h"
#include "economy/StoreScreen.h"
#include "economy/UnlockGem.h"
#include "economy/VaseOpenedState.h"
#include "economy/Vases.h"
#include "engine/LayoutGroup.h"
#include "engine/Template.h"
#include "engine/UICanvas.h"
#include "engine/UIRectTransform.h"
#include "monetisation/IGameTimer.h"
#include "ui/ScreenCanvas.h"
#include "ui/SimpleScreenCanvas.h"
#include "ui/UIWidgetMaker.h"

namespace {

using namespace economytest;
using engine::GameObject;

// Builds the smallest genie the state can use: a Genie and its Vases on the same root, a child
// holding the layout for the jars, and a template that makes a bare CoinsVase. The shelf has to be
// linked to the genie here, because the tests reach the jars through genie->vases.
void BuildTestGenie(GameObject& root) {
    auto* genie = root.AddComponent<Genie>();
    auto* shelf = root.AddComponent<Vases>();
    genie->vases = shelf;
    GameObject* layout = GameObject::Create("Layout");
    layout->transform()->SetParent(root.transform(), false);
    shelf->vasesLayout = layout->AddComponent<engine::LayoutGroup>();
    shelf->coinsVaseTemplate = &engine::Template::Register(
        "GameOverTestCoins", [](GameObject& jar) { jar.AddComponent<CoinsVase>(); });
}

// A screen of the stack that enters and leaves at once: a store when T is StoreScreen.
template <class T>
const engine::Template* InstantScreen(const char* name) {
    // The RectTransform is required before T is added, so the component finds it already on the
    // root. The template has no content of its own, which leaves the type of T as the only
    // difference between two such screens.
    return &engine::Template::Register(name, [](GameObject& root) {
        engine::RectTransform::Require(&root);
        root.AddComponent<T>();
    });
}

// The services on test settings, the interface layer, a tower, the unlock gem and a game manager
// in the main menu, with the shipped game-over screen and a genie whose shelf makes coins jars.
struct GameOverFixture : ::testing::Test {
    // Declared before the engine and therefore destroyed after it, since members are destroyed in
    // reverse order.
    SignedAssets assets;
    engine::Engine engine;
    // These raw pointers are null until SetUp fills them and do not own what they point to.
    GameManager* manager = nullptr;
    Tower* tower = nullptr;
    UnlockManager* unlocks = nullptr;
    UnlockGem* gem = nullptr;
    GameOverReferences* refs = nullptr;
    // Dispatcher events as text, in the order they fired. Lose empties it before changing state,
    // so after Lose it already holds the entry's own events; tests that compare whole lists clear
    // it once more.
    Lines events;

    void SetUp() override {
        ScreenCanvas::ResetAll();
        BootServices(engine, assets);
        // A fatal failure here stops SetUp, and googletest then skips the test body but still runs
        // TearDown.
        ASSERT_TRUE(Services::FullInitReady());
        SaveReturningPlayer(37);
        engine.BuildBatch([this] {
            GameObject* canvas = GameObject::Create("Canvas");
            canvas->AddComponent<engine::Canvas>();
            auto* maker = canvas->AddComponent<UIWidgetMaker>();
            GameObject* screens = GameObject::Create("Screens");
            screens->transform()->SetParent(canvas->transform(), false);
            maker->screenCanvasParent = engine::RectTransform::Require(screens);
            GameObject::Create("HUD")->AddComponent<GeneralUI>();
            GameObject::Create("Pool")->AddComponent<Pool>();
            GameObject::Create("GenieDialogMng")->AddComponent<GenieDialogMng>();
            unlocks = GameObject::Create("UnlockManager")->AddComponent<UnlockManager>();
            gem = GameObject::Create("UnlockGem")->AddComponent<UnlockGem>();
            tower = GameObject::Create("Tower")->AddComponent<Tower>();
            GameObject* go = GameObject::Create("GameManager");
            go->AddComponent<GamePlayStats>();
            manager = go->AddComponent<GameManager>();
            refs = GameObject::Create("GameOver")->AddComponent<GameOverReferences>();
            // The genie is passed as a template, not as an object: the state makes one on entry
            // and hangs it under refs->genieReference, which the first test checks.
            BuildGameOver(*refs, GameObject::Create("TopView")->transform(),
                          &engine::Template::Register("GameOverTestGenie", BuildTestGenie));
        });
        engine.Step(kDt);
        // The links between the managers, the tower, the screen references and the gem are set by
        // hand after the first frame, and must be in place before a test calls Lose.
        manager->tower = tower;
        manager->gameOverReferences = refs;
        unlocks->unlockGem = gem;
        // An infinite height stands for having no next unlock, so the next-unlock group stays
        // hidden unless a test gives the gem a finite height.
        gem->persistentState->anchorHeight = std::numeric_limits<float>::infinity();
        // Each listener writes one line in a fixed format, such as "StateChanged ContinueState" or
        // "DifficultyChanged 2 -3", which the tests compare literally. Changing a format means
        // changing the expected lists too.
        GameEventDispatcher::OnStateChanged.AddListener([this](GameState*, GameState* to) {
            events.push_back("StateChanged " + std::string(to->Name()));
        });
        GameEventDispatcher::OnPreStateChanged.AddListener([this](GameState* s) {
            events.push_back("PreStateChanged " + std::string(s->Name()));
        });
        GameEventDispatcher::OnContinueOver.AddListener(
            [this] { events.emplace_back("ContinueOver"); });
        GameEventDispatcher::OnGameOverContinue.AddListener(
            [this](Vase*) { events.emplace_back("GameOverContinue"); });
        GameEventDispatcher::OnDifficultyChanged.AddListener([this](int level, int change) {
            events.push_back("DifficultyChanged " + std::to_string(level) + " " +
                             std::to_string(change));
        });
    }
    void TearDown() override {
        // The engine goes down first, while the statics its objects use are still set. The static
        // values after it would otherwise carry over into the next test in the same process.
        engine.Shutdown();
        ScreenCanvas::ResetAll();
        ResetStatics();
        Genie::currentGenie = nullptr;
        CoinsVase::gameOverOpenings = 1;
        BuildState::firstBuildAfterContinue = false;
    }

    // A lost run of `partial` floors on a tower that started at 30.
    std::shared_ptr<GameOverState> Lose(int32_t partial) {
        // The run's own floors are the height minus the initial height: a partial of 12 gives a
        // tower of 42 and a screen that says 12. Both heights are set before the state change,
        // because the state reads them on entry.
        tower->SetInitialHeight(30);
        tower->SetHeight(30 + partial);
        events.clear();
        auto state = manager->ChangeState<GameOverState>();
        engine.Step(kDt);
        // The caller's shared pointer keeps the state alive after the manager has moved on, so
        // tests can still inspect it once the run is over.
        return state;
    }
    // Frames until the game-over screen is the current screen and has counted its first number.
    int UntilCounting(const GameOverState& state, int limit = 120) {
        for (int i = 0; i < limit; ++i) {
            // lastRemainingTime stays 0 until the first number is shown, so any other value means
            // the count has begun. Callers assert a result of at least 0, as -1 means the limit
            // ran out.
            if (state.lastRemainingTime != 0) return i;
            engine.Step(kDt);
        }
        return -1;
    }
    static MarrowgateUtils::IStore& Store() { return *Services::GetInstance().GetStore(); }
    std::string Current() const { return std::string(manager->gameState->Name()); }
    // Converts seconds to the nearest whole number of frames of length kDt.
    static int Seconds(float s) { return static_cast<int>(std::lround(s / kDt)); }
    // Steps until the counter's number changes; the frames that took, or -1 past `limit`.
    int FramesToNextCount(const GameOverState& state, int limit) {
        const int32_t shown = state.lastRemainingTime;
        for (int i = 1; i <= limit; ++i) {
            engine.Step(kDt);
            // Any change counts, upwards or downwards, so this also sees the final step to 0.
            if (state.lastRemainingTime != shown) return i;
        }
        return -1;
    }
};

TEST_F(GameOverFixture, TheEntryShowsTheScreenAndSetsTheContinueJarOnAFreshGenie) {
    Store().AddVC("coins", 50, "test");
    auto state = Lose(12);
    ASSERT_EQ(Current(), "GameOverState");
    EXPECT_TRUE(state->initialized);
    EXPECT_FALSE(state->gotoReward);
    ASSERT_NE(state->gameOverScreen, nullptr);
    // The static Current and the state's own pointer must name the same screen, since other tests
    // check Current to see that the screen has left.
    EXPECT_EQ(GameOverScreen::Current.get(), state->gameOverScreen.get());
    EXPECT_EQ(state->gameOverScreen->towerHeight->text(), "12") << "the run's own floors";
    ASSERT_NE(state->genie, nullptr);
    EXPECT_EQ(state->genie->transform()->parent(), refs->genieReference.get());
    ASSERT_NE(state->coinsVase, nullptr);
    EXPECT_TRUE(state->coinsVase->inGameOver);
    EXPECT_EQ(state->coinsVase->GetCurrentSku(), GameOverState::CONTINUE_VASE_SKU);
    EXPECT_EQ(state->genie->vases->vaseSlots.size(), 1u) << "no video on the desktop: no ad jar";
    EXPECT_EQ(state->timeToGameOver, GameOverState::GAMEOVER_TIME);
}

// No taps: 10 on the first counting frame, one less every 2 s down to 3, then every 4 s, and the
// run is over 26 s after the count began.
TEST_F(GameOverFixture, TheCountdownRunsFromTenToThreeEveryTwoSecondsThenSlower) {
    auto state = Lose(5);
    ASSERT_GE(UntilCounting(*state), 0);
    EXPECT_EQ(state->gameOverScreen->counter->text(), "10");
    std::vector<std::pair<int, int>> steps; // (count, frames since the previous count)
    int total = 0;
    // The 30 s bound only keeps a stuck countdown from looping forever; a normal run ends at 26 s.
    while (Current() == "GameOverState" && total < Seconds(30)) {
        const int frames = FramesToNextCount(*state, Seconds(5));
        // Without this stop, a -1 from FramesToNextCount would make total shrink and the loop
        // might never end.
        ASSERT_GT(frames, 0);
        total += frames;
        steps.emplace_back(state->lastRemainingTime, frames);
    }
    ASSERT_EQ(steps.size(), 10u);
    for (size_t i = 0; i < steps.size(); ++i) {
        // Starting from 10, the ten steps lead to 9, 8 and so on down to 0. Seven of them, 9 to 3,
        // take 2 s and the last three, 2 to 0, take 4 s: 7 * 2 + 3 * 4 = 26 s.
        const int count = 9 - static_cast<int>(i);
        const float seconds = count >= 3 ? 2.0f : 4.0f;
        EXPECT_EQ(steps[i].first, count);
        // One frame of slack per step, as summing kDt may cross a boundary a frame early or late.
        EXPECT_NEAR(steps[i].second, Seconds(seconds), 1) << "to " << count;
    }
    EXPECT_NEAR(total, Seconds(26), 2);
    EXPECT_EQ(Current(), "ContinueState");
}

TEST_F(GameOverFixture, EachTapOnTheCounterTakesOneOffAndThreeEndTheRunSixSecondsEarlier) {
    auto state = Lose(5);
    ASSERT_GE(UntilCounting(*state), 0);
    // The taps land between frames, so the label only shows 7 after the next step.
    for (int tap = 0; tap < 3; ++tap) state->gameOverScreen->OnCounterTap();
    engine.Step(kDt);
    EXPECT_EQ(state->gameOverScreen->counter->text(), "7");
    // Starts at 1 for the frame just stepped. From 7 there are four steps of 2 s and three of 4 s
    // left, 8 + 12 = 20 s, which is 6 s less than the full count.
    int frames = 1;
    while (Current() == "GameOverState" && frames < Seconds(30)) {
        engine.Step(kDt);
        ++frames;
    }
    EXPECT_NEAR(frames, Seconds(20), 2);
    EXPECT_EQ(Current(), "ContinueState");
}

// Cut to nothing at once (the state's own advance, or taps past zero): the run ends on the next
// counting frame with 0 shown, not seconds later below zero.
TEST_F(GameOverFixture, ACountdownCutToNothingEndsTheRunAtOnceShowingZero) {
    struct Case {
        const char* name;
        std::function<void(GameOverState&)> cut;
    };
    const std::vector<Case> cases{
        {"advance before the first number", [](GameOverState& s) { s.AdvanceState(); }},
        {"eleven taps", [](GameOverState& s) {
             // One tap more than the count of 10, so an unclamped counter would show -1. Neither
             // case waits for the first number, so the cut arrives before counting has started.
             for (int tap = 0; tap < 11; ++tap) s.gameOverScreen->OnCounterTap();
         }}};
    for (const Case& c : cases) {
        auto state = Lose(5);
        ASSERT_NE(state->gameOverScreen, nullptr);
        c.cut(*state);
        // One second is far less than a single 2 s count, so a state that still waited for its
        // next number would fail here.
        for (int i = 0; i < Seconds(1) && Current() == "GameOverState"; ++i) engine.Step(kDt);
        EXPECT_EQ(Current(), "ContinueState") << c.name;
        EXPECT_EQ(state->gameOverScreen->counter->text(), "0") << c.name;
        // Gives the exit time to finish. A run of 5 floors also leaves the gameOver timer waiting,
        // so it is reset before the next case loses again.
        for (int i = 0; i < 30; ++i) engine.Step(kDt);
        Store().ResetGameTimer(Store().GetTimer("gameOver"));
    }
}

// What the reward-appear state drives: the jar's name, the height counted down and its move.
TEST_F(GameOverFixture, TheRewardPartsNameTheJarCountTheHeightAndMoveItToItsPlace) {
    auto state = Lose(24);
    ASSERT_GE(UntilCounting(*state), 0);
    GameOverScreen* screen = state->gameOverScreen.get();
    screen->SetLabelJarLevel(2, engine::Color::FromRgb(0x00FF00));
    EXPECT_EQ(screen->jarLabel->text(), "JAR_NAME_FORMAT") << "the test tables have no texts";
    EXPECT_EQ(screen->jarLabel->color(), engine::Color::FromRgb(0x00FF00));
    // Set directly, in place of the state that would count it down; the label follows on the next
    // frame and rounds 17.4 to 17.
    screen->currentHeight = 17.4f;
    engine.Step(kDt);
    EXPECT_EQ(screen->towerHeight->text(), "17");
    int appeared = 0;
    screen->onRewardAppear.AddListener([&] { ++appeared; });
    auto* height = screen->towerHeightObject->GetComponent<engine::RectTransform>();
    const engine::Vector2 target = screen->towerHeightRewardPosition->anchoredPosition();
    screen->RewardAppear();
    EXPECT_EQ(appeared, 1);
    // Halfway through, the height must be well off its target sideways. The second loop runs a
    // full duration more, one and a half in total, so the move has surely ended when the position
    // is compared.
    for (int i = 0; i < Seconds(screen->towerHeightTransitionDuration / 2); ++i) engine.Step(kDt);
    EXPECT_GT(std::abs(height->anchoredPosition().x - target.x), 1) << "the sideways swing";
    for (int i = 0; i < Seconds(screen->towerHeightTransitionDuration); ++i) engine.Step(kDt);
    EXPECT_NEAR(height->anchoredPosition().x, target.x, 0.01f);
    EXPECT_NEAR(height->anchoredPosition().y, target.y, 0.01f);
    int pressed = 0;
    screen->awesomePress.AddListener([&] { ++pressed; });
    EXPECT_FALSE(screen->awesomeBtn->activeSelf()) << "hidden while the height counts down";
    screen->RewardAppearFinish();
    EXPECT_TRUE(screen->awesomeBtn->activeSelf()) << "the award button comes up at the end";
    screen->AwesomeBtnPress();
    EXPECT_EQ(pressed, 1);
    EXPECT_FALSE(screen->awesomeBtn->activeSelf());
}

// A store screen stops the count (the game-over screen is no longer current) and starts it
// over; another screen only stops it.
TEST_F(GameOverFixture, AStoreScreenFreezesTheCountdownAndStartsItOver) {
    const engine::Template* store = InstantScreen<StoreScreen>("GameOverTestStore");
    const engine::Template* other = InstantScreen<SimpleScreenCanvas>("GameOverTestOther");
    struct Case {
        const engine::Template* screen;
        bool startsOver;
    };
    for (const Case& c : {Case{store, true}, Case{other, false}}) {
        auto state = Lose(5);
        ASSERT_GE(UntilCounting(*state), 0);
        // After 6.5 s the steps at 2, 4 and 6 s have passed, so the count is 7 and the next change
        // is 1.5 s away, clear of any rounding by a frame.
        for (int i = 0; i < Seconds(6.5f); ++i) engine.Step(kDt);
        ASSERT_EQ(state->lastRemainingTime, 7);
        const float before = state->timeToGameOver;
        ScreenCanvas::AddScreen(c.screen);
        // Five seconds would take a running count down by two more, so a 7 at the end proves that
        // it stood still.
        for (int i = 0; i < Seconds(5); ++i) engine.Step(kDt);
        EXPECT_EQ(state->lastRemainingTime, 7) << "frozen";
        // With the store up, the time is already back to the full value while the number still
        // reads 7: the number is only refreshed once the game-over screen is current again, when
        // it becomes 10.
        EXPECT_EQ(state->timeToGameOver, c.startsOver ? GameOverState::GAMEOVER_TIME : before);
        ScreenCanvas::RemoveScreen();
        for (int i = 0; i < 5; ++i) engine.Step(kDt);
        EXPECT_EQ(state->gameOverScreen->counter->text(), c.startsOver ? "10" : "7");
        // Back to the main menu for the next case.
        state->AdvanceState();
        for (int i = 0; i < 5 && Current() == "GameOverState"; ++i) engine.Step(kDt);
        ASSERT_EQ(Current(), "ContinueState");
        for (int i = 0; i < 30; ++i) engine.Step(kDt);
    }
}

// Partial height 19 ends in the main menu, 20 earns the reward jar.
TEST_F(GameOverFixture, TheRunEndsInTheMainMenuOrWithTheRewardJarByItsHeight) {
    ASSERT_EQ(RewardAppearState::minPartialHeight, 20);
    struct Case {
        int32_t partial;
        const char* next;
        bool consumed;
    };
    for (const Case& c : {Case{19, "ContinueState", true}, Case{20, "RewardAppearState", false}}) {
        MarrowgateUtils::IGameTimer* timer = Store().GetTimer("gameOver");
        ASSERT_NE(timer, nullptr);
        ASSERT_FALSE(timer->IsWaitting()) << c.partial;
        // Raised above 1 so that a reset of the factor can be told from one that was left alone.
        Store().ResetProductPriceFactor(GameOverState::CONTINUE_VASE_SKU, 1.5f);
        auto state = Lose(c.partial);
        ASSERT_GE(UntilCounting(*state), 0);
        events.clear();
        GameOverScreen* screen = state->gameOverScreen.get();
        // Screen and shelf are taken before the run ends, so the checks below do not go through
        // the state's pointers after its exit.
        Vases* shelf = state->genie->vases.get();
        state->AdvanceState();
        engine.Step(kDt);
        EXPECT_EQ(Current(), c.next) << c.partial;
        EXPECT_TRUE(state->exiting);
        EXPECT_EQ(timer->IsWaitting(), c.consumed) << c.partial;
        const float factor = Store().GetProductPriceFactor(GameOverState::CONTINUE_VASE_SKU);
        // The main menu uses up the continue: the timer starts waiting, and the 1.5 moves from the
        // price factor to the manager's coins level. On the way to the reward jar the timer and
        // factor are untouched, and PreStateChanged fires before the change.
        if (c.consumed) {
            EXPECT_EQ(factor, 1) << "the continue's price starts over";
            EXPECT_EQ(manager->coinsLevel(), 1.5f) << "the menu jar keeps the last price level";
            EXPECT_EQ(events, (Lines{"ContinueOver", "StateChanged ContinueState"}));
        } else {
            EXPECT_EQ(factor, 1.5f);
            EXPECT_EQ(events, (Lines{"ContinueOver", "PreStateChanged GameOverState",
                                     "StateChanged RewardAppearState"}));
            EXPECT_TRUE(shelf->vaseSlots.empty()) << "the shelf makes room for the reward jar";
            EXPECT_FALSE(screen->requiredButtons.currency);
            EXPECT_FALSE(screen->requiredButtons.nextUnlock);
        }
        // The next case starts from a full timer again.
        Store().ResetGameTimer(timer);
    }
}

// The continue lowers the difficulty by 3, never below 0, and the next build raises none.
TEST_F(GameOverFixture, ContinuingWithTheCoinsJarGoesToTheOpenedJarAtALowerDifficulty) {
    struct Case {
        float level;
        Lines difficulty;
        float after;
    };
    for (const Case& c :
         {Case{5, {"DifficultyChanged 2 -3"}, 2}, Case{2, {"DifficultyChanged 0 -2"}, 0}}) {
        Store().AddVC("coins", 2000, "test");
        auto state = Lose(8);
        ASSERT_GE(UntilCounting(*state), 0);
        manager->difficultyLevel = c.level;
        events.clear();
        // Static, so it is cleared for each case; a true left by the previous one would hide a
        // continue that no longer sets it.
        BuildState::firstBuildAfterContinue = false;
        state->coinsVase->Open();
        for (int i = 0; i < 5 && Current() == "GameOverState"; ++i) engine.Step(kDt);
        EXPECT_EQ(Current(), "VaseOpenedState");
        EXPECT_EQ(manager->difficultyLevel, c.after);
        EXPECT_TRUE(BuildState::firstBuildAfterContinue);
        // The order matters: the continue is announced first, then the state changes, and the
        // difficulty drops only after the new state is in place.
        Lines expected{"GameOverContinue", "StateChanged VaseOpenedState"};
        expected.insert(expected.end(), c.difficulty.begin(), c.difficulty.end());
        EXPECT_EQ(events, expected);
        EXPECT_EQ(Store().GetVCCount("coins"), 0) << "the continue is paid";
        for (int i = 0; i < 30; ++i) engine.Step(kDt);
        EXPECT_EQ(GameOverScreen::Current, nullptr) << "the game-over screen has left";
        // The next case's state makes its own genie.
        engine::Destroy(Genie::currentGenie->gameObject());
        engine.Step(kDt);
    }
}

TEST_F(GameOverFixture, ARewardJarOpenedDuringTheCountdownChangesNothing) {
    auto state = Lose(8);
    ASSERT_GE(UntilCounting(*state), 0);
    RewardVase* reward = nullptr;
    engine.BuildBatch([&] { reward = GameObject::Create("Reward")->AddComponent<RewardVase>(); });
    // Sent straight through the dispatcher, so the state's own handler hears of a jar that is not
    // its coins jar and has to ignore it.
    GameEventDispatcher::VaseOpened(reward);
    engine.Step(kDt);
    EXPECT_EQ(Current(), "GameOverState");
    EXPECT_FALSE(state->exiting);
    EXPECT_EQ(manager->difficultyLevel, GameManager::difficultyInit);
}

TEST_F(GameOverFixture, AfterTheExitTheStoreAndTheJarsNoLongerReachTheState) {
    // Listener counts from before the state exists, as the baseline for what its exit has to take
    // off again.
    const size_t opened = GameEventDispatcher::OnVaseOpened.count();
    const size_t switched = GameEventDispatcher::OnStartSwitchScreenCanvas.count();
    auto state = Lose(5);
    ASSERT_GE(UntilCounting(*state), 0);
    EXPECT_GT(GameEventDispatcher::OnStartSwitchScreenCanvas.count(), switched);
    state->AdvanceState();
    for (int i = 0; i < 30; ++i) engine.Step(kDt);
    ASSERT_EQ(Current(), "ContinueState");
    const float left = state->timeToGameOver;
    // A store screen puts the countdown back to its full time while the state listens, so an
    // unchanged time shows that the handler is gone.
    ScreenCanvas::AddScreen(InstantScreen<StoreScreen>("GameOverTestLateStore"));
    engine.Step(kDt);
    EXPECT_EQ(state->timeToGameOver, left);
    // The main menu's own handler stays; the game-over state's are gone, and a second exit
    // (a change asked during another) takes nothing more off.
    EXPECT_EQ(GameEventDispatcher::OnStartSwitchScreenCanvas.count(), switched);
    const size_t menuOpened = GameEventDispatcher::OnVaseOpened.count();
    EXPECT_LE(menuOpened, opened + 2);
    // Runs the exit of the already left state a second time; removing its handlers again must not
    // lower the count.
    manager->StartRoutine(state->OnExit());
    EXPECT_EQ(GameEventDispatcher::OnVaseOpened.count(), menuOpened);
}

// The floors to the next gem are the whole floors, rewritten only when they change, never below
// 0, and the group hides when there is no next unlock.
TEST_F(GameOverFixture, TheNextUnlockLabelFollowsTheWholeFloorDistanceAndNeverGoesNegative) {
    gem->persistentState->anchorHeight = 45.2f;
    gem->persistentState->avatarRarity = static_cast<int32_t>(Avatar::AvatarRarity::Epic);
    auto state = Lose(10);
    ASSERT_GE(UntilCounting(*state), 0);
    GameOverScreen* screen = state->gameOverScreen.get();
    EXPECT_TRUE(screen->nextUnlock->activeSelf());
    // The image takes its colour from a table indexed by the gem's rarity, so the order of
    // unlockGemColors has to follow the AvatarRarity values.
    EXPECT_EQ(screen->nextUnlockImage->color(),
              screen->unlockGemColors[static_cast<size_t>(Avatar::AvatarRarity::Epic)]);
    EXPECT_EQ(screen->nextUnlockText->text(), "5") << "45.2 - 40";
    EXPECT_EQ(screen->lastUnlockDistance, 5);
    struct Case {
        float anchor;
        int32_t distance;
        const char* text;
    };
    const std::vector<Case> cases{
        {45.9f, 5, "5"}, // the same whole floors: not rewritten
        {46.4f, 6, "6"}, // one floor more
        {47.6f, 7, "7"}, // whole floors, as the HUD counts them: not 8 (7.6 rounded)
        {46.8f, 6, "6"}, // and one back down
        {37.0f, 0, "0"}, // passed by three floors: 0, never -3
        {39.6f, 0, "0"}, // still 0: not rewritten
    };
    // The cases share one screen and build on each other: the order gives an unchanged value,
    // steps up, a step down, then a gem already below the tower's height of 40.
    for (const Case& c : cases) {
        gem->persistentState->anchorHeight = c.anchor;
        engine.Step(kDt);
        EXPECT_EQ(screen->lastUnlockDistance, c.distance) << c.anchor;
        EXPECT_EQ(screen->nextUnlockText->text(), c.text) << c.anchor;
    }
    // Back to no next unlock while the screen is up: the group hides on the next frame, without a
    // new game over.
    gem->persistentState->anchorHeight = std::numeric_limits<float>::infinity();
    engine.Step(kDt);
    EXPECT_FALSE(screen->nextUnlock->activeSelf());
}

TEST_F(GameOverFixture, TheCaptionsSayFloorForOneFloorAndFloorsOtherwise) {
    gem->persistentState->anchorHeight = 45.2f;
    auto state = Lose(1);
    ASSERT_GE(UntilCounting(*state), 0);
    GameOverScreen* screen = state->gameOverScreen.get();
    EXPECT_EQ(screen->towerHeightCaption->text(), "GAMEOVER_HEIGHT_ONE") << "1 floor built";
    struct Case {
        float height;
        float anchor;
        const char* heightCaption;
        const char* unlockCaption;
    };
    const std::vector<Case> cases{
        {2, 32.5f, "GAMEOVER_HEIGHT", "GAMEOVER_NEXT_UNLOCK_ONE"},    // 1 floor to the gem
        {0.6f, 33.0f, "GAMEOVER_HEIGHT_ONE", "GAMEOVER_NEXT_UNLOCK"}, // 1 floor, rounded
        {0, 31.0f, "GAMEOVER_HEIGHT", "GAMEOVER_NEXT_UNLOCK"},        // 0 floors, 0 to go
    };
    for (const Case& c : cases) {
        // Only the shown height is replaced. The tower stays at 31, so the distance to the gem
        // still counts from there: 32.5 - 31 gives 1 whole floor, 33 - 31 gives 2 and 31 - 31
        // gives 0. Zero takes the plural in both captions.
        screen->currentHeight = c.height;
        gem->persistentState->anchorHeight = c.anchor;
        engine.Step(kDt);
        EXPECT_EQ(screen->towerHeightCaption->text(), c.heightCaption) << c.height;
        EXPECT_EQ(screen->nextUnlockCaption->text(), c.unlockCaption) << c.anchor;
    }
}

} // namespace
