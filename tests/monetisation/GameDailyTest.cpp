/*
 * Checks when a daily reward falls due, which product it gives and what survives a reload or a
 * remote change. The fixture holds the clock at 23:59:30 local time, two hours ahead of UTC, and
 * tests move `now` to reach other days. ConsumeDaily takes the day's reward without moving on to
 * the next product, whereas RedeemDaily grants the product and advances the saved index. A further
 * Make stands for the next run, which reads that index back.
 */
#include "tests/monetisation/StoreFixture.h"

using namespace storetest;

namespace {

// The products differ in currency or amount, so the balances show which ones were granted. All
// have a price in gems, yet redeeming them as a daily costs nothing.
const char* kDailies = R"({
  "min_spent_no_ads": 1.0,
  "game_daily": [
    {"daily": "daily_gift", "rewards": ["gift.a", "gift.b", "gift.c"]},
    {"daily": "empty", "rewards": []}
  ],
  "ingame_consumables": [
    {"sku": "gift.a", "get_gem": "coins", "get_count": 100, "pay_gem": "gems", "pay_count": 1},
    {"sku": "gift.b", "get_gem": "coins", "get_count": 200, "pay_gem": "gems", "pay_count": 1},
    {"sku": "gift.c", "get_gem": "gems", "get_count": 3, "pay_gem": "gems", "pay_count": 1}
  ]
})";

// Local wall-clock time on 2026-03-10 in a zone two hours east of UTC.
TimeKeeper::TimePoint Local(int h, int m, int s, int dayOffset = 0) {
    // The two hours are taken off because time points are in UTC: Local(23, 59, 30) is 21:59:30
    // UTC on the same date.
    return TimeKeeper::TimePoint(sys_days(year{2026} / March / 10) + days(dayOffset) + hours(h) +
                                 minutes(m) + seconds(s) - hours(2));
}

struct GameDailyFixture : StoreFixture {
    void SetUp() override {
        StoreFixture::SetUp();
        TimeKeeper::SetUtcOffset(hours(2));
        now = Local(23, 59, 30);
        Make(kDailies);
    }
    // Looked up on each call, so it reaches the store of the latest Make.
    IGameDaily* Gift() { return store->GetDaily("daily_gift"); }
};

} // namespace

TEST_F(GameDailyFixture, ANewDailyIsDueAndATakenOneFallsDueAfterTheNextLocalMidnight) {
    IGameDaily* d = Gift();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->HaveReward());
    store->ConsumeDaily(d); // taken at 23:59:30
    struct Case {
        TimeKeeper::TimePoint at;
        bool due;
    };
    const Case cases[] = {
        {Local(23, 59, 59), false},
        {Local(0, 0, 0, 1), false}, // exactly midnight is not yet past it
        {Local(0, 0, 1, 1), true},
        {Local(12, 0, 0, 3), true},
    };
    // Only the clock moves and nothing is taken, so every case is measured from the one taking at
    // 23:59:30.
    for (const Case& c : cases) {
        now = c.at;
        EXPECT_EQ(d->HaveReward(), c.due);
    }
    // Taken just after midnight, the next one is nearly a day away.
    now = Local(0, 1, 0, 1);
    store->ConsumeDaily(d);
    // From 00:01:00 to the next midnight is 23 h 59 min, or 86340 s.
    EXPECT_DOUBLE_EQ(d->TimeToNextReward().count(), (23 * 60 + 59) * 60.0);
}

TEST_F(GameDailyFixture, TheLocalClockDecidesTheDayNotUtc) {
    IGameDaily* d = Gift();
    store->ConsumeDaily(d);
    // 00:30 local is still 22:30 UTC of the same UTC day, yet a new local day.
    now = Local(0, 30, 0, 1);
    EXPECT_TRUE(d->HaveReward());
}

TEST_F(GameDailyFixture, ConsumingRepeatsTheSameRewardAndSavesWithTheCoinsItGives) {
    IGameDaily* d = Gift();
    store->ConsumeDaily(d, {{"coins", 300}, {"gems", 2}}, "ContinueState_collect");
    // Still the first product: consuming does not advance the index, unlike redeeming.
    EXPECT_EQ(d->RewardSku(), "gift.a");
    EXPECT_FALSE(d->HaveReward());
    // One save holds both the taken daily and what it gave.
    EXPECT_EQ(StoredBalance("coins"), 300);
    // Reads what was saved, not the live balance, so a change kept only in memory would fail here.
    EXPECT_EQ(StoredBalance("gems"), 2);
    // Not due: nothing is taken and nothing added.
    store->ConsumeDaily(d, {{"coins", 300}}, "ContinueState_collect");
    // 300 and not 600: the amounts passed along with a refused taking are dropped too.
    EXPECT_EQ(store->GetVCCount("coins"), 300);
}

TEST_F(GameDailyFixture, RedeemingGrantsTheDueProductAndWrapsAfterTheLast) {
    IGameDaily* d = Gift();
    const char* expected[] = {"gift.a", "gift.b", "gift.c", "gift.a"};
    for (int day = 0; day < 4; ++day) {
        EXPECT_EQ(d->RewardSku(), expected[day]);
        EXPECT_TRUE(store->RedeemDaily(d));
        EXPECT_FALSE(store->RedeemDaily(d)); // once a day
        // One day on crosses exactly one local midnight, so one more reward falls due.
        now += days(1);
    }
    // Four redemptions give gift.a twice, gift.b and gift.c once. The index runs 1, 2, back to 0,
    // then 1.
    EXPECT_EQ(store->GetVCCount("coins"), 100 + 200 + 100);
    EXPECT_EQ(store->GetVCCount("gems"), 3);
    EXPECT_EQ(platform->reports.back(), "success gift.a");
    EXPECT_EQ(d->RewardOrder(), 1);
}

TEST_F(GameDailyFixture, ADailyWithoutRewardsGivesNothingAndDoesNotCrash) {
    IGameDaily* d = store->GetDaily("empty");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->RewardSku(), "");
    // Redeeming needs a product, so it is refused and leaves the day open; consuming needs none
    // and closes it.
    EXPECT_FALSE(store->RedeemDaily(d));
    EXPECT_TRUE(d->HaveReward()); // still due, nothing was spent
    store->ConsumeDaily(d);
    EXPECT_FALSE(d->HaveReward());
}

TEST_F(GameDailyFixture, ASavedIndexBeyondTheConfiguredRewardsStartsOver) {
    // Every entry is the same product, so only the length of the list differs between runs.
    auto config = [](int rewards) {
        nlohmann::json list = nlohmann::json::array();
        for (int i = 0; i < rewards; ++i) list.push_back("gift.a");
        return nlohmann::json{
            {"min_spent_no_ads", 1.0},
            {"game_daily", {{{"daily", "daily_gift"}, {"rewards", list}}}},
            {"ingame_boosts", {{{"sku", "gift.a"}, {"pay_gem", "gems"}, {"pay_count", 1}}}}}
            .dump();
    };
    Make(config(4));
    // Three redemptions move the index from 0 to 3, the last valid place in a list of four.
    for (int i = 0; i < 3; ++i) {
        store->RedeemDaily(Gift());
        now += days(1);
    }
    // Index 3 saved; the next run's configuration decides whether it still stands.
    Make(config(4));
    EXPECT_EQ(Gift()->RewardOrder(), 3);
    // With three rewards the valid indices are 0 to 2, so the saved 3 falls back to 0.
    Make(config(3));
    EXPECT_EQ(Gift()->RewardOrder(), 0);
}

TEST_F(GameDailyFixture, RemoteValuesResizeAndReplaceRewards) {
    IGameDaily* d = Gift();
    store->RedeemDaily(d);
    now += days(1);
    store->RedeemDaily(d);
    ASSERT_EQ(d->RewardOrder(), 2);
    const std::vector<std::string> path{"store", "daily", "daily_gift", "count"};
    // Cutting the list to two leaves gift.a and gift.b. The saved index 2 is now out of range and
    // returns to 0.
    EXPECT_TRUE(store->UpdateParamFromRemote(path, 1, "2"));
    EXPECT_EQ(d->RewardOrder(), 0); // the list no longer reaches the saved index
    // Positions count from zero, so "1" replaces gift.b. The value is JSON text, hence the inner
    // quotes.
    EXPECT_TRUE(store->UpdateParamFromRemote({"store", "daily", "daily_gift", "sku", "1"}, 1,
                                             "\"gift.c\""));
    std::vector<std::string> rewards = d->GetRewardsSku();
    EXPECT_EQ(rewards, (std::vector<std::string>{"gift.a", "gift.c"}));
    rewards.clear(); // a copy
    EXPECT_EQ(d->GetRewardsSku().size(), 2u);
    // Replacing never lengthens the list: position 7 is refused, and so is the unknown key below.
    EXPECT_FALSE(store->UpdateParamFromRemote({"store", "daily", "daily_gift", "sku", "7"}, 1,
                                              "\"gift.c\""));
    EXPECT_FALSE(store->UpdateParamFromRemote({"store", "daily", "daily_gift", "size"}, 1, "2"));
    EXPECT_EQ(store->GetDaily("nope"), nullptr);
}
