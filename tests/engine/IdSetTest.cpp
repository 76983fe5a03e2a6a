#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>

#include "engine/IdSet.h"

using engine::IdSet;

namespace {

// Every id of the range is in `set` exactly when it is in `model`.
void ExpectSame(const IdSet& set, const std::set<int32_t>& model, int32_t lo, int32_t hi) {
    ASSERT_EQ(set.size(), model.size());
    for (int32_t id = lo; id <= hi; ++id)
        ASSERT_EQ(set.contains(id), model.count(id) == 1) << "id " << id;
}

} // namespace

// Inserts and erases drawn from a narrow range crowd the table into long runs that wrap round its
// end, where an erase that moves the wrong entry back leaves a later one unreachable.
TEST(IdSetTest, AnswersAsAnOrderedSetDoesThroughInsertsAndErasesInLongRuns) {
    struct Case {
        int32_t lo, hi;
        int steps;
    };
    const Case cases[] = {{1, 40, 4000}, {-300, 300, 20000}, {1000000, 1000100, 8000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lo);
        std::mt19937 random(7);
        std::uniform_int_distribution<int32_t> pick(c.lo, c.hi);
        IdSet set;
        std::set<int32_t> model;
        for (int i = 0; i < c.steps; ++i) {
            const int32_t id = pick(random);
            if (id == 0) continue;
            // Mostly inserts early on, mostly erases later, so the table grows and then empties.
            const bool insert = (random() % c.steps) > static_cast<unsigned>(i);
            if (insert)
                ASSERT_EQ(set.insert(id), model.insert(id).second);
            else
                ASSERT_EQ(set.erase(id), model.erase(id) == 1);
            if (i % 97 == 0) ExpectSame(set, model, c.lo, c.hi);
        }
        ExpectSame(set, model, c.lo, c.hi);
    }
}

TEST(IdSetTest, HoldsAnIdOnceAndNeverZero) {
    IdSet set;
    EXPECT_TRUE(set.empty());
    EXPECT_FALSE(set.erase(5));
    EXPECT_TRUE(set.insert(5));
    EXPECT_FALSE(set.insert(5));
    EXPECT_FALSE(set.insert(0));
    EXPECT_FALSE(set.contains(0));
    EXPECT_EQ(set.size(), 1u);
    EXPECT_TRUE(set.erase(5));
    EXPECT_FALSE(set.erase(5));
    EXPECT_TRUE(set.empty());
}
