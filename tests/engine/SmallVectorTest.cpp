/*
 * Runs one table of edits on a vector with inline room for two ints and on a std::vector as its
 * model, and compares values, size and emptiness after each edit. The edits build on one another,
 * so their order matters: each starts from the contents the one before it left. A second test
 * checks that copies are independent of their source, for contents on both sides of the inline
 * limit.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/SmallVector.h"

using engine::SmallVector;

namespace {

using Small = SmallVector<int, 2>;

std::vector<int> Values(const Small& s) { return {s.begin(), s.end()}; }

} // namespace

// Each step runs on a std::vector alongside, and the two must hold the same values after it:
// the steps cross the line between the values held inside and on the heap both ways.
TEST(SmallVectorTest, HoldsWhatAVectorHoldsAcrossTheInlineLimit) {
    struct Step {
        const char* what;
        std::function<void(Small&)> small;
        std::function<void(std::vector<int>&)> model;
    };
    // The contents run {1,2}, {1,2,3}, {0,1,2,3}, nine values, {0}, {0} again, {0,7}, {0,7,0},
    // five 4s, none, {6}. The self-push comes at {0,7}, when the inline room is full, so its
    // argument refers into storage that the push has to leave.
    const std::vector<Step> steps = {
        {"two, inside",
         [](Small& s) {
             s = {1, 2};
         },
         [](std::vector<int>& v) {
             v = {1, 2};
         }},
        {"a third moves them out", [](Small& s) { s.push_back(3); },
         [](std::vector<int>& v) { v.push_back(3); }},
        {"one at the front, out", [](Small& s) { s.insert(s.begin(), 0); },
         [](std::vector<int>& v) { v.insert(v.begin(), 0); }},
        {"grown with zeros", [](Small& s) { s.resize(9); },
         [](std::vector<int>& v) { v.resize(9); }},
        {"back to one, inside", [](Small& s) { s.resize(1); },
         [](std::vector<int>& v) { v.resize(1); }},
        {"its own values again", [](Small& s) { s.assign(s.begin(), s.end()); },
         [](std::vector<int>& v) { v.assign(v.begin(), v.end()); }},
        {"one into the middle", [](Small& s) { s.insert(s.begin() + 1, 7); },
         [](std::vector<int>& v) { v.insert(v.begin() + 1, 7); }},
        {"one of its own pushed", [](Small& s) { s.push_back(s[0]); },
         [](std::vector<int>& v) { v.push_back(v[0]); }},
        {"five copies", [](Small& s) { s.assign(5, 4); },
         [](std::vector<int>& v) { v.assign(5, 4); }},
        {"emptied", [](Small& s) { s.clear(); }, [](std::vector<int>& v) { v.clear(); }},
        {"one pushed after", [](Small& s) { s.emplace_back(6); },
         [](std::vector<int>& v) { v.emplace_back(6); }},
    };
    Small small;
    std::vector<int> model;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.small(small);
        step.model(model);
        EXPECT_EQ(Values(small), model);
        EXPECT_EQ(small.size(), model.size());
        EXPECT_EQ(small.empty(), model.empty());
    }
}

TEST(SmallVectorTest, ACopyKeepsItsValuesWhenTheOriginalChanges) {
    // Two values fit inside and four do not, so both kinds of storage get copied.
    for (const std::vector<int>& values : std::vector<std::vector<int>>{{1, 2}, {1, 2, 3, 4}}) {
        SCOPED_TRACE(values.size());
        Small original;
        original.assign(values.begin(), values.end());
        const Small copy = original;
        Small assigned;
        assigned = original;
        // One write in place and one growth, either of which would show in a copy sharing the
        // storage.
        original[0] = 9;
        original.push_back(5);
        EXPECT_EQ(Values(copy), values);
        EXPECT_EQ(Values(assigned), values);
    }
}
