/*
 * Checks the formatting of numbered placeholders and of single numbers in the .NET style, using
 * tables of format, arguments and expected text. A malformed format does not throw: its text comes
 * back unchanged and a warning is logged, which the tests count with LogCapture. The last test
 * covers how repeated warnings are held back for the life of an engine.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "engine/Format.h"
#include "tests/engine/TestSupport.h"

using namespace engine;
using enginetest::LogCapture;

namespace {

struct Case {
    const char* format;
    std::vector<FormatArg> args;
    const char* expected;
    // Left out of the rows that format properly. Where it is true, exactly one warning is
    // expected.
    bool warns = false;
};

} // namespace

TEST(FormatTest, CompositeFormatsAsTheManagedRuntimeDoes) {
    // Halves round away from zero: 2.25 gives 2.3 and -2.5 gives -3. 1.005 must give 1.01 although
    // the stored double lies slightly below it, so rounding cannot go by the exact binary value. A
    // result that rounds to zero loses its sign, as -0.001 does. D5 pads the digits without
    // counting the sign, so -12 becomes -00012, and # shows no digit for a plain zero, so 0 under
    // #,# is empty.
    const Case cases[] = {
        {"{0}", {42}, "42"},
        {"{1} {0} {1}", {"a", "b"}, "b a b"},
        {"{{{0}}}", {5}, "{5}"},
        {"{{0}}", {5}, "{0}"},
        {"no placeholders", {}, "no placeholders"},
        {"{0:D5}", {12}, "00012"},
        {"{0:D5}", {-12}, "-00012"},
        {"{0:D5}", {1234567}, "1234567"},
        {"{0}{1:D5}", {"Tuto", 3}, "Tuto00003"},
        {"RANK{0:d}", {2}, "RANK2"},
        {"{0:D}/{1:D}", {3, 40}, "3/40"},
        {"{0:0.0} s", {2.25f}, "2.3 s"},
        {"{0:0.0} s", {-2.25f}, "-2.3 s"},
        {"{0:0.##}%", {88}, "88%"},
        {"{0:0.##}%", {12.345}, "12.35%"},
        {"{0:0.##}", {0.125f}, "0.13"},
        {"{0:#,#}", {1500}, "1,500"},
        {"{0:#,#}", {-1234567}, "-1,234,567"},
        {"{0:#,#}", {1500.7}, "1,501"},
        {"{0:#,#}", {0}, ""},
        {"heap {0:#,#}k", {uint64_t{123456789}}, "heap 123,456,789k"},
        {"{0:0}", {2.5}, "3"},
        {"{0:0}", {-2.5}, "-3"},
        {"{0:0}", {0.4f}, "0"},
        {"{0:00}:{1:00}:{2:00}", {1, 5, 30}, "01:05:30"},
        {"{0:00}", {123}, "123"},
        {"{0:0.00}", {5}, "5.00"},
        {"{0:0.00}", {1.005}, "1.01"},
        {"{0:0.00}", {-0.001}, "0.00"},
        {"{0:0.00}", {9.999}, "10.00"},
        {"{0:#.##}", {0.5}, ".5"},
        {"{0:0%}", {0.25}, "25%"},
        {"{0:0' pts'}", {7}, "7 pts"},
        {"{0}", {0.1f}, "0.1"},
        {"{0}", {1.0f}, "1"},
        {"{0}", {-1.5f}, "-1.5"},
        {"{0}", {1e7f}, "1E+07"},
        {"{0}", {1234567.0f}, "1234567"},
        {"{0}", {0.0001}, "0.0001"},
        {"{0}", {0.00001}, "1E-05"},
        {"{0}", {1.0 / 3.0}, "0.3333333333333333"},
        {"{0}", {1e15}, "1E+15"},
        {"{0}", {std::numeric_limits<double>::infinity()}, "Infinity"},
        {"{0}", {std::numeric_limits<int64_t>::min()}, "-9223372036854775808"},
        {"{0} {1}", {true, false}, "True False"},
        {"[{0}]", {'x'}, "[x]"},
        {"{0:D5}", {"text ignores formats"}, "text ignores formats"},
        // Malformed: the text comes back as it was, with a warning.
        {"{0", {1}, "{0", true},
        {"{x}", {1}, "{x}", true},
        {"{}", {1}, "{}", true},
        {"{1}", {1}, "{1}", true},
        {"{0:Q}", {1}, "{0:Q}", true},
        {"{0:D5}", {1.5}, "{0:D5}", true},
        {"{0:0;(0)}", {-1}, "{0:0;(0)}", true},
        {"a } b", {}, "a } b", true},
        {"{0:'open}", {1}, "{0:'open}", true},
    };
    for (const Case& c : cases) {
        // A new capture for each row keeps one row's warning out of the next row's count.
        LogCapture log;
        EXPECT_EQ(FormatList(c.format, c.args), c.expected) << c.format;
        EXPECT_EQ(log.warnings.size(), c.warns ? 1u : 0u) << c.format;
    }
}

TEST(FormatTest, StandaloneNumberFormats) {
    // Here the format stands alone, without braces or index. An empty one gives the plain text, so
    // 1.0f becomes "1".
    struct NumberCase {
        FormatArg value;
        const char* format;
        const char* expected;
    };
    const NumberCase cases[] = {
        {7.0f, "0", "7"},        {7, "00", "07"},        {3.14159, "0.##", "3.14"},
        {3.0, "0.##", "3"},      {1500, "#,#", "1,500"}, {2.5f, "0", "3"},
        {0.005, "0.00", "0.01"}, {12, "D4", "0012"},     {1.0f, "", "1"},
    };
    for (const NumberCase& c : cases) EXPECT_EQ(FormatNumber(c.value, c.format), c.expected);

    LogCapture log;
    EXPECT_EQ(FormatNumber(2.5f, "Q"), "2.5"); // unusable: the plain text
    EXPECT_EQ(log.warnings.size(), 1u);
}

// The joined string is a temporary that lives until the end of the full expression, long enough
// for Format to read it and return its own result.
TEST(FormatTest, VariadicFormBorrowsTemporaries) {
    EXPECT_EQ(Format("{0}-{1}-{2}", std::string("a") + "b", 3u, 'c'), "ab-3-c");
}

// Reports are counted by format text, not by arguments: three calls with "{1}" warn once and "{2}"
// adds the second warning. The next engine starts afresh, so "{1}" warns again and makes three.
// The capture is declared outside the scope to span both engines.
TEST(FormatTest, EachBadFormatIsReportedOncePerEngine) {
    LogCapture log;
    {
        Engine engine;
        for (int i = 0; i < 3; ++i) EXPECT_EQ(Format("{1}", i), "{1}");
        EXPECT_EQ(Format("{2}", 0), "{2}");
        EXPECT_EQ(log.warnings.size(), 2u);
    }
    Engine next;
    EXPECT_EQ(Format("{1}", 0), "{1}");
    EXPECT_EQ(log.warnings.size(), 3u);
}
