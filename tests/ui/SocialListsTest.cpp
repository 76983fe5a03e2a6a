/*
 * Checks the scrolling list, the ranking places and prize, and the merging of scores in the
 * friends' list. The scroll tests set the offset, speed and target directly, run frames, and read
 * where the list stops and which slot is nearest. Slot i is centred at an offset of -500 * i, so
 * offsets run from 0 downwards. The place and index checks are plain static calls without an
 * engine, while the prize test runs a real animator to see when the display ends.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Animator.h"
#include "engine/AnimatorController.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/UIRectTransform.h"
#include "ui/RankingHUD.h"
#include "ui/ScoreList.h"
#include "ui/VerticalScrollList.h"

namespace {

using MarrowgateUtils::PlayerScore;

constexpr float DT = 1.0f / 60;

// A list of `count` slots at the default geometry (500 units apart), live at once.
struct ScrollFixture : testing::Test {
    engine::Engine engine;
    VerticalScrollList* list = nullptr;

    // May be called more than once in a test: list then points to the newest, and the older ones
    // stay in the engine unobserved.
    void Make(int count) {
        engine::GameObject* root = engine::GameObject::Create("List");
        engine::RectTransform::Require(root);
        list = root->AddComponent<VerticalScrollList>();
        for (int i = 0; i < count; ++i) {
            engine::GameObject* slot = engine::GameObject::Create("Slot" + std::to_string(i));
            engine::RectTransform::Require(slot);
            slot->transform()->SetParent(root->transform(), false);
            list->slots.emplace_back(slot->AddComponent<ScrollListSlot>());
        }
        list->screenSelected = true;
    }
    void TearDown() override { engine.Shutdown(); }
    // Runs whole frames, rounding up, so Seconds(DT) is exactly one frame.
    void Seconds(float s) {
        for (float t = 0; t < s; t += DT) engine.Step(DT);
    }
    int Centred() const {
        for (size_t i = 0; i < list->slots.size(); ++i)
            if (list->slots[i] == list->nearSlot) return static_cast<int>(i);
        // Reached when the nearest slot is none of the list's, as when it has no slots.
        return -1;
    }
};

TEST_F(ScrollFixture, AListWithoutSlotsStaysIdle) {
    Make(0);
    engine::PointerEventData drag;
    drag.delta = {0, 300};
    list->OnBeginDrag(drag);
    list->OnDrag(drag);
    list->OnEndDrag(drag);
    // With no slots the target does not exist either, so the call must leave the offset at 0.
    list->ScrollTo(2, 0);
    Seconds(1);
    EXPECT_EQ(list->verticalOffset, 0);
    EXPECT_FALSE(list->dragging);
    EXPECT_FALSE(list->infoVisible);
}

// Where a list at rest or in a flick ends: always exactly on a slot, within the ends.
TEST_F(ScrollFixture, AFlickCoastsAndSettlesExactlyOnASlotWithinTheEnds) {
    struct Case {
        const char* name;
        float offset;
        float speed;
        float fallTo;
        float end;
    };
    // With five slots the ends are 0 and -2000. From -600 the slot at -500 is 100 away and the one
    // at -1000 is 400 away, so it settles on -500. The flick at speed -4 ends three slots down, at
    // -1500.
    const std::vector<Case> cases{
        {"at rest, settles on the nearest", -600, 0, -500, -500},
        {"beyond the first, stops at it", -100, 5, 0, 0},
        {"beyond the last, stops at it", -1900, -5, 0, -2000},
        {"a flick down the list", 0, -4, 0, -1500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Make(5);
        list->verticalOffset = c.offset;
        list->currentSpeed = c.speed;
        list->fallTo = c.fallTo;
        Seconds(4);
        EXPECT_EQ(list->currentSpeed, 0);
        // Compared exactly: the list has to land on the slot's offset, not merely come near it.
        EXPECT_EQ(list->verticalOffset, c.end);
        // The offset gives the slot back: 1500 / 500 is slot 3.
        EXPECT_EQ(Centred(), static_cast<int>(-c.end / 500));
        EXPECT_TRUE(list->infoVisible);
    }
}

TEST_F(ScrollFixture, ARestingListCentresTheLowerOfTwoEquallyNearSlotsAndScalesByDistance) {
    Make(3);
    list->currentSpeed = 0;
    list->verticalOffset = -250;
    // Offset and target are the same, so the list has no reason to move in the one frame that is
    // run.
    list->fallTo = -250;
    Seconds(DT);
    // -250 lies 250 from slot 0 and 250 from slot 1; the tie goes to the lower index.
    EXPECT_EQ(Centred(), 0);
    // The scale falls from 1.3 at the centre to 0.8 at 300 units. At 250 a sixth of the way is
    // left, so 0.5 / 6 is added to 0.8, about 0.883.
    EXPECT_FLOAT_EQ(list->slots[0]->Scale(), 0.8f + 0.5f / 6); // 250 of the 300 to the smallest
    list->verticalOffset = -500;
    list->fallTo = -500;
    Seconds(DT);
    EXPECT_FLOAT_EQ(list->slots[1]->Scale(), 1.3f);
    // 500 units away is past the 300, and the scale stays at its smallest instead of falling
    // further.
    EXPECT_FLOAT_EQ(list->slots[0]->Scale(), 0.8f);
}

TEST_F(ScrollFixture, AScrollByProgramTravelsSlotByslotAndBlocksADrag) {
    Make(6);
    list->currentSpeed = 0;
    list->verticalOffset = -1000;
    list->fallTo = -1000;
    // From slot 2 at -1000 to slot 5 at -2500 is three slots, or 2.1 s. The list is checked after
    // 2.0 s, when it must still be short of the end, and after 2.2 s, when it must be there.
    list->ScrollTo(5, 0);
    Seconds(0.1f);
    engine::PointerEventData drag;
    list->OnBeginDrag(drag);
    // A drag that begins during the scroll is refused, so the two never move the list at the same
    // time.
    EXPECT_FALSE(list->dragging);
    Seconds(1.9f); // three slots at 0.7 s each
    EXPECT_GT(list->verticalOffset, -2500);
    Seconds(0.2f);
    EXPECT_EQ(list->verticalOffset, -2500);
    list->ScrollTo(9, 0); // no such slot: the list only stops
    Seconds(0.5f);
    EXPECT_EQ(list->verticalOffset, -2500);
}

// --- Ranking markers ---

std::vector<PlayerScore> Ascending(const std::vector<int>& heights) {
    // Nothing is sorted here: the caller must pass the heights in rising order.
    std::vector<PlayerScore> list;
    for (int h : heights) list.push_back({.score = h});
    return list;
}

TEST(RankingHUDTest, ThePlaceCountsEveryScoreAtOrAboveTheTower) {
    const std::vector<PlayerScore> scores = Ascending({10, 20, 30, 40});
    // The place is one more than the number of scores at or above the height. At 25 those are 30
    // and 40, so third; at 10 an equal score still counts, so fifth; at 41 there are none, so
    // first.
    const std::vector<std::pair<int, int>> heightPlace{{0, 5},  {10, 5}, {11, 4}, {20, 4},
                                                       {21, 3}, {25, 3}, {41, 1}};
    for (const auto& [height, place] : heightPlace)
        EXPECT_EQ(RankingHUD::PlaceAt(scores, height), place) << height;
}

TEST(RankingHUDTest, ThePassedScoreStaysWithinTheList) {
    // place after passing -> index of the entry just passed, for four entries
    const std::vector<std::pair<int, size_t>> placeIndex{{4, 0}, {3, 1}, {1, 3}, {5, 0}, {0, 3}};
    // The index is the count less the place, held within the list: 4 - 3 is 1, while place 5 would
    // give -1 and becomes 0, and place 0 would give 4 and becomes 3.
    for (const auto& [place, index] : placeIndex)
        EXPECT_EQ(RankingHUD::PassedIndex(4, place), index) << place;
    // An empty list also gives 0, which is not a valid index there, so a caller has to check for
    // emptiness itself.
    EXPECT_EQ(RankingHUD::PassedIndex(0, 1), 0u);
}

TEST(RankingHUDTest, ThePrizeIsDisplayedUntilItsAnimationEndsAndOnlyForAPlaceWithATrophy) {
    engine::Engine engine;
    engine::GameObject* go = engine::GameObject::Create("Prize");
    auto* animator = go->AddComponent<engine::Animator>();
    // The trigger leads from any state into a prize state of one second, which then falls back to
    // Idle by itself; that return is what ends the display.
    animator->SetRuntimeAnimatorController(engine::AnimatorController::Create(
        {.name = "Prize",
         .parameters = {{.name = RankingHUDPrize::GIVE_PRIZE,
                         .type = engine::AnimatorParameterType::Trigger}},
         .layers = {
             {.name = "Base",
              .states = {{.name = "Idle", .loop = true},
                         {.name = RankingHUDPrize::GIVE_PRIZE, .length = 1}},
              .transitions = {
                  {.from = engine::AnimatorTransition::kAnyState,
                   .to = RankingHUDPrize::GIVE_PRIZE,
                   .conditions = {{.parameter = RankingHUDPrize::GIVE_PRIZE}}},
                  {.from = RankingHUDPrize::GIVE_PRIZE, .to = "Idle", .hasExitTime = true}}}}}));
    auto* prize = go->AddComponent<RankingHUDPrize>();
    // Two sprites mean trophies for places one and two only.
    prize->trophySprites = {engine::Color::white(), engine::Color::white()};
    engine.Step(DT);

    prize->GivePrize(3, 10); // no trophy for a third place here
    engine.Step(DT);
    EXPECT_FALSE(prize->IsDisplaying());

    prize->GivePrize(2, 10);
    engine.Step(DT);
    EXPECT_TRUE(prize->IsDisplaying());
    // With the step above this makes 51 frames, 0.85 s, still inside the one-second state; 20 more
    // make about 1.18 s, past its end.
    for (int i = 0; i < 50; ++i) engine.Step(DT);
    EXPECT_TRUE(prize->IsDisplaying());
    for (int i = 0; i < 20; ++i) engine.Step(DT);
    EXPECT_FALSE(prize->IsDisplaying());
    engine.Shutdown();
}

// --- The friends' list ---

PlayerScore Friend(const std::string& id, const std::string& name, int score) {
    return {.rank = 0, .name = name, .score = score, .self = false, .id = id};
}

// Puts name and score together, so one comparison checks order, names and scores at once.
std::vector<std::string> Names(const ScoreList& list) {
    std::vector<std::string> names;
    for (const PlayerScore& s : list.allScoresList)
        names.push_back(s.name + ":" + std::to_string(s.score));
    return names;
}

TEST(ScoreListTest, EntriesAreTheSamePlayerOnlyByIdOrAsTheOwnEntry) {
    engine::Engine engine;
    auto* list = engine::GameObject::Create("List")->AddComponent<ScoreList>();
    list->Add({.rank = 1, .name = "YOU", .score = 30, .self = true});
    // One friend shares the player's name and two share both name and score. Only the ids differ,
    // and nobody may be merged. The list comes out with the highest score first.
    list->AddRange({Friend("a", "YOU", 50), Friend("b", "Sam", 20), Friend("c", "Sam", 20)});
    EXPECT_EQ(Names(*list), (std::vector<std::string>{"YOU:50", "YOU:30", "Sam:20", "Sam:20"}));
    EXPECT_TRUE(list->allScoresList[1].self);

    // The network's own entry, lower than the local best: keeps the best, takes the name.
    list->updateList = false;
    list->Add({.rank = 4, .name = "Me", .score = 12, .self = true, .id = "me"});
    // The kept best leaves scores and order as they were, and the new name alone does not raise
    // the flag.
    EXPECT_FALSE(list->updateList);
    EXPECT_EQ(Names(*list), (std::vector<std::string>{"YOU:50", "Me:30", "Sam:20", "Sam:20"}));

    // A friend's better best moves them up.
    list->Add(Friend("c", "Sam", 40));
    EXPECT_TRUE(list->updateList);
    // Only the entry with id c changes; the other Sam, with the same name and old score, keeps 20.
    EXPECT_EQ(Names(*list), (std::vector<std::string>{"YOU:50", "Sam:40", "Me:30", "Sam:20"}));

    // The own entry stays, with the best and the name it got from the merge.
    list->ClearFriends();
    EXPECT_EQ(Names(*list), (std::vector<std::string>{"Me:30"}));
    engine.Shutdown();
}

} // namespace
