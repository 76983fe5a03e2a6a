/*
 * Runs reward jars through a started set of services and checks what they grant, when they open
 * free, how their level is drawn and how the screens around them lock and count down. Most tests
 * make a jar with Jar(), then call GiveReward() for the grant alone, or click or open it to go
 * through timers, locks and the reveal. The reward tables and chances are statics of RewardVase,
 * so the fixture clears or restores them around each test. The two level draw tests need no jar
 * and run without the fixture.
 */
#include <gtest/gtest.h>

#include "tests/economy/EconomyFixture.h"

#include <map>
#include <string>
#include <vector>

#include "avatars/AvatarSettings.h"
#include "core/ContinueState.h"
#include "core/GameOverScreen.h"
#include "core/SmoothFollow.h"
#include "economy/ChooseRewardScreen.h"
#include "economy/CoinGiver.h"
#include "economy/Genie.h"
#include "economy/GenieDialogMng.h"
#include "economy/RewardAppearState.h"
#include "economy/RewardVase.h"
#include "economy/Vases.h"
#include "engine/Debug.h"
#include "engine/LayoutGroup.h"
#include "engine/Random.h"
#include "engine/Template.h"
#include "engine/UICanvasGroup.h"
#include "monetisation/IGameTimer.h"
#include "ui/UIWidgetMaker.h"

namespace {

using namespace economytest;
using engine::GameObject;
using Rarity = Avatar::AvatarRarity;

// The four reward timers and their resets, priced in coins as shipped.
const char* kRewardSettings = R"({"store": {"min_spent_no_ads": 1.0,
    "game_timers": [{"timer": "gameOver", "cooldown": 300, "rounds": 1},
        {"timer": "reward0", "cooldown": 900, "rounds": 1},
        {"timer": "reward1", "cooldown": 3600, "rounds": 1},
        {"timer": "reward2", "cooldown": 14400, "rounds": 1},
        {"timer": "reward3", "cooldown": 28800, "rounds": 1}],
    "ingame_boosts": [
        {"sku": "boost.open_vase_continue", "pay_gem": "coins", "pay_count": 2000}],
    "ingame_timers_reset": [
        {"sku": "timer.reward0", "timer": "reward0", "pay_gem": "coins", "pay_count": 2500},
        {"sku": "timer.reward1", "timer": "reward1", "pay_gem": "coins", "pay_count": 5000},
        {"sku": "timer.reward2", "timer": "reward2", "pay_gem": "coins", "pay_count": 7500},
        {"sku": "timer.reward3", "timer": "reward3", "pay_gem": "coins", "pay_count": 10000}]},
    "adnetwork": {}})";

void BuildTestRewardJar(GameObject& root) {
    auto* jar = root.AddComponent<RewardVase>();
    // Listed in level order: a waiting jar of level 2 is expected to ask for timer.reward2.
    jar->skus = {"timer.reward0", "timer.reward1", "timer.reward2", "timer.reward3"};
    root.AddComponent<SmoothFollow>();
}

void BuildTestChooseScreen(GameObject& root) {
    root.AddComponent<engine::CanvasGroup>();
    root.AddComponent<ChooseRewardScreen>();
}

// Services on the reward settings, the wallet, the unlock manager with one avatar kind per
// rarity (each unlocked or not by the test), a game manager, a genie with a shelf and the widget
// factory with the choose screen.
struct RewardJarFixture : ::testing::Test {
    // Declared before the engine and so destroyed after it, which keeps the asset directory in
    // place until the engine is gone.
    SignedAssets assets;
    engine::Engine engine;
    GameManager* manager = nullptr;
    Vases* shelf = nullptr;
    UIWidgetMaker* maker = nullptr;
    UnlockManager* unlocks = nullptr;
    // Points to components owned by the engine's objects, so it must not be used after Shutdown.
    std::map<Rarity, AvatarSettings*> kinds;
    std::vector<std::string> warnings;
    engine::Debug::Sink previousSink;
    std::string tracePath;
    int notEnough = 0;

    // The paths and the signed settings come before the services object, which starts up from
    // them. The game objects follow once the services are ready.
    void SetUp() override {
        engine::Application::SetStreamingAssetsPath(assets.dir.string());
        engine::Application::SetPersistentDataPath(assets.dir.string());
        assets.Sign("settings", kRewardSettings);
        engine.BuildBatch([] {
            GameObject::Create(PlatformServices::OBJECT_NAME)->AddComponent<PlatformServices>();
        });
        // Initialisation takes some frames. The limit of 1000 turns a start that does not finish
        // into a failed assertion instead of an endless loop.
        for (int i = 0; i < 1000 && !Services::FullInitReady(); ++i) engine.Step(kDt);
        ASSERT_TRUE(Services::FullInitReady());
        tracePath = (assets.dir / "trace.jsonl").string();
        ASSERT_TRUE(engine::Trace::Open(tracePath));
        // The sink captures this fixture, so TearDown has to put the previous one back before the
        // fixture is gone.
        previousSink = engine::Debug::SetSink([this](engine::LogType type, std::string_view msg) {
            if (type == engine::LogType::Warning) warnings.emplace_back(msg);
        });
        // A filled table is kept as it is, so amounts left by an earlier test would otherwise be
        // paid out here.
        RewardVase::coinRewards.clear();
        RewardVase::gemRewards.clear();
        engine.BuildBatch([this] {
            GameObject::Create("Pool")->AddComponent<Pool>();
            GameObject::Create("CoinGiver")->AddComponent<CoinGiver>();
            GameObject::Create("GenieDialogMng")->AddComponent<GenieDialogMng>();
            const std::pair<const char*, Avatar::AvatarId> ids[] = {
                {"white", Avatar::AvatarId::white},
                {"beetle", Avatar::AvatarId::beetle},
                {"seal", Avatar::AvatarId::seal},
                {"vulcani", Avatar::AvatarId::vulcani},
                {"dingDong", Avatar::AvatarId::dingDong}};
            // The row number becomes the rarity, so the rows must follow the enum's order: beetle
            // in row 1 is the Common kind, the one the trace test expects by name.
            for (int r = 0; r < 5; ++r) {
                auto* s = GameObject::Create(ids[r].first)->AddComponent<AvatarSettings>();
                s->avatarName = ids[r].first;
                s->avatarId = ids[r].second;
                s->rarity = static_cast<Rarity>(r);
                s->avatarTemplate = &engine::Template::Register(
                    std::string("RewardAvatar_") + ids[r].first, [](GameObject&) {});
                kinds[s->rarity] = s;
            }
            unlocks = GameObject::Create("UnlockManager")->AddComponent<UnlockManager>();
            GameObject* go = GameObject::Create("GameManager");
            go->AddComponent<GamePlayStats>();
            manager = go->AddComponent<GameManager>();
            GameObject* genieGo = GameObject::Create("Genie");
            auto* genie = genieGo->AddComponent<Genie>();
            shelf = genieGo->AddComponent<Vases>();
            genie->vases = shelf;
            GameObject* layout = GameObject::Create("Layout");
            layout->transform()->SetParent(genieGo->transform(), false);
            shelf->vasesLayout = layout->AddComponent<engine::LayoutGroup>();
            shelf->rewardVaseTemplate =
                &engine::Template::Register("TestRewardJar", BuildTestRewardJar);
            maker = GameObject::Create("UIWidgetMaker")->AddComponent<UIWidgetMaker>();
            maker->chooseRewardScreen = {
                &engine::Template::Register("TestChooseReward", BuildTestChooseScreen),
                UIWidgetMaker::Order::Dialogs};
        });
        for (auto& [rarity, s] : kinds) s->Load();
        engine.Step(kDt);
        GameEventDispatcher::OnNotEnoughCoins.AddListener([this] { ++notEnough; });
        // The purse starts empty: the manager's intro gives a fresh game its starting coins.
        if (auto* giver = engine::FindObjectOfType<CoinGiver>()) giver->SaveCurrencyToStore();
        // Comes after the giver has saved, so whatever that call put into the store is taken out
        // as well and the tests can compare exact balances.
        Store().AddVC("coins", -Store().GetVCCount("coins"), "test");
    }
    void TearDown() override {
        engine.Shutdown();
        // Trace() may have closed the file already.
        if (engine::Trace::IsOpen()) engine::Trace::Close();
        engine::Debug::SetSink(std::move(previousSink));
        ResetStatics();
        Genie::currentGenie = nullptr;
        RewardVase::coinRewards.clear();
        RewardVase::gemRewards.clear();
        // Tests overwrite these statics. The values the next test starts from are written out
        // here, so a changed default has to be changed here too.
        RewardVase::rewardAvatarAmount = 4;
        RewardVase::legendaryChanceRewardJar3 = 0.05f;
        RewardVase::legendaryChanceRewardJar4 = 0.1f;
        RewardVase::coinRewardSecond = 500;
    }

    // Locks each kind first, so the list given is the whole set of unlocked ones. The manager is
    // updated last, when the flags are final.
    void Unlock(const std::vector<Rarity>& rarities) {
        for (auto& [rarity, s] : kinds) s->SetUnlocked(false);
        for (Rarity r : rarities) kinds[r]->SetUnlocked(true);
        unlocks->UpdateAvailableAvatars();
    }
    // Kinds without stock are left out, so the result can be compared directly with a table naming
    // just the copies granted.
    std::map<Rarity, int32_t> Stock() const {
        std::map<Rarity, int32_t> stock;
        for (const auto& [rarity, s] : kinds)
            if (s->stock() > 0) stock[rarity] = s->stock();
        return stock;
    }
    // A reward jar of that level standing apart from the shelf, as the reward states make them.
    RewardVase* Jar(int32_t level) {
        GameObject* go = shelf->GetRewardVase(level);
        engine.Step(kDt);
        auto* jar = go->GetComponent<RewardVase>();
        // The level goes in before SetTimer, which picks the timer by it.
        jar->SetJarLevel(level);
        jar->SetTimer();
        jar->Init();
        return jar;
    }
    static MarrowgateUtils::IStore& Store() { return *Services::GetInstance().GetStore(); }
    static MarrowgateUtils::IGameTimer* Timer(int32_t level) {
        return Store().GetTimer("reward" + std::to_string(level));
    }
    // Adding a half before the cast rounds to the nearest frame: a quotient of 29.99 gives 30
    // frames, where plain truncation would give 29.
    void Run(float seconds) { engine.RunFrames(static_cast<int>(seconds / kDt + 0.5f), kDt); }
    bool Warned(const std::string& part) const {
        for (const std::string& w : warnings)
            if (w.find(part) != std::string::npos) return true;
        return false;
    }
    // Closes the trace so that the file is complete before it is read. Call it after the events of
    // interest, as recording ends here.
    Lines Trace(const std::string& event) {
        engine::Trace::Close();
        return EconomyFixture::TraceLines(tracePath, event);
    }
};

TEST_F(RewardJarFixture, TheGrantByLevelGivesCoinsGemsAndCopiesOfUnlockedAvatarsAtOnce) {
    struct Case {
        const char* name;
        int32_t level;
        std::vector<Rarity> unlocked;
        // Either 0 or 1, which takes the chance out of the draw and makes the expected copies
        // exact.
        float legendaryChance; // of both epic entries that may turn legendary
        int32_t coins, gems;
        std::map<Rarity, int32_t> copies;
    };
    // A jar shares out four copies. Where a rarity has nothing unlocked, its copies fall to a
    // lower one: the rare jar gives four Common copies, and the legendary jar with just Basic
    // unlocked gives four Basic ones.
    const std::vector<Case> cases{
        {"a common jar", 0, {Rarity::Basic, Rarity::Common}, 0, 100, 5, {{Rarity::Common, 4}}},
        {"a rare jar with only common avatars falls back to common",
         1,
         {Rarity::Common},
         0,
         500,
         10,
         {{Rarity::Common, 4}}},
        {"an epic jar",
         2,
         {Rarity::Common, Rarity::Rare, Rarity::Epic},
         0,
         1000,
         15,
         {{Rarity::Common, 1}, {Rarity::Rare, 2}, {Rarity::Epic, 1}}},
        {"an epic jar whose epic entry turns legendary",
         2,
         {Rarity::Common, Rarity::Rare, Rarity::Epic, Rarity::Legendary},
         1,
         1000,
         15,
         {{Rarity::Common, 1}, {Rarity::Rare, 2}, {Rarity::Legendary, 1}}},
        {"a legendary jar with only basic avatars",
         3,
         {Rarity::Basic},
         1,
         3000,
         20,
         {{Rarity::Basic, 4}}},
        {"a legendary jar with nothing unlocked gives only currency", 3, {}, 0, 3000, 20, {}},
    };
    // Running totals, because the wallet is not emptied between cases: after the first two it
    // holds 100 + 500 = 600 coins and 5 + 10 = 15 gems. Stock is reset in each pass instead.
    int32_t coins = 0, gems = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (auto& [rarity, s] : kinds) s->SetStock(0);
        Unlock(c.unlocked);
        RewardVase::legendaryChanceRewardJar3 = RewardVase::legendaryChanceRewardJar4 =
            c.legendaryChance;
        RewardVase::RewardQueue queue = Jar(c.level)->GiveReward();
        coins += c.coins;
        gems += c.gems;
        EXPECT_EQ(Store().GetVCCount("coins"), coins) << "banked in the store at once";
        EXPECT_EQ(Store().GetVCCount("gems"), gems);
        EXPECT_EQ(Stock(), c.copies);
        int32_t avatars = 0;
        for (const auto& [rarity, n] : c.copies) avatars += n;
        // The queue has an entry for each copy, not for each kind: the epic jar's 1 + 2 + 1 copies
        // make six entries with the currency, and a jar with nothing unlocked has two.
        ASSERT_EQ(queue.size(), 2u + static_cast<size_t>(avatars)) << "coins, gems, avatars";
        EXPECT_NE(dynamic_cast<RewardVase::CoinsReward*>(queue[0].get()), nullptr);
        EXPECT_NE(dynamic_cast<RewardVase::GemsReward*>(queue[1].get()), nullptr);
    }
    EXPECT_TRUE(Warned("No avatar of any rarity available to give."));
}

TEST_F(RewardJarFixture, EachLevelOpensAgainstItsOwnTimerAndFreeOnceItHasRunOut) {
    for (int32_t level = 0; level < RewardVase::LEVELS; ++level) {
        SCOPED_TRACE(level);
        RewardVase* jar = Jar(level);
        EXPECT_EQ(jar->rewardTimer, Timer(level));
        EXPECT_EQ(jar->GetCurrentSku(), "") << "a timer that has run out opens free";
        jar->RegisterEvents();
        EXPECT_EQ(jar->ClickActions().back(), RewardVase::ClickAction::Open);

        // The settings give these timers one round, so using one is enough to make the timer wait.
        Timer(level)->ConsumeRound();
        EXPECT_EQ(jar->GetCurrentSku(), "timer.reward" + std::to_string(level));
        EXPECT_EQ(jar->GetCurrency(), "coins");
        jar->RegisterEvents();
        // A waiting timer makes the first click highlight the jar instead of opening it.
        EXPECT_EQ(jar->ClickActions().back(), RewardVase::ClickAction::HighlightON);
        for (int32_t other = 0; other < RewardVase::LEVELS; ++other) {
            if (other == level) continue;
            EXPECT_FALSE(Timer(other)->IsWaitting()) << other;
        }
        // Stops this level's wait, or the next pass would find it among the other timers it
        // expects to be idle.
        Store().ResetGameTimer(Timer(level));
    }
}

TEST_F(RewardJarFixture, MoreAvatarEntriesThanTheTableHasColumnsAreClampedToFourWithAWarning) {
    Unlock({Rarity::Common});
    RewardVase::rewardAvatarAmount = 6;
    RewardVase::RewardQueue queue = Jar(0)->GiveReward();
    // Coins, gems and four avatars. The six avatars asked for would have made eight entries.
    EXPECT_EQ(queue.size(), 2u + 4u);
    EXPECT_EQ(Stock(), (std::map<Rarity, int32_t>{{Rarity::Common, 4}}));
    EXPECT_TRUE(Warned("rewardAvatarAmount 6"));
}

TEST_F(RewardJarFixture, TheCoinAndGemTablesAreBuiltOnceAndKeptForTheGame) {
    Jar(1)->GiveReward();
    // The first grant has already built the table with 500 for this level, so the new value has no
    // effect: two grants give 1000 coins, where a rebuilt table would give 500 + 9999.
    RewardVase::coinRewardSecond = 9999;
    Jar(1)->GiveReward();
    EXPECT_EQ(Store().GetVCCount("coins"), 1000);
}

TEST_F(RewardJarFixture, TheGrantIsTracedWithItsKindAndAmount) {
    Unlock({Rarity::Common});
    // One entry and one unlocked kind leave a single possible avatar line, so the trace can be
    // compared word for word.
    RewardVase::rewardAvatarAmount = 1;
    Jar(0)->GiveReward();
    EXPECT_EQ(Trace("RewardGranted"),
              (Lines{R"("event":"RewardGranted","kind":"coins","amount":100})",
                     R"("event":"RewardGranted","kind":"gems","amount":5})",
                     R"("event":"RewardGranted","kind":"avatar","amount":1,"avatar":"beetle"})"}));
}

TEST(RewardLevelDraw, ARangeOfTheWeightsFallsOnItsLevelAndTheTopGivesTheLast) {
    // The limits are running sums of the weights 0.7, 0.25, 0.1 and 0.07, that is 0.7, 0.95, 1.05
    // and 1.12. A draw equal to a limit still belongs to the lower level, and one beyond the total
    // gets level 3.
    const std::vector<std::pair<float, int32_t>> draws{{0, 0},       {0.7f, 0},    {0.7001f, 1},
                                                       {0.95f, 1},   {0.9501f, 2}, {1.05f, 2},
                                                       {1.0501f, 3}, {1.12f, 3},   {5, 3}};
    for (auto [r, level] : draws) EXPECT_EQ(RewardAppearState::LevelOfDraw(r), level) << r;
}

TEST(RewardLevelDraw, ASeedRepeatsItsLevelsAndTheDefaultsKeepTheirShares) {
    engine::Engine engine;
    // Seeds on each call, so two calls with the same seed start from the same point.
    auto draw = [](uint32_t seed, int n) {
        engine::Random::InitState(seed);
        std::vector<int32_t> levels;
        for (int i = 0; i < n; ++i) levels.push_back(RewardAppearState::GetRewardLevel());
        return levels;
    };
    EXPECT_EQ(draw(42, 50), draw(42, 50));
    const std::vector<int32_t> many = draw(7, 40000);
    // Each weight divided by their sum of 1.12: 0.7 / 1.12 = 0.625 and 0.07 / 1.12 = 0.0625. With
    // 40000 draws the spread of a share is below 0.0025, well inside the tolerance, and the fixed
    // seed makes the outcome repeatable.
    const double expected[] = {0.625, 0.223, 0.089, 0.0625};
    for (int32_t level = 0; level < 4; ++level) {
        const double share =
            static_cast<double>(std::count(many.begin(), many.end(), level)) / many.size();
        EXPECT_NEAR(share, expected[level], 0.01) << level;
    }
}

TEST_F(RewardJarFixture, OneTapAsksForOneOpeningWhenTheHighlightsEndAddedASecond) {
    RewardVase* jar = Jar(1);
    Timer(1)->ConsumeRound();
    // Set up again after the round is used, so the click action registered is the highlight and
    // not an opening.
    jar->Init();
    jar->RegisterEvents();
    jar->OnClick();
    ASSERT_TRUE(jar->highlight);
    // The timer runs out while the jar is highlighted: the highlight ends on the next frame,
    // adding its opening to the one the highlight had put in.
    Store().ResetGameTimer(Timer(1));
    engine.Step(kDt);
    EXPECT_FALSE(jar->highlight);
    EXPECT_EQ(jar->ClickActions(),
              (std::vector<RewardVase::ClickAction>{RewardVase::ClickAction::Open,
                                                    RewardVase::ClickAction::Open}));
    // Waiting again with no coins to pay: the tap is refused once, with one trip to the store.
    Timer(1)->ConsumeRound();
    // The purse has been empty since SetUp and the reset costs 5000 coins. With two openings
    // registered, a jar that ran both would trace two refusals and raise the shortfall event
    // twice.
    jar->OnClick();
    Run(0.5f);
    EXPECT_EQ(Trace("JarRefused"),
              Lines{R"("event":"JarRefused","jar":"RewardVase","reason":"shortfall"})"});
    EXPECT_EQ(notEnough, 1);
    EXPECT_EQ(jar->Openings(), 0);
}

TEST_F(RewardJarFixture, TheChooseScreenReleasesOnlyTheLockItTookAndRunsWhilePaused) {
    struct Case {
        const char* name;
        float hideAfter; // seconds of the entry before the screen is hidden
    };
    for (const Case& c : {Case{"hidden once shown", 0.6f}, Case{"hidden while entering", 0.1f}}) {
        SCOPED_TRACE(c.name);
        // Another flow's lock, as the old jar's opening holds until its storage jar is done.
        maker->LockScreen(true);
        // With scaled time at a standstill, the entry can end just by running on unscaled time.
        engine::Time::SetTimeScale(0);
        ChooseRewardScreen* screen = maker->MakeChooseRewardScreen("?", {}, {});
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(maker->lockingPanels.size(), 2u) << "its entry holds one lock";
        Run(c.hideAfter);
        // Worked out from the screen's own duration, which has to lie between 0.1 and 0.6 seconds
        // for the two cases to differ.
        const bool shown = c.hideAfter > screen->transitionDuration;
        EXPECT_EQ(screen->cg->interactable(), shown) << "paused, the entry still ends";
        // The entry's lock goes when the entry ends. Hidden early, the screen still has it to give
        // back; hidden later, it has none, and releasing once more would take the other flow's.
        EXPECT_EQ(screen->HoldsLock(), !shown);
        screen->HideDialog();
        Run(1);
        EXPECT_EQ(maker->lockingPanels.size(), 1u) << "the other flow's lock stays";
        maker->LockScreen(false);
        EXPECT_FALSE(maker->IsScreenLocked());
        engine::Time::SetTimeScale(1);
    }
}

TEST_F(RewardJarFixture, TheHeightCounterDrainsInScaledTimeAndStopsWhilePaused) {
    GameOverScreen* screen = nullptr;
    engine.BuildBatch(
        [&] { screen = GameObject::Create("GameOverScreen")->AddComponent<GameOverScreen>(); });
    engine.Step(kDt);
    ASSERT_EQ(GameOverScreen::Current.get(), screen);
    // Set before the state begins, since the state takes its starting height from here.
    screen->currentHeight = 40;
    // A static, put back to null in TearDown.
    Genie::currentGenie = shelf->GetComponent<Genie>();
    auto state = manager->ChangeState<RewardAppearState>();
    Run(0.1f);
    ASSERT_EQ(manager->gameState, state);
    EXPECT_NEAR(state->height, 40, 0.01f);
    // With the 0.1 seconds above this makes one second of running time, by which half of the 40 is
    // gone.
    Run(0.9f);
    EXPECT_NEAR(screen->currentHeight, 20, 1);
    engine::Time::SetTimeScale(0);
    // Three seconds would be enough to empty the counter if it ran on unscaled time.
    Run(3);
    EXPECT_NEAR(screen->currentHeight, 20, 1) << "paused, the counter stands";
    EXPECT_FALSE(state->stopCountdown);
    engine::Time::SetTimeScale(1);
    // Brings the running time to 2.2 seconds, enough for the remaining 20; the paused seconds do
    // not count.
    Run(1.2f);
    EXPECT_TRUE(state->stopCountdown);
    EXPECT_EQ(screen->currentHeight, 0);
    ASSERT_NE(state->vase, nullptr);
    EXPECT_EQ(state->vase->jarLevel, state->rewardLevel);

    // The award button with no jar pending keeps the new jar and starts its timer.
    screen->AwesomeBtnPress();
    Run(0.5f);
    EXPECT_EQ(manager->gameState->Name(), "ContinueState");
    EXPECT_TRUE(manager->rewardAvailable());
    EXPECT_EQ(manager->rewardLevel(), state->rewardLevel);
    EXPECT_TRUE(Timer(state->rewardLevel)->IsWaitting());
    // The shelf holds the very jar the state made, not a second one of the same level.
    EXPECT_EQ(shelf->GetVaseOfType<RewardVase>(), state->vase.get());
}

TEST_F(RewardJarFixture, AJarWithNothingToGiveStillEndsItsRevealAndCallsBack) {
    Unlock({});
    // Filled before the first jar is made: a table that already has entries is not built again, so
    // the zeros stand.
    RewardVase::coinRewards = {0, 0, 0, 0};
    RewardVase::gemRewards = {0, 0, 0, 0};
    RewardVase* jar = Jar(0);
    int finished = 0;
    jar->finishOpening = [&finished] { ++finished; };
    jar->Open();
    Run(1.2f);
    ASSERT_EQ(jar->Openings(), 1);
    // Zero amounts put no entry in the queue, so the reveal has no reward whose end could finish
    // it.
    EXPECT_TRUE(jar->rewardsToShow.empty());
    EXPECT_TRUE(maker->IsScreenLocked()) << "the opening holds a lock";
    jar->OnTapAfterOpen();
    Run(1);
    // The callback comes exactly once and the lock goes with it; a reveal that waited for a reward
    // here would leave the screen locked.
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(maker->IsScreenLocked());
    EXPECT_FALSE(manager->rewardAvailable());
}

} // namespace
