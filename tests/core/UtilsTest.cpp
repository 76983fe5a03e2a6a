/*
 * Exercises the Utils helpers against fixed tables, seeded draws and stepped frames. Pure
 * functions are called directly, while tests of waits and visibility use a fixture that keeps an
 * engine alive and offers a host to run routines on. The rarity tests build on that fixture: they
 * register avatar templates with settings, then check which rarity each pick belongs to. Time
 * scale and the random state are reached through static calls, so tests that depend on them set
 * them first, and the fixture puts the scale back afterwards.
 */
#include <gtest/gtest.h>

#include <list>
#include <map>
#include <numeric>
#include <set>
#include <string>
#include <vector>

#include "avatars/AvatarSettings.h"
#include "core/RoutineHost.h"
#include "core/Utils.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/SpriteRenderer.h"
#include "engine/Template.h"
#include "engine/Time.h"

namespace {

// Sixty steps of this length make one second, which is how the waits below are counted.
constexpr float kDt = 1.0f / 60.0f;

// The engine is a member, so it exists before SetUp creates the host object.
struct UtilsFixture : ::testing::Test {
    engine::Engine engine;
    RoutineHost* host = nullptr;
    void SetUp() override {
        host = engine::GameObject::Create("Host")->AddComponent<RoutineHost>();
    }
    void TearDown() override {
        // The scale is set through a static call, so a test that stopped time must not hand its
        // zero on to the next one.
        engine::Time::SetTimeScale(1);
        engine.Shutdown();
    }
};

} // namespace

TEST(UtilsTest, MediansOfOddEvenAndEmptyCollections) {
    struct Case {
        std::vector<int32_t> values;
        int32_t median;
    };
    // An even count averages the two middle values and drops the fraction toward zero: 1, 2, 3, 4
    // gives 2.5 and so 2, while -3 and -2 give -2.5 and so -2. The last case would overflow if its
    // two values were added in 32 bits. An empty collection gives 0.
    for (const Case& c : {Case{{}, 0}, Case{{5}, 5}, Case{{3, 1, 2}, 2}, Case{{4, 1, 3, 2}, 2},
                          Case{{-3, -2}, -2}, Case{{2147483647, 2147483645}, 2147483646}}) {
        EXPECT_EQ(Utils::Median(std::span<const int32_t>(c.values)), c.median);
    }
    std::vector<int32_t> unsorted{9, 1, 5};
    EXPECT_EQ(Utils::Median(std::span<const int32_t>(unsorted)), 5);
    EXPECT_EQ(unsorted, (std::vector<int32_t>{9, 1, 5})); // argument untouched
    // A list has no contiguous storage to view as a span, so this goes through another form of the
    // call. Sorted, the middle pair is 20 and 30.
    std::list<int32_t> scores{10, 30, 20, 40};
    EXPECT_EQ(Utils::Median(scores), 25);
}

TEST(UtilsTest, WrapToPiIsHalfOpen) {
    // Both ends of the circle map to -PI, so the result lies in [-PI, PI) and one angle never has
    // two representations.
    EXPECT_FLOAT_EQ(Utils::WrapToPi(Utils::PI), -Utils::PI);
    EXPECT_FLOAT_EQ(Utils::WrapToPi(-Utils::PI), -Utils::PI);
    // Three quarters of a turn less a full turn is -PI / 2; the reverse case below adds a full
    // turn instead.
    EXPECT_NEAR(Utils::WrapToPi(3 * Utils::PI / 2), -Utils::PI / 2, 1e-5f);
    EXPECT_NEAR(Utils::WrapTo2Pi(-Utils::PI / 2), 3 * Utils::PI / 2, 1e-5f);
}

TEST(UtilsTest, TimeTextPadsEachPart) {
    struct Case {
        int h, m, s;
        const char* text;
    };
    // Two digits are a minimum, not a limit, so 125 hours stay whole. A negative part still gets
    // its zero in front of the sign, giving "0-1".
    for (const Case& c : {Case{0, 0, 0, "00:00:00"}, Case{5, 3, 7, "05:03:07"},
                          Case{125, 0, 0, "125:00:00"}, Case{-1, 10, 59, "0-1:10:59"}}) {
        // Text already in the string must survive, since the time is appended to it.
        std::string text = "t=";
        Utils::AddTimeToStringBuilder(&text, c.h, c.m, c.s);
        EXPECT_EQ(text, std::string("t=") + c.text);
    }
    Utils::AddTimeToStringBuilder(nullptr, 1, 2, 3); // no builder, no failure
}

TEST(UtilsTest, RndRangeStaysInItsRange) {
    engine::Engine engine;
    engine::RandomGenerator rnd(7);
    for (int i = 0; i < 200; ++i) {
        const float own = Utils::RndRange(-2, 3, &rnd);
        EXPECT_GE(own, -2);
        // With a passed generator the upper bound is excluded; the form without one is allowed to
        // return its upper bound.
        EXPECT_LT(own, 3);
        const float global = Utils::RndRange(1, 2);
        EXPECT_GE(global, 1);
        EXPECT_LE(global, 2);
    }
    // An empty range gives its bound instead of failing.
    EXPECT_FLOAT_EQ(Utils::RndRange(4, 4, &rnd), 4);
}

TEST(UtilsTest, KnuthShuffleOnlyTouchesItsRange) {
    std::vector<int> values(20);
    std::iota(values.begin(), values.end(), 0);
    // The end index is exclusive: positions 5 to 14 may move, 15 and later may not.
    Utils::KnuthShuffle(values, 5, 15);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(values[static_cast<size_t>(i)], i);
    for (int i = 15; i < 20; ++i) EXPECT_EQ(values[static_cast<size_t>(i)], i);
    std::vector<int> middle(values.begin() + 5, values.begin() + 15);
    // Sorting the shuffled part shows that it still holds exactly 5 to 14, with nothing lost,
    // doubled or brought in from outside.
    std::sort(middle.begin(), middle.end());
    for (int i = 0; i < 10; ++i) EXPECT_EQ(middle[static_cast<size_t>(i)], i + 5);

    // A bound past the end is held to the array.
    Utils::KnuthShuffle(values, -3, 99);
    std::sort(values.begin(), values.end());
    for (int i = 0; i < 20; ++i) EXPECT_EQ(values[static_cast<size_t>(i)], i);
}

TEST_F(UtilsFixture, KnuthShuffleRepeatsForTheSameSeed) {
    // Each call starts from the same ordered values, so the random state alone decides the result.
    auto shuffled = [] {
        std::vector<int> values(20);
        std::iota(values.begin(), values.end(), 0);
        Utils::KnuthShuffle(values);
        return values;
    };
    engine::Random::InitState(11);
    const std::vector<int> first = shuffled();
    // The first shuffle has advanced the random state; without this second seeding the two orders
    // would come from different draws.
    engine::Random::InitState(11);
    EXPECT_EQ(shuffled(), first);
}

TEST(UtilsTest, IsOrEqualsNullSeesDestroyedObjects) {
    engine::Engine engine;
    auto* go = engine::GameObject::Create("x");
    // Taken while the object lives, so the later check shows that an existing reference turns null
    // on destruction, although the raw pointer keeps its old address.
    engine::Ref<engine::GameObject> ref(go);
    EXPECT_FALSE(Utils::IsOrEqualsNull(ref));
    engine::DestroyImmediate(go);
    EXPECT_TRUE(Utils::IsOrEqualsNull(ref));
    // The cast gives the null a type, so that a raw object pointer is what gets tested.
    EXPECT_TRUE(Utils::IsOrEqualsNull(static_cast<const engine::Object*>(nullptr)));
    engine.Shutdown();
}

TEST_F(UtilsFixture, DelayedExecuteOnScaledTimeHaltsAtTimeScaleZero) {
    int scaled = 0, real = 0;
    host->StartRoutine(Utils::DelayedExecute([&] { ++scaled; }, 0.5f));
    // The third argument, false, takes the delay off scaled time.
    host->StartRoutine(Utils::DelayedExecute([&] { ++real; }, 0.5f, false));
    engine::Time::SetTimeScale(0);
    engine.RunFrames(60, kDt); // one real second
    EXPECT_EQ(scaled, 0);
    EXPECT_EQ(real, 1);
    engine::Time::SetTimeScale(1);
    // Half a second needs about 30 of these frames. The real count must stay at 1, as a delayed
    // action runs once.
    engine.RunFrames(60, kDt);
    EXPECT_EQ(scaled, 1);
    EXPECT_EQ(real, 1);
}

TEST_F(UtilsFixture, TheRealTimeWaitReadsTheClockAtTheCheck) {
    // A clock that jumps ahead between frames: the real-time wait sees the jump, the unscaled
    // wait counts only the frames' own time.
    double clock = 0;
    // The lambda reads the local variable at each call, so the test moves real time by changing
    // that variable.
    engine.SetRealtimeClock([&] { return clock; });
    bool realDone = false, unscaledDone = false;
    // A coroutine lambda reaches its captures through the closure object, so both lambdas are kept
    // in locals that outlive their routines.
    auto realWait = [&]() -> engine::Routine {
        WaitForUnscaledSeconds wait(1);
        co_await wait;
        realDone = true;
    };
    auto unscaledWait = [&]() -> engine::Routine {
        co_await Utils::WaitUnscaledTime(1);
        unscaledDone = true;
    };
    host->StartRoutine(realWait());
    host->StartRoutine(unscaledWait());
    // Five seconds pass on the clock, well beyond the one second wait, yet the step that follows
    // adds just 1/60 second of frame time.
    clock += 5;
    engine.Step(kDt);
    EXPECT_TRUE(realDone);
    EXPECT_FALSE(unscaledDone);
    // Seventy frames are about 1.17 seconds, enough for the wait; the cap keeps a wait that never
    // ends from hanging the test.
    for (int i = 0; i < 70 && !unscaledDone; ++i) engine.Step(kDt);
    EXPECT_TRUE(unscaledDone);
}

TEST_F(UtilsFixture, AnUnscaledWaitOfNothingEndsAtItsFirstStep) {
    bool done = false;
    auto wait = [&]() -> engine::Routine {
        co_await Utils::WaitUnscaledTime(0);
        done = true;
    };
    host->StartRoutine(wait());
    // No frame has been stepped: the routine runs through a zero wait within StartRoutine itself.
    EXPECT_TRUE(done);
}

TEST_F(UtilsFixture, IsVisibleTestsEnabledRenderersAgainstTheView) {
    auto* camera = engine::GameObject::Create("Camera")->AddComponent<engine::Camera>();
    auto* thing = engine::GameObject::Create("Thing");
    auto* far = engine::GameObject::Create("Far");
    far->transform()->SetParent(thing->transform(), false);
    far->transform()->SetLocalPosition({100, 0, 0});
    auto* farSprite = far->AddComponent<engine::SpriteRenderer>();
    farSprite->SetSize({1, 1});
    EXPECT_FALSE(Utils::IsVisible(camera, thing)); // only the far child draws
    auto* near = engine::GameObject::Create("Near");
    near->transform()->SetParent(thing->transform(), false);
    auto* nearSprite = near->AddComponent<engine::SpriteRenderer>();
    nearSprite->SetSize({1, 1});
    EXPECT_TRUE(Utils::IsVisible(camera, thing));
    nearSprite->SetEnabled(false);
    EXPECT_FALSE(Utils::IsVisible(camera, thing));
    nearSprite->SetEnabled(true);
    near->SetActive(false); // inactive children do not count
    EXPECT_FALSE(Utils::IsVisible(camera, thing));
    near->SetActive(true);
    // The near sprite is active and enabled again here, so the missing camera is the sole reason
    // for the answer.
    EXPECT_FALSE(Utils::IsVisible(nullptr, thing));
}

namespace {

// Avatar kinds by rarity: templates with their settings registered.
struct RarityFixture : UtilsFixture {
    // Indexed by the numeric value of the rarity, in the order in which the kinds were registered.
    std::vector<const engine::Template*> avatars[5];

    // The template name is built from rarity and index, so use a different index for each kind of
    // the same rarity within a test.
    const engine::Template* Kind(Avatar::AvatarRarity rarity, int index) {
        const engine::Template& t = engine::Template::Register(
            "UtilsAvatar" + std::to_string(static_cast<int>(rarity)) + "_" + std::to_string(index),
            [](engine::GameObject&) {});
        auto* settings = engine::GameObject::Create("Settings")->AddComponent<AvatarSettings>();
        settings->avatarTemplate = &t;
        settings->rarity = rarity;
        AvatarSettings::Add(settings);
        avatars[static_cast<int>(rarity)].push_back(&t);
        return &t;
    }
    static int RarityOf(const engine::Template* t) {
        // -1 marks "no pick", which lets an empty candidate list be compared in the same set of
        // integers.
        return t == nullptr ? -1 : static_cast<int>(AvatarSettings::GetSettings(t)->rarity);
    }
};

} // namespace

TEST_F(RarityFixture, TheRouletteOnlyLandsOnRaritiesThatHaveCandidates) {
    using R = Avatar::AvatarRarity;
    const engine::Template* rare = Kind(R::Rare, 0);
    const engine::Template* epic1 = Kind(R::Epic, 0);
    const engine::Template* epic2 = Kind(R::Epic, 1);
    struct Case {
        std::vector<const engine::Template*> candidates;
        float weights[5];
        std::vector<int> allowed; // rarities the pick may have
    };
    const Case cases[] = {
        // Weight on empty groups only: the filled group's probability is not a number and the
        // walk stops at the first filled group.
        {{rare}, {1, 1, 0, 0, 0}, {2}},
        {{rare, epic1, epic2}, {1, 1, 0, 0, 0}, {2}},
        {{rare, epic1, epic2}, {5, 5, 0, 1, 0}, {3}},
        {{rare, epic1, epic2}, {0, 0, 1, 1, 0}, {2, 3}},
        {{}, {1, 1, 1, 1, 1}, {-1}},
    };
    for (const Case& c : cases) {
        std::set<int> seen;
        for (int draw = 0; draw < 200; ++draw) {
            const engine::Template* pick = Utils::SelectAvatarByRarity(
                c.candidates, c.weights[0], c.weights[1], c.weights[2], c.weights[3], c.weights[4]);
            seen.insert(RarityOf(pick));
        }
        // Equality checks both directions: no rarity outside the list turned up, and each allowed
        // one did. With two equal weights, missing one in 200 draws is practically impossible.
        EXPECT_EQ(seen, std::set<int>(c.allowed.begin(), c.allowed.end()))
            << c.candidates.size() << " candidates";
    }
}

TEST_F(RarityFixture, TheRouletteWeighsRaritiesAndPicksUniformlyWithin) {
    using R = Avatar::AvatarRarity;
    Kind(R::Common, 0);
    Kind(R::Legendary, 0);
    Kind(R::Legendary, 1);
    std::vector<const engine::Template*> all = {avatars[1][0], avatars[4][0], avatars[4][1]};
    std::map<const engine::Template*, int> counts;
    engine::Random::InitState(7);
    const int draws = 4000;
    // The weight of 9 belongs to Rare, which has no candidate here, so it drops out and the total
    // is 3 + 1 = 4. Over 4000 draws the spread of a 0.75 share is about 0.007, well inside the
    // tolerance.
    for (int i = 0; i < draws; ++i) ++counts[Utils::SelectAvatarByRarity(all, 0, 3, 9, 0, 1)];
    // Common 3/4, Legendary 1/4 split between its two kinds.
    EXPECT_NEAR(counts[avatars[1][0]] / double(draws), 0.75, 0.03);
    EXPECT_NEAR(counts[avatars[4][0]] / double(draws), 0.125, 0.03);
    EXPECT_NEAR(counts[avatars[4][1]] / double(draws), 0.125, 0.03);
}

TEST_F(RarityFixture, TheFallbackPickWalksDownAndGivesNoneBelowBasic) {
    using R = Avatar::AvatarRarity;
    const engine::Template* basic = Kind(R::Basic, 0);
    const engine::Template* rare = Kind(R::Rare, 0);
    // Nothing is Epic (3), so the search steps down to Rare (2).
    EXPECT_EQ(Utils::GetRandomAvatarOfRarity({basic, rare}, 3), rare);
    EXPECT_EQ(Utils::GetRandomAvatarOfRarity({basic, rare}, 1), basic);
    // From Common (1) the search goes to Basic (0) and ends; it does not turn upward to the Rare
    // candidate.
    EXPECT_EQ(Utils::GetRandomAvatarOfRarity({rare}, 1), nullptr);
    EXPECT_EQ(Utils::GetRandomAvatarOfRarity({}, 4), nullptr);
}
