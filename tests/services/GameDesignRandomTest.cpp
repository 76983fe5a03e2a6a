/*
 * Checks the float range and the random generator whose start can be written down as a short code.
 * A code holds version, level and seed in that order, separated by the letter L and written in a
 * 27-character alphabet. The encoder is tested alone first, then through the generator, where an
 * accepted code must replay the same draws and a refused one must leave them unchanged.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "services/RandomGenerator.h"
#include "services/Range.h"

using namespace MarrowgateUtils;
using Internal::RandomSeedEncoder;

namespace {
// Drawing moves the generator on, so two generators compare equal only if both have drawn equally
// often since seeding.
std::vector<int32_t> Draw(RandomGenerator& g, int n) {
    std::vector<int32_t> out;
    for (int i = 0; i < n; ++i) out.push_back(g.Range(0, 1000000));
    return out;
}
} // namespace

TEST(GameDesignRange, BoundsAndInterpolation) {
    engine::Engine engine;
    const Range r(2, 6);
    EXPECT_FLOAT_EQ(r.Length(), 4);
    // The result is 2 + 1.5 * 4 = 8, past the upper bound.
    EXPECT_FLOAT_EQ(r.LerpValue(1.5f), 8); // not clamped
    EXPECT_FLOAT_EQ(r.PosInRange(3), 0.25f);
    EXPECT_EQ(Range::Lerp(Range(0, 1), Range(10, 20), 2), Range(10, 20)); // t clamped
    EXPECT_EQ(Range::Lerp(Range(0, 1), Range(10, 20), 0.5f), Range(5, 10.5f));
    EXPECT_EQ(r.ToString(), "[2, 6]");
    EXPECT_FALSE(Range(1, 2) == Range(1, 3));
    for (int i = 0; i < 100; ++i) {
        const float v = r.GetRandomValue();
        EXPECT_GE(v, 2);
        EXPECT_LE(v, 6);
    }
}

TEST(GameDesignSeedCode, ZeroesGiveThreeSingleCharacters) {
    RandomSeedEncoder e(0, 0);
    e.ForceSeed(0);
    const std::string code = e.GetCode();
    // Zero is written as one character and not as an empty part, so three parts and two separators
    // make five.
    ASSERT_EQ(code.size(), 5u);
    EXPECT_EQ(code[1], 'L');
    EXPECT_EQ(code[3], 'L');
    EXPECT_EQ(code[0], RandomSeedEncoder::encodeChars[0]);
}

TEST(GameDesignSeedCode, AlphabetHasTwentySevenDistinctUpperCaseCharactersWithoutTheSeparator) {
    const std::string_view a = RandomSeedEncoder::encodeChars;
    ASSERT_EQ(a.size(), 27u);
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_NE(a[i], 'L');
        EXPECT_FALSE(a[i] >= 'a' && a[i] <= 'z');
        // Finding a character gives its first position, which equals i only if it did not occur
        // earlier.
        EXPECT_EQ(a.find(a[i]), i);
    }
}

TEST(GameDesignSeedCode, RoundTripsInEitherCase) {
    // The numbers sit at edges: 26 and 27 lie either side of the alphabet's size, 728 is 27 * 27 -
    // 1, and 2147483647 is the largest int32.
    struct Case {
        int32_t version, level, seed;
    } cases[] = {{1, 7, 123456789}, {0, 26, 27}, {3, 1000, 2147483647}, {12, 0, 728}};
    for (const Case& c : cases) {
        RandomSeedEncoder e(c.version, c.level);
        e.ForceSeed(c.seed);
        std::string code = e.GetCode();
        std::string lower = code;
        for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        for (const std::string& text : {code, lower}) {
            // Starts from 99, which no case uses, so matching values must come from the code.
            RandomSeedEncoder back(99, 99);
            ASSERT_TRUE(back.SetCode(text)) << text;
            EXPECT_EQ(back.Version(), c.version);
            EXPECT_EQ(back.Level(), c.level);
            EXPECT_EQ(back.Seed(), c.seed);
        }
    }
}

TEST(GameDesignSeedCode, MalformedCodesFailAndLeaveTheSequenceAlone) {
    // Too few parts, too many, characters outside the alphabet, and a number too big for int32.
    const char* bad[] = {"1L2", "1L2L3L4", "1L2LI", "1LZL3", "9999999999L0L0"};
    for (const char* code : bad) {
        RandomGenerator g(1, 1);
        g.ForceSeed(42);
        RandomGenerator reference(1, 1);
        reference.ForceSeed(42);
        EXPECT_FALSE(g.SetSeedCode(code)) << code;
        EXPECT_EQ(Draw(g, 8), Draw(reference, 8)) << code;
    }
}

TEST(GameDesignSeedCode, AFailedPartIsMinusOneAfterThePartsBeforeIt) {
    RandomSeedEncoder e(5, 5);
    EXPECT_FALSE(e.SetCode("2LIL3"));
    EXPECT_EQ(e.Version(), 2);
    // The encoder is left partly changed, with version 2 already taken, whereas the generator's
    // draws survive a refused code.
    EXPECT_EQ(e.Level(), -1);
}

TEST(GameDesignRandomGenerator, ACodeReplaysTheSameDraws) {
    RandomGenerator first(2, 9);
    // Taken before any draw; the code stands for the start of the sequence.
    const std::string code = first.GetSeedCode();
    const std::vector<int32_t> draws = Draw(first, 16);
    RandomGenerator second(0, 0);
    ASSERT_TRUE(second.SetSeedCode(code));
    EXPECT_EQ(second.SeedVersion(), 2);
    EXPECT_EQ(second.SeedLevel(), 9);
    EXPECT_EQ(Draw(second, 16), draws);
    for (int i = 0; i < 200; ++i) {
        const float v = second.value();
        EXPECT_GE(v, 0);
        EXPECT_LT(v, 1);
        const int32_t n = second.Range(3, 7);
        EXPECT_GE(n, 3);
        EXPECT_LT(n, 7);
    }
}
