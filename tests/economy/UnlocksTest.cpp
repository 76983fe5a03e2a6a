#include "tests/economy/UnlocksFixture.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>

#include <nlohmann/json.hpp>

#include "core/BuildState.h"
#include "core/GameManager.h"
#include "defend/Life.h"
#include "economy/UnlockGemInBird.h"
#include "economy/VaseOpenedState.h"
#include "services/Crypto.h"
#include "services/SavedBounds.h"
#include "services/TimeKeeper.h"

using namespace economytest;
using Rarity = Avatar::AvatarRarity;
using Stage = UnlockGem::Stage;

namespace {

// Tunables a test changes, put back for the next one.
struct SavedTunables {
    Avatar::AvatarId second = UnlockManager::secondUnlock;
    float amplitude = UnlockGem::waitingAmplitude;
    float toDescend = UnlockGem::distanceToDescend;
    float cap = UnlockGem::pushOnGameOverCap;
    ~SavedTunables() {
        UnlockManager::secondUnlock = second;
        UnlockGem::waitingAmplitude = amplitude;
        UnlockGem::distanceToDescend = toDescend;
        UnlockGem::pushOnGameOverCap = cap;
    }
};

struct UnlockManagerTest : UnlocksFixture {
    SavedTunables saved;
};

// A new game: the gem is 15 above the start, then 30 above the tower at each unlock, and the
// first four unlocks are the fixed avatars in order.
TEST_F(UnlockManagerTest, NewGameUnlocksTheFixedAvatarsInOrderAtTheirDistances) {
    Start(5);
    EXPECT_FLOAT_EQ(unlocks->NextUnlock(), 5 + 15);
    const std::vector<std::pair<const char*, float>> expected{
        {"beetle", 30}, {"seal", 30}, {"star", 30}, {"vulcani", -1}};
    int32_t height = 5;
    for (const auto& [name, nextDistance] : expected) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(unlocks->IsThereFixedUnlocks());
        height = static_cast<int32_t>(std::ceil(unlocks->NextUnlock()));
        GrowTo(height - 1);
        EXPECT_FALSE(unlocks->AreUnlocksAvailable());
        GrowTo(height);
        ASSERT_TRUE(unlocks->AreUnlocksAvailable());
        EXPECT_EQ(NameOf(unlocks->avatarToUnlock), name);
        EXPECT_EQ(unlocks->GetAvatarToUnlockRarity(),
                  AvatarSettings::GetSettings(Template(name))->rarity);
        EXPECT_EQ(NameOf(unlocks->ConsumeNextUnlock()), name);
        EXPECT_FALSE(unlocks->AreUnlocksAvailable());
        // Its gem is broken.
        UnlockManager::UnlockAvatar(Template(name));
        if (nextDistance > 0) {
            EXPECT_FLOAT_EQ(unlocks->NextUnlock(), height + nextDistance);
        }
    }
    EXPECT_FALSE(unlocks->IsThereFixedUnlocks());
    EXPECT_EQ(gem->GetUnlockCount(), 4);
}

TEST_F(UnlockManagerTest, ThePendingAvatarStaysWhileTheTowerGrowsPastTheGem) {
    Start();
    GrowTo(15);
    ASSERT_EQ(NameOf(unlocks->avatarToUnlock), "beetle");
    GrowTo(60);
    EXPECT_EQ(NameOf(unlocks->avatarToUnlock), "beetle");
    // Nothing pending: consuming still counts and sets up no new gem.
    unlocks->CancelUnlock();
    float before = unlocks->NextUnlock();
    EXPECT_EQ(unlocks->ConsumeNextUnlock(), nullptr);
    EXPECT_EQ(gem->GetUnlockCount(), 1);
    EXPECT_FLOAT_EQ(unlocks->NextUnlock(), before);
}

// A fixed unlock whose id no avatar carries (or no avatar at all) is drawn by rarity instead.
TEST_F(UnlockManagerTest, AFixedUnlockOfAnUnknownAvatarIsDrawnByRarityWithAWarning) {
    Start();
    gem->AddUnlockCount();
    for (auto id : {Avatar::AvatarId::crow, static_cast<Avatar::AvatarId>(99),
                    static_cast<Avatar::AvatarId>(-7)}) {
        SCOPED_TRACE(static_cast<int>(id));
        UnlockManager::secondUnlock = id;
        warnings.clear();
        const engine::Template* drawn = unlocks->GetNextUnlockAvatar(Rarity::Common);
        ASSERT_NE(drawn, nullptr);
        EXPECT_EQ(AvatarSettings::GetSettings(drawn)->rarity, Rarity::Common);
        EXPECT_TRUE(Warned("names no avatar"));
        // Its gem is drawn by the weights like any later one.
        EXPECT_NE(unlocks->CalculateNextAvatarRarity(), Rarity::Length);
    }
    // None and Lenght ask for the draw on purpose and say nothing.
    for (auto id : {Avatar::AvatarId::None, Avatar::AvatarId::Lenght}) {
        UnlockManager::secondUnlock = id;
        warnings.clear();
        EXPECT_NE(unlocks->GetNextUnlockAvatar(Rarity::Rare), nullptr);
        EXPECT_FALSE(Warned("names no avatar"));
    }
}

TEST_F(UnlockManagerTest, ARarityWithoutAvatarsDrawsNone) {
    Start();
    EXPECT_EQ(unlocks->CalculateAvatarForRarity(Rarity::Legendary), nullptr);
    EXPECT_TRUE(Warned("No avatar of rarity 4"));
    EXPECT_EQ(unlocks->CalculateAvatarForRarity(Rarity::Length), nullptr);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(NameOf(unlocks->CalculateAvatarForRarity(Rarity::Epic)), "vulcani");
        EXPECT_EQ(NameOf(unlocks->CalculateAvatarForRarity(Rarity::Basic)), "white");
    }
    // Past the fixed unlocks a Legendary gem reached makes nothing pending.
    for (int i = 0; i < 4; ++i) gem->AddUnlockCount();
    gem->SetupNew(Rarity::Legendary);
    GrowTo(static_cast<int32_t>(std::ceil(unlocks->NextUnlock())));
    EXPECT_FALSE(unlocks->AreUnlocksAvailable());
}

// The copies of an unlock by the run's height against a median score of 1000.
TEST_F(UnlockManagerTest, CopiesFollowTheRunsHeightAgainstTheMedianScore) {
    SaveMedian(1000);
    Start();
    struct Case {
        Rarity rarity;
        int32_t partialHeight;
        int32_t copies;
    };
    const std::vector<Case> cases{
        {Rarity::Common, 40, 1},   {Rarity::Common, 75, 4},     {Rarity::Common, 99, 7},
        {Rarity::Common, 100, 8},  {Rarity::Common, 5000, 8},   {Rarity::Basic, 300, 3},
        {Rarity::Basic, 500, 8},   {Rarity::Basic, 800, 16},    {Rarity::Rare, 200, 4},
        {Rarity::Rare, 199, 3},    {Rarity::Epic, 199, 1},      {Rarity::Epic, 200, 2},
        {Rarity::Legendary, 0, 1}, {Rarity::Legendary, 400, 1}, {Rarity::Legendary, 9000, 1},
    };
    for (const Case& c : cases) {
        tower->SetHeight(c.partialHeight);
        EXPECT_EQ(UnlockManager::CalculateAvatarCountForRating(c.rarity), c.copies)
            << static_cast<int>(c.rarity) << " at " << c.partialHeight;
    }
}

// A first game has no scores yet: the run's ratio is then not a number and gives one copy.
TEST_F(UnlockManagerTest, CopiesWithoutAnyScoreYetAreOne) {
    SaveMedian(0);
    Start();
    tower->SetHeight(0);
    EXPECT_EQ(UnlockManager::CalculateAvatarCountForRating(Rarity::Basic), 1);
    tower->SetHeight(30);
    EXPECT_EQ(UnlockManager::CalculateAvatarCountForRating(Rarity::Basic), 16);
}

// Gems after the fourth unlock lie a random share of the median score above the tower, never
// nearer than 22.
TEST_F(UnlockManagerTest, LaterGemsLieAShareOfTheMedianAboveTheTower) {
    Start(40);
    for (int i = 0; i < 4; ++i) gem->AddUnlockCount();
    struct Case {
        Rarity rarity;
        int32_t median;
        float low, high;
    };
    const std::vector<Case> cases{
        {Rarity::Legendary, 100, 90, 150}, {Rarity::Legendary, 10, 22, 22},
        {Rarity::Rare, 200, 120, 160},     {Rarity::Rare, 20, 22, 22},
        {Rarity::Basic, 1000, 22, 22},
    };
    for (const Case& c : cases) {
        SetMedian(c.median);
        for (int draw = 0; draw < 25; ++draw) {
            gem->SetupNew(c.rarity);
            float distance = gem->persistentState->anchorHeight - 40;
            EXPECT_GE(distance, c.low) << static_cast<int>(c.rarity) << " median " << c.median;
            EXPECT_LE(distance, c.high + 0.01f)
                << static_cast<int>(c.rarity) << " median " << c.median;
            EXPECT_FLOAT_EQ(gem->persistentState->pushBackDistance,
                            std::max(gem->persistentState->unlockDistance, 22.0f));
        }
    }
}

TEST_F(UnlockManagerTest, StockTakesCopiesFromTheCartFirst) {
    Start();
    AvatarSettings& beetle = *settings[0];
    struct Case {
        int32_t temporal, stock, temporalAfter, stockAfter;
    };
    for (const Case& c :
         std::vector<Case>{{2, 5, 1, 5}, {0, 5, 0, 4}, {-5, 5, -5, 5}, {0, 0, 0, 0}}) {
        beetle.temporalStock = c.temporal;
        beetle.SetStock(c.stock);
        UnlockManager::ConsumeStackedAvatar(beetle);
        EXPECT_EQ(beetle.temporalStock, c.temporalAfter) << c.temporal << "/" << c.stock;
        EXPECT_EQ(beetle.stock(), c.stockAfter) << c.temporal << "/" << c.stock;
    }
}

TEST_F(UnlockManagerTest, UnlockingTellsOfANewAvatarOnlyTheFirstTime) {
    Start();
    int unlocked = 0, discovered = 0;
    GameEventDispatcher::OnAvatarUnlocked.AddListener([&](Avatar*) { ++unlocked; });
    GameEventDispatcher::OnNewAvatarDiscover.AddListener([&](Avatar*) { ++discovered; });
    GrowTo(15);
    unlocks->UnlockAvatar(Template("beetle"));
    EXPECT_FALSE(unlocks->AreUnlocksAvailable());
    unlocks->UnlockAvatar(Template("beetle"));
    EXPECT_EQ(unlocked, 2);
    EXPECT_EQ(discovered, 1);
    ASSERT_EQ(unlocks->GetAvailableAvatars().size(), 1u);
    EXPECT_EQ(unlocks->availabilityString(), "0:1:0:0:0:0:0:0:0:0:0:0:0:0:0:0");
    EXPECT_EQ(UnlockManager::GetUnlockedAvatarsCount(), 1);
}

TEST_F(UnlockManagerTest, ReachingTheGemIsTraced) {
    const std::string path = (assets.dir / "trace.jsonl").string();
    engine::Trace::Open(path);
    Start();
    GrowTo(15);
    engine::Trace::Close();
    EXPECT_EQ(EconomyFixture::TraceLines(path, "UnlockGemReleased"),
              (Lines{R"("event":"UnlockGemReleased","avatar":"beetle","height":15.0})"}));
}

TEST_F(UnlockManagerTest, AGemBirdThatEscapesPushesTheGemBack) {
    Start();
    GrowTo(15);
    ASSERT_TRUE(unlocks->AreUnlocksAvailable());
    Life* life = nullptr;
    engine.BuildBatch([&] {
        engine::GameObject* bird = engine::GameObject::Create("GemBird");
        life = bird->AddComponent<Life>();
        engine::GameObject* carried = engine::GameObject::Create("Gem");
        carried->transform()->SetParent(bird->transform(), false);
        carried->AddComponent<UnlockGemInBird>();
    });
    engine.Step(kDt);
    // Shot down outside the defend phase: it counts as an escape.
    life->Die(true);
    EXPECT_FALSE(unlocks->AreUnlocksAvailable());
    EXPECT_EQ(gem->stage(), Stage::PushingBack);
    EXPECT_EQ(gem->GetUnlockCount(), 0);
}

// The gem bird's kill counts the unlock, but only the broken gem gives the avatar: until then it
// is owed, and comes back as the pending unlock at the next floor or rebuild of the tower, never
// counted again and never moving the next gem.
TEST_F(UnlockManagerTest, AnUnlockCountedButNotGivenComesBackUntilItsAvatarIsUnlocked) {
    Start();
    GrowTo(15);
    ASSERT_EQ(NameOf(UnlockManager::ConsumeNextUnlock()), "beetle");
    EXPECT_EQ(gem->GetUnlockCount(), 1);
    EXPECT_EQ(gem->OwedAvatar(), Avatar::AvatarId::beetle);
    const float nextGem = unlocks->NextUnlock();

    // The run is lost before the gem broke: the rebuilt tower brings the owed avatar back.
    GrowTo(0);
    ASSERT_TRUE(unlocks->AreUnlocksAvailable());
    EXPECT_EQ(NameOf(unlocks->avatarToUnlock), "beetle");
    // Its gem bird escapes: it stays owed, and the next gem is not pushed back for it.
    unlocks->CancelUnlock();
    EXPECT_FALSE(unlocks->AreUnlocksAvailable());
    EXPECT_EQ(gem->stage(), Stage::Waiting);
    GrowTo(1);
    ASSERT_EQ(NameOf(UnlockManager::ConsumeNextUnlock()), "beetle");
    EXPECT_EQ(gem->GetUnlockCount(), 1) << "an owed unlock is counted once";
    EXPECT_FLOAT_EQ(unlocks->NextUnlock(), nextGem);

    UnlockManager::UnlockAvatar(Template("beetle"));
    EXPECT_EQ(gem->OwedAvatar(), Avatar::AvatarId::None);
    GrowTo(2);
    EXPECT_FALSE(unlocks->AreUnlocksAvailable());
    GrowTo(static_cast<int32_t>(std::ceil(nextGem)));
    EXPECT_EQ(NameOf(unlocks->avatarToUnlock), "seal") << "the next unlock follows in order";
}

// --- The gem ---

struct UnlockGemTest : UnlocksFixture {
    SavedTunables saved;

    void SetUp() override {
        UnlocksFixture::SetUp();
        // No bob, so a case's heights are the gem's.
        UnlockGem::waitingAmplitude = 0;
    }
    void Place(Stage stage, float anchor, int32_t towerHeight) {
        gem->persistentState->stage = static_cast<int32_t>(stage);
        gem->persistentState->anchorHeight = anchor;
        gem->heightOffset = 0;
        tower->SetHeight(towerHeight);
    }
};

// One frame's stage test, by how far above the tower the gem is.
TEST_F(UnlockGemTest, OneFrameMovesTheGemThroughItsStagesByItsDistance) {
    Start();
    struct Case {
        Stage from;
        float anchor;
        float toDescend;
        Stage to;
    };
    const std::vector<Case> cases{
        {Stage::Waiting, 80, 10, Stage::Waiting},
        {Stage::Waiting, 60.5f, 10, Stage::Waiting},
        // Within 10: down and straight into a bounce in one frame.
        {Stage::Waiting, 59, 10, Stage::Ascending},
        {Stage::Waiting, 50, 10, Stage::Captured},
        {Stage::Waiting, 30, 10, Stage::Captured},
        // A wider swoop starts further up and only then bounces.
        {Stage::Waiting, 75, 30, Stage::Descending},
        {Stage::Descending, 75, 30, Stage::Descending},
        {Stage::Ascending, 55, 10, Stage::Ascending},
        {Stage::Captured, 90, 10, Stage::Captured},
    };
    for (const Case& c : cases) {
        UnlockGem::distanceToDescend = c.toDescend;
        Place(c.from, c.anchor, 50);
        gem->currentAscendingSpeed = 2;
        engine.Step(kDt);
        EXPECT_EQ(gem->stage(), c.to) << static_cast<int>(c.from) << " at " << c.anchor;
    }
}

TEST_F(UnlockGemTest, ABounceRisesAboutTwoUnitsOverAboutOneAndTwoThirdSeconds) {
    Start();
    Place(Stage::Waiting, 58, 50);
    engine.Step(kDt);
    ASSERT_EQ(gem->stage(), Stage::Ascending);
    float start = gem->persistentState->anchorHeight;
    int frames = 0;
    while (gem->stage() == Stage::Ascending && frames < 1000) {
        engine.Step(kDt);
        ++frames;
    }
    EXPECT_EQ(gem->stage(), Stage::Waiting);
    EXPECT_NEAR(frames * kDt, 1.67f, 0.05f);
    EXPECT_NEAR(gem->persistentState->anchorHeight - start, 2.08f, 0.05f);
}

TEST_F(UnlockGemTest, APushBackWithoutCapLeavesTheGemAndShrinksTheNextOne) {
    Start();
    gem->SetupNew(Rarity::Common);
    gem->persistentState->anchorHeight = 70;
    gem->persistentState->pushBackDistance = 40;
    gem->PushBackOnGameOver();
    EXPECT_EQ(gem->stage(), Stage::PushingBack);
    EXPECT_FLOAT_EQ(gem->persistentState->pushBackEndHeight, 70);
    EXPECT_FLOAT_EQ(gem->persistentState->pushBackDistance, 22);
}

TEST_F(UnlockGemTest, APushBackCreepsUpOverTenSecondsOfWallClock) {
    UnlockGem::pushOnGameOverCap = 50;
    Start();
    gem->SetupNew(Rarity::Common);
    Place(Stage::Waiting, 70, 0);
    gem->persistentState->pushBackDistance = 40;
    gem->PushBackOnGameOver();
    struct Case {
        int seconds;
        float atLeast, atMost;
        Stage stage;
    };
    const std::vector<Case> cases{
        {-3, 70, 70, Stage::PushingBack}, // the clock was set back: it waits
        {5, 70 + 40 * 0.91f, 110, Stage::PushingBack},
        {10, 110, 110, Stage::Waiting},
    };
    const auto start = now;
    for (const Case& c : cases) {
        now = start + std::chrono::seconds(c.seconds);
        gem->persistentState->stage = static_cast<int32_t>(Stage::PushingBack);
        engine.Step(kDt);
        EXPECT_GE(gem->persistentState->anchorHeight, c.atLeast) << c.seconds;
        EXPECT_LE(gem->persistentState->anchorHeight, c.atMost) << c.seconds;
        EXPECT_EQ(gem->stage(), c.stage) << c.seconds;
    }
}

TEST_F(UnlockGemTest, APushBackUnderWayStopsWhenAJarOpensForTheNextRun) {
    UnlockGem::pushOnGameOverCap = 50;
    Start();
    gem->PushBackOnGameOver();
    VaseOpenedState opened;
    GameEventDispatcher::StateChanged(nullptr, &opened);
    EXPECT_EQ(gem->stage(), Stage::Waiting);
}

// The record of this version is taken as saved; another version starts the unlocks afresh.
struct SavedGemTest : UnlockGemTest {
    void SaveGem(int version, Avatar::AvatarId owed = Avatar::AvatarId::None) {
        auto record = std::make_shared<UnlockGem::Persistent>();
        record->owedAvatar = static_cast<int32_t>(owed);
        record->anchorHeight = 321;
        record->unlocksCount = 6;
        record->avatarRarity = static_cast<int32_t>(Rarity::Epic);
        auto& storage = Services::GetInstance().GetPersistentStorage();
        storage.Register(UnlockGem::PERSISTENT_KEY, record, version, false);
        storage.SaveAll();
    }
    static int StoredVersion() {
        return Services::GetInstance().GetPersistentStorage().GetKeyVersion(
            UnlockGem::PERSISTENT_KEY);
    }
};

TEST_F(SavedGemTest, TheSavedRecordOfItsVersionIsUsed) {
    SaveGem(UnlockGem::PERSISTENT_VERSION);
    Start(10);
    EXPECT_EQ(gem->GetUnlockCount(), 6);
    EXPECT_FLOAT_EQ(gem->persistentState->anchorHeight, 321);
    EXPECT_EQ(gem->avatarRarity(), Rarity::Epic);
    EXPECT_TRUE(gem->StepEnabled());
}

// A game closed between the kill and the broken gem: the owed avatar is pending at once after
// the restart, without waiting for the gem.
TEST_F(SavedGemTest, AnAvatarOwedWhenTheGameClosedIsPendingAfterTheRestart) {
    SaveGem(UnlockGem::PERSISTENT_VERSION, Avatar::AvatarId::seal);
    Start(10);
    ASSERT_TRUE(unlocks->AreUnlocksAvailable());
    EXPECT_EQ(NameOf(unlocks->avatarToUnlock), "seal");
    EXPECT_EQ(unlocks->GetAvatarToUnlockRarity(), Rarity::Rare);
    EXPECT_EQ(NameOf(UnlockManager::ConsumeNextUnlock()), "seal");
    EXPECT_EQ(gem->GetUnlockCount(), 6);
    EXPECT_FLOAT_EQ(gem->persistentState->anchorHeight, 321);
}

TEST_F(SavedGemTest, ARecordOfAnotherVersionStartsTheUnlocksAfresh) {
    SaveGem(UnlockGem::PERSISTENT_VERSION - 1);
    Start(10);
    EXPECT_EQ(gem->GetUnlockCount(), 0);
    EXPECT_FLOAT_EQ(gem->persistentState->anchorHeight, 10 + 15);
    EXPECT_EQ(gem->avatarRarity(), Rarity::Common);
    EXPECT_TRUE(gem->StepEnabled());
    // The next save replaces the old record.
    Services::GetInstance().GetPersistentStorage().SaveAll();
    EXPECT_EQ(StoredVersion(), UnlockGem::PERSISTENT_VERSION);
}

// A damaged or edited save: numbers that stand for stages, rarities and counts come back in range,
// and spare copies are never owed.
TEST_F(UnlockGemTest, SavedUnlockDataOutOfRangeIsBroughtBackOnLoad) {
    auto record = std::make_shared<UnlockGem::Persistent>();
    record->stage = 9;
    record->avatarRarity = -3;
    record->unlocksCount = -2;
    auto& storage = Services::GetInstance().GetPersistentStorage();
    storage.Register(UnlockGem::PERSISTENT_KEY, record, UnlockGem::PERSISTENT_VERSION, false);
    auto beetle = std::make_shared<AvatarSettings::Persistent>(-4, true, false);
    storage.Register("beetle_unlockGemPersistency", beetle, AvatarSettings::PERSISTENT_VERSION,
                     false);
    storage.SaveAll();
    Start();
    EXPECT_EQ(gem->stage(), Stage::Captured);
    EXPECT_EQ(gem->avatarRarity(), Rarity::Basic);
    EXPECT_EQ(gem->GetUnlockCount(), 0);
    EXPECT_EQ(settings[0]->stock(), 0);
    EXPECT_TRUE(settings[0]->unlocked());
    EXPECT_TRUE(Warned("stage 9"));
    EXPECT_TRUE(Warned("stock -4"));
    // Rarity values outside the table never reach the record.
    gem->SetupNew(static_cast<Rarity>(12));
    EXPECT_EQ(gem->avatarRarity(), Rarity::Legendary);
}

// Saved heights that are no number, and a push back begun before any clock's time, are refused
// on load: the push back ends at once instead of holding the gem where no tower reaches it.
// Counts the game adds to are held where adding cannot overflow.
TEST_F(UnlockGemTest, SavedGemHeightsAndTimesThatAreNoValueAreRefusedOnLoad) {
    auto record = std::make_shared<UnlockGem::Persistent>();
    record->stage = static_cast<int32_t>(Stage::PushingBack);
    record->pushBackStartHeight = std::numeric_limits<float>::quiet_NaN();
    record->pushBackEndHeight = std::numeric_limits<float>::infinity();
    record->pushBackStartTime = INT64_MIN;
    record->unlocksCount = INT32_MAX;
    auto& storage = Services::GetInstance().GetPersistentStorage();
    storage.Register(UnlockGem::PERSISTENT_KEY, record, UnlockGem::PERSISTENT_VERSION, false);
    auto beetle = std::make_shared<AvatarSettings::Persistent>(INT32_MAX, true, false);
    storage.Register("beetle_unlockGemPersistency", beetle, AvatarSettings::PERSISTENT_VERSION,
                     false);
    storage.SaveAll();
    Start(5);
    EXPECT_EQ(gem->persistentState->pushBackStartTime, MarrowgateUtils::TimeKeeper::MIN_MILLIS);
    EXPECT_EQ(gem->GetUnlockCount(), MarrowgateUtils::MAX_SAVED_COUNT);
    EXPECT_EQ(settings[0]->stock(), MarrowgateUtils::MAX_SAVED_COUNT);
    EXPECT_TRUE(Warned("push back start"));
    EXPECT_TRUE(Warned("push back end"));
    engine.Step(kDt);
    EXPECT_NE(gem->stage(), Stage::PushingBack);
    EXPECT_TRUE(std::isfinite(gem->persistentState->anchorHeight));
}

TEST_F(UnlockGemTest, AResetOfTheGameStartsTheUnlocksAgainOneLevelUp) {
    Start(40);
    for (int i = 0; i < 5; ++i) gem->AddUnlockCount();
    Services::GetInstance().ResetAll();
    EXPECT_EQ(gem->GetUnlockCount(), 0);
    EXPECT_EQ(gem->stage(), Stage::Waiting);
    EXPECT_FLOAT_EQ(gem->persistentState->anchorHeight,
                    UnlockGem::firstUnlockHeight + static_cast<float>(levels->levelLength));
    EXPECT_EQ(gem->avatarRarity(), Rarity::Common);
}

} // namespace

namespace {

// A run in play that grew the tower and then ends by a restart or by quitting counts as lost.
struct LostRunTest : UnlocksFixture {
    GameManager* manager = nullptr;

    void StartPlaying(bool grew) {
        Start();
        engine.BuildBatch([this] {
            manager = engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
        });
        engine.Step(kDt);
        manager->gameState = std::make_shared<BuildState>();
        unlocks->towerHeightChanged = grew;
        gem->persistentState->stage = static_cast<int32_t>(Stage::Waiting);
    }
    // The gem's record as the saves hold it (gzip in Base64 under its key); none when absent.
    static std::optional<std::string> SavedGem() {
        const auto save = nlohmann::json::parse(
            Services::GetInstance().GetPersistentStorage().DumpCompleteSave(), nullptr, false);
        if (!save.contains(UnlockGem::PERSISTENT_KEY)) return std::nullopt;
        auto packed = MarrowgateUtils::Crypto::Base64Decode(
            save[UnlockGem::PERSISTENT_KEY].get<std::string>());
        if (!packed.has_value()) return std::nullopt;
        return MarrowgateUtils::Crypto::Gunzip(*packed, 1 << 20);
    }
};

TEST_F(LostRunTest, ARestartPushesTheGemBackOnlyAfterTheTowerGrewInPlay) {
    StartPlaying(false);
    GameEventDispatcher::GameRestart();
    EXPECT_EQ(gem->stage(), Stage::Waiting);
    unlocks->towerHeightChanged = true;
    GameEventDispatcher::GameRestart();
    EXPECT_EQ(gem->stage(), Stage::PushingBack);
}

TEST_F(LostRunTest, QuittingInPlaySavesTheGemPushedBack) {
    StartPlaying(true);
    // Quitting tears the scene down: only the save is left to look at.
    engine.Shutdown();
    const std::optional<std::string> record = SavedGem();
    ASSERT_TRUE(record.has_value());
    EXPECT_NE(record->find("<stage>3</stage>"), std::string::npos) << *record;
}

TEST_F(LostRunTest, QuittingBeforeTheGemBrokeSavesTheAvatarOwed) {
    StartPlaying(true);
    GrowTo(static_cast<int32_t>(std::ceil(unlocks->NextUnlock())));
    ASSERT_EQ(NameOf(UnlockManager::ConsumeNextUnlock()), "beetle");
    engine.Shutdown();
    const std::optional<std::string> record = SavedGem();
    ASSERT_TRUE(record.has_value());
    EXPECT_NE(record->find("<owedAvatar>1</owedAvatar>"), std::string::npos) << *record;
}

} // namespace
