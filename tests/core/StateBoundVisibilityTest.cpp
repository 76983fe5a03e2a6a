/*
 * Checks how components answer events raised through the static dispatcher: ending an object at a
 * state change, hiding or showing it by whether play has started, and displaying the difficulty.
 * The fixture builds the manager and steps a frame; the tests then add their components, step
 * again so these start, and raise an event. Handlers outlive a single test, so teardown clears
 * them after the engine has shut down.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "core/DificultyUI.h"
#include "core/GameEventDispatcher.h"
#include "core/GameManager.h"
#include "core/GamePlayStats.h"
#include "core/HideOrShowOnPlayState.h"
#include "core/KillOnChangeState.h"
#include "defend/IKillable.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Template.h"
#include "engine/UIGraphics.h"
#include "engine/UIRectTransform.h"
#include "ui/UIText.h"

namespace {

constexpr float kDt = 1.0f / 60;

// Counts its deaths; dead after the first.
class CountingLife : public engine::Component, public IKillable {
public:
    int deaths = 0;
    // Starts as true, so reading false later proves that Die ran and was passed false.
    bool lastKilled = true;
    bool IsDead() override { return deaths > 0; }
    bool Die(bool killed) override {
        lastKilled = killed;
        // Counts calls made after death too, so a second kill would show as 2; only the first
        // returns true.
        return ++deaths == 1;
    }
    // The callback is dropped: the tests read the counters, and no listener hears of this death.
    engine::HandlerId RegisterToOnDeathEvent(DeathCallback, const engine::Object*) override {
        return 0;
    }
    void UnregisterToOnDeathEvent(engine::HandlerId) override {}
};

struct StateBound : ::testing::Test {
    engine::Engine engine;
    GameManager* manager = nullptr;

    void SetUp() override {
        engine::GameObject* go = engine::GameObject::Create("GameManager");
        go->AddComponent<GamePlayStats>();
        manager = go->AddComponent<GameManager>();
        engine.Step(kDt);
    }
    void TearDown() override {
        engine.Shutdown();
        GameEventDispatcher::ClearAll();
    }
    void ChangeState() {
        // Both states are null, so what is tested here must follow from the event alone, not from
        // which states changed.
        GameEventDispatcher::StateChanged(nullptr, nullptr);
        engine.Step(kDt);
    }
};

} // namespace

TEST_F(StateBound, AnObjectDiesOnceAtTheNextChangeNotAsAKillAndOneWithoutLifeIsLeftAlone) {
    engine::GameObject* mortal = engine::GameObject::Create("Mortal");
    auto* life = mortal->AddComponent<CountingLife>();
    mortal->AddComponent<KillOnChangeState>();
    engine::GameObject* plain = engine::GameObject::Create("Plain");
    plain->AddComponent<KillOnChangeState>();
    engine.Step(kDt);
    ChangeState();
    EXPECT_EQ(life->deaths, 1);
    EXPECT_FALSE(life->lastKilled);
    ChangeState();
    EXPECT_EQ(life->deaths, 1);
    EXPECT_TRUE(plain->activeSelf());
}

TEST_F(StateBound, PlayStateRulesActOnlyWhilePlayStartedHasTheirValue) {
    struct Case {
        HideOrShowOnPlayState::HideOrShow mode;
        bool checkPlaying;
        bool startActive;
        bool activeBefore; // at start, play not started
        bool activeAfter;  // after a change once play started
    };
    using M = HideOrShowOnPlayState::HideOrShow;
    // Third row: with checkPlaying false the rule already matches before play, so Hide acts at the
    // first check. Once play starts it no longer matches, yet the object stays hidden, since Hide
    // never shows anything again.
    const Case cases[] = {
        {M::Hide, true, true, true, false},
        {M::Show, true, false, false, true},
        {M::Hide, false, true, false, false},
        {M::Nothing, true, true, true, true},
    };
    for (const Case& c : cases) {
        // The manager is shared by the rows, and the row before left this true.
        manager->playStarted = false;
        engine::GameObject* go = engine::GameObject::Create("Ruled");
        auto* rule = go->AddComponent<HideOrShowOnPlayState>();
        rule->mode = c.mode;
        rule->checkPlaying = c.checkPlaying;
        engine.Step(kDt); // its start step runs the check once
        // Set after the start step, whose own check may already have changed the active flag.
        go->SetActive(c.startActive);
        rule->Check();
        EXPECT_EQ(go->activeSelf(), c.activeBefore) << static_cast<int>(c.mode);
        manager->playStarted = true;
        ChangeState();
        // A hidden object keeps its handler, so it can show again.
        EXPECT_EQ(go->activeSelf(), c.activeAfter) << static_cast<int>(c.mode);
        engine::DestroyImmediate(go);
    }
}

TEST_F(StateBound, TheDifficultyShowsTheLevelAndALabelWithItsSignedChange) {
    const engine::Template& label =
        engine::Template::Register("TestDiffLabel", [](engine::GameObject& root) {
            engine::RectTransform::Require(&root);
            // The right side of the assignment runs first, so the Text is there before the UIText
            // is added.
            root.AddComponent<UIText>()->text = root.AddComponent<engine::Text>();
        });
    engine::GameObject* go = engine::GameObject::Create("Difficulty");
    engine::RectTransform::Require(go);
    auto* display = go->AddComponent<DificultyUI>();
    display->diffLevelText = go->AddComponent<engine::Text>();
    display->diffChgUITextTemplate = &label;
    display->changeTextsParent = go->transform();
    engine.Step(kDt);
    for (auto [level, change, text] : {std::tuple{5, -3, " -3"}, std::tuple{8, 3, " +3"}}) {
        GameEventDispatcher::DifficultyChanged(level, change);
        EXPECT_EQ(display->diffLevelText->text(), std::to_string(level));
        // Each event adds another label, so the newest is the last child. No frame is needed in
        // between.
        auto* made = go->transform()
                         ->GetChild(go->transform()->childCount() - 1)
                         ->gameObject()
                         ->GetComponent<engine::Text>();
        EXPECT_EQ(made->text(), text);
        EXPECT_EQ(made->color(), engine::Color::black());
    }
}
