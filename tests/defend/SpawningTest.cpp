/*
 * Checks how a defend phase turns interval data into timed bird births, and how the spawners place
 * and release what is born. The phase controller's tests describe intervals as plain data, let the
 * fixture build the scene from it, set the tower height and then switch spawning on. That switch
 * queues the births of the whole 30 s phase at once, so their times and order can be read before a
 * frame has run. Stepping the engine then turns queue entries into births, which listeners on the
 * area spawners write down. Later tests cover formations, medium bosses and the spitter, which
 * release their birds as frames pass.
 */
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "content/BirdSpawning.h"
#include "core/GameState.h"
#include "core/Level.h"
#include "core/LevelController.h"
#include "core/Tower.h"
#include "defend/AreaSpawner.h"
#include "defend/BirdRndAttackStrategy.h"
#include "defend/DefendReferences.h"
#include "defend/DefendState.h"
#include "defend/Life.h"
#include "defend/MediumBossSpawnController.h"
#include "defend/PathMove.h"
#include "defend/SpawnController.h"
#include "defend/SpawnIntervalDefinition.h"
#include "defend/SpawnWave.h"
#include "defend/Spawner.h"
#include "defend/SpitterMediumBossStrategy.h"
#include "engine/Debug.h"
#include "engine/Time.h"
#include "tests/defend/DefendFixture.h"

using namespace defendtest;

namespace {

// One interval's design data; the rest keeps the defaults.
struct IntervalData {
    // begin and end are fractions of the level. The rate rises from minFreq at the edge to minFreq
    // + maxFreq in the middle, so the defaults give 0.2 births a second at the edge and 0.2 + 0.3
    // = 0.5 halfway up.
    float begin = 0, end = 1, minFreq = 0.2f, maxFreq = 0.3f;
    bool unlimited = true;
    // Has no effect while unlimited is true: the defaults pair a limit of 0 with 14 births at
    // mid-level.
    int32_t spawnLimit = 0;
    // Levels count from one here but from zero in levelCounter, so minLevel 2 opens at
    // levelCounter 1. A maxLevel of 0 sets no last level.
    float minLevel = 1, maxLevel = 0;
    // None is for play outside wave areas; inside one, such an interval is disabled, and so is one
    // of another wave kind.
    LevelItem::Type waveArea = LevelItem::Type::None;
};

// Looks the name up before registering it, because tests that build more than once ask for the
// same names again. The bird carries just a Life, which is enough to be born and found.
const engine::Template& Bird(const std::string& name) {
    if (const engine::Template* t = engine::Template::Find(name)) return *t;
    return engine::Template::Register(name,
                                      [](engine::GameObject& root) { root.AddComponent<Life>(); });
}

// Holds a level of height 100 with a tower in it, builds controllers from interval data and logs
// births. A test calls Build first, then At, then switches spawning on, since the queue is worked
// out from the height at that moment.
struct SpawnFixture : DefendFixture {
    LevelController* levels = nullptr;
    Tower* tower = nullptr;
    SpawnController* controller = nullptr;
    std::vector<AreaSpawner*> spawners;
    // Births in the order they happen. Build's listeners write the spawner's index and the
    // template name, as in "0:Bird1"; the boss test writes the name alone.
    std::vector<std::string> births;

    void SetUp() override {
        // Has to run first: the manager filled in below comes from the base fixture.
        DefendFixture::SetUp();
        tower = engine::GameObject::Create("Tower")->AddComponent<Tower>();
        levels = engine::GameObject::Create("Levels")->AddComponent<LevelController>();
        levels->tower = tower;
        // Heights run from 0 to 100, so a tower height of 50 stands at 0.5 of the level.
        levels->CurrentLevel = std::make_unique<Level>(0, 100);
        auto* refs = engine::GameObject::Create("Defend")->AddComponent<DefendReferences>();
        manager->defendReferences = refs;
        // The rate is multiplied by 1 + 0.05 × (difficulty - 1), so difficulty 1 leaves the
        // intervals' own frequencies unchanged.
        manager->difficultyLevel = 1;
    }

    // The controller with its area spawners and one interval per entry below it, made in the order
    // a scene would list them.
    void Build(const std::vector<IntervalData>& intervals, int spawnerCount = 1) {
        engine::GameObject* root = engine::GameObject::Create("Spawning");
        for (int i = 0; i < spawnerCount; ++i) {
            engine::GameObject* go = engine::GameObject::Create("Spawner" + std::to_string(i));
            go->transform()->SetParent(root->transform(), false);
            go->transform()->SetPosition({static_cast<float>(i), 0, 0});
            auto* spawner = go->AddComponent<AreaSpawner>();
            // The index is captured by value, because the listener runs long after the loop
            // variable is gone.
            spawner->OnSpawn.AddListener([this, i](engine::GameObject* b) {
                births.push_back(std::to_string(i) + ":" + b->sourceTemplate()->name());
            });
            spawners.push_back(spawner);
        }
        // Starts at zero in each Build, so a template's number is its interval's position in the
        // list given.
        int n = 0;
        for (const IntervalData& s : intervals) {
            engine::GameObject* go = engine::GameObject::Create("Interval");
            go->transform()->SetParent(root->transform(), false);
            auto* d = go->AddComponent<SpawnIntervalDefinition>();
            d->begin = s.begin;
            d->end = s.end;
            d->minFreq = s.minFreq;
            d->maxFreq = s.maxFreq;
            d->unlimited = s.unlimited;
            d->spawnLimit = s.spawnLimit;
            d->minLevel = s.minLevel;
            d->maxLevel = s.maxLevel;
            d->waveArea = s.waveArea;
            d->spawnTemplate = &Bird("Bird" + std::to_string(n++));
        }
        // Added last, so that its spawners and intervals are already in place below it when it is
        // created. The tests switch it on straight after this, with no frame in between.
        controller = root->AddComponent<SpawnController>();
    }

    void At(int height) { tower->SetHeight(height); }

    // The times of the births still queued, in seconds from the start of the phase and in queue
    // order. The result is a copy, so later frames leave it alone.
    std::vector<float> Times() const {
        std::vector<float> times;
        for (const auto* s = controller->QueueBegin(); s != controller->QueueEnd(); ++s)
            times.push_back(s->time);
        return times;
    }
    // The same walk over the queue for template names, to show which interval comes first when
    // times are equal.
    std::vector<std::string> Order() const {
        std::vector<std::string> names;
        for (const auto* s = controller->QueueBegin(); s != controller->QueueEnd(); ++s)
            names.push_back(s->spawnTemplate->name());
        return names;
    }
};

// At height 50 the rate is 0.5 a second, one birth every 2 s. They fall at 2, 4 and so on up to
// 28, which makes 14; the one due at exactly 30 s is left out.
TEST_F(SpawnFixture, TheMiddleOfAnIntervalQueuesABirthEveryTwoSecondsBelowThePhaseEnd) {
    Build({{}});
    At(50);
    controller->SetSpawning(true);
    const std::vector<float> times = Times();
    ASSERT_EQ(times.size(), 14u);
    for (size_t i = 0; i < times.size(); ++i) EXPECT_NEAR(times[i], 2.0f * (i + 1), 1e-4f);
    EXPECT_EQ(controller->EstimateSpawnCount(), 14);
}

// Each case changes one input of the queue's size: the place in the interval, the level number,
// the difficulty, the sign of the frequency or the limit.
TEST_F(SpawnFixture, QueueSizesFollowTheTentTheLevelWindowAndTheDifficulty) {
    struct Case {
        const char* name;
        IntervalData interval;
        int height;
        int levelCounter;
        int difficulty;
        size_t births;
    };
    const std::vector<Case> cases{
        // 0.2 a second at the edge: every 5 s, and the birth at exactly 30 s is not queued.
        {"edge", {}, 0, 0, 1, 5},
        {"outside the interval", {0.6f, 1}, 50, 0, 1, 0},
        {"before its first level", {.minLevel = 2}, 50, 0, 1, 0},
        {"in its first level", {.minLevel = 2}, 50, 1, 1, 14},
        {"after its last level", {.maxLevel = 2}, 50, 2, 1, 0},
        {"in its last level", {.maxLevel = 2}, 50, 1, 1, 14},
        // 0.5 × (1 + 0.05 × 20) = 1 a second: 29 births below 30 s.
        {"difficulty 21", {}, 50, 0, 21, 29},
        {"negative frequency", {.minFreq = -1, .maxFreq = 0}, 50, 0, 1, 0},
        {"limited", {.unlimited = false, .spawnLimit = 5}, 50, 0, 1, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case gets a new controller with fresh counts; the earlier ones stay in the scene
        // but are not switched on again.
        Build({c.interval});
        At(c.height);
        levels->levelCounter = c.levelCounter;
        manager->difficultyLevel = static_cast<float>(c.difficulty);
        controller->SetSpawning(true);
        EXPECT_EQ(Times().size(), c.births);
    }
}

// The limit is charged when births are queued, not when they happen: no frame runs here, yet the
// second phase finds the five already used up.
TEST_F(SpawnFixture, ALimitCountsPerLevelAcrossPhases) {
    Build({{.unlimited = false, .spawnLimit = 5}});
    At(50);
    controller->SetSpawning(true);
    EXPECT_EQ(Times().size(), 5u);
    controller->SetSpawning(false);
    controller->SetSpawning(true);
    EXPECT_EQ(Times().size(), 0u);
    // Completing the level clears the count, so the next switch-on may queue five again.
    GameEventDispatcher::LevelCompleted(1);
    controller->SetSpawning(true);
    EXPECT_EQ(Times().size(), 5u);
}

TEST_F(SpawnFixture, EqualTimesKeepTheIntervalOrderAndLeaveOnConsecutiveFrames) {
    // Both at 1 birth a second at their centre.
    Build({{.minFreq = 0, .maxFreq = 1}, {.minFreq = 0, .maxFreq = 1}});
    At(50);
    controller->SetSpawning(true);
    const std::vector<std::string> order = Order();
    ASSERT_GE(order.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(order.begin(), order.begin() + 4),
              (std::vector<std::string>{"Bird0", "Bird1", "Bird0", "Bird1"}));
    // Just past 1 s: the first birth leaves, the second waits for the next frame.
    while (controller->t <= 1.0f) engine.Step(kDt);
    EXPECT_EQ(births, (std::vector<std::string>{"0:Bird0"}));
    // At most one birth leaves the queue per frame, so two due at the same moment come one frame
    // apart.
    engine.Step(kDt);
    EXPECT_EQ(births, (std::vector<std::string>{"0:Bird0", "0:Bird1"}));
}

// Three intervals compete in a red wave area. The red one has a limit of 0 and a first level of 5,
// either of which would stop it in ordinary play on level 1, and still it queues its full share.
TEST_F(SpawnFixture, InAWaveAreaOnlyItsKindSpawnsCentredOnTheAreaWithoutLimitOrWindow) {
    Build({{.unlimited = false, .spawnLimit = 0},
           {.minFreq = 0,
            .maxFreq = 1,
            .unlimited = false,
            .spawnLimit = 0,
            .minLevel = 5,
            .waveArea = LevelItem::Type::WaveRed},
           {.waveArea = LevelItem::Type::WavePurple}});
    // Starts at height 20 and is 20 high. Over the interval's own stretch of 0 to 1, height 30
    // would lie below the top of the tent; measured over the area, it is the centre.
    LevelArea area(LevelItem::Type::WaveRed, 20, 20);
    levels->CurrentArea = &area;
    // The wave area runs over 0.2 .. 0.4 of the level: at 0.3 the tent is at its top.
    At(30);
    controller->SetSpawning(true);
    EXPECT_TRUE(controller->spawnIntervals[1].inWave);
    EXPECT_FALSE(controller->spawnIntervals[0].enabled);
    EXPECT_FALSE(controller->spawnIntervals[2].enabled);
    const std::vector<std::string> order = Order();
    // At the top the rate is 0 + 1 = 1 a second, so births fall at 1 to 29 s.
    EXPECT_EQ(order.size(), 29u);
    for (const std::string& name : order) EXPECT_EQ(name, "Bird1");
    // The births count against the limit of later phases of the level all the same.
    EXPECT_EQ(controller->spawnIntervals[1].spawnCount, 29);
    // The area lives on this function's stack, so the controller must let go of it before the
    // fixture is torn down.
    levels->CurrentArea = nullptr;
}

// With three spawners, the first four births come from 0, 1, 2 and 0. The turn is kept when
// spawning is switched off and on, so the next phase goes on with 1 and 2 rather than starting at
// 0.
TEST_F(SpawnFixture, BirthsGoThroughTheSpawnersInTurnAcrossPhases) {
    Build({{.minFreq = 0, .maxFreq = 1}}, 3);
    At(50);
    controller->SetSpawning(true);
    while (births.size() < 4) engine.Step(kDt);
    controller->SetSpawning(false);
    controller->SetSpawning(true);
    while (births.size() < 6) engine.Step(kDt);
    std::vector<char> from;
    for (const std::string& b : births) from.push_back(b[0]);
    EXPECT_EQ(from, (std::vector<char>{'0', '1', '2', '0', '1', '2'}));
}

// Frequencies of a billion, infinity and NaN must neither flood the queue nor hang the loop that
// fills it.
TEST_F(SpawnFixture, AWildRemoteFrequencyIsCutBackWithAWarning) {
    std::vector<std::string> warnings;
    // The sink writes into a local vector, so the previous one is kept to be put back before that
    // vector goes out of scope.
    auto previous = engine::Debug::SetSink([&](engine::LogType type, std::string_view m) {
        if (type == engine::LogType::Warning) warnings.emplace_back(m);
    });
    Build({{.minFreq = 1e9f, .maxFreq = std::numeric_limits<float>::infinity()},
           {.minFreq = std::numeric_limits<float>::quiet_NaN()}});
    At(50);
    controller->SetSpawning(true);
    engine::Debug::SetSink(std::move(previous));
    // 60 a second for 30 s, the last one short of the end.
    EXPECT_LE(Times().size(), static_cast<size_t>(SpawnController::MAX_INTERVAL_SPAWNS));
    // Sixty a second puts births 1/60 s apart, about 1799 of them below 30 s; the lower bound
    // leaves room for rounding in the summed times.
    EXPECT_GE(Times().size(), 1790u);
    EXPECT_FALSE(warnings.empty());
}

TEST_F(SpawnFixture, AnAreaSpawnerPlacesInItsBoxAndSpawnsNothingWithoutATemplate) {
    engine::GameObject* go = engine::GameObject::Create("Spawner");
    go->transform()->SetPosition({1, 2, 0});
    auto* spawner = go->AddComponent<AreaSpawner>();
    // With no template given and none remembered, there is nothing to make and the result is null.
    EXPECT_EQ(spawner->Spawn(nullptr, false), nullptr);
    // Box positions are offsets from the spawner, which stands at (1, 2, 0). The normal box is
    // centred on (1, 3, 0) and reaches one unit to either side in x.
    spawner->normalSpawnAreaPosition = {0, 1, 0};
    spawner->normalSpawnAreaSize = {2, 0, 0};
    spawner->waveSpawnAreaPosition = {0, 5, 0};
    // Scripted random draws, three for each spawn. The first draw of 0 picks the left edge of the
    // normal box: x = 1 - 2 / 2 = 0, with y = 2 + 1 = 3.
    random->values = {0, 0.5f, 0.5f, 1, 0.5f, 0.5f};
    engine::GameObject* a = spawner->Spawn(&Bird("Boxed"), false);
    // The template is remembered for the next spawn without one.
    engine::GameObject* b = spawner->Spawn(nullptr, true);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NEAR(a->transform()->position().x, 0, 1e-3f);
    EXPECT_NEAR(a->transform()->position().y, 3, 1e-3f);
    EXPECT_NEAR(b->transform()->position().x, 1, 1e-3f);
    // The wave flag selects the other box: y = 2 + 5 = 7.
    EXPECT_NEAR(b->transform()->position().y, 7, 1e-3f);
    EXPECT_EQ(b->sourceTemplate()->name(), "Boxed");
}

// Notes the game time of each hand-out of its copy.
struct BornAt : engine::Component, IPoolable {
    // Static, because the copies are made by the template and the test has no hold on them. It
    // outlives a test, so it has to be cleared before use.
    static inline std::vector<float> times;
    // Runs on each hand-out, whether the copy is new or reused, which makes the list a count of
    // births as well.
    void PoolAwake(bool) override { times.push_back(engine::Time::time()); }
    void PoolStart(bool) override {}
    void PoolOnDestroy() override {}
};

// Three birds a span of 1 s apart are due at 0, 1 and 2 s. The formation lasts through the span
// after its last bird, to about 3 s, and then removes itself.
TEST_F(SpawnFixture, AFormationReleasesItsCopiesASpanApartThenGoesAndLeavesWithTheDefendPhase) {
    const engine::Template& bird = engine::Template::Register(
        "FormationBird", [](engine::GameObject& root) { root.AddComponent<BornAt>(); });
    const engine::Template& formation =
        engine::Template::Register("TestFormation", [&bird](engine::GameObject& root) {
            auto* wave = root.AddComponent<SpawnWave>();
            wave->birdTemplate = &bird;
            wave->size = 3;
            wave->span = 1;
        });
    BornAt::times.clear();
    auto defend = std::make_shared<DefendState>();
    // Announces the defend phase before the formation exists, so that its end can be announced
    // further down.
    GameEventDispatcher::StateChanged(nullptr, defend.get());
    Spawner spawner(nullptr, &formation);
    const float start = engine::Time::time();
    // Held through a Ref, which reads null once the formation is gone; a plain pointer would
    // dangle.
    engine::Ref<engine::GameObject> wave = spawner.Spawn(engine::Vector3{0, 0, 0});
    bool aliveAtTheLastSpan = false;
    for (int frame = 0; frame < 60 * 4; ++frame) {
        engine.Step(kDt);
        // At sixty frames a second this is frame 170, about 2.8 s in: all three birds are out, but
        // the last span is still running.
        if (frame == 60 * 3 - 10) aliveAtTheLastSpan = wave != nullptr;
    }
    EXPECT_TRUE(aliveAtTheLastSpan);
    EXPECT_EQ(wave, nullptr);
    ASSERT_EQ(BornAt::times.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(BornAt::times[i] - start, static_cast<float>(i), 2 * kDt);

    wave = spawner.Spawn(engine::Vector3{0, 0, 0});
    engine.Step(kDt);
    // Leaves the defend phase after one frame, when the second formation has released just its
    // first bird.
    GameEventDispatcher::StateChanged(defend.get(), nullptr);
    engine.Step(kDt);
    EXPECT_EQ(wave, nullptr);
    // Three births from the first formation and one from the second; its other two never come.
    EXPECT_EQ(BornAt::times.size(), 4u);
}

} // namespace

// The medium-boss spawner's rate: nothing outside its stretch of the level, minFreq at its
// beginning rising to maxFreq at its end.
TEST(MediumBossSpawnTest, TheRateRisesAcrossItsStretchOfTheLevel) {
    engine::Engine engine;
    auto* d = engine::GameObject::Create("Interval")->AddComponent<SpawnIntervalDefinition>();
    d->begin = 0.2f;
    d->end = 0.6f;
    d->minFreq = 1;
    d->maxFreq = 3;
    // The rate is a straight line with both ends included: at 0.4, halfway from 0.2 to 0.6, it is
    // 1 + (3 - 1) × 0.5 = 2. Unlike the tent, maxFreq is here the rate reached, not an amount
    // added to minFreq.
    const std::pair<float, float> cases[] = {{0.1f, 0}, {0.2f, 1}, {0.4f, 2}, {0.6f, 3}, {0.7f, 0}};
    for (const auto& [x, freq] : cases)
        EXPECT_FLOAT_EQ(MediumBossSpawnController::Frequency(*d, x), freq) << "at " << x;
    engine.Shutdown();
}

// Bosses come at the defend context up to the interval's limit, and each phase that switches
// the spawner on counts afresh.
TEST_F(SpawnFixture, MediumBossesComeToTheContextUpToTheirLimitInEveryPhase) {
    engine::GameObject* context = engine::GameObject::Create("Context");
    context->transform()->SetPosition({2, 5, 0});
    // The spawner's root stands elsewhere, at (-4, 0, 0), so a boss found at (2, 5, 0) can only
    // have been moved to the context.
    manager->defendReferences->context = context->transform();
    engine::GameObject* root = engine::GameObject::Create("MediumBosses");
    root->transform()->SetPosition({-4, 0, 0});
    root->AddComponent<AreaSpawner>()->OnSpawn.AddListener(
        [this](engine::GameObject* b) { births.push_back(b->sourceTemplate()->name()); });
    engine::GameObject* go = engine::GameObject::Create("Interval");
    go->transform()->SetParent(root->transform(), false);
    auto* d = go->AddComponent<SpawnIntervalDefinition>();
    // Two a second from the level's start, two a phase.
    d->minFreq = d->maxFreq = 2;
    d->spawnLimit = 2;
    d->spawnTemplate = &Bird("MediumBoss");
    auto* controller = root->AddComponent<MediumBossSpawnController>();
    // One frame lets the controller gather its intervals, which the next check relies on.
    Frames(1);
    ASSERT_EQ(controller->spawnIntervals.size(), 1u);

    controller->SetSpawning(true);
    // Three seconds at two a second would bring about six bosses without the limit.
    Frames(180);
    EXPECT_EQ(births.size(), 2u) << "the limit holds";
    for (Life* boss : engine::FindObjectsOfType<Life>(false))
        EXPECT_EQ(boss->transform()->position(), (engine::Vector3{2, 5, 0}));
    // No level is completed in between: this limit starts over with each switch-on, while the
    // phase controller's limit lasts for the level.
    controller->SetSpawning(false);
    controller->SetSpawning(true);
    Frames(180);
    EXPECT_EQ(births.size(), 4u) << "a new phase counts afresh";
}

// A spit burst with the defaults: ten birds 0.07 s apart (on the frame clock), each through the
// defend context (no avatar stands to be aimed at) and out 3 to 8 units to one side of it.
TEST_F(SpawnFixture, ASpitBurstReleasesTenBirdsThroughTheContextAndOutToASide) {
    engine::GameObject* context = engine::GameObject::Create("Context");
    context->transform()->SetPosition({1, 4, 0});
    manager->defendReferences->context = context->transform();
    const engine::Template& child =
        engine::Template::Register("SpatBird", [](engine::GameObject& root) {
            root.AddComponent<Life>();
            root.AddComponent<PathMove>();
        });
    engine::GameObject* go = engine::GameObject::Create("Spitter");
    auto* spitter = go->AddComponent<SpitterMediumBossStrategy>();
    spitter->spawner = go->AddComponent<AreaSpawner>();
    spitter->childTemplate = &child;
    std::vector<float> times;
    // Kept as Refs and read after the burst, when each bird's path has been laid.
    std::vector<engine::Ref<PathMove>> paths;
    spitter->spawner->OnSpawn.AddListener([&](engine::GameObject* b) {
        times.push_back(engine::Time::time());
        paths.emplace_back(b->GetComponent<PathMove>());
    });
    Frames(1);
    spitter->Shoot();
    // At sixty frames a second, 0.07 s is 4.2 frames, so each wait takes five. Nine waits make 45
    // frames, and the burst fits within these 60.
    Frames(60);
    ASSERT_EQ(times.size(), 10u);
    // Each wait ends on the first frame at or past its 0.07 s.
    for (size_t i = 1; i < times.size(); ++i) {
        // The small allowance covers rounding in the difference of two float times.
        EXPECT_GE(times[i] - times[i - 1], 0.07f - 1e-4f);
        EXPECT_LT(times[i] - times[i - 1], 0.07f + kDt);
    }
    for (const engine::Ref<PathMove>& path : paths) {
        ASSERT_NE(path, nullptr);
        ASSERT_EQ(path->Path.size(), 2u);
        EXPECT_EQ(path->Path[0], (engine::Vector3{1, 4, 0}));
        // The distance is measured without its sign, since either side is allowed; the height
        // stays that of the context.
        const float side = std::abs(path->Path[1].x - 1);
        EXPECT_TRUE(side >= 3 && side <= 8) << side;
        EXPECT_FLOAT_EQ(path->Path[1].y, 4);
    }
}

// The shipped spitter: its clip takes it, from wherever it came in, down to hover three units
// over the defend context; its animation spits three bursts of ten; birds the pool hands out
// again fly their new path; once the visit is over it dies, not as a kill; and handed out again
// it visits again.
TEST_F(SpawnFixture, TheSpittersVisitHoversOverTheContextSpitsThreeBurstsAndEnds) {
    engine::GameObject* context = engine::GameObject::Create("Context");
    // Three units above this is y = 1, the hover height expected below.
    context->transform()->SetPosition({0, -2, 0});
    manager->defendReferences->context = context->transform();
    engine::GameObject* spitter = Place(BirdSpawning::SpitterBird(), {3, 0, 0});
    auto* strategy = spitter->GetComponent<SpitterMediumBossStrategy>();
    // The birth position is stored beside the bird because a pooled bird moves on and may appear
    // again in a later burst.
    struct Spat {
        engine::Ref<engine::GameObject> bird;
        engine::Vector3 from;
    };
    std::vector<Spat> spat;
    strategy->spawner->OnSpawn.AddListener([&spat](engine::GameObject* b) {
        spat.push_back({b, b->transform()->position()});
    });
    // Starts as true, so the final check passes only if the death was reported and reported as not
    // a kill.
    bool killed = true;
    spitter->GetComponent<Life>()->RegisterToOnDeathEvent(
        [&killed](engine::GameObject*, bool k) { killed = k; }, nullptr);
    // 0.2 s of the 12 s clip are played at its start: two seconds in, it hovers, just setting
    // off on its sway.
    Frames(121);
    EXPECT_NEAR(spitter->transform()->position().x, 0, 0.15f);
    EXPECT_NEAR(spitter->transform()->position().y, 1, 0.05f);

    ASSERT_TRUE(FramesUntil([&spat] { return spat.size() == 10; }));
    // True once each bird is either inactive or past both points of its path, which is when the
    // target index reaches 2.
    const auto flown = [&spat] {
        for (const Spat& s : spat)
            if (s.bird->activeSelf() &&
                s.bird->GetComponentInChildren<PathMove>(true)->currentTargetIndex < 2)
                return false;
        return true;
    };
    ASSERT_TRUE(FramesUntil(flown));
    ASSERT_EQ(spat.size(), 10u) << "the first burst has flown its paths before the second";
    // Back in the pool, its birds are handed out again.
    for (const Spat& s : spat)
        if (s.bird->activeSelf()) Pool::Destroy(s.bird.get());
    // By now the first ten birds are inactive in the pool, so the second burst draws on birds
    // whose old paths are already finished.
    ASSERT_TRUE(FramesUntil([&spat] { return spat.size() == 20; }));
    Frames(60);
    // A bird that kept its finished path would stay where it was born; more than one unit of
    // travel in a second shows that it took the new one.
    for (size_t i = 10; i < 20; ++i)
        EXPECT_GT((spat[i].bird->transform()->position() - spat[i].from).magnitude(), 1)
            << "a reused bird flies its new path, bird " << i;

    EXPECT_TRUE(FramesUntil([spitter] { return !spitter->activeSelf(); }, 600));
    EXPECT_EQ(spat.size(), 30u);
    EXPECT_FALSE(killed);

    // Handed out again, it visits again.
    ASSERT_EQ(Place(BirdSpawning::SpitterBird(), {-3, 0, 0}), spitter);
    // The pool returned the same object, placed on the other side this time. Reaching the same
    // hover point shows that the clip restarted and starts from the new position.
    Frames(121);
    EXPECT_NEAR(spitter->transform()->position().x, 0, 0.15f);
    EXPECT_NEAR(spitter->transform()->position().y, 1, 0.05f);
}
