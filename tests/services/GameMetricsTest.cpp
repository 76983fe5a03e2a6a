/*
 * Runs the player metrics over real local storage, with a clock the test moves by hand and a fake
 * game services plugin that records its calls. Purchases, levels, variables and remote thresholds
 * change one saved record, from which the spender profile, best level and play time are read. A
 * restart builds new storage and metrics objects, so whatever survives must have been saved first.
 * The last test writes unsound records straight into storage and checks how loading corrects them.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/PlayerPrefs.h"
#include "monetisation/Analytics.h"
#include "platform/GameServicesPlugin.h"
#include "services/GameMetrics.h"
#include "services/GameServices.h"
#include "services/PersistentStorageGameServices.h"
#include "services/PersistentStorageLocal.h"
#include "services/Record.h"
#include "services/SavedBounds.h"
#include "services/TimeKeeper.h"
#include "tests/engine/TestSupport.h"

using namespace MarrowgateUtils;
using namespace std::chrono;

namespace {

// Sets the reference price alone, which is the amount added to the total spent.
ProductListing Priced(double price) {
    ProductListing l;
    l.referencePrice = price;
    return l;
}

// The metrics over real saved records, on a clock that moves only when told.
struct GameMetricsFixture : ::testing::Test {
    engine::Engine engine;
    TimeKeeper::TimePoint now = TimeKeeper::FromMillis(1'700'000'000'000);
    std::unique_ptr<PersistentStorageGameServices> storage;
    // Not owned: the fake belongs to gameServices, and this pointer is valid only as long as that
    // object lives.
    platform::FakeGameServices* plugin = nullptr;
    std::unique_ptr<GameServicesAndroid> gameServices;
    std::unique_ptr<GameMetrics> metrics;

    void SetUp() override {
        // Clears what an earlier test saved before Restart loads the record.
        engine::PlayerPrefs::DeleteAll();
        // The clock reads the fixture's own time through a captured pointer, so TearDown has to
        // remove it before the fixture goes.
        TimeKeeper::SetClock([this] { return now; });
        TimeKeeper::SetUtcOffset(hours(0));
        auto fake = std::make_unique<platform::FakeGameServices>();
        // The pointer is taken here because the next line moves the ownership away.
        plugin = fake.get();
        gameServices = std::make_unique<GameServicesAndroid>(std::move(fake));
        Restart();
    }
    void TearDown() override {
        metrics.reset();
        engine.Shutdown();
        TimeKeeper::SetClock(nullptr);
        TimeKeeper::SetUtcOffset(std::nullopt);
    }
    // A new run of the game over what was saved.
    void Restart() {
        // The metrics hold a raw pointer to the storage, so they must go before the storage is
        // replaced.
        metrics.reset();
        storage = std::make_unique<PersistentStorageGameServices>(
            nullptr, std::make_unique<PersistentStorageLocal>());
        metrics =
            std::make_unique<GameMetrics>(storage.get(), nullptr, gameServices.get(), nullptr);
        metrics->LoadStateFromStorage();
    }
    // Restart alone drops whatever was not saved, and some tests depend on that difference.
    void SaveAndRestart() {
        storage->SaveAll();
        Restart();
    }
    // The key is read at index 1 of the path. The result tells whether the key is known, even when
    // its value is refused.
    bool Remote(const std::string& key, const std::string& value) {
        std::vector<std::string> path{"game_metrics", key};
        return metrics->UpdateParamFromRemote(path, 1, value);
    }
};

} // namespace

TEST_F(GameMetricsFixture, TheSpenderProfileFollowsTheRunningTotal) {
    struct Case {
        const char* name;
        std::vector<double> purchases;
        double total;
        const char* profile;
    };
    // The lower bounds are inclusive, as exactly 1.0 already makes a Bear. In the third case 0.99
    // + 4.5 = 5.49 passes the Dolphin bound of 5.
    const Case cases[] = {
        {"nothing bought yet", {}, 0, "Larva"},
        {"a first small purchase", {0.99}, 0.99, "Monkey"},
        {"a second one past five", {0.99, 4.5}, 5.49, "Dolphin"},
        {"exactly one", {1.0}, 1.0, "Bear"},
        {"a single big purchase", {25}, 25, "Whale"},
        {"a free listing changes nothing", {0}, 0, "Larva"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one metrics object, so each has to start from a total of zero.
        metrics->ResetAll();
        for (double price : c.purchases)
            metrics->RegisterPurchase(Priced(price), "order", "", "inapp", "", "", "");
        EXPECT_NEAR(metrics->GetTotalSpent(), c.total, 1e-9);
        EXPECT_EQ(metrics->GetSpenderProfile(), c.profile);
    }
}

TEST_F(GameMetricsFixture, WithCollectionOffPurchasesAreNotCountedButFeatureSpendsAre) {
    Analytics analytics(nullptr, nullptr, nullptr);
    // The spends below go through the analytics object and reach the metrics as one of its
    // drivers.
    analytics.RegisterDriver(metrics.get());
    metrics->SetAnalyticsCollectionEnabled(false);
    metrics->RegisterPurchase(Priced(30), "order", "", "inapp", "", "", "");
    analytics.SinkVirtualResource("gems", 5, "feature", "timer.rent");
    analytics.SinkVirtualResource("coins", 50, "boost", "boost.x");
    EXPECT_EQ(metrics->GetTotalSpent(), 0);
    EXPECT_EQ(metrics->GetSpenderProfile(), "Larva");
    // Of the two spends only the first, of type feature, is counted; the boost is not.
    EXPECT_EQ(metrics->GetFeaturesBought(), 1);
}

TEST_F(GameMetricsFixture, RemoteThresholdsMoveAtOnceAndBadAmountsAreRefused) {
    EXPECT_TRUE(Remote("spender_whale_min", "10.0"));
    EXPECT_DOUBLE_EQ(metrics->SpenderWhaleMin(), 10);
    metrics->RegisterPurchase(Priced(6), "o", "", "inapp", "", "", "");
    EXPECT_EQ(metrics->GetSpenderProfile(), "Dolphin");
    // The total becomes 6 + 4.5 = 10.5, above the new Whale bound of 10. Before this purchase 6
    // lay between 5 and 10, hence Dolphin.
    metrics->RegisterPurchase(Priced(4.5), "o", "", "inapp", "", "", "");
    EXPECT_EQ(metrics->GetSpenderProfile(), "Whale");

    EXPECT_TRUE(Remote("spender_bear_min", "2")); // a whole number is an amount too
    EXPECT_DOUBLE_EQ(metrics->SpenderBearMin(), 2);
    // A negative amount, a text, a boolean, a null and a number too large for a double are each
    // refused, and the bound stays at 5.
    for (const char* bad : {"-1.0", "\"cheap\"", "true", "null", "1e999"}) {
        SCOPED_TRACE(bad);
        EXPECT_TRUE(Remote("spender_dolphin_min", bad)); // known key, value refused
        EXPECT_DOUBLE_EQ(metrics->SpenderDolphinMin(), 5);
    }
    EXPECT_FALSE(Remote("spender_shark_min", "3.0"));
    std::vector<std::string> shortPath{"game_metrics"};
    // The path ends before the key, so there is nothing to look up.
    EXPECT_FALSE(metrics->UpdateParamFromRemote(shortPath, 1, "3.0"));
}

TEST_F(GameMetricsFixture, PlayTimeIsSavedInWholeSecondsAndGoesOnFromThereAfterARestart) {
    now += hours(3) + milliseconds(900);
    TimeKeeper::SetUtcOffset(hours(1)); // summer time began meanwhile: no hour gained
    // Three hours are 10800 seconds, plus the 0.9.
    EXPECT_NEAR(metrics->GetPlayTime().count(), 10800.9, 1e-6);
    SaveAndRestart();
    EXPECT_NEAR(metrics->GetPlayTime().count(), 10800, 1e-6); // truncated, not rounded
    now += hours(20); // closed for a while and started again: that time does not count
    // Restarts without saving, because a save here would add the 20 hours to the record.
    Restart();
    EXPECT_NEAR(metrics->GetPlayTime().count(), 10800, 1e-6);
    // Time runs on from the moment of the restart, giving 10800 + 5.
    now += seconds(5);
    EXPECT_NEAR(metrics->GetPlayTime().count(), 10805, 1e-6);
}

TEST_F(GameMetricsFixture, TheRecordComesBackAfterARestartAndAnotherVersionStartsAfresh) {
    metrics->RegisterPurchase(Priced(5), "o", "", "inapp", "", "", "");
    metrics->SetVariable("CampaignName", std::string("spring"));
    metrics->SetVariable("GamesPlayed", 3);
    metrics->LevelStarted(1);
    metrics->SetFacebookFriends(12);
    EXPECT_TRUE(metrics->IsFirstPlay()); // copied when the record was loaded
    SaveAndRestart();
    EXPECT_DOUBLE_EQ(metrics->GetTotalSpent(), 5);
    EXPECT_EQ(metrics->GetSpenderProfile(), "Dolphin");
    EXPECT_EQ(metrics->GetStringVariable("CampaignName"), "spring");
    EXPECT_EQ(metrics->GetIntVariable("GamesPlayed"), 3);
    // A missing number reads as 0, while a missing text reads as no value, so only the text shows
    // that it was never set.
    EXPECT_EQ(metrics->GetIntVariable("Missing"), 0);
    EXPECT_EQ(metrics->GetStringVariable("Missing"), std::nullopt);
    EXPECT_EQ(metrics->GetFacebookFriends(), 12);
    EXPECT_FALSE(metrics->IsFirstPlay());

    // Stored under version 7 instead of the current one, so loading ignores it and starts a fresh
    // record.
    storage->Register(GameMetrics::SAVE_KEY, std::make_shared<GameMetrics::Memento>(), 7, false);
    SaveAndRestart();
    EXPECT_EQ(metrics->GetTotalSpent(), 0);
    EXPECT_EQ(metrics->GetSpenderProfile(), "Larva");
    // An unset friend count is -1, which keeps it apart from a player with 0 friends.
    EXPECT_EQ(metrics->GetFacebookFriends(), -1);
    EXPECT_TRUE(metrics->IsFirstPlay());
}

TEST_F(GameMetricsFixture, TheBestLevelAndScoreFollowTheGamesOwnBestAndNeverFallBack) {
    EXPECT_EQ(metrics->GetMaxScoreAchieved(), 0);
    EXPECT_EQ(metrics->GetMaxLevelReached(), "00000");
    PlayerBest game{40, 120};
    // The source captures a local variable by reference, so later changes to it are seen by the
    // getters.
    metrics->SetPlayerBestSource([&game] { return game; });
    EXPECT_EQ(metrics->GetMaxScoreAchieved(), 40);
    EXPECT_EQ(metrics->GetMaxLevelReached(), "00120");
    game = {}; // the game scene has gone
    // The source now reports less than before, and the metrics keep the higher value they have
    // already seen.
    EXPECT_EQ(metrics->GetMaxScoreAchieved(), 40);
    EXPECT_EQ(metrics->GetMaxLevelReached(), "00120");
    SaveAndRestart(); // what was followed is saved with the record
    // The restart made a new metrics object without a source, so this 40 can only come from the
    // saved record.
    EXPECT_EQ(metrics->GetMaxScoreAchieved(), 40);
}

TEST_F(GameMetricsFixture, AchievedLevelsAreFormattedAndTheBestScoreIsSubmitted) {
    // The arguments are the level, the score and whether the level belongs to the tutorial.
    // Tutorial levels get a prefix before the five digits.
    metrics->LevelAchieved(3, 10, true);
    EXPECT_EQ(metrics->GetMaxLevelReached(), "Tuto00003");
    // The last tutorial level was 3, so level 15 counts as 15 - 3 = 12.
    metrics->LevelAchieved(15, 8, false);
    EXPECT_EQ(metrics->GetMaxLevelReached(), "00012"); // counted after the tutorial's levels
    EXPECT_EQ(metrics->GetMaxScoreAchieved(), 10);
    ASSERT_GE(plugin->calls().size(), 2u);
    // The second level scored only 8, yet the call carries 10, since the best score is submitted
    // and not the latest.
    EXPECT_EQ(plugin->calls().back(), R"(SubmitScore("skyrampart.leaderboard.scores", 10))");
    plugin->ClearCalls();
    metrics->SetAnalyticsCollectionEnabled(false);
    // With collection off a score of 99 is neither recorded nor submitted.
    metrics->LevelAchieved(40, 99, false);
    EXPECT_EQ(metrics->GetMaxScoreAchieved(), 10);
    EXPECT_TRUE(plugin->calls().empty());
}

// An edited or old record's unsound numbers come back sound, with a warning each; a sound record
// is kept as it is.
TEST_F(GameMetricsFixture, SavedNumbersAreReadBackWithinBounds) {
    using Memento = GameMetrics::Memento;
    const Memento sound = [] {
        Memento m;
        m.totalSpent = 4.5;
        m.lastTutorialLevel = 3;
        m.maxLevelReached = 120;
        m.maxScoreAchieved = 40;
        m.featuresBought = 2;
        m.facebookFriends = 12;
        return m;
    }();
    // Applies an edit to a copy of the sound record, so a case differs from it only in the fields
    // it names.
    auto with = [&sound](auto edit) {
        Memento m = sound;
        edit(m);
        return m;
    };
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        Memento stored;
        Memento loaded;
    };
    // The tutorial level is subtracted from later levels, and subtracting INT32_MIN would
    // overflow, so a negative one reads as 0. Counts are held at MAX_SAVED_COUNT, leaving room to
    // go on counting. Friends may go down to -1, the value for unset, so -9 becomes -1 and not 0.
    const Case cases[] = {
        {"a sound record", sound, sound},
        {"a negative best score", with([](Memento& m) { m.maxScoreAchieved = -5; }),
         with([](Memento& m) { m.maxScoreAchieved = 0; })},
        {"a negative best height", with([](Memento& m) { m.maxLevelReached = -7; }),
         with([](Memento& m) { m.maxLevelReached = 0; })},
        {"a tutorial level to overflow the count after it",
         with([](Memento& m) { m.lastTutorialLevel = INT32_MIN; }),
         with([](Memento& m) { m.lastTutorialLevel = 0; })},
        {"a total spent that is no number", with([&](Memento& m) { m.totalSpent = kNaN; }),
         with([](Memento& m) { m.totalSpent = 0; })},
        {"a negative total spent", with([](Memento& m) { m.totalSpent = -3; }),
         with([](Memento& m) { m.totalSpent = 0; })},
        {"counts to overflow or below none", with([](Memento& m) {
             m.featuresBought = INT32_MAX;
             m.facebookFriends = -9;
         }),
         with([](Memento& m) {
             m.featuresBought = MAX_SAVED_COUNT;
             m.facebookFriends = -1;
         })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Written straight into storage under the current version, so the record is loaded and not
        // dropped, and the metrics' own setters play no part.
        storage->Register(GameMetrics::SAVE_KEY, std::make_shared<Memento>(c.stored),
                          GameMetrics::SAVE_VERSION, false);
        storage->SaveAll();
        // Starts after the save and before the load, so only warnings raised from here on are
        // counted.
        enginetest::LogCapture log;
        Restart();
        const std::string expected = RecordToXml(c.loaded);
        EXPECT_EQ(RecordToXml(metrics->memento()), expected);
        // A warning must appear exactly when loading changed something; the sound record has to
        // load without one.
        EXPECT_EQ(log.warnings.empty(), expected == RecordToXml(c.stored));
    }

    // A play time far past what the clock can go back reads as the most a count of seconds holds.
    auto played =
        RecordFromXml<Memento>("<Memento><playTime>9223372036854775807</playTime></Memento>");
    ASSERT_TRUE(played.has_value());
    // The stored number is the largest int64 and reads as 2147483647 instead of wrapping to a
    // negative time.
    EXPECT_EQ(played->playTime.SecondsFromStart(), std::numeric_limits<int32_t>::max());
}
