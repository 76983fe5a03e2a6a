/*
 * Checks timers that hold a number of rounds and give them back one per cooldown, along with
 * pauses, free and inventory rounds, rentals, remote settings and extreme saved values. Time
 * passes only when a test moves the clock, and missed refills are made up when a timer is next
 * asked, so no frames are run. Timers come from the store, which also sells their rentals and
 * applies remote changes. The load test writes fields straight into the saved record and builds
 * the store again.
 */
#include "tests/monetisation/StoreFixture.h"

#include <limits>
#include <map>
#include <type_traits>

using namespace storetest;

namespace {

// "one" names no rounds and gets a single one. "rental" depends on the feature "vip", which starts
// out inactive, so this timer works only while rented or once the feature is registered.
const char* kTimers = R"({
  "min_spent_no_ads": 1.0,
  "game_timers": [
    {"timer": "three", "cooldown": 600, "rounds": 3, "inventory_rounds_sku": "extra"},
    {"timer": "one", "cooldown": 600},
    {"timer": "zero", "cooldown": 0},
    {"timer": "rental", "cooldown": 600, "feature": "vip", "rent_sku": "timer.rent",
     "rent_time": 3600, "unlock_sku": "vip.unlock", "unlock_in_rent_sku": "vip.rentunlock"}
  ],
  "game_features": [{"feature": "vip"}],
  "ingame_timers_rent": [{"sku": "timer.rent", "timer": "rental", "pay_gem": "coins",
                          "pay_count": 5}]
})";

struct GameTimerFixture : StoreFixture {
    IGameTimer* Timer(const std::string& id) { return store->GetTimer(id); }
    void SetUp() override {
        StoreFixture::SetUp();
        Make(kTimers);
    }
};

} // namespace

TEST_F(GameTimerFixture, ANewTimerIsFullAndItsFirstUseWaitsOneCooldown) {
    IGameTimer* t = Timer("one");
    ASSERT_NE(t, nullptr);
    EXPECT_FALSE(t->IsWaitting());
    EXPECT_EQ(t->RemainingRounds(), 1);
    // The percentage is the part of the cooldown still to wait: 0 when full, 1 right after a use.
    EXPECT_FLOAT_EQ(t->RemainingTimePercent(), 0.0f);
    t->ConsumeRound();
    EXPECT_TRUE(t->IsWaitting());
    EXPECT_DOUBLE_EQ(t->RemainingTime().count(), 600.0);
    EXPECT_NEAR(t->RemainingTimePercent(), 1.0f, 1e-6f);
    Advance(seconds(599));
    // One second short of the cooldown is still waiting, so together with the next step this pins
    // the refill to exactly 600 s.
    EXPECT_TRUE(t->IsWaitting());
    Advance(seconds(1));
    // Full again at exactly one cooldown; the due time moved on by one more.
    EXPECT_FALSE(t->IsWaitting());
    EXPECT_DOUBLE_EQ(t->RemainingTime().count(), 600.0);
}

// Three rounds of 600 s used at T, then refills and a use while refilling.
TEST_F(GameTimerFixture, RoundsRefillOnePerCooldownFromTheirDueTime) {
    IGameTimer* t = Timer("three");
    for (int i = 0; i < 3; ++i) t->ConsumeRound();
    const TimeKeeper::TimePoint T = now;
    struct Step {
        int at;       // seconds after T
        bool consume; // use a round there
        int rounds;   // rounds held afterwards
        double next;  // seconds until the next refill afterwards
    };
    // The use at 900 restarts the cooldown: the refill due at 1200 moves to 1500. From there
    // rounds return at 1500, 2100 and 2700, and the last of these sets the due time to 3300. A
    // full timer leaves it there, so at 9000 it reads 3300 - 9000 = -5700.
    const Step steps[] = {
        {0, false, 0, 600},    {599, false, 0, 1},    {600, false, 1, 600},
        {900, true, 0, 600},   {1499, false, 0, 1},   {1500, false, 1, 600},
        {2100, false, 2, 600}, {2700, false, 3, 600}, {9000, false, 3, -5700},
    };
    for (const Step& s : steps) {
        // Set from T and not added up, so the times in the table can be read directly. The rows
        // must stay in time order, because reading a timer applies its refills.
        now = T + seconds(s.at);
        if (s.consume) t->ConsumeRound();
        EXPECT_EQ(t->RemainingRounds(), s.rounds) << "at T + " << s.at;
        EXPECT_DOUBLE_EQ(t->RemainingTime().count(), s.next) << "at T + " << s.at;
    }
}

TEST_F(GameTimerFixture, AfterFiveCooldownsClosedAnEmptyTimerIsFullAtOnce) {
    IGameTimer* t = Timer("three");
    for (int i = 0; i < 3; ++i) t->ConsumeRound();
    Advance(seconds(5 * 600));
    // 3000 s cover five cooldowns, but refilling stops at the maximum of three. A single read
    // makes up all of them.
    EXPECT_EQ(t->RemainingRounds(), 3);
    EXPECT_FALSE(t->IsWaitting());
}

TEST_F(GameTimerFixture, PauseFreezesRoundsAndTheRemainingCooldownUntilResume) {
    IGameTimer* t = Timer("three");
    t->ConsumeRound();
    t->ConsumeRound();
    Advance(seconds(100));
    // At this point one round is left and 500 of the 600 s remain. Resume must bring back exactly
    // these two values.
    t->Pause();
    Advance(seconds(5000)); // the player chooses a jar
    t->ConsumeRound();      // whatever happened meanwhile is overwritten
    t->Resume();
    EXPECT_EQ(t->RemainingRounds(), 1);
    EXPECT_DOUBLE_EQ(t->RemainingTime().count(), 500.0);

    t->Resume();
    // A resume without a pause changes nothing but leaves a warning, and so does a second pause
    // below.
    EXPECT_TRUE(Warned("Trying to resume a running game timer"));
    t->Pause();
    t->Pause();
    EXPECT_TRUE(Warned("Trying to pause a paused game timer"));
    // A reset lifts the pause, so a resume after it only warns.
    warnings.clear();
    store->ResetGameTimer(t);
    t->Resume();
    // The warnings were cleared before the reset, so this cannot match the earlier message.
    EXPECT_TRUE(Warned("Trying to resume a running game timer"));
    EXPECT_EQ(t->RemainingRounds(), 3);
}

TEST_F(GameTimerFixture, FreeRoundsGoFirstAndStopAtThree) {
    IGameTimer* t = Timer("one");
    // Five are added but only three are kept. The use after that takes a free one and leaves the
    // timer's own round alone.
    for (int i = 0; i < 5; ++i) store->AddFreeRound(t);
    EXPECT_EQ(t->GetFreeRounds(), 3);
    t->ConsumeRound();
    EXPECT_EQ(t->GetFreeRounds(), 2);
    EXPECT_EQ(t->RemainingRounds(), 1);
}

TEST_F(GameTimerFixture, InventoryRoundsRaiseTheMaximumAndAFallResetsToIt) {
    IGameTimer* t = Timer("three");
    // A full timer's due time is long past, so new rounds are there at once.
    store->AddInventory("extra", 2);
    // Passing false returns the maximum as last worked out. RemainingRounds on the next line takes
    // in the inventory and raises it to 3 + 2 = 5.
    EXPECT_EQ(t->MaxRounds(false), 3); // not updated yet
    EXPECT_EQ(t->RemainingRounds(), 5);
    EXPECT_EQ(t->GetInventoryRounds(), 2);
    store->AddInventory("extra", -2);
    EXPECT_EQ(t->RemainingRounds(), 3);
    EXPECT_EQ(t->MaxRounds(false), 3);
}

TEST_F(GameTimerFixture, ACooldownOfZeroRefillsAtOnceWithoutDividingByIt) {
    IGameTimer* t = Timer("zero");
    t->ConsumeRound();
    EXPECT_FALSE(t->IsWaitting());
    // The percentage divides by the cooldown, so zero has to be handled apart; it counts as
    // nothing left to wait.
    EXPECT_FLOAT_EQ(t->RemainingTimePercent(), 0.0f);
    EXPECT_EQ(t->RemainingRounds(), 1);
}

TEST_F(GameTimerFixture, ARentalActivatesALockedTimerUntilItsExpiry) {
    IGameTimer* t = Timer("rental");
    // Without its feature the timer is inactive; used up, it is locked and does not refill.
    t->ConsumeRound(); // inactive: nothing happens
    EXPECT_EQ(t->RemainingRounds(), 1);
    EXPECT_FALSE(t->IsActive());

    // Exactly the price of one rental, so the purchase below leaves no coins.
    store->AddVC("coins", 5, "test");
    ASSERT_TRUE(store->CanPurchase("timer.rent"));
    // Paid in coins, the purchase is complete when the call returns, so no frames are needed.
    store->StartPurchase("timer.rent");
    EXPECT_TRUE(t->IsRented());
    EXPECT_TRUE(t->IsActive());
    EXPECT_FALSE(store->CanPurchase("timer.rent")); // not while rented
    t->ConsumeRound();
    EXPECT_EQ(t->RemainingRounds(), 0);

    // The rental ran out while the game was closed: emptied, locked, and sold again.
    Advance(seconds(3600));
    // Coins for a second rental are added so that money cannot be what decides the next check.
    store->AddVC("coins", 5, "test");
    EXPECT_TRUE(store->CanPurchase("timer.rent"));
    EXPECT_FALSE(t->IsRented());
    EXPECT_TRUE(t->IsLocked());
    // Ten cooldowns pass without a refill, because a locked timer stays empty.
    Advance(seconds(6000));
    EXPECT_EQ(t->RemainingRounds(), 0);
}

TEST_F(GameTimerFixture, UnlockingARentedTimerEndsTheRentalAndKeepsItsRounds) {
    IGameTimer* t = Timer("rental");
    store->AddVC("coins", 5, "test");
    store->StartPurchase("timer.rent");
    ASSERT_TRUE(t->IsRented());
    store->RegisterFeature("vip", true);
    // This is the product named as "unlock_in_rent_sku". It ends the rental but keeps the round,
    // and the timer stays active because the feature is now registered.
    store->CheckForTimerUnlock("vip.rentunlock", false);
    EXPECT_FALSE(t->IsRented());
    EXPECT_EQ(t->RemainingRounds(), 1);
    EXPECT_TRUE(t->IsActive());
}

TEST_F(GameTimerFixture, ClockTurnedBackEndsEveryRunningRental) {
    IGameTimer* t = Timer("rental");
    store->AddVC("coins", 5, "test");
    store->StartPurchase("timer.rent");
    store->ResetRentedTimers();
    EXPECT_FALSE(t->IsRented());
    // Unlike an unlock, ending a rental this way also takes the rounds.
    EXPECT_EQ(t->RemainingRounds(), 0);
}

TEST_F(GameTimerFixture, UnknownTimerIsLoggedAndNone) {
    EXPECT_EQ(store->GetTimer("nope"), nullptr);
    // back() on an empty list is undefined, so the test has to stop here if nothing was logged.
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.back().find("Timer nope is unkown!"), std::string::npos);
}

TEST_F(GameTimerFixture, RemoteRoundsBelowOneBecomeOne) {
    // The key is accepted and the call returns true although the value is raised to 1. Only an
    // unknown key or an unknown timer returns false, as shown at the end.
    EXPECT_TRUE(store->UpdateParamFromRemote({"store", "timer", "one", "rounds"}, 1, "0"));
    EXPECT_TRUE(Warned("Timer one rounds must be >= 1"));
    EXPECT_EQ(Timer("one")->MaxRounds(true), 1);
    EXPECT_TRUE(store->UpdateParamFromRemote({"store", "timer", "one", "cooldown"}, 1, "30"));
    Timer("one")->ConsumeRound();
    EXPECT_DOUBLE_EQ(Timer("one")->RemainingTime().count(), 30.0);
    EXPECT_FALSE(store->UpdateParamFromRemote({"store", "timer", "one", "colour"}, 1, "1"));
    EXPECT_FALSE(store->UpdateParamFromRemote({"store", "timer", "none", "rounds"}, 1, "2"));
}

namespace {

// Writes saved fields of a record by name, as a stored record could hold them.
struct SavedFields {
    std::map<std::string, int64_t> values;
    template <class T>
    void operator()(const char* name, T& field) {
        // A bool counts as integral too, so a saved "rented" of 1 becomes true. Other types are
        // left as they are, and so are fields whose name is not in the map.
        if constexpr (std::is_integral_v<T>) {
            auto it = values.find(name);
            if (it != values.end()) field = static_cast<T>(it->second);
        }
    }
};

} // namespace

TEST_F(GameTimerFixture, SavedValuesAtTheExtremesAreClampedOnLoadAndStayFinite) {
    constexpr int64_t kFar = std::numeric_limits<int64_t>::max();
    constexpr int64_t kPast = std::numeric_limits<int64_t>::min();
    constexpr double kYears174 = 174.0 * 365.25 * 86400;
    const int64_t soon = TimeKeeper::ToMillis(now + seconds(300));
    struct Case {
        const char* what;
        const char* timer;
        std::map<std::string, int64_t> saved;
        int rounds;          // after loading
        double minRemaining; // of the cooldown, or of the rental for "rental"
        double maxRemaining;
        int secondsTillFull;
    };
    // With an expiry far ahead no round returns, yet SecondsTillFull gives one cooldown of 600. An
    // expiry far in the past refills at once. Negative rounds become 0 and the due time 300 s
    // ahead is kept. The rented timer is full, so it has 0 s to go, while its rental still ends at
    // a finite time.
    const Case cases[] = {
        {"an expiry at the 64-bit maximum",
         "one",
         {{"expire", kFar}, {"activeRounds", 0}},
         0,
         100.0 * 365 * 86400,
         kYears174,
         600},
        {"an expiry at the 64-bit minimum",
         "one",
         {{"expire", kPast}, {"activeRounds", 0}},
         1,
         -130.0 * 365.25 * 86400,
         0,
         0},
        {"rounds at the 32-bit minimum",
         "one",
         {{"expire", soon}, {"activeRounds", std::numeric_limits<int32_t>::min()}},
         0,
         300,
         300,
         600},
        {"a rental expiring at the 64-bit maximum",
         "rental",
         {{"rented", 1}, {"rentExpire", kFar}, {"activeRounds", 1}},
         1,
         100.0 * 365 * 86400,
         kYears174,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Make(kTimers);
        SavedFields fields{c.saved};
        // The first Make is there to create a record to write into; the values pass through the
        // load checks only after the save and the second Make.
        store->memento().timers.at(c.timer).Visit(fields);
        storage->SaveAll();
        Make(kTimers);
        // Fetched after the second Make, since the record of the store before it is not the one
        // that was loaded.
        Internal::GameTimer& timer = store->memento().timers.at(c.timer);
        EXPECT_EQ(timer.RemainingRounds(), c.rounds);
        // For the rental case the saved extreme is the end of the rental, so that is measured and
        // not the cooldown.
        const double remaining = std::string(c.timer) == "rental" ? timer.RentExpireTime().count()
                                                                  : timer.RemainingTime().count();
        EXPECT_GE(remaining, c.minRemaining);
        EXPECT_LE(remaining, c.maxRemaining);
        EXPECT_EQ(timer.SecondsTillFull(), c.secondsTillFull);
        // Clears what this case saved, so the next one starts from a fresh record.
        engine::PlayerPrefs::DeleteAll();
    }
}
