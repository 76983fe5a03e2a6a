/*
 * Checks the global Random and the separate RandomGenerator for repeatable sequences and exact
 * range ends. Random keeps its state globally, so its tests first make an Engine and then seed it
 * or swap its source. A scripted source supplies chosen bits where an end value must be hit for
 * certain, and long runs of real draws check the rest. The last test compares RandomGenerator with
 * the standard library's twister, draw by draw.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "engine/Engine.h"
#include "engine/Random.h"

using namespace engine;

namespace {

// Hands out the bits it is given, to reach the ends of every range.
class ScriptedSource final : public IRandomSource {
public:
    // The list must not be empty, because NextBits takes the index modulo its size.
    explicit ScriptedSource(std::vector<uint32_t> bits) : bits_(std::move(bits)) {}
    // Ignored, so seeding can't disturb the script.
    void Seed(uint32_t) override {}
    uint32_t NextBits() override { return bits_[next_++ % bits_.size()]; }

private:
    std::vector<uint32_t> bits_;
    size_t next_ = 0;
};

// Each call moves the global sequence on by n values, so two calls agree only if the state is
// reset between them.
std::vector<float> Draws(int n) {
    std::vector<float> out;
    for (int i = 0; i < n; ++i) out.push_back(Random::value());
    return out;
}

} // namespace

TEST(RandomTest, SameSeedSameSequence) {
    Engine engine;
    Random::InitState(42);
    const std::vector<float> first = Draws(50);
    Random::InitState(42);
    EXPECT_EQ(Draws(50), first);
    Random::InitState(43);
    EXPECT_NE(Draws(50), first);
}

TEST(RandomTest, EachEngineStartsFromTheSameState) {
    std::vector<float> first;
    {
        // The inner scope ends this engine before the next one is made.
        Engine engine;
        first = Draws(20);
    }
    Engine engine;
    EXPECT_EQ(Draws(20), first);
}

TEST(RandomTest, RangesReachTheirEnds) {
    Engine engine;
    // The bits alternate between lowest and highest, so each pair of calls below sees first the
    // low end and then the high one. This holds only while a call takes exactly one draw.
    Random::SetSource(std::make_unique<ScriptedSource>(std::vector<uint32_t>{0u, 0xFFFFFFFFu}));
    EXPECT_EQ(Random::value(), 0.0f);
    EXPECT_EQ(Random::value(), 1.0f);
    EXPECT_EQ(Random::Range(2.0f, 5.0f), 2.0f);
    EXPECT_EQ(Random::Range(2.0f, 5.0f), 5.0f);
    // Integers: the lower end is included, the upper one is not.
    EXPECT_EQ(Random::Range(-3, 3), -3);
    EXPECT_EQ(Random::Range(-3, 3), 2);
    // The span here is 4294967295, too wide for an int, so the offset has to be worked out in a
    // wider or unsigned type.
    EXPECT_EQ(Random::Range(std::numeric_limits<int>::min(), std::numeric_limits<int>::max()),
              std::numeric_limits<int>::min());
    EXPECT_EQ(Random::Range(std::numeric_limits<int>::min(), std::numeric_limits<int>::max()),
              std::numeric_limits<int>::max() - 1);
    // An empty range gives its lower end, and with the ends swapped the first argument is
    // expected.
    EXPECT_EQ(Random::Range(4, 4), 4);
    EXPECT_EQ(Random::Range(5, 1), 5);

    // A null source must leave a working generator behind, as the draws below need one.
    Random::SetSource(nullptr);
    for (int i = 0; i < 1000; ++i) {
        const int r = Random::Range(0, 3);
        ASSERT_TRUE(r >= 0 && r < 3) << r;
    }
}

TEST(RandomTest, PointsOnTheUnitSphereHaveLengthOneAndReachBothPoles) {
    Engine engine;
    // The first draw is the height, the second the angle round the axis.
    Random::SetSource(std::make_unique<ScriptedSource>(
        std::vector<uint32_t>{0u, 0u, 0xFFFFFFFFu, 0u, 0x80000000u, 0u}));
    // Each point takes two draws. Height is twice the value less 1: bits 0 give -1, all ones give
    // 1, and 0x80000000 gives almost 0. Angle 0 then puts the equator point on the x axis.
    const Vector3 south = Random::onUnitSphere();
    EXPECT_FLOAT_EQ(south.z, -1.0f);
    EXPECT_EQ(Random::onUnitSphere().z, 1.0f);
    const Vector3 equator = Random::onUnitSphere();
    EXPECT_NEAR(equator.z, 0.0f, 1e-6f);
    EXPECT_NEAR(equator.x, 1.0f, 1e-6f);

    Random::SetSource(nullptr);
    // Heights spread evenly over -1 to 1 have a mean that strays by about 0.013 over 2,000 points,
    // so the limit of 0.1 leaves ample room.
    float sumZ = 0;
    for (int i = 0; i < 2000; ++i) {
        const Vector3 p = Random::onUnitSphere();
        ASSERT_NEAR(p.magnitude(), 1.0f, 1e-5f);
        sumZ += p.z;
    }
    // Not bunched at one pole.
    EXPECT_NEAR(sumZ / 2000, 0.0f, 0.1f);
}

TEST(RandomTest, GeneratorRepeatsPerSeedAndKeepsToItsRanges) {
    RandomGenerator a(7), b(7), c(8);
    std::vector<int32_t> fromA, fromB, fromC;
    // The generators take turns, so state shared between a and b would break their match.
    for (int i = 0; i < 20; ++i) {
        fromA.push_back(a.Next());
        fromB.push_back(b.Next());
        fromC.push_back(c.Next());
    }
    EXPECT_EQ(fromA, fromB);
    EXPECT_NE(fromA, fromC);

    RandomGenerator g(1);
    bool sawLow = false, sawHigh = false;
    for (int i = 0; i < 2000; ++i) {
        const double d = g.NextDouble();
        ASSERT_TRUE(d >= 0.0 && d < 1.0) << d;
        const int32_t n = g.Next(4);
        ASSERT_TRUE(n >= 0 && n < 4) << n;
        const int32_t r = g.Next(-2, 2);
        ASSERT_TRUE(r >= -2 && r < 2) << r;
        sawLow = sawLow || r == -2;
        sawHigh = sawHigh || r == 1;
        // As with the global ranges, this span doesn't fit in an int32_t.
        const int32_t wide =
            g.Next(std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
        ASSERT_LT(wide, std::numeric_limits<int32_t>::max());
        ASSERT_GE(g.Next(), 0);
    }
    // Range (-2, 2) must yield both -2 and 1, its lowest and highest values.
    EXPECT_TRUE(sawLow && sawHigh);
    EXPECT_EQ(g.Next(0), 0);
    EXPECT_EQ(g.Next(-5), 0);
    EXPECT_EQ(g.Next(3, 3), 3);
}

TEST(RandomTest, UnseededGeneratorsFollowTheGlobalSeed) {
    Engine engine;
    Random::InitState(99);
    // Without a seed of its own, a generator takes its start from the global state, so resetting
    // that state repeats it.
    RandomGenerator first;
    const int32_t a = first.Next();
    Random::InitState(99);
    RandomGenerator second;
    EXPECT_EQ(second.Next(), a);
}

// The generator keeps the twister's state only once a long run needs it; its doubles must be the
// ones the twister gives from the same seed, across that switch and through copies on either side.
TEST(RandomTest, GeneratorDrawsWhatTheTwisterDrawsFromTheSameSeed) {
    // Builds a double from two draws, high part first: 27 bits, shifted up by 26 bits and joined
    // by 26 more, make 53 bits, then divided by 2 to the 53rd. The result stays below 1.
    const auto twisterDouble = [](std::mt19937& twister) {
        const auto high = static_cast<uint32_t>(twister() >> 5);
        const auto low = static_cast<uint32_t>(twister() >> 6);
        return (high * 67108864.0 + low) / 9007199254740992.0;
    };
    for (const int32_t seed : {0, 1, 7, 5489, -1, std::numeric_limits<int32_t>::min(),
                               std::numeric_limits<int32_t>::max()}) {
        std::mt19937 twister(static_cast<uint32_t>(seed));
        RandomGenerator g(seed);
        std::vector<RandomGenerator> copies;
        std::vector<std::mt19937> copiedTwisters;
        // 1,000 doubles take 2,000 draws: the short run ends at 227, the twister's first block at
        // 624.
        for (int i = 0; i < 1000; ++i) {
            // Double 113 takes draws 227 and 228, so the copies at 113 and 114 sit just before and
            // just after the short run's end. The copy at 400 is past the first block.
            if (i == 1 || i == 113 || i == 114 || i == 400) {
                copies.push_back(g);
                copiedTwisters.push_back(twister);
            }
            ASSERT_EQ(g.NextDouble(), twisterDouble(twister))
                << "seed " << seed << ", double " << i;
        }
        // The copies run only after the original is done, so they must share no state with it. The
        // one taken at 1 goes on to draw 802 and crosses both 227 and 624 by itself.
        for (size_t c = 0; c < copies.size(); ++c)
            for (int i = 0; i < 400; ++i)
                ASSERT_EQ(copies[c].NextDouble(), twisterDouble(copiedTwisters[c]))
                    << "seed " << seed << ", copy " << c << ", double " << i;
    }
}
