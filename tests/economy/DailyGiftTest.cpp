/*
 * Checks that the daily gift pays once per local calendar day, is stored together with its day,
 * and shares the screen properly with jars and the genie's speech. GiftFixture puts TimeKeeper on
 * a settable clock, boots the services on settings of its own and waits for the controller, after
 * which tests call Claim and step a frame before looking at the results. The save test works
 * without the fixture: it captures the stored preferences around a claim, then boots fresh engines
 * from those captures. Clock, offset, services and preference store are process-wide, so they are
 * set before a boot and the clock is put back afterwards.
 */
#include "tests/economy/EconomyFixture.h"

#include <chrono>
#include <string>

#include "economy/CoinGiver.h"
#include "economy/DailyGiftController.h"
#include "economy/GenieDialogMng.h"
#include "economy/RewardRevealVase.h"
#include "engine/PrefsStore.h"
#include "engine/TextRenderer.h"
#include "services/TimeKeeper.h"
#include "ui/DialogLabel.h"
#include "ui/UIWidgetMaker.h"

namespace economytest {
namespace {

using MarrowgateUtils::TimeKeeper;
using namespace std::chrono;

// The reward listed here is worth 500 coins, yet the tests expect a claim to add exactly
// DailyGiftController::dailyCoins. The entry makes the daily exist in the store; the amounts paid
// come from the controller.
const char* kGiftSettings = R"({"store": {"min_spent_no_ads": 1.0,
    "game_daily": [{"daily": "daily_gift", "rewards": ["ingame.coins1"]}],
    "ingame_consumables": [
        {"sku": "ingame.coins1", "get_gem": "coins", "get_count": 500, "pay_gem": "gems",
         "pay_count": 10}]},
    "adnetwork": {}})";

// 10 March, 23:00 UTC, on a device whose local time is UTC.
const TimeKeeper::TimePoint kEvening = sys_days{year{2026} / 3 / 10} + hours(23);

// The daily gift's controller ready on the services, on a clock the test moves. No avatar is
// available to draw, so a claim gives its coins and gems only.
struct GiftFixture : EconomyFixture {
    // The clock lambda reads this member through the fixture, so assigning it moves time at the
    // next reading, with no frame needed.
    TimeKeeper::TimePoint now = kEvening;
    DailyGiftController* gift = nullptr;
    UIWidgetMaker* maker = nullptr;

    // The base SetUp signs and boots whatever settings points to, so the choice has to be made at
    // construction.
    GiftFixture() { settings = kGiftSettings; }
    void SetUp() override {
        // Clock and offset go in before the base SetUp, because the services boot there and would
        // otherwise start on the real time.
        TimeKeeper::SetClock([this] { return now; });
        TimeKeeper::SetUtcOffset(seconds(0));
        EconomyFixture::SetUp();
        engine.BuildBatch([this] {
            maker = engine::GameObject::Create("Widgets")->AddComponent<UIWidgetMaker>();
            gift = engine::GameObject::Create("Gift")->AddComponent<DailyGiftController>();
        });
        // The controller becomes ready over some frames. The limit of 20 turns a controller that
        // never does into a failed assertion instead of a hang.
        for (int i = 0; i < 20 && !gift->intiReady; ++i) engine.Step(kDt);
        ASSERT_TRUE(gift->intiReady);
        ASSERT_NE(gift->dailyGift, nullptr);
    }
    void TearDown() override {
        EconomyFixture::TearDown();
        // The installed clock captures this fixture, so it must be removed before the fixture is
        // destroyed.
        TimeKeeper::SetClock(nullptr);
        TimeKeeper::SetUtcOffset(std::nullopt);
    }
};

TEST_F(GiftFixture, AClaimGivesTheDaysGiftOnceAndTheNextOneComesAfterLocalMidnight) {
    engine::Trace::Open(assets.dir.string() + "/trace.jsonl");
    ASSERT_TRUE(gift->dailyGift->HaveReward()) << "a first day has its gift";
    gift->Claim();
    engine.Step(kDt);
    EXPECT_EQ(Store().GetVCCount("coins"), DailyGiftController::dailyCoins);
    EXPECT_EQ(Store().GetVCCount("gems"), DailyGiftController::dailyGems);
    EXPECT_EQ(gift->memento->rewardsGiven, 1);
    gift->Claim(); // the same day: nothing more
    EXPECT_EQ(Store().GetVCCount("coins"), DailyGiftController::dailyCoins);

    struct Moment {
        const char* name;
        TimeKeeper::TimePoint at;
        bool due;
    };
    // The claim was made at 23:00. Adding 59 minutes gives 23:59 on the same day, so nothing is
    // due; adding an hour and a second gives 00:00:01 on 11 March, so a gift is due though barely
    // an hour has passed. The rule follows the date, not a 24-hour wait.
    const Moment moments[] = {
        {"a minute before midnight", kEvening + minutes(59), false},
        {"a second after midnight", kEvening + hours(1) + seconds(1), true},
    };
    for (const Moment& m : moments) {
        now = m.at;
        EXPECT_EQ(gift->dailyGift->HaveReward(), m.due) << m.name;
    }
    engine::Trace::Close();
    // One line is expected although Claim ran twice, so a refused claim must leave no event in the
    // trace.
    EXPECT_EQ(TraceLines(assets.dir.string() + "/trace.jsonl", "DailyGiftClaimed"),
              (Lines{R"("event":"DailyGiftClaimed","coins":3000,"gems":300,"avatars":0})"}));
}

// A claim on fresh saves: what the device held just before it and just after it, and the saves
// the claim made.
struct ClaimOnDevice {
    engine::PrefMap before, after;
    int saves = 0;
};
ClaimOnDevice ClaimAndWatchTheDevice(const SignedAssets& assets) {
    ClaimOnDevice seen;
    engine::Engine engine;
    // The store is installed before the boot so that the services load from it and save to it,
    // starting with nothing saved.
    engine::PlayerPrefs::SetStore(std::make_unique<engine::MemoryPrefsStore>());
    BootServices(engine, assets, kGiftSettings);
    DailyGiftController* gift = nullptr;
    engine.BuildBatch([&gift] {
        engine::GameObject::Create("CoinGiver")->AddComponent<CoinGiver>();
        gift = engine::GameObject::Create("Gift")->AddComponent<DailyGiftController>();
    });
    for (int i = 0; i < 20 && !gift->intiReady; ++i) engine.Step(kDt);
    auto& device = static_cast<engine::MemoryPrefsStore&>(engine::PlayerPrefs::store());
    // Booting may save too, so the count is taken here and subtracted later, leaving the claim's
    // own saves.
    const int saves = device.saveCount();
    seen.before = device.saved();
    // No frame is stepped before the results are read, so a save put off to a later frame would
    // not be counted and the test would fail.
    gift->Claim();
    seen.saves = device.saveCount() - saves;
    seen.after = device.saved();
    engine.Shutdown();
    ResetStatics();
    return seen;
}

// What a game killed just before or just after the claim finds on the device: the gift and its
// day are written by one save, so it has both or neither.
TEST(DailyGiftSaveTest, AGameKilledAroundTheClaimKeepsTheGiftAndItsDayTogether) {
    SignedAssets assets;
    TimeKeeper::SetClock([] { return kEvening; });
    TimeKeeper::SetUtcOffset(seconds(0));
    const ClaimOnDevice seen = ClaimAndWatchTheDevice(assets);
    EXPECT_EQ(seen.saves, 1) << "one save, with nothing of the claim written before it";
    struct Kill {
        const char* name;
        const engine::PrefMap* saved;
        int coins;
        bool due;
    };
    const Kill kills[] = {{"before the claim", &seen.before, 0, true},
                          {"after the claim", &seen.after, DailyGiftController::dailyCoins, false}};
    for (const Kill& k : kills) {
        SCOPED_TRACE(k.name);
        engine::Engine restarted;
        auto prefs = std::make_unique<engine::MemoryPrefsStore>();
        // Fills the new store with the captured preferences before the boot, as a restarted game
        // would find them.
        prefs->Save(*k.saved);
        engine::PlayerPrefs::SetStore(std::move(prefs));
        BootServices(restarted, assets, kGiftSettings);
        ASSERT_TRUE(Services::FullInitReady());
        EXPECT_EQ(EconomyFixture::Store().GetVCCount("coins"), k.coins);
        EXPECT_EQ(EconomyFixture::Store().GetDaily(DailyGiftController::GIFT_ID)->HaveReward(),
                  k.due);
        // The services are torn down in every round, so the next capture is loaded by a new
        // instance and not masked by the last one's state.
        restarted.Shutdown();
        ResetStatics();
    }
    TimeKeeper::SetClock(nullptr);
    TimeKeeper::SetUtcOffset(std::nullopt);
}

TEST_F(GiftFixture, AGiftOfNothingShowsNoJarAndLeavesTheScreenFree) {
    // These amounts are static and outlive the test, so they are kept here and put back once the
    // claim has been made.
    const int32_t coins = DailyGiftController::dailyCoins, gems = DailyGiftController::dailyGems;
    DailyGiftController::dailyCoins = 0;
    DailyGiftController::dailyGems = 0;
    // With a jar template in place, finding no jar shows that the empty gift held it back, not
    // that there was nothing to instantiate.
    gift->rewardRevealVasePrefab = &engine::Template::Register(
        "GiftTestJar", [](engine::GameObject& root) { root.AddComponent<RewardRevealVase>(); });
    gift->Claim();
    engine.Step(kDt);
    DailyGiftController::dailyCoins = coins;
    DailyGiftController::dailyGems = gems;
    EXPECT_EQ(engine::FindObjectOfType<RewardRevealVase>(true), nullptr);
    EXPECT_FALSE(maker->IsScreenLocked());
    EXPECT_FALSE(gift->dailyGift->HaveReward()) << "the day is taken all the same";
}

// The genie greets the player back from fusion just as the gift comes up: once the gift's jar
// opens, the greeting is over, so its bubble does not lie across what the jar hands out.
TEST_F(GiftFixture, OpeningTheGiftsJarEndsWhatTheGenieWasSaying) {
    GenieDialogMng* dialogs = nullptr;
    engine.BuildBatch([&dialogs] {
        dialogs = engine::GameObject::Create("Dialogs")->AddComponent<GenieDialogMng>();
        // A minimal bubble built in code: the label gets a child text renderer, which serves as
        // both its text and its renderer.
        dialogs->dialogPrefab =
            &engine::Template::Register("GiftTestBubble", [](engine::GameObject& root) {
                auto* bubble = root.AddComponent<DialogLabel>();
                engine::GameObject* text = engine::GameObject::Create("Text");
                text->transform()->SetParent(root.transform(), false);
                bubble->labelTextMesh = text->AddComponent<engine::TextRenderer>();
                bubble->labelRenderer = bubble->labelTextMesh.get();
            });
    });
    dialogs->ShowDialog("Welcome back!", 0);
    // The greeting may take a few frames to open, and it must be showing before the claim or the
    // later checks would prove nothing.
    for (int i = 0; i < 10 && dialogs->GetCurrentDialog() == nullptr; ++i) engine.Step(kDt);
    ASSERT_NE(dialogs->GetCurrentDialog(), nullptr) << "the greeting opens";
    gift->rewardRevealVasePrefab =
        &engine::Template::Register("GiftTestRevealJar", [](engine::GameObject& root) {
            root.AddComponent<RewardRevealVase>();
        });
    gift->Claim();
    engine.Step(kDt);
    auto* jar = engine::FindObjectOfType<RewardRevealVase>(false);
    ASSERT_NE(jar, nullptr);
    EXPECT_NE(dialogs->GetCurrentDialog(), nullptr) << "the bubble stays while the jar waits";
    // Claiming leaves the bubble alone; it is this click that ends the greeting, which is why the
    // dialog is checked on both sides of it.
    jar->ClickOpen();
    engine.Step(kDt);
    EXPECT_EQ(dialogs->GetCurrentDialog(), nullptr);
    // Nothing still queued opens it again while the jar reveals.
    for (int i = 0; i < 60; ++i) engine.Step(kDt);
    EXPECT_EQ(dialogs->GetCurrentDialog(), nullptr);
}

} // namespace
} // namespace economytest
