/*
 * Drives an AdNetwork on a hand-moved clock and checks when a placement shows an ad, which network
 * serves it, what reward follows and what survives a restart. Fixture tests move `now`, ask for a
 * placement through Request, and read its answer or the log written by the fake drivers. The
 * service works over a storage object passed as a raw pointer, so storage is built first and the
 * service is dropped before storage is replaced. Setup, driver registration and Init follow in
 * that order. Reward parsing is checked without the fixture, with a fresh service for each
 * settings text.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/PlayerPrefs.h"
#include "monetisation/AdNetwork.h"
#include "services/PersistentStorageGameServices.h"
#include "services/PersistentStorageLocal.h"
#include "services/TimeKeeper.h"

namespace {

using namespace MarrowgateUtils;
using namespace std::chrono;

// Showing an ad succeeds at once and appends "name:placement" to a list owned by the fixture. The
// drivers share that list, so its order tells which network served which request.
struct FakeDriver final : IAdNetworkDriver {
    std::string name;
    bool ready = true;
    std::vector<std::string>* shown;
    FakeDriver(std::string n, std::vector<std::string>* s) : name(std::move(n)), shown(s) {}
    std::string GetName() const override { return name; }
    void Init() override {}
    void InitPlacementRegular(const std::string&) override {}
    void InitPlacementRewarded(const std::string&) override {}
    bool ShowRegularAd(const std::string& p) override {
        // push_back returns nothing, so the comma operator supplies the `true` that reports a
        // successful showing.
        return shown->push_back(name + ":" + p), true;
    }
    bool ShowRewardedAd(const std::string& p) override {
        return shown->push_back(name + ":" + p), true;
    }
    bool IsRegularAdReady(const std::string&) override { return ready; }
    bool IsRewardedAdReady(const std::string&) override { return ready; }
};

// Equal skip_count bounds leave the random draw one possible result, which makes the answers
// predictable: [2, 2] means two refusals, then a showing. Placement times are in minutes, while
// min_ad_interval is in seconds. "between" has no reward and lists its networks in an order that
// differs from the one they are registered in.
constexpr const char* kSettings = R"({
  "min_ad_interval": 60,
  "placements": [
    {"name": "every_third", "skip_count": [2, 2], "min_time": 0, "max_time": 1000,
     "reward": {"type": "gems", "gem_type": "gems", "count": 5}, "networks": {"a": 1}},
    {"name": "slow", "skip_count": [3, 3], "min_time": 5, "max_time": 30,
     "reward": {"type": "gems", "gem_type": "gems", "count": 5}, "networks": {"a": 1}},
    {"name": "between", "skip_count": [0, 0], "min_time": 0, "max_time": 0,
     "networks": {"a": 2, "b": 1, "c": 0}}
  ]
})";

struct AdNetworkFixture : testing::Test {
    engine::Engine engine; // the skip counts draw from its random source
    TimeKeeper::TimePoint now = TimeKeeper::TimePoint(sys_days(year{2026} / 3 / 1));
    std::unique_ptr<PersistentStorageGameServices> storage;
    std::unique_ptr<AdNetwork> service;
    std::vector<std::string> shown;
    FakeDriver* a = nullptr;

    void SetUp() override {
        // PlayerPrefs is reached through static calls and outlives a fixture, so it is emptied to
        // keep one test's records out of the next.
        engine::PlayerPrefs::DeleteAll();
        // The clock reads `now` through the fixture, so adding to `now` is all a test does to let
        // time pass. It is installed before Make, because new placements measure their offsets
        // from the current time.
        TimeKeeper::SetClock([this] { return now; });
        storage = std::make_unique<PersistentStorageGameServices>(
            nullptr, std::make_unique<PersistentStorageLocal>());
        Make();
    }
    // The installed clock captures this fixture and must be removed before the fixture is
    // destroyed.
    void TearDown() override { TimeKeeper::SetClock(nullptr); }
    // A later run of the game over the same saves.
    void Restart() {
        // The service goes first because it was given a raw pointer to the storage replaced below.
        // Nothing is saved here: a test that wants its state back calls SaveAll beforehand.
        service.reset();
        storage = std::make_unique<PersistentStorageGameServices>(
            nullptr, std::make_unique<PersistentStorageLocal>());
        Make();
    }
    void Make() {
        service = std::make_unique<AdNetwork>(storage.get());
        const auto settings = nlohmann::ordered_json::parse(kSettings);
        ASSERT_TRUE(service->Setup(&settings));
        auto da = std::make_unique<FakeDriver>("a", &shown);
        // The raw pointer is taken before ownership moves to the service, and Restart points it at
        // the new driver.
        a = da.get();
        service->RegisterDriver(std::move(da));
        service->RegisterDriver(std::make_unique<FakeDriver>("b", &shown));
        service->RegisterDriver(std::make_unique<FakeDriver>("c", &shown));
        service->Init();
    }
    // Whether the placement would show, showing it when it would.
    bool Request(const std::string& placement) {
        std::unique_ptr<IAdHolder> holder = service->RequestAd(placement);
        if (holder->WillShow()) holder->Show();
        // WillShow is asked again after Show, so the result depends on the holder keeping its
        // answer once the ad has gone out.
        return holder->WillShow();
    }
};

TEST_F(AdNetworkFixture, PlacementsSayYesOnTheirDueRequests) {
    std::vector<bool> answers;
    // The clock stands still here, so the answers come from the skip count alone: two skips, a
    // showing, then a fresh count of two. The 60 s ad interval does not hold back this rewarded
    // placement.
    for (int i = 0; i < 6; ++i) answers.push_back(Request("every_third"));
    EXPECT_EQ(answers, (std::vector<bool>{false, false, true, false, false, true}));

    // Five minutes must pass after a showing, whatever the skip count says.
    now += minutes(40); // past its max time: due at once
    EXPECT_TRUE(Request("slow"));
    now += minutes(4);
    // Four refusals inside the minimum time would use up a skip count of 3 if they counted. The
    // refusal at six minutes below shows that they do not.
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(Request("slow"));
    now += minutes(2);
    EXPECT_FALSE(Request("slow")); // skip count 3 still counting down
    now += minutes(30);
    EXPECT_TRUE(Request("slow")); // over 30 minutes: shows with skips left
}

TEST_F(AdNetworkFixture, RegularAdsKeepTheirIntervalAndTryNetworksInOrder) {
    now += minutes(10);
    EXPECT_TRUE(Request("between"));
    now += seconds(30);
    EXPECT_FALSE(Request("between")); // another ad went out 30 s ago
    // 30 + 31 = 61 s since the first ad, just past the 60 s interval. The refused request in
    // between must not restart the interval, or only 31 s would have passed.
    now += seconds(31);
    EXPECT_TRUE(Request("between"));
    // b (order 1) goes before a (order 2); c (order 0) never.
    EXPECT_EQ(shown.front(), "b:between");
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "c:between"), 0);
}

TEST_F(AdNetworkFixture, AWatchedVideoGrantsItsRewardOnce) {
    std::optional<std::string> sku = service->CollectReward();
    EXPECT_FALSE(sku.has_value());
    // Ends on the third request, once both skips are used. The fake driver reports success at
    // once, so the reward is then waiting to be collected.
    while (!Request("every_third")) {
    }
    sku = service->CollectReward();
    EXPECT_EQ(sku, "gemreward.gems");
    // Collecting takes the reward away, so a second call comes back empty until another video is
    // shown.
    EXPECT_FALSE(service->CollectReward().has_value());
}

TEST_F(AdNetworkFixture, RemoteValuesTunePlacementsAndUnknownPathsAreRefused) {
    const auto remote = [&](std::vector<std::string> path, const std::string& value) {
        return service->UpdateParamFromRemote(path, 1, value);
    };
    EXPECT_TRUE(remote({"adnetwork", "placement", "between", "network", "a", "order"}, "1"));
    EXPECT_TRUE(remote({"adnetwork", "placement", "between", "network", "b", "order"}, "3"));
    // The orders are now c 0, a 1, b 3. The list is sorted by order and keeps the disabled c at
    // index 0, which puts a at index 1.
    EXPECT_EQ(service->GetPlacement("between")->GetNetworks()[1].name, "a");
    EXPECT_TRUE(remote({"adnetwork", "placement", "every_third", "reward", "count"}, "9"));
    // "between" was set up without a reward, so there is no count to change and the update is
    // refused.
    EXPECT_FALSE(remote({"adnetwork", "placement", "between", "reward", "count"}, "9"));
    EXPECT_FALSE(remote({"adnetwork", "placement", "nowhere", "enabled"}, "false"));
    EXPECT_TRUE(remote({"adnetwork", "placement", "between", "enabled"}, "false"));
    // Ten minutes is enough for "between" to show in the interval test, so the refusal here comes
    // from `enabled` being false.
    now += minutes(10);
    EXPECT_FALSE(Request("between"));
}

TEST_F(AdNetworkFixture, SavedPlacementsComeBackAsOffsetsAndOldRecordsStartAfresh) {
    now += minutes(40);
    EXPECT_TRUE(Request("slow"));
    storage->SaveAll();
    now += hours(5); // the game was closed: no time passes for its placements
    Restart();
    now += minutes(4);
    // The saved offset was zero, so only the four minutes after the restart count, short of the
    // five required. Had the five closed hours counted, the placement would be past its 30 minute
    // limit and would show.
    EXPECT_FALSE(Request("slow"));

    // Puts a record with version 3 in place of the service's own. After the restart the service
    // must register its record afresh, so the next save carries SAVE_VERSION.
    storage->Register(AdNetwork::SAVE_KEY, std::make_shared<AdNetwork::Memento>(), 3, false);
    storage->SaveAll();
    Restart();
    storage->SaveAll();
    EXPECT_EQ(storage->GetKeyVersion(AdNetwork::SAVE_KEY), AdNetwork::SAVE_VERSION);
}

TEST_F(AdNetworkFixture, TheBinaryFormCarriesTheSavedNamesAsOffsetsAndRefusesWhatDoesNotFit) {
    AdPlacement placement("slow");
    placement.SetSkipCount(3, 3);
    GameplayTime played;
    now += seconds(90);
    SerializationInfo info;
    placement.GetObjectData(info);
    played.GetObjectData(info);
    // Both objects write into one info: three values from the placement and one from the played
    // time.
    ASSERT_EQ(info.values().size(), 4u);
    EXPECT_EQ(info.GetValue<std::string>("name"), "slow");
    EXPECT_EQ(info.GetValue<int32_t>("skipCount"), 3);
    EXPECT_EQ(info.GetValue<int64_t>("secsFromLastShown"), 90);
    EXPECT_EQ(info.GetValue<int64_t>("secsFromLastTime"), 90);

    now += hours(5); // read back later: the offsets count from the moment of reading
    AdPlacement back;
    GameplayTime playedBack;
    ASSERT_TRUE(back.SetObjectData(info));
    ASSERT_TRUE(playedBack.SetObjectData(info));
    EXPECT_EQ(back.GetName(), "slow");
    // Still 90 s, not the 18090 s that would result if the five hours between writing and reading
    // were counted.
    EXPECT_EQ(playedBack.GetElapsedSeconds(), 90.0);

    for (const char* broken : {"name", "skipCount", "secsFromLastShown"}) {
        SCOPED_TRACE(broken);
        SerializationInfo wrong = info;
        wrong.AddValue(broken, 1.5f); // the right name with a value of another type
        AdPlacement untouched("kept");
        EXPECT_FALSE(untouched.SetObjectData(wrong));
        // With a broken skipCount the name in the info is still a valid "slow". Keeping "kept"
        // therefore proves that every value is checked before any is assigned.
        EXPECT_EQ(untouched.GetName(), "kept");
    }
    EXPECT_FALSE(playedBack.SetObjectData(SerializationInfo{}));
}

} // namespace

TEST(AdNetworkRewardTest, EachRewardTypeIsMadeByItsOwnMakerOrRefusesThePlacements) {
    // The refused cases cover a missing count, a missing sku, a sku that is not text, an unknown
    // type and a missing type. One bad reward makes Setup refuse the settings as a whole.
    const struct {
        const char* reward;
        const char* made; // the reward's text; none: the settings are refused
    } cases[] = {
        {R"({"type": "gems", "gem_type": "coins", "count": 3})",
         "[ AdRewardGem gemType = coins, count = 3 ]"},
        {R"({"type": "feature", "sku": "no_ads"})", "[ AdRewardFeature feature = no_ads ]"},
        {R"({"type": "boost", "sku": "boost.x"})", "[ AdRewardBoost ]"},
        {R"({"type": "gems", "gem_type": "coins"})", nullptr},
        {R"({"type": "feature"})", nullptr},
        {R"({"type": "boost", "sku": 4})", nullptr},
        {R"({"type": "hats", "sku": "x"})", nullptr},
        {R"({"sku": "x"})", nullptr},
    };
    engine::Engine engine;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reward);
        engine::PlayerPrefs::DeleteAll();
        // Declared before the service so that it is destroyed after it, keeping the service's
        // pointer valid.
        PersistentStorageGameServices storage(nullptr, std::make_unique<PersistentStorageLocal>());
        AdNetwork service(&storage);
        // The reward is the placement's last field, so the closing text ends the placement, the
        // list and the whole object.
        const auto settings = nlohmann::ordered_json::parse(
            std::string(R"({"min_ad_interval": 0, "placements": [{"name": "p", )"
                        R"("skip_count": [0, 0], "min_time": 0, "max_time": 0, )"
                        R"("networks": {"a": 1}, "reward": )") +
            c.reward + "}]}");
        const bool accepted = service.Setup(&settings);
        if (c.made == nullptr) {
            EXPECT_FALSE(accepted);
            continue;
        }
        ASSERT_TRUE(accepted);
        AdPlacement* placement = service.GetPlacement("p");
        ASSERT_NE(placement, nullptr);
        ASSERT_NE(placement->GetReward(), nullptr);
        EXPECT_EQ(placement->GetReward()->ToString(), c.made);
    }
}
