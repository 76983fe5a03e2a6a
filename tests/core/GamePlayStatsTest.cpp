/*
 * Checks how saved play statistics behave through loading, play and saving. A test writes a
 * Memento to the persistent storage, has a component load it through Initialize, then compares
 * what the component reports, or what a second load gives back. Heights reach the statistics
 * through GameEventDispatcher, so a test that plays calls Start before Grow. The storage hub, the
 * dispatcher and the record flag are shared by the whole process, which is why SetUp builds them
 * up and TearDown clears them for each test.
 */
#include <gtest/gtest.h>

#include "tests/services/SignedAssets.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/GameEventDispatcher.h"
#include "core/GamePlayStats.h"
#include "core/Level.h"
#include "core/LevelController.h"
#include "core/Tower.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "services/IPersistentStorage.h"
#include "services/PlatformServices.h"
#include "services/Record.h"
#include "services/Services.h"
#include "tests/engine/TestSupport.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
using MarrowgateUtils::Services;
using Memento = GamePlayStats::Memento;

struct GamePlayStatsFixture : ::testing::Test {
    // Declared before the engine and therefore destroyed after it, since members go in reverse
    // order.
    SignedAssets assets;
    engine::Engine engine;
    GamePlayStats* stats = nullptr;
    Tower* tower = nullptr;
    // A count and not a flag, so that a second event within one run would show.
    int recordsBeaten = 0;

    void SetUp() override {
        engine::Application::SetStreamingAssetsPath(assets.dir.string());
        engine::Application::SetPersistentDataPath(assets.dir.string());
        assets.Sign("settings", R"({"store": {}, "adnetwork": {}})");
        engine::GameObject::Create(MarrowgateUtils::PlatformServices::OBJECT_NAME)
            ->AddComponent<MarrowgateUtils::PlatformServices>();
        // The hub becomes ready over engine steps. The limit of 1000 turns a hub that stays
        // unready into the failed assertion below, which also keeps the test body from running,
        // instead of an endless loop.
        for (int i = 0; i < 1000 && !Services::FullInitReady(); ++i) engine.Step(kDt);
        ASSERT_TRUE(Services::FullInitReady());
        // Static, so a value left by an earlier test would carry over into this one.
        GamePlayStats::recordBeaten = false;
        GameEventDispatcher::OnRecordBeaten.AddListener([this] { ++recordsBeaten; });
    }
    void TearDown() override {
        // The engine goes first, while the dispatcher and the hub its components may use still
        // exist. The listener added in SetUp captures this fixture, so it has to be gone before
        // the fixture is destroyed.
        engine.Shutdown();
        GameEventDispatcher::ClearAll();
        Services::DestroyInstance();
        GamePlayStats::recordBeaten = false;
    }
    MarrowgateUtils::IPersistentStorage& Storage() {
        return Services::GetInstance().GetPersistentStorage();
    }
    // Registers a copy of the record under the key with the given version and writes it at once,
    // so that the next Initialize finds it. The caller can go on changing its own record without
    // touching the stored one.
    void Store(const Memento& record, int version) {
        Storage().Register(GamePlayStats::SAVE_KEY, std::make_shared<Memento>(record), version,
                           false);
        Storage().SaveAll();
    }
    // The component as the game manager starts it: created, its handlers added, then loaded.
    void Start() {
        stats = engine::GameObject::Create("GameManager")->AddComponent<GamePlayStats>();
        tower = engine::GameObject::Create("Tower")->AddComponent<Tower>();
        // The step lets both new components start up, so the height handler is in place before the
        // first Grow. Initialize then reads whatever is stored at that moment; a test that stores
        // a record later calls Initialize again.
        engine.Step(kDt);
        stats->Initialize();
    }
    // A tower that started this game at `initial` and is now `height` tall.
    void Grow(int initial, int height) {
        // The score is the difference of the two heights: Grow(50, 53) gives 3. The event is
        // raised by hand, so one call can jump several floors.
        tower->SetInitialHeight(initial);
        tower->SetHeight(height);
        GameEventDispatcher::TowerHeightChanged(tower);
    }
};

} // namespace

TEST_F(GamePlayStatsFixture, OnlyARecordOfTheCurrentVersionIsLoaded) {
    struct Case {
        bool stored;
        int version;
        int expectedHeight;
    };
    // Only version 8 is accepted. The versions on either side of it, 7 and 9, give a fresh record
    // of height 0, just as a missing key does. The 0 of the first case is used in the trace text
    // alone, as nothing is stored for it.
    const Case cases[] = {{false, 0, 0}, {true, 7, 0}, {true, 9, 0}, {true, 8, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE("version " + std::to_string(c.version));
        // With the key removed first, a height of 30 can only come from the case's own Store.
        Storage().DeleteKey(GamePlayStats::SAVE_KEY);
        if (c.stored) {
            Memento saved;
            saved.height = 30;
            saved.bestScore = 12;
            Store(saved, c.version);
        }
        auto* loaded = engine::GameObject::Create("Stats")->AddComponent<GamePlayStats>();
        loaded->Initialize();
        EXPECT_EQ(loaded->Height(), c.expectedHeight);
        // The fresh record takes the key over at the next save.
        Storage().SaveAll();
        EXPECT_EQ(Storage().GetKeyVersion(GamePlayStats::SAVE_KEY), GamePlayStats::SAVE_VERSION);
    }
}

TEST_F(GamePlayStatsFixture, FieldsThatPickFromTablesAreBroughtBackIntoRange) {
    struct Case {
        int storedLevel;
        int loadedLevel;
        bool warned;
    };
    // A level outside the range moves to the nearer end with a warning: 9 becomes 3 and -2 becomes
    // 0. Level 2 passes silently, which also shows that the avatars 3 and 15 stored beside it are
    // accepted.
    const Case cases[] = {{2, 2, false}, {9, 3, true}, {-2, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("reward level " + std::to_string(c.storedLevel));
        // A new capture for each case, so that a warning from one cannot satisfy the next.
        enginetest::LogCapture log;
        Memento saved;
        saved.height = 5;
        saved.rewardLevel = c.storedLevel;
        saved.initialAvatars = {3, 15};
        Store(saved, GamePlayStats::SAVE_VERSION);
        auto* loaded = engine::GameObject::Create("Stats")->AddComponent<GamePlayStats>();
        loaded->Initialize();
        EXPECT_EQ(loaded->rewardLevel(), c.loadedLevel);
        EXPECT_EQ(!log.warnings.empty(), c.warned);
    }

    enginetest::LogCapture log;
    Memento saved;
    // An unknown avatar is dropped, not moved to the nearest id as the reward level is. 99 and -1
    // go with one warning each, while 3 and 15 stay in their order.
    saved.initialAvatars = {3, 99, -1, 15};
    Store(saved, GamePlayStats::SAVE_VERSION);
    auto* loaded = engine::GameObject::Create("Stats")->AddComponent<GamePlayStats>();
    loaded->Initialize();
    EXPECT_EQ(loaded->initialAvatars(),
              (std::vector<Avatar::AvatarId>{Avatar::AvatarId::seal, Avatar::AvatarId::hormigo}));
    EXPECT_EQ(log.warnings.size(), 2u);
}

TEST_F(GamePlayStatsFixture, TheMedianTakesTheCurrentScoreAndIsCapped) {
    struct Case {
        std::vector<int32_t> samples;
        int32_t score;
        int32_t median;
    };
    // The current score joins the samples before the middle is taken. 3, 5, 9 gives 5; with an
    // even count, 3, 5, 9, 10 gives the mean of the middle two, (5 + 9) / 2 = 7. For 7000, 8000,
    // 9000 the middle is 8000, which the cap brings down to 5000. With no samples and a score of 0
    // the result is 0.
    const Case cases[] = {
        {{3, 9}, 5, 5},
        {{3, 9, 10}, 5, 7},
        {{8000, 9000}, 7000, 5000},
        {{}, 0, 0},
    };
    Start();
    for (const Case& c : cases) {
        Memento record;
        record.scoreMedianSamples = c.samples;
        record.score = c.score;
        Store(record, GamePlayStats::SAVE_VERSION);
        stats->Initialize();
        EXPECT_EQ(stats->GetScoreMedian(), c.median);
    }
}

TEST_F(GamePlayStatsFixture, EndedRunsKeepTheLastTenScores) {
    Start();
    // Run n ends with score n. ContinueOver moves the score into the samples and sets it back to
    // 0. Runs 11 and 12 push out the two oldest samples, 1 and 2, which leaves 3 to 12 with the
    // oldest first.
    for (int score = 1; score <= 12; ++score) {
        Grow(100, 100 + score);
        GameEventDispatcher::ContinueOver();
        EXPECT_EQ(stats->Score(), 0);
    }
    std::vector<int32_t> expected;
    for (int score = 3; score <= 12; ++score) expected.push_back(score);
    EXPECT_EQ(stats->memento().scoreMedianSamples, expected);
}

TEST_F(GamePlayStatsFixture, GrowingTheTowerKeepsScoreBestAndSavedHeight) {
    Start();
    Memento record;
    // Lies between the first two scores of the run, 3 and 5, so the first Grow must leave the best
    // score alone and the second must beat it.
    record.bestScore = 4;
    record.initialAvatars = {1, 2};
    Store(record, GamePlayStats::SAVE_VERSION);
    stats->Initialize();

    Grow(50, 53);
    EXPECT_EQ(stats->Score(), 3);
    EXPECT_EQ(stats->BestScore(), 4);
    EXPECT_EQ(stats->Height(), 53);
    EXPECT_TRUE(stats->initialAvatars().empty()) << "every floor clears the dealt avatars";
    EXPECT_EQ(recordsBeaten, 0);

    Grow(50, 55);
    // The score of 5 has already beaten the record of 4 and raised the event. This 10 lifts the
    // best score again without a second event.
    Grow(50, 60);
    EXPECT_EQ(stats->BestScore(), 10);
    EXPECT_EQ(recordsBeaten, 1) << "once per run";

    // A rebuilt tower keeps the last score until its first floor.
    Grow(60, 60);
    EXPECT_EQ(stats->Score(), 10);
    GameEventDispatcher::ContinueOver();
    EXPECT_EQ(stats->Score(), 0);
    // 71 - 60 = 11, one more than the best of 10. The event comes again because ContinueOver ended
    // the run that had already raised it.
    Grow(60, 71);
    EXPECT_EQ(recordsBeaten, 2) << "the next run may beat the record again";
}

TEST_F(GamePlayStatsFixture, AResetStartsANewGame) {
    Memento saved;
    saved.height = 80;
    Store(saved, GamePlayStats::SAVE_VERSION);
    Start();
    EXPECT_EQ(stats->Height(), 80);
    stats->ResetAll();
    EXPECT_EQ(stats->Height(), 0);
    // Saving and loading again shows that the reset reaches the stored record too; if it changed
    // only the component, the 80 would come back here.
    Storage().SaveAll();
    stats->Initialize();
    EXPECT_EQ(stats->Height(), 0);
}

// A record edited on the player's machine, or written by an older version, still starts the game
// with sound values, with a warning for each one changed; what was bounded is what the next save
// keeps. A sound record is kept as it is.
TEST_F(GamePlayStatsFixture, SavedValuesAreReadBackWithinBounds) {
    constexpr int32_t kMax = GamePlayStats::MAX_SAVED_HEIGHT;
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    // The base of the cases below. Each edits a copy of it and compares whole records, so a
    // correction that spilled over into another field would be caught as well.
    const Memento sound = [] {
        Memento m;
        m.maxCombo = 6;
        m.height = 120;
        m.score = 7;
        m.bestScore = 40;
        m.scoreMedianSamples = {3, 9, 12};
        m.rewardAvailable = true;
        m.rewardLevel = 2;
        m.coinsLevel = 2.5f;
        m.initialAvatars = {3};
        return m;
    }();
    auto with = [&sound](auto edit) {
        Memento m = sound;
        edit(m);
        return m;
    };
    // The values repeat 0 to 999, so the last ten of the million are 990 to 999. Keeping the first
    // ten would give 0 to 9 instead, which lets the case tell the two apart.
    std::vector<int32_t> many(1'000'000);
    for (size_t i = 0; i < many.size(); ++i) many[i] = static_cast<int32_t>(i % 1000);
    struct Case {
        const char* what;
        Memento stored;
        Memento loaded;
    };
    const Case cases[] = {
        {"a sound record", sound, sound},
        {"the largest height", with([](Memento& m) { m.height = INT32_MAX; }),
         with([](Memento& m) { m.height = kMax; })},
        // The saved height is also the best height the player metrics report.
        {"a negative height", with([](Memento& m) { m.height = INT32_MIN; }),
         with([](Memento& m) { m.height = 0; })},
        {"a negative best score", with([](Memento& m) { m.bestScore = -1; }),
         with([](Memento& m) { m.bestScore = 0; })},
        {"scores past any height", with([](Memento& m) { m.bestScore = m.score = INT32_MAX; }),
         with([](Memento& m) { m.bestScore = m.score = kMax; })},
        {"a negative score and combo", with([](Memento& m) { m.score = m.maxCombo = -3; }),
         with([](Memento& m) { m.score = m.maxCombo = 0; })},
        {"a coins level that is no number", with([](Memento& m) { m.coinsLevel = kNaN; }),
         with([](Memento& m) { m.coinsLevel = 0; })},
        {"an infinite coins level", with([](Memento& m) { m.coinsLevel = kInf; }),
         with([](Memento& m) { m.coinsLevel = 0; })},
        {"a negative coins level", with([](Memento& m) { m.coinsLevel = -2; }),
         with([](Memento& m) { m.coinsLevel = 0; })},
        {"negative median scores", with([](Memento& m) {
             m.scoreMedianSamples = {-5, 4};
         }),
         with([](Memento& m) {
             m.scoreMedianSamples = {0, 4};
         })},
        {"a million median scores", with([&](Memento& m) { m.scoreMedianSamples = many; }),
         with([](Memento& m) {
             m.scoreMedianSamples = {990, 991, 992, 993, 994, 995, 996, 997, 998, 999};
         })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Store(c.stored, GamePlayStats::SAVE_VERSION);
        // Created after Store, so that only what loading reports is counted.
        enginetest::LogCapture log;
        auto* loaded = engine::GameObject::Create("Stats")->AddComponent<GamePlayStats>();
        loaded->Initialize();
        const std::string expected = MarrowgateUtils::RecordToXml(c.loaded);
        EXPECT_EQ(MarrowgateUtils::RecordToXml(loaded->memento()), expected);
        // A warning is expected exactly when loading had to change something. The records are
        // compared as text because a NaN field is unequal even to itself.
        EXPECT_EQ(log.warnings.empty(), expected == MarrowgateUtils::RecordToXml(c.stored));

        Storage().SaveAll();
        log.warnings.clear();
        loaded->Initialize();
        EXPECT_EQ(MarrowgateUtils::RecordToXml(loaded->memento()), expected);
        EXPECT_TRUE(log.warnings.empty());
    }
}

// The tallest tower a record keeps still has room above it for its levels and their items.
TEST_F(GamePlayStatsFixture, TheTallestSavedTowerLaysItsLevelsAboveIt) {
    Memento saved;
    saved.height = INT32_MAX;
    Store(saved, GamePlayStats::SAVE_VERSION);
    Start();
    auto* levels = engine::GameObject::Create("Levels")->AddComponent<LevelController>();
    levels->tower = tower;
    engine.Step(kDt);
    levels->Initialize();
    EXPECT_EQ(tower->Height(), GamePlayStats::MAX_SAVED_HEIGHT);
    for (int level = 0; level < 3; ++level) {
        // Refers to the level being climbed. Its end height is copied out before building starts,
        // because the last floor replaces the level this reference points to.
        const Level& current = *levels->CurrentLevel;
        SCOPED_TRACE("level from " + std::to_string(current.StartHeight));
        EXPECT_GE(current.StartHeight, GamePlayStats::MAX_SAVED_HEIGHT);
        EXPECT_GT(current.EndHeight, current.StartHeight);
        // No height wrapped past the int limit.
        for (const auto& item : current.GetItems()) EXPECT_GT(item->Height, 0);
        // Reaching the end replaces the level.
        const int32_t end = current.EndHeight;
        while (tower->Height() < end) tower->AddSection(false);
        EXPECT_EQ(levels->GetLevelCounter(), level + 1);
    }
    EXPECT_EQ(stats->Height(), tower->Height());
    // Only floors built since loading count towards the score, however tall the loaded tower was.
    EXPECT_EQ(stats->Score(), tower->Height() - GamePlayStats::MAX_SAVED_HEIGHT);
}
