/*
 * Checks how levels are drawn, climbed and replaced. Random draws come from a scripted source, so
 * a level's content can be compared item by item as text, and the number of draws is checked too.
 * Other tests raise the tower floor by floor and record the events the controller sends out. The
 * fixture uses no services hub and never loads the statistics; a test that needs a starting height
 * sets it directly. Initialize is called by the tests themselves, after they have set the
 * controller's tunables.
 */
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "core/FixedLevel.h"
#include "core/GameEventDispatcher.h"
#include "core/GamePlayStats.h"
#include "core/Level.h"
#include "core/LevelController.h"
#include "core/Tower.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/SpriteRenderer.h"
#include "engine/Template.h"
#include "tests/engine/TestSupport.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
using Type = LevelItem::Type;

// Hands out the given values in [0, 1], in order, as the global random source's draws.
class ScriptedRandom final : public engine::IRandomSource {
public:
    explicit ScriptedRandom(std::deque<float> values) : values_(std::move(values)) {}
    void Seed(uint32_t) override {}
    // Running out fails the test but still returns 0, so the code under test can finish instead of
    // reading an empty queue.
    uint32_t NextBits() override {
        EXPECT_FALSE(values_.empty()) << "more draws than scripted";
        if (values_.empty()) return 0;
        const float v = values_.front();
        values_.pop_front();
        // 24 bits is what a float holds exactly, so 1.0 maps to the largest value without rounding
        // up. Shifted by 8 it fills the high bits of the word: 1.0 gives 0xFFFFFF00 and 0.0 gives
        // 0.
        constexpr uint32_t kMax = (1u << 24) - 1;
        return static_cast<uint32_t>(v * static_cast<float>(kMax)) << 8;
    }
    size_t left() const { return values_.size(); }

private:
    std::deque<float> values_;
};

// Writes each item as id@height, with +length for an area: "4@22+30 " is an item of type 4 at
// height 22 that is 30 floors long. Items keep the level's order, and each ends with a space.
std::string Describe(const Level& level) {
    std::string text;
    for (const auto& item : level.GetItems()) {
        text += std::to_string(static_cast<int>(item->Id)) + "@" + std::to_string(item->Height);
        if (auto* area = dynamic_cast<LevelArea*>(item.get())) {
            text += "+" + std::to_string(area->Length);
        }
        text += " ";
    }
    return text;
}

// The same form for a list of reached items, but without area lengths.
std::string Describe(const std::vector<LevelItem*>& items) {
    std::string text;
    for (const LevelItem* item : items) {
        text +=
            std::to_string(static_cast<int>(item->Id)) + "@" + std::to_string(item->Height) + " ";
    }
    return text;
}

struct LevelFixture : ::testing::Test {
    engine::Engine engine;
    LevelController* levels = nullptr;
    Tower* tower = nullptr;
    GamePlayStats* stats = nullptr;
    // Not owned: it points into the source last handed to engine::Random and is replaced by each
    // call to Script.
    ScriptedRandom* random = nullptr;
    std::vector<std::string> events;

    void SetUp() override {
        const engine::Template& floor =
            engine::Template::Register("LevelTestFloor", [](engine::GameObject& root) {
                root.AddComponent<engine::SpriteRenderer>();
            });
        stats = engine::GameObject::Create("Stats")->AddComponent<GamePlayStats>();
        tower = engine::GameObject::Create("Tower")->AddComponent<Tower>();
        tower->sectionTemplate = &floor;
        tower->sections.resize(1);
        levels = engine::GameObject::Create("Levels")->AddComponent<LevelController>();
        levels->tower = tower;
        // The listeners below are added after this step, so nothing raised during start-up gets
        // into the events list.
        engine.Step(kDt);
        GameEventDispatcher::OnLevelItemReached.AddListener([this](LevelItem* item) {
            events.push_back("item " + std::to_string(static_cast<int>(item->Id)) + "@" +
                             std::to_string(item->Height));
        });
        GameEventDispatcher::OnLevelCompleted.AddListener(
            [this](int counter) { events.push_back("completed " + std::to_string(counter)); });
        GameEventDispatcher::OnNewLevel.AddListener([this](Level* level) {
            events.push_back("new " + std::to_string(level->StartHeight) + "-" +
                             std::to_string(level->EndHeight));
        });
    }
    void TearDown() override {
        engine.Shutdown();
        GameEventDispatcher::ClearAll();
        // Takes the scripted source out of the global slot, so that later tests do not draw from
        // it.
        engine::Random::SetSource(nullptr);
    }
    void Script(std::deque<float> values) {
        auto source = std::make_unique<ScriptedRandom>(std::move(values));
        random = source.get();
        engine::Random::SetSource(std::move(source));
    }
    // Adds floors one at a time, so each height on the way is visited and its events come in
    // climbing order.
    void Build(int floors) {
        for (int i = 0; i < floors; ++i) tower->AddSection(false);
    }
};

} // namespace

// Draws, in order: the vase drop's place and chance, one draw per wave chance, then each wave's
// jitter and kind.
TEST_F(LevelFixture, LevelsAreDrawnFromTheRandomSourceInAFixedOrder) {
    struct Case {
        const char* what;
        int counter;
        bool firstGame;
        int towerHeight;
        int start, end;
        std::deque<float> draws;
        const char* items;
    };
    // A failed wave chance takes no jitter or kind, so the number of draws depends on the outcome.
    // In the last case 0.9 fails while 0.2 and 0.86 pass, which makes 2 draws for the vase, 3
    // chances and 2 for each wave, 9 in all. Jitter 0.0 puts the first wave at the very start, and
    // 1.0 puts the second at 203, where its 30 floors still end below 235.
    const Case cases[] = {
        {"the first level has neither", 0, false, 0, 0, 10, {}, ""},
        {"the second: one wave chance at 0.75, a vase drop at 0.1",
         1,
         false,
         10,
         10,
         65,
         {0.25f, 0.05f, 0.7f, 0.5f, 0.5f},
         "4@22+30 1@29 "},
        {"a failed wave chance and a missed vase drop",
         1,
         false,
         10,
         10,
         65,
         {0.25f, 0.2f, 0.76f},
         ""},
        {"a vase drop already passed draws no chance",
         1,
         false,
         50,
         10,
         65,
         {0.0f, 0.7f, 0.5f, 0.5f},
         "4@22+30 "},
        {"no waves in the first game", 3, true, 0, 0, 145, {0.5f, 0.9f}, ""},
        {"three chances, two waves in equal shares",
         5,
         false,
         0,
         0,
         235,
         {1.0f, 0.31f, 0.9f, 0.2f, 0.86f, 0.0f, 0.0f, 1.0f, 0.99f},
         "2@0+30 3@203+30 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Script(c.draws);
        levels->levelCounter = c.counter;
        levels->firstGame = c.firstGame;
        // Decides whether the vase drop's place has already been passed, and with it whether its
        // chance is drawn.
        tower->SetHeight(c.towerHeight);
        std::unique_ptr<Level> level = levels->GenerateRndLevel(c.start, c.end);
        EXPECT_EQ(Describe(*level), c.items);
        // Together with the check inside NextBits this fixes the number of draws exactly: neither
        // more nor fewer pass.
        EXPECT_EQ(random->left(), 0u) << "fewer draws than scripted";
    }
}

TEST_F(LevelFixture, TheScanReportsItemsOnTheWayUpAndFollowsTheAreaTheTopIsIn) {
    // The yellow area covers 20 to 50 and the red one 60 to 65. An area and a point share height
    // 20, to show that both are reported in the order they were given.
    Level level(0, 100,
                {std::make_shared<LevelItem>(Type::VaseDrop, 15),
                 std::make_shared<LevelArea>(Type::WaveYellow, 20, 30),
                 std::make_shared<LevelItem>(Type::VaseDrop, 20),
                 std::make_shared<LevelArea>(Type::WaveRed, 60, 5)});
    struct Step {
        int height;
        const char* reached;
        int area; // height of the current area, -1 for none
    };
    // The steps run on one level and depend on each other. Going down from 25 to 20 reports
    // nothing but rewinds the scan, so the step to 30 gives the items at 15 and 20 once more. The
    // jump to 70 reports the red area as reached, although the top is already past its end at 65.
    const Step steps[] = {
        {10, "", -1},
        {20, "1@15 2@20 1@20 ", 20}, // two items at one height come together
        {25, "", 20},
        {20, "", 20},                // lower: restarts the scan
        {30, "1@15 2@20 1@20 ", 20}, // and reports the items below again
        {51, "", -1},                // above the area's end
        {70, "3@60 ", -1},           // jumped over the whole area: never current
    };
    for (const Step& s : steps) {
        SCOPED_TRACE("height " + std::to_string(s.height));
        EXPECT_EQ(Describe(level.ChangeHeight(s.height)), s.reached);
        EXPECT_EQ(level.GetCurrenArea() != nullptr ? level.GetCurrenArea()->Height : -1, s.area);
    }
    EXPECT_EQ(level.GetLevelArea(62)->Id, Type::WaveRed);
    EXPECT_EQ(level.GetLevelArea(55), nullptr);
    EXPECT_FLOAT_EQ(level.GetLevelRatio(25), 0.25f);
}

TEST_F(LevelFixture, ReachingTheEndCompletesTheLevelAndReportsTheNextLevelsFirstItems) {
    auto* fixed = engine::GameObject::Create("Fixed")->AddComponent<FixedLevel>();
    fixed->length = 10;
    // Heights in a fixed level count from its start. The area covers 2 to 5, and the point at 0
    // appears again at 10 once the second level begins there.
    fixed->areas = {LevelArea(Type::WaveRed, 2, 3)};
    fixed->points = {LevelItem(Type::VaseDrop, 0)};
    levels->forcedFixedLevel = fixed;
    levels->Initialize();
    // The point at height 0 is not reported by Initialize; it comes with the first floors built.
    EXPECT_EQ(events, (std::vector<std::string>{"new 0-10"}));
    events.clear();

    Build(2);
    EXPECT_EQ(events, (std::vector<std::string>{"item 1@0", "item 3@2"}));
    EXPECT_EQ(levels->GetLevelZone(), LevelController::Zone::Wave);
    // The tower is now at 6, one above the area's end, which is 6 / 10 = 0.6 of the level.
    Build(4);
    EXPECT_EQ(levels->CurrentArea, nullptr) << "left above the area's end";
    EXPECT_EQ(levels->GetLevelZone(), LevelController::Zone::Normal);
    EXPECT_FLOAT_EQ(levels->GetCurrenLevelCompletionRatio(), 0.6f);
    events.clear();

    Build(4);
    // One floor raises all three: the level completes, the next one starts at the same height, and
    // its first item lies right there.
    EXPECT_EQ(events, (std::vector<std::string>{"completed 1", "new 10-20", "item 1@10"}));
    EXPECT_EQ(levels->GetLevelCounter(), 1);
    events.clear();

    // A game over without a continue starts again from the height reached.
    Build(3);
    GameEventDispatcher::ContinueOver();
    EXPECT_EQ(levels->GetLevelCounter(), 0);
    EXPECT_EQ(levels->CurrentLevel->StartHeight, 13);
    EXPECT_EQ(tower->Height(), 13);
    EXPECT_EQ(tower->PartialHeight(), 0);
    EXPECT_TRUE(levels->firstGame) << "set only when the scene starts";
}

TEST_F(LevelFixture, LevelsGrowByTheIncrementEveryFewLevels) {
    // Far more draws than five levels need. Only lengths are compared here, so the leftover does
    // not matter.
    Script(std::deque<float>(200, 0.99f));
    stats->SetHeight(120);
    levels->levelsForLengthIncrement = 2;
    levels->Initialize();
    std::vector<int> lengths;
    for (int i = 0; i < 5; ++i) {
        lengths.push_back(levels->CurrentLevel->GetLength());
        // The count is worked out before building begins, because the last floor replaces
        // CurrentLevel.
        Build(levels->CurrentLevel->EndHeight - tower->Height());
    }
    // Lengths start at 10 and grow by 45 after every 2 levels: counters 0 and 1 give 10, 2 and 3
    // give 55, and 4 gives 100. The starting height of 120 has no effect on them.
    EXPECT_EQ(lengths, (std::vector<int>{10, 10, 55, 55, 100}));
    EXPECT_EQ(levels->GetLevelCounter(), 5);
}

// Tunables that divide or span a range are put right, with a warning, instead of dividing by
// zero.
TEST_F(LevelFixture, TunablesThatCannotWorkTakeTheNearestValueThatDoes) {
    enginetest::LogCapture log;
    // Works as 1, so the length already grows at the second level: 10, then 10 + 45 = 55.
    levels->levelsForLengthIncrement = 0;
    levels->Initialize();
    EXPECT_EQ(levels->CurrentLevel->GetLength(), 10);
    Build(10);
    EXPECT_EQ(levels->CurrentLevel->GetLength(), 55) << "one level a step";
    EXPECT_FALSE(log.warnings.empty());

    // Equal ends: the chance starts at its low value at that level.
    log.warnings.clear();
    levels->vaseDropMinLevel = 3;
    levels->vaseDropMaxLevel = 3;
    levels->levelCounter = 3;
    levels->firstGame = false;
    // These two are static and would change the levels of later tests, so they are put back right
    // after the level is drawn, before any check.
    const int savedMinLvl = LevelController::WaveMinLvl;
    const int savedMaxLvl = LevelController::WaveMaxLvl;
    LevelController::WaveMinLvl = 3;
    LevelController::WaveMaxLvl = 3;
    // Back to the start of the level to be drawn, so that the vase drop's place still lies ahead
    // and its chance is drawn.
    tower->SetHeight(0);
    // Vase: place, chance 0.09 < 0.1; two wave chances at 0.75: 0.5 and 0.8; the wave's draws.
    Script({0.5f, 0.09f, 0.5f, 0.8f, 0.5f, 0.0f});
    std::unique_ptr<Level> level = levels->GenerateRndLevel(0, 100);
    LevelController::WaveMinLvl = savedMinLvl;
    LevelController::WaveMaxLvl = savedMaxLvl;
    EXPECT_EQ(level->GetItemsOfType(Type::VaseDrop).size(), 1u);
    // Of the two chances 0.5 passes and 0.8 fails, which leaves one wave, and the last two draws
    // are its jitter and kind.
    EXPECT_EQ(level->GetWaveAreas().size(), 1u);
    // One warning for each pair of equal ends, the vase drop's and the waves'.
    EXPECT_EQ(log.warnings.size(), 2u);
}
