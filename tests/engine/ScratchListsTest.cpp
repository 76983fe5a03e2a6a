#include "engine/ScratchLists.h"

#include <gtest/gtest.h>

namespace {

// Lent lists come back empty, keep their memory for the next call, and a call inside another
// never shares the outer one's list.
TEST(ScratchListsTest, EachDepthHasItsOwnListGivenBackEmpty) {
    engine::ScratchLists<int> lists;
    const int* outerData = nullptr;
    {
        const engine::ScratchLists<int>::Lease outer(lists);
        outer.list().assign({1, 2, 3});
        outerData = outer.list().data();
        {
            const engine::ScratchLists<int>::Lease inner(lists);
            EXPECT_TRUE(inner.list().empty());
            EXPECT_NE(&inner.list(), &outer.list());
            inner.list().assign(100, 7);
        }
        EXPECT_EQ(outer.list(), (std::vector<int>{1, 2, 3})) << "the inner call left it whole";
    }
    const engine::ScratchLists<int>::Lease again(lists);
    EXPECT_TRUE(again.list().empty());
    again.list().push_back(4);
    EXPECT_EQ(again.list().data(), outerData) << "the first depth's memory is reused";
}

} // namespace
