#include "tests/monetisation/StoreFixture.h"

using namespace storetest;

namespace {

const char* kConfig = R"({
  "min_spent_no_ads": 1.0,
  "game_timers": [{"timer": "one", "cooldown": 0, "rounds": 2}],
  "game_daily": [{"daily": "daily_gift", "rewards": ["gift.a"]}],
  "ingame_consumables": [
    {"sku": "gift.a", "get_gem": "coins", "get_count": 100, "pay_gem": "gems", "pay_count": 1}
  ]
})";

struct RemoteLimitsFixture : StoreFixture {
    void SetUp() override {
        StoreFixture::SetUp();
        Make(kConfig);
    }
};

} // namespace

// Remote values that would size a list past memory or make a refill walk for ever are refused;
// values in range still apply.
TEST_F(RemoteLimitsFixture, CountsFromRemoteValuesStayWithinWhatTheGameCanHold) {
    struct Case {
        std::vector<std::string> path;
        const char* value;
        int rounds;
        size_t rewards;
    };
    const Case cases[] = {
        {{"store", "timer", "one", "rounds"}, "2147483647", 2, 1},
        {{"store", "timer", "one", "rounds"}, "1000", 1000, 1},
        {{"store", "daily", "daily_gift", "count"}, "2147483647", 1000, 1},
        {{"store", "daily", "daily_gift", "count"}, "7", 1000, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_TRUE(store->UpdateParamFromRemote(c.path, 1, c.value));
        EXPECT_EQ(store->GetTimer("one")->MaxRounds(true), c.rounds);
        EXPECT_EQ(store->GetDaily("daily_gift")->GetRewardsSku().size(), c.rewards);
    }
    // The biggest timer still refills in one step.
    store->GetTimer("one")->ConsumeRound();
    EXPECT_EQ(store->GetTimer("one")->RemainingRounds(), 1000);
}
