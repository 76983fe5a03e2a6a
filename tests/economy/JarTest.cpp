/*
 * Checks when a jar opens, what an opening costs, how payment and refusal end, and how the genie's
 * shelf is filled, emptied and refilled as game states change. The fixture writes signed store
 * settings, boots the services from them, opens an event trace and then builds a genie whose shelf
 * creates jars from small templates. Tests put the manager into a state, act on a jar and compare
 * event counters, the coin balance, the shelf's entries and the trace. Reading the trace closes
 * it, so that comes at the end of a test. Rows that share a fixture clear the shelf and let time
 * pass before the next jar is made.
 */
#include <gtest/gtest.h>

#include "tests/economy/EconomyFixture.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "avatars/AvatarCloudFactory.h"
#include "avatars/CloudSlot.h"
#include "core/ContinueState.h"
#include "core/GameOverState.h"
#include "core/SmoothFollow.h"
#include "economy/CoinsVase.h"
#include "economy/Genie.h"
#include "economy/GenieDialogMng.h"
#include "economy/GenieStage.h"
#include "economy/GenieState.h"
#include "economy/GhostVase.h"
#include "economy/HeightVase.h"
#include "economy/RewardAppearState.h"
#include "economy/RewardVase.h"
#include "economy/StoreVase.h"
#include "economy/VaseOpenedState.h"
#include "economy/VaseTag.h"
#include "economy/Vases.h"
#include "economy/WatchAdVase.h"
#include "engine/Audio.h"
#include "engine/LayoutGroup.h"
#include "engine/Pointer.h"
#include "engine/Template.h"
#include "engine/UIGraphics.h"
#include "ui/OverlayScreen.h"

namespace {

using namespace economytest;
using engine::GameObject;
using MarrowgateUtils::IGameTimer;
using MarrowgateUtils::IStore;

// The prices differ so that the balance tells which product was charged. `jar.real` is listed
// among the real-money products, so its purchase is answered later by an event. The `gameOver`
// timer has a single round, so consuming one is enough to make it wait.
const char* kJarSettings = R"({"store": {"min_spent_no_ads": 1.0,
    "game_timers": [{"timer": "gameOver", "cooldown": 300, "rounds": 1}],
    "ingame_boosts": [
        {"sku": "boost.open_vase_continue", "pay_gem": "coins", "pay_count": 2000},
        {"sku": "jar.a", "pay_gem": "coins", "pay_count": 100},
        {"sku": "jar.b", "pay_gem": "coins", "pay_count": 200},
        {"sku": "other", "pay_gem": "coins", "pay_count": 5}],
    "inapp_consumables": [{"sku": "jar.real", "gem": "gems", "count": 1, "price": 0.99}],
    "ingame_timers_reset": [
        {"sku": "timer.gameOver", "timer": "gameOver", "pay_gem": "coins", "pay_count": 500}]},
    "adnetwork": {}})";

// Used as the builder of a template for the jar class T. The follower component is part of it
// because the shelf moves a jar by giving that component a target, which the stagger test reads.
template <class T>
void BuildJar(GameObject& root) {
    root.AddComponent<T>();
    root.AddComponent<SmoothFollow>();
}

// A game manager in the state a test names, a genie with a shelf, and jars made on demand.
struct JarFixture : ::testing::Test {
    // Declared before the engine: members are destroyed in reverse order, so the engine goes
    // before the assets it was started from.
    SignedAssets assets;
    engine::Engine engine;
    GameManager* manager = nullptr;
    Vases* shelf = nullptr;
    // Fed by dispatcher listeners and never reset within a test, so rows of a table see the
    // running total.
    int opened = 0, notEnough = 0;
    std::string tracePath;

    void SetUp() override {
        // The paths and the signed settings have to be in place before the services object is
        // created, since initialization reads them.
        engine::Application::SetStreamingAssetsPath(assets.dir.string());
        engine::Application::SetPersistentDataPath(assets.dir.string());
        assets.Sign("settings", kJarSettings);
        engine.BuildBatch([] {
            GameObject::Create(PlatformServices::OBJECT_NAME)->AddComponent<PlatformServices>();
        });
        // Services need a number of frames to get ready. The bound turns an initialization that
        // never finishes into a failed assertion instead of an endless loop.
        for (int i = 0; i < 1000 && !Services::FullInitReady(); ++i) engine.Step(kDt);
        ASSERT_TRUE(Services::FullInitReady());
        tracePath = (assets.dir / "trace.jsonl").string();
        // Opened after the services are up, so the trace begins with what the test's own scene
        // does.
        ASSERT_TRUE(engine::Trace::Open(tracePath));
        engine.BuildBatch([this] {
            GameObject::Create("Pool")->AddComponent<Pool>();
            GameObject::Create("UnlockManager")->AddComponent<UnlockManager>();
            GameObject::Create("GenieDialogMng")->AddComponent<GenieDialogMng>();
            GameObject* go = GameObject::Create("GameManager");
            go->AddComponent<GamePlayStats>();
            manager = go->AddComponent<GameManager>();
            GameObject* genieGo = GameObject::Create("Genie");
            auto* genie = genieGo->AddComponent<Genie>();
            // The genie and its shelf sit on one object, and the layout that positions the jars is
            // a child of it. Destroying that object takes the shelf along.
            shelf = genieGo->AddComponent<Vases>();
            genie->vases = shelf;
            GameObject* layout = GameObject::Create("Layout");
            layout->transform()->SetParent(genieGo->transform(), false);
            shelf->vasesLayout = layout->AddComponent<engine::LayoutGroup>();
            shelf->coinsVaseTemplate =
                &engine::Template::Register("TestCoins", BuildJar<CoinsVase>);
            shelf->ghostVaseTemplate =
                &engine::Template::Register("TestGhost", BuildJar<GhostVase>);
            shelf->rewardVaseTemplate =
                &engine::Template::Register("TestReward", BuildJar<RewardVase>);
            shelf->gemsVaseTemplate = &engine::Template::Register("TestGems", BuildJar<StoreVase>);
            shelf->heightVaseTemplate =
                &engine::Template::Register("TestHeight", BuildJar<HeightVase>);
        });
        engine.Step(kDt);
        GameEventDispatcher::OnVaseOpened.AddListener([this](Vase*) { ++opened; });
        GameEventDispatcher::OnNotEnoughCoins.AddListener([this] { ++notEnough; });
    }
    void TearDown() override {
        engine.Shutdown();
        // A test that has read its trace has closed it already.
        if (engine::Trace::IsOpen()) engine::Trace::Close();
        ResetStatics();
        Genie::currentGenie = nullptr;
        // Both this count and the current genie are static, so a value left by one test would
        // carry over into the next.
        CoinsVase::gameOverOpenings = 1;
    }

    template <class State>
    void EnterState() {
        // A plain assignment: no exit or entry routine runs and no state change is announced.
        // Tests about the transition itself call ChangeState instead.
        manager->gameState = std::make_shared<State>();
    }
    // An in-play coins jar with two paid openings after the free one.
    CoinsVase* InPlayJar() {
        EnterState<GenieState>();
        // The shelf must not hold a coins jar yet. A repeat is answered with null, which the next
        // line would dereference, so tables clear the shelf between rows.
        CoinsVase* jar = shelf->AddCoinsVase(1.0f);
        jar->skus = {"jar.a", "jar.b"};
        // The narrow range keeps an opening down to one cloud, so it finishes well within the half
        // second the tests wait.
        jar->firstOpeningMin = jar->secondOpeningMin = 1;
        jar->firstOpeningMax = jar->secondOpeningMax = 2;
        return jar;
    }
    static IStore& Store() { return *Services::GetInstance().GetStore(); }
    // Adding one half rounds to the nearest frame: a quotient of 29.99 gives 30 frames, where
    // plain truncation would give 29.
    void Run(float seconds) { engine.RunFrames(static_cast<int>(seconds / kDt + 0.5f), kDt); }
    Lines Trace(const std::string& event) {
        // Closing puts the written events in the file before it is read. Nothing is recorded after
        // that, so call this once the test has done its last action.
        engine::Trace::Close();
        return EconomyFixture::TraceLines(tracePath, event);
    }
};

TEST_F(JarFixture, OpenIsRefusedSilentlyWhileAGuardHolds) {
    struct Case {
        const char* name;
        std::function<void(CoinsVase&)> guard;
    };
    const std::vector<Case> cases{
        {"locked", [](CoinsVase& jar) { jar.LockVase(true); }},
        {"deciding", [](CoinsVase& jar) { jar.transactionInProgress = true; }},
        {"at its last opening", [](CoinsVase& jar) { jar.openings = jar.maxOpenings; }},
        {"during the reward's appearance", [this](CoinsVase&) { EnterState<RewardAppearState>(); }},
    };
    // With money at hand, a refusal cannot be put down to an empty purse.
    Store().AddVC("coins", 1000, "test");
    for (const Case& c : cases) {
        CoinsVase* jar = InPlayJar();
        // Applied after the jar is made, because InPlayJar sets the state itself and would undo
        // the row that changes it.
        c.guard(*jar);
        const int before = jar->openings;
        jar->Open();
        EXPECT_EQ(jar->openings, before) << c.name;
        EXPECT_EQ(opened, 0) << c.name;
        shelf->Clear();
        // Gives the cleared jars time to leave before the next row adds a coins jar again.
        Run(1.1f);
    }
    EXPECT_EQ(Store().GetVCCount("coins"), 1000);
    // Silent means that neither an opening nor a refusal is written, unlike the refusals for
    // price, room or availability further down.
    EXPECT_TRUE(Trace("JarOpened").empty());
    EXPECT_TRUE(Trace("JarRefused").empty());
}

TEST_F(JarFixture, ALockedJarNeedsAsManyUnlocksAsLocks) {
    CoinsVase* jar = InPlayJar();
    jar->LockVase(true);
    jar->LockVase(true);
    // Two locks less one unlock leave one, so the jar must still refuse. It opens later without
    // any coins because the first opening in play is free.
    jar->LockVase(false);
    jar->Open();
    EXPECT_EQ(opened, 0);
    jar->LockVase(false);
    jar->Open();
    EXPECT_EQ(opened, 1);
}

TEST_F(JarFixture, AnOpeningUnderWayBlocksTheNextTapUntilItsCloudsAreOut) {
    CoinsVase* jar = InPlayJar();
    jar->Open();
    ASSERT_EQ(jar->openings, 1);
    EXPECT_TRUE(jar->openCoroutine.IsRunning()) << "its one cloud waits out the spawn delay";
    jar->Open();
    EXPECT_EQ(jar->openings, 1);
    // Long enough for the one cloud to come out, after which the routine ends and stops blocking
    // taps.
    Run(0.5f);
    EXPECT_FALSE(jar->openCoroutine.IsRunning());
}

// Before any unlock only the first opening of a coins jar can be had.
TEST_F(JarFixture, TheSecondOpeningBeforeAnyUnlockIsNotAvailable) {
    Store().AddVC("coins", 1000, "test");
    CoinsVase* jar = InPlayJar();
    jar->Open();
    // Lets the first opening finish; otherwise its running routine would be what stops the second.
    Run(0.5f);
    jar->Open();
    EXPECT_EQ(jar->openings, 1);
    // The second opening would cost 100 and 1000 are there, so the refusal is about availability
    // and nothing may be charged.
    EXPECT_EQ(Store().GetVCCount("coins"), 1000);
    EXPECT_EQ(Trace("JarRefused"),
              Lines{R"("event":"JarRefused","jar":"CoinsVase","reason":"unavailable"})"});
}

TEST_F(JarFixture, TheProductOfAnOpeningFollowsTheContextAndTheCountSoFar) {
    struct Case {
        const char* context;
        int openings;
        bool timerWaits;
        std::string sku;
    };
    // With fewer than four unlocks the 2nd, 3rd ... openings cost skus 0, 1 ...; past the list
    // they are free.
    const std::vector<Case> cases{
        {"play", 0, false, ""},
        {"play", 1, false, "jar.a"},
        {"play", 2, false, "jar.b"},
        {"play", 3, false, ""},
        {"menu", 0, true, "timer.gameOver"},
        {"menu", 0, false, ""},
        {"game over", 0, false, "boost.open_vase_continue"},
    };
    for (const Case& c : cases) {
        CoinsVase* jar = InPlayJar();
        // Converted to a string first, since comparing two character pointers would compare
        // addresses and not the text.
        jar->inContinue = std::string(c.context) == "menu";
        jar->inGameOver = std::string(c.context) == "game over";
        jar->openings = c.openings;
        IGameTimer* timer = Store().GetTimer("gameOver");
        // The timer belongs to the store and keeps its state from row to row, so it is moved only
        // when it differs from what the row wants.
        if (c.timerWaits && !timer->IsWaitting()) timer->ConsumeRound();
        if (!c.timerWaits && timer->IsWaitting()) Store().ResetGameTimer(timer);
        EXPECT_EQ(jar->GetCurrentSku(), c.sku) << c.context << " after " << c.openings;
        shelf->Clear();
        Run(1.1f);
    }
}

// The store screen answering yes while the store still refuses ends the attempt: the jar is
// closed again and the player is not sent round once more.
TEST_F(JarFixture, AShortfallGoesToTheStoreOnceAndAYesThatCannotPayEndsTheAttempt) {
    CoinsVase* jar = InPlayJar();
    // The game-over jar's first opening is paid.
    jar->inGameOver = true;
    jar->continueSku = "jar.b";
    // No coins were added, so the 200 for `jar.b` cannot be paid and the jar asks for the store
    // screen.
    jar->Open();
    EXPECT_EQ(notEnough, 1);
    EXPECT_FALSE(jar->transactionInProgress);
    // Plays the store screen's answer. The balance has not changed, so the second attempt meets
    // the same shortfall.
    jar->OnCoinsScreenReady(true);
    EXPECT_EQ(notEnough, 1) << "no second trip to the store";
    EXPECT_EQ(jar->openings, 0);
    EXPECT_FALSE(jar->transactionInProgress);
    // One line for each attempt. The extra parentheses keep the comma inside the braces from being
    // taken as a separator of macro arguments.
    EXPECT_EQ(Trace("JarRefused"),
              (Lines{R"("event":"JarRefused","jar":"CoinsVase","reason":"shortfall"})",
                     R"("event":"JarRefused","jar":"CoinsVase","reason":"shortfall"})"}));
}

// Clouds that find no free place around the genie are never made, so an opening is charged only
// when there is room for all it can release: a game-over opening gives four clouds.
TEST_F(JarFixture, APaidOpeningIsChargedOnlyWithRoomForEveryCloudItCanRelease) {
    std::vector<CloudSlot*> places;
    engine.BuildBatch([&] {
        auto* factory = GameObject::Create("Factory")->AddComponent<AvatarCloudFactory>();
        std::vector<engine::Ref<CloudSlot>> slots;
        // The factory takes its own list of references, and the test keeps pointers to the same
        // places so it can occupy and free one.
        for (int i = 0; i < 4; ++i) {
            places.push_back(GameObject::Create("CloudSlot")->AddComponent<CloudSlot>());
            slots.emplace_back(places.back());
        }
        factory->Setup(std::move(slots), factory->transform());
    });
    engine.Step(kDt);
    Store().AddVC("coins", 1000, "test");
    CoinsVase* jar = InPlayJar();
    jar->inGameOver = true;
    jar->continueSku = "jar.b";
    GameObject* parked = GameObject::Create("ParkedCloud");
    // Any object in a place makes it count as taken, which leaves three.
    places[2]->cloud = parked;

    jar->Open();
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(Store().GetVCCount("coins"), 1000) << "three places for four clouds: not charged";
    EXPECT_FALSE(jar->transactionInProgress);

    places[2]->cloud.Reset();
    jar->Open();
    EXPECT_EQ(opened, 1);
    // 1000 less the 200 for `jar.b`, charged once, by the second attempt.
    EXPECT_EQ(Store().GetVCCount("coins"), 800);
    EXPECT_EQ(Trace("JarRefused"),
              Lines{R"("event":"JarRefused","jar":"CoinsVase","reason":"noRoom"})"});
}

TEST_F(JarFixture, AJarCountsOnlyTheResultOfItsOwnPurchase) {
    CoinsVase* jar = InPlayJar();
    jar->inGameOver = true;
    jar->continueSku = "jar.real";
    jar->Open();
    ASSERT_TRUE(jar->transactionInProgress) << "a real-money purchase answers later";
    // Purchase results are broadcast with a sku to whoever listens. Both outcomes of a foreign
    // product are tried, since a jar that ignored the sku could go wrong on either.
    PlatformServices::OnPurchaseSuccess.Raise("other");
    PlatformServices::OnPurchaseFailed.Raise("other");
    EXPECT_EQ(opened, 0);
    EXPECT_TRUE(jar->transactionInProgress);
    PlatformServices::OnPurchaseSuccess.Raise("jar.real");
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(jar->transactionInProgress);
    // The same success a second time must not give another opening for one payment.
    PlatformServices::OnPurchaseSuccess.Raise("jar.real");
    EXPECT_EQ(opened, 1) << "the jar stopped listening";
}

TEST_F(JarFixture, APriceTagWritesItsPriceOnceAndAgainAfterItsRowWasHidden) {
    CoinsVase* jar = InPlayJar();
    engine.BuildBatch([&] {
        GameObject* tagGo = GameObject::Create("Tag");
        auto* tag = tagGo->AddComponent<VaseTag>();
        GameObject* price = GameObject::Create("Price");
        price->transform()->SetParent(tagGo->transform(), false);
        // The row that gets hidden and the text component share one object, so hiding the row
        // hides the text with it.
        tag->price = price;
        tag->priceText = price->AddComponent<engine::Text>();
        jar->vaseTag = tag;
    });
    jar->openings = 0;
    // A game-over jar charges from its first opening, so with no openings yet there is already a
    // price of 100 to show.
    jar->inGameOver = true;
    jar->continueSku = "jar.a";
    jar->UpdatePrice();
    VaseTag& tag = *jar->vaseTag;
    ASSERT_TRUE(tag.IsPriceShown());
    // Kept for the comparison at the end, so the test does not depend on how a price is formatted.
    const std::string written = tag.priceText->text();
    EXPECT_FALSE(written.empty());
    // A marker that any rewrite would replace; its survival proves that the second update wrote
    // nothing.
    tag.priceText->SetText("stale");
    jar->UpdatePrice();
    EXPECT_EQ(tag.priceText->text(), "stale") << "an unchanged price is not written again";
    // Hiding makes the tag forget what it last wrote. Without that, the unchanged price would be
    // skipped and the row would come back with outdated text.
    tag.HidePrice();
    jar->UpdatePrice();
    EXPECT_TRUE(tag.IsPriceShown());
    EXPECT_EQ(tag.priceText->text(), written) << "a paid jar never looks free";
}

// Jars of a fresh shelf glide in 1.2 s after it was made and 0.4 s apart; one added long after
// the last starts at once.
TEST_F(JarFixture, TheShelfStaggersItsJarsAndRefusesAFourthOrARepeat) {
    EnterState<GenieState>();
    // Elements of a braced list are evaluated from left to right, so the jars take their places in
    // this order: coins, ghost, gems.
    std::vector<Vase*> jars{shelf->AddCoinsVase(1.0f), shelf->AddGhostVase(-1),
                            shelf->AddGemsVase()};
    for (Vase* jar : jars) ASSERT_NE(jar, nullptr);
    EXPECT_EQ(shelf->AddHeightVase(10, 0), nullptr) << "three is a full shelf";
    // -1 means not started yet. The loop stores the first frame in which a jar's follower has a
    // target and leaves it alone from then on.
    std::vector<float> started(3, -1);
    const float made = engine::Time::time();
    for (int i = 0; i < 200; ++i) {
        engine.Step(kDt);
        for (size_t j = 0; j < jars.size(); ++j)
            if (started[j] < 0 && jars[j]->GetComponent<SmoothFollow>()->GetTarget() != nullptr)
                started[j] = engine::Time::time() - made;
    }
    // Created one frame into the fixture, so each start lands within a frame of its time.
    EXPECT_NEAR(started[0], 1.2f, 2 * kDt);
    EXPECT_NEAR(started[1], 1.6f, 2 * kDt);
    EXPECT_NEAR(started[2], 2.0f, 2 * kDt);

    // Frees a place, so the coins jar is now turned down for being a repeat and not because the
    // shelf is full.
    shelf->RemoveVase(jars[2]);
    EXPECT_EQ(shelf->AddCoinsVase(1.0f), nullptr) << "a second coins jar";
    // Moves well past the last start, so the new jar has no 0.4 s gap left to keep and gets its
    // target in the very next frame.
    Run(1.5f);
    HeightVase* late = shelf->AddHeightVase(10, 0);
    ASSERT_NE(late, nullptr);
    engine.Step(kDt);
    EXPECT_NE(late->GetComponent<SmoothFollow>()->GetTarget(), nullptr);
    EXPECT_EQ(late->coinsReward, 10);
}

TEST_F(JarFixture, TheShelfKnowsAJarOfTheSameClassButNotOfItsBaseClass) {
    EnterState<GenieState>();
    ASSERT_NE(shelf->AddCoinsVase(1.0f), nullptr);
    GhostVase* ghost = shelf->AddGhostVase(-1);
    ASSERT_NE(ghost, nullptr);
    EXPECT_TRUE(shelf->HasVaseOfSameType<CoinsVase>());
    EXPECT_TRUE(shelf->HasVaseOfSameType<GhostVase>());
    EXPECT_FALSE(shelf->HasVaseOfSameType<StoreVase>());
    EXPECT_FALSE(shelf->HasVaseOfSameType<Vase>()) << "every jar is a Vase, none is exactly one";
    // Removal counts at once: no frame passes before the shelf reports the class as absent.
    shelf->RemoveVase(ghost);
    EXPECT_FALSE(shelf->HasVaseOfSameType<GhostVase>());
}

TEST_F(JarFixture, TheRewardJarTakesTheGhostJarsPlace) {
    EnterState<GenieState>();
    GhostVase* ghost = shelf->AddGhostVase(-1);
    ASSERT_NE(ghost, nullptr);
    // The second argument becomes the reward jar's level.
    RewardVase* reward = shelf->AddRewardVase(true, 2);
    ASSERT_NE(reward, nullptr);
    EXPECT_EQ(reward->jarLevel, 2);
    EXPECT_EQ(shelf->GetVaseSlot(ghost), nullptr);
    // The exclusion holds in the other direction as well: while the reward jar stands there, a
    // ghost jar is refused although two places are free.
    EXPECT_EQ(shelf->AddGhostVase(-1), nullptr);
    EXPECT_EQ(shelf->vaseSlots.size(), 1u);
    // With one entry on the shelf, index 5 cannot be used; the call reports false and does not
    // extend the list.
    EXPECT_FALSE(shelf->AddExistingVase(reward->gameObject(), 5)) << "index past the entries";
}

TEST_F(JarFixture, ThePrizeJarSpitsItsCoinsOnceAndThenReportsItsOpening) {
    EnterState<GenieState>();
    HeightVase* prize = shelf->AddHeightVase(100, 0);
    prize->OnClick();
    // The second click lands while the first is still being played out and must not schedule
    // another payout.
    prize->OnClick();
    // The opening is due at 1.5 s, so it is checked just before, at 1.4 s, and just after, at 1.6
    // s.
    Run(1.4f);
    EXPECT_EQ(opened, 0);
    Run(0.2f);
    EXPECT_EQ(opened, 1) << "0.5 s before the coins and 1 s after them";
    EXPECT_EQ(prize->openings, 1);
}

TEST_F(JarFixture, TheGhostJarSpeaksOnceInTwoSecondsAndNeverOpens) {
    EnterState<GenieState>();
    GhostVase* ghost = shelf->AddGhostVase(-1);
    ghost->Open();
    EXPECT_TRUE(ghost->dialogCoroutine.IsRunning());
    Run(1.0f);
    // One second into the speech. Had this tap started the two seconds afresh, the routine would
    // run until 3.0 s; at 2.1 s it has to be over.
    ghost->Open();
    Run(1.1f);
    EXPECT_FALSE(ghost->dialogCoroutine.IsRunning()) << "not restarted by the second tap";
    EXPECT_FALSE(ghost->IsOpen());
    int closed = 0;
    GameEventDispatcher::OnVaseClosed.AddListener([&](Vase*) { ++closed; });
    // The jar was never open, so closing it must not announce a closed jar.
    ghost->Close();
    EXPECT_EQ(closed, 0);
}

TEST_F(JarFixture, TheJarOpenedStateRefillsTheShelfByWhereTheRunComesFrom) {
    struct Case {
        // A function and not a ready state, so the object is made when its row runs.
        std::function<std::shared_ptr<GameState>()> previous;
        bool rewardPending;
        bool coinsJar;
        bool music;
    };
    // A run from the menu swaps the menu music for the gameplay music, while the others leave it
    // alone. After a defeat no coins jar is added, and a pending reward puts the reward jar where
    // the ghost jar would be.
    const std::vector<Case> cases{
        {[] { return std::make_shared<ContinueState>(); }, false, true, true},
        {[] { return std::make_shared<GameOverState>(); }, true, false, false},
        {[] { return std::make_shared<GenieState>(); }, false, true, false},
    };
    for (const Case& c : cases) {
        // Installed again for each row, so the events read below belong to that row alone.
        auto& audio = engine::RecordingAudioEngine::Install();
        // Assigned without being entered: what matters is which kind of state the change starts
        // from.
        manager->gameState = c.previous();
        manager->SetRewardAvailable(c.rewardPending);
        manager->ChangeState<VaseOpenedState>();
        Run(1.1f);
        EXPECT_EQ(shelf->GetVaseOfType<CoinsVase>() != nullptr, c.coinsJar);
        EXPECT_EQ(shelf->GetVaseOfType<RewardVase>() != nullptr, c.rewardPending);
        EXPECT_EQ(shelf->GetVaseOfType<GhostVase>() != nullptr, !c.rewardPending);
        EXPECT_NE(shelf->GetVaseOfType<StoreVase>(), nullptr);
        Lines events;
        // Other sounds may be played on the same object; filtering by prefix keeps the comparison
        // to the music and its order.
        for (const std::string& e : audio.eventsOn(manager->gameObject()))
            if (e.starts_with("music_")) events.push_back(e);
        const Lines expected = c.music ? Lines{"music_menu_stop", "music_gameplay_start"} : Lines{};
        EXPECT_EQ(events, expected);
        // Its exit waits for the genie; this test's genie stays, so the next case starts
        // afresh from a plain state.
        manager->gameState = nullptr;
        shelf->Clear();
        Run(1.1f);
    }
}

// What the shelf already holds when a jar has opened: the opened coins jar stays the only coins
// jar, and a full shelf takes no more.
TEST_F(JarFixture, TheJarOpenedStateRefillsAroundWhatTheShelfStillHolds) {
    struct Case {
        const char* name;
        bool prizeJar;
        bool rewardPending;
        Lines jars;
    };
    // In the third row the coins and prize jars already take two of the three places, so the ghost
    // jar fills the last one and the store jar is left out.
    const std::vector<Case> cases{
        {"after a coins jar opened", false, false, {"CoinsVase", "GhostVase", "StoreVase"}},
        {"with a reward pending", false, true, {"CoinsVase", "RewardVase", "StoreVase"}},
        {"with the prize jar still there", true, false, {"CoinsVase", "HeightVase", "GhostVase"}},
    };
    // The manager's own start-up has moved on to its first states.
    Run(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This local hides the fixture's counter of the same name; inside the loop `opened` is the
        // jar.
        CoinsVase* opened = InPlayJar();
        opened->Open();
        ASSERT_EQ(opened->openings, 1);
        if (c.prizeJar) {
            ASSERT_NE(shelf->AddHeightVase(100, 0), nullptr);
        }
        manager->SetRewardAvailable(c.rewardPending);
        manager->ChangeState<VaseOpenedState>();
        Run(0.5f);
        Lines jars;
        // Walks the entries in shelf order, so the comparison covers the arrangement as well, and
        // skips entries whose jar is gone.
        for (const auto& slot : shelf->vaseSlots)
            if (slot.vase != nullptr) jars.emplace_back(slot.vase->JarName());
        EXPECT_EQ(jars, c.jars);
        // Compared by address: the opened jar itself has to stay, not be exchanged for a fresh
        // one.
        EXPECT_EQ(shelf->GetVaseOfType<CoinsVase>(), opened);
        // Dropped directly, because a regular change would wait for the genie to leave.
        manager->gameState = nullptr;
        shelf->Clear();
        Run(1.1f);
    }
}

// The prize stage sends the whole shelf to the sink when its jar opens; the refill comes after,
// on the jar stage's shelf.
TEST_F(JarFixture, TheShelfIsRefilledAfterThePrizeJarsOpeningHasClearedIt) {
    Run(3);
    auto visit = std::make_shared<GenieState>();
    manager->gameState = visit;
    // The visit listens from its entry, before the stage does.
    GameEventDispatcher::OnVaseOpened.Add(visit.get(), &GenieState::OnVaseOpened);
    Genie* genie = Genie::currentGenie.get();
    ASSERT_NE(genie, nullptr);
    // The two stages are appended by hand, so the visit goes straight from the prize to the jars.
    // Entering the prize stage puts the prize jar on the shelf.
    genie->stages.push_back(std::make_unique<GeniePrizeStage>());
    genie->stages.push_back(std::make_unique<GenieVasesStage>());
    genie->NextStage();
    HeightVase* prize = shelf->GetVaseOfType<HeightVase>();
    ASSERT_NE(prize, nullptr);
    // Reads the position anew on every call, since the stages move the layout between the checks.
    auto shelfAt = [&] { return shelf->vasesLayout->transform()->localPosition(); };
    EXPECT_FLOAT_EQ(shelfAt().x, -1.6f);
    EXPECT_FLOAT_EQ(shelfAt().y, 1);

    // Raised directly, without the click and its 1.5 s of play. The visit and the stage both
    // react: one starts the state change, the other clears the shelf and moves on. Had the refill
    // come before the clearing, the three new jars checked below would be gone.
    GameEventDispatcher::VaseOpened(prize);
    Run(0.5f);
    ASSERT_NE(dynamic_cast<VaseOpenedState*>(manager->gameState.get()), nullptr);
    EXPECT_EQ(shelf->GetVaseOfType<HeightVase>(), nullptr);
    EXPECT_NE(shelf->GetVaseOfType<CoinsVase>(), nullptr);
    EXPECT_NE(shelf->GetVaseOfType<GhostVase>(), nullptr);
    EXPECT_NE(shelf->GetVaseOfType<StoreVase>(), nullptr);
    // The jar stage's place, and off to the side once the genie leaves.
    EXPECT_FLOAT_EQ(shelfAt().x, -1);
    EXPECT_FLOAT_EQ(shelfAt().y, 0);
    genie->stages.back()->Exit();
    EXPECT_FLOAT_EQ(shelfAt().x, -5);
    // Taken out while the state still exists; the local pointer is released when the test ends.
    GameEventDispatcher::OnVaseOpened.Remove(visit.get(), &GenieState::OnVaseOpened);
}

// A state that does nothing, to change to.
struct QuietState final : GameState {
    // The co_return makes this a coroutine that finishes at once, so a change to this state never
    // waits on the state itself.
    engine::Routine OnEnter() override { co_return; }
    engine::Routine OnExit() override { co_return; }
    void OnUpdate() override {}
    void AdvanceState() override {}
    bool IsPlaying() const override { return false; }
    bool UnpauseWithTimer() const override { return false; }
    std::string_view Name() const override { return "QuietState"; }
};

TEST_F(JarFixture, TheJarOpenedStateEndsOnlyOnceItsGenieIsGone) {
    // The manager's own start-up has moved on to its first states.
    Run(3);
    int changes = 0;
    GameEventDispatcher::OnStateChanged.AddListener([&](GameState*, GameState*) { ++changes; });
    EnterState<GenieState>();
    manager->ChangeState<VaseOpenedState>();
    Run(0.5f);
    ASSERT_NE(dynamic_cast<VaseOpenedState*>(manager->gameState.get()), nullptr);
    // The baseline is taken once the jar-opened state is in place, so changes made on the way
    // there do not count.
    const int entered = changes;

    // Only a request so far: the old state's exit routine holds the change back, and a full second
    // passes without an announcement.
    manager->ChangeState<QuietState>();
    Run(1);
    EXPECT_EQ(changes, entered) << "the exit waits while the genie is there";
    // Destroying the genie is what releases the exit. Exactly one further change must follow, into
    // the state asked for before.
    engine::Destroy(Genie::currentGenie->gameObject());
    Run(0.1f);
    EXPECT_EQ(changes, entered + 1);
    EXPECT_NE(dynamic_cast<QuietState*>(manager->gameState.get()), nullptr);
}

// The desktop has no video to show: the shelf offers no ad jar beside a priced coins jar.
TEST_F(JarFixture, WithoutAVideoTheShelfOffersNoAdJar) {
    CoinsVase* jar = InPlayJar();
    jar->inGameOver = true;
    // Makes sure the jar has a price, so the missing ad jar cannot be explained by the coins jar
    // being free.
    ASSERT_GT(jar->GetPrice(), 0);
    EXPECT_FALSE(WatchAdVase::CanShowAd(jar));
    EXPECT_EQ(shelf->AddWatchAdVase(jar), nullptr);
    // The variant with a place is tried too; neither may leave an entry behind, so the coins jar
    // stays the shelf's single one.
    EXPECT_EQ(shelf->AddWatchAdVase(jar, 1), nullptr);
    EXPECT_EQ(shelf->vaseSlots.size(), 1u);
}

TEST_F(JarFixture, ATapWhileTheOverlayIsOnDoesNothingUnlessTheJarAllowsIt) {
    OverlayScreen* overlay = nullptr;
    engine.BuildBatch(
        [&] { overlay = GameObject::Create("Overlay")->AddComponent<OverlayScreen>(); });
    CoinsVase* jar = InPlayJar();
    GameObject* lifted = nullptr;
    engine.BuildBatch([&] { lifted = GameObject::Create("Lifted"); });
    // Lifting an object above the overlay is what turns the overlay on; the assertion below
    // confirms it before the tap is tried.
    overlay->Add(lifted);
    ASSERT_TRUE(overlay->isEnabled());
    int clicked = 0;
    GameEventDispatcher::OnVaseClicked.AddListener([&](Vase*) { ++clicked; });
    engine::PointerEventData tap;
    // Goes through the pointer handler and not through Open, because the overlay is checked on the
    // way from tap to click. A blocked tap announces no click and opens nothing.
    jar->OnPointerClick(tap);
    EXPECT_EQ(clicked, 0);
    EXPECT_EQ(opened, 0);
    // The same tap now passes, and the jar opens without coins because this is its free first
    // opening in play.
    jar->canClickOnOverlay = true;
    jar->OnPointerClick(tap);
    EXPECT_EQ(clicked, 1);
    EXPECT_EQ(opened, 1);
}

} // namespace
