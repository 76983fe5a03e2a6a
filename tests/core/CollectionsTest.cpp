/*
 * Checks three helpers with GoogleTest: a counting set, a box with a pivot and a keyed index of
 * objects. The set is read back through range iteration or a hand-driven enumerator, and the box
 * is compared with hand-worked bounds, also for random points. Tests that need the engine build
 * their own local instance, and the index test redirects the log for a while to count warnings.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Area3D.h"
#include "core/MultiHashSet.h"
#include "core/ObjectIndexer.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"

namespace {

std::vector<std::string> Items(const MultiHashSet<std::string>& set) {
    std::vector<std::string> out;
    for (const std::string& s : set) out.push_back(s);
    return out;
}

} // namespace

TEST(MultiHashSetTest, CountsOccurrencesAndYieldsThemTogether) {
    MultiHashSet<std::string> set;
    set.Add("a");
    set.Add("b");
    set.Add("a");
    EXPECT_EQ(set.Count(), 3);
    std::vector<std::string> items = Items(set);
    ASSERT_EQ(items.size(), 3u);
    // Occurrences of one element come one after another, whatever the map's order.
    if (items[0] == "a") {
        EXPECT_EQ(items, (std::vector<std::string>{"a", "a", "b"}));
    } else {
        EXPECT_EQ(items, (std::vector<std::string>{"b", "a", "a"}));
    }

    set.Remove("a");
    // Removing an absent element changes nothing, so the count falls from 3 to 2 for the one real
    // removal.
    set.Remove("zzz");
    EXPECT_EQ(set.Count(), 2);
    EXPECT_TRUE(set.Contains("a"));
    set.Remove("a");
    EXPECT_FALSE(set.Contains("a"));
    EXPECT_EQ(Items(set), (std::vector<std::string>{"b"}));
    set.Clear();
    EXPECT_EQ(set.Count(), 0);
    EXPECT_TRUE(Items(set).empty());
}

TEST(MultiHashSetTest, TheEnumeratorReadsDefaultOutsideTheWalkAndResets) {
    MultiHashSet<int> set;
    set.Add(7);
    set.Add(7);
    auto e = set.GetEnumerator();
    // Before the first MoveNext, and again after the failed one, Current gives the int default 0;
    // Reset puts the walk back before the first element.
    EXPECT_EQ(e.Current(), 0);
    ASSERT_TRUE(e.MoveNext());
    EXPECT_EQ(e.Current(), 7);
    ASSERT_TRUE(e.MoveNext());
    EXPECT_FALSE(e.MoveNext());
    EXPECT_EQ(e.Current(), 0);
    e.Reset();
    EXPECT_TRUE(e.MoveNext());
    EXPECT_EQ(e.Current(), 7);
}

TEST(Area3DTest, PivotShiftsTheCentreAndEdgesBelongToTheBox) {
    // The pivot is a fraction of the size: the centre x is 0 + 0.5 * 2 = 1, so x runs from 0 to 2
    // while y and z stay within -1 to 1.
    Area3D area{{0, 0, 0}, {2, 2, 2}, {0.5f, 0, 0}};
    EXPECT_FLOAT_EQ(area.PositionWithPivot().x, 1);
    EXPECT_FLOAT_EQ(area.Left(), 0);
    EXPECT_FLOAT_EQ(area.Right(), 2);
    EXPECT_FLOAT_EQ(area.Bottom(), -1);
    EXPECT_FLOAT_EQ(area.Back(), 1);
    struct Case {
        engine::Vector2 point;
        bool inside;
    };
    for (const Case& c : {Case{{2, 1}, true}, Case{{0, -1}, true}, Case{{2.01f, 0}, false},
                          Case{{1, 1.01f}, false}})
        EXPECT_EQ(area.Contains(c.point), c.inside) << c.point.x << "," << c.point.y;
    EXPECT_TRUE(area.Contains(engine::Vector3{1, 0, 1}));
    EXPECT_FALSE(area.Contains(engine::Vector3{1, 0, 1.5f}));
}

TEST(Area3DTest, PointsBeyondAnEdgeStayOnThatEdge) {
    engine::Engine engine;
    Area3D area{{0, 0, 0}, {2, 2, 2}, {0.5f, 0, 0}};
    engine::RandomGenerator rnd(42);
    for (int i = 0; i < 50; ++i) {
        // Starting at 5 when the right edge is 2 leaves no range, so the result sits on the edge;
        // the left call does the same with -5 against 0.
        EXPECT_FLOAT_EQ(area.GetRndPointToRight(5, &rnd).x, area.Right());
        EXPECT_FLOAT_EQ(area.GetRndPointToLeft(-5).x, area.Left());
        const engine::Vector3 p = area.GetRndPoint(&rnd);
        EXPECT_TRUE(area.Contains(p));
        const engine::Vector3 left = area.GetRndPointToLeft(1.5f, &rnd);
        EXPECT_GE(left.x, area.Left());
        EXPECT_LE(left.x, 1.5f);
    }
}

TEST(ObjectIndexerTest, LooksUpByExactKeyAndBySubstring) {
    engine::Engine engine;
    std::vector<std::string> warnings;
    auto previous = engine::Debug::SetSink([&](engine::LogType t, std::string_view m) {
        if (t == engine::LogType::Warning) warnings.emplace_back(m);
    });
    auto* a = engine::GameObject::Create("a");
    auto* b = engine::GameObject::Create("b");
    auto* indexer = engine::GameObject::Create("Indexer")->AddComponent<ObjectIndexer>();
    indexer->objectEntries = {{"bird_red", a}, {"bird_blue", b}, {"coin", a}};
    EXPECT_EQ(indexer->GetValue("bird_blue"), b);
    EXPECT_EQ(indexer->GetValuesContaining("bird"), (std::vector<engine::Object*>{a, b}));
    // Both bird keys contain this text but neither equals it, so the exact lookup fails and logs
    // the one warning; the substring search above logs none.
    EXPECT_EQ(indexer->GetValue("bird"), nullptr);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("Key bird does not exist."), std::string::npos);
    // The sink holds a reference to the local warnings, so the old one goes back before they leave
    // scope.
    engine::Debug::SetSink(std::move(previous));
    engine.Shutdown();
}
