#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <unordered_map>
#include <vector>

#include "engine/PhysicsPairTable.h"

using engine::PhysicsPairTable;

namespace {

// Random inserts and erases against a standard map, on keys few enough to make long probe runs
// that wrap round the end of the array, through growth from empty to thousands of entries and
// back down: every key held is found with its value, every other is not.
TEST(PhysicsPairTableTest, HoldsWhatAStandardMapHoldsThroughGrowthAndErasures) {
    std::vector<int> values(4096);
    PhysicsPairTable<int> table;
    std::unordered_map<uint64_t, int*> expected;
    std::mt19937_64 random(7);
    auto check = [&](uint64_t keys) {
        ASSERT_EQ(table.size(), expected.size());
        for (uint64_t k = 1; k <= keys; ++k) {
            auto it = expected.find(k);
            ASSERT_EQ(table.Find(k), it == expected.end() ? nullptr : it->second) << "key " << k;
        }
    };
    for (uint64_t keys : {40u, 3000u, 200u}) {
        for (int op = 0; op < 20000; ++op) {
            const uint64_t key = random() % keys + 1;
            int* value = &values[random() % values.size()];
            if (random() % 3 != 0) {
                const bool fresh = !expected.contains(key);
                EXPECT_EQ(table.Insert(key, value), fresh);
                if (fresh) expected[key] = value;
            } else {
                EXPECT_EQ(table.Erase(key), expected.erase(key) == 1);
            }
        }
        check(keys);
    }
    // Pair keys as the physics makes them: two instance ids, negative ones included.
    for (int32_t a : {-5, 1, 2, 1 << 20}) {
        const uint64_t key =
            (static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32) | static_cast<uint32_t>(a + 9);
        table.Insert(key, &values[0]);
        EXPECT_EQ(table.Find(key), &values[0]);
        EXPECT_TRUE(table.Erase(key));
        EXPECT_EQ(table.Find(key), nullptr);
    }
    for (uint64_t k = 1; k <= 3000; ++k) table.Erase(k);
    EXPECT_EQ(table.size(), 0u);
    EXPECT_EQ(table.Find(1), nullptr);
    EXPECT_FALSE(table.Erase(1));
}

} // namespace
