/*
 * Checks the defend panel and the best-combo label by raising events and reading the scene objects
 * back. The fixture wires a panel by hand to a hidden tip, a combo parent and a text template; a
 * panel test runs a frame, raises hits and misses through GameEventDispatcher, and finds the
 * resulting texts among the parent's children. Inactive children are passed over, as a text no
 * longer shown may still sit under the parent. The label test writes a dash over the label and
 * sees whether an event replaces it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/GameEventDispatcher.h"
#include "core/GamePlayStats.h"
#include "core/Pool.h"
#include "defend/DefendUIPanel.h"
#include "defend/MaxComboLabel.h"
#include "engine/Template.h"
#include "engine/UIGraphics.h"
#include "engine/UIRectTransform.h"
#include "tests/defend/DefendFixture.h"
#include "ui/UIText.h"

using defendtest::DefendFixture;
using engine::Color;
using engine::GameObject;

namespace {

// Looks the name up first, so the template is registered once and later fixtures get the same
// entry for as long as the registry holds it.
const engine::Template& ComboText() {
    if (const engine::Template* t = engine::Template::Find("TestComboText")) return *t;
    return engine::Template::Register("TestComboText", [](GameObject& root) {
        engine::RectTransform::Require(&root)->SetSizeDelta({170, 48});
        // The image sits on the root and the words on a child. Texts() looks each of them up in
        // that place, so a change of layout here has to be made there too.
        auto* label = root.AddComponent<UIText>();
        label->background = root.AddComponent<engine::Image>();
        GameObject* words = GameObject::Create("Text");
        words->transform()->SetParent(root.transform(), false);
        label->text = words->AddComponent<engine::Text>();
    });
}

struct PanelFixture : DefendFixture {
    DefendUIPanel* panel = nullptr;
    GameObject* tip = nullptr;
    GameObject* combos = nullptr;

    void SetUp() override {
        DefendFixture::SetUp();
        GameObject* root = GameObject::Create("Panel");
        tip = GameObject::Create("Tip");
        // Off from the start, so a tip found active later was switched on by the panel.
        tip->SetActive(false);
        combos = GameObject::Create("Combos");
        panel = root->AddComponent<DefendUIPanel>();
        panel->uiTextTemplate = &ComboText();
        panel->tip = tip;
        panel->comboParent = combos->transform();
    }
    struct Shown {
        std::string text;
        Color color, background;
    };
    // Lists the active labels in child order, which the checks take as the order of the events:
    // the first hit at 0, the newest at the back.
    std::vector<Shown> Texts() const {
        std::vector<Shown> out;
        for (int i = 0; i < combos->transform()->childCount(); ++i) {
            GameObject* label = combos->transform()->GetChild(i)->gameObject();
            if (!label->activeSelf()) continue;
            auto* words = label->GetComponentInChildren<engine::Text>();
            out.push_back(
                {words->text(), words->color(), label->GetComponent<engine::Image>()->color()});
        }
        return out;
    }
};

bool Same(Color a, Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

} // namespace

TEST_F(PanelFixture, TheTipShowsForItsLifetimeWhileThePanelIsEntering) {
    Frames(1);
    EXPECT_TRUE(panel->Entering());
    EXPECT_TRUE(tip->activeSelf());
    // The division gives the lifetime in frames and the cast drops the fraction, so 90.7 would
    // become 90; the two extra frames carry the test past the end.
    Frames(static_cast<int>(panel->tipLifetime / defendtest::kDt) + 2);
    EXPECT_FALSE(panel->Entering());
    EXPECT_FALSE(tip->activeSelf());
}

TEST_F(PanelFixture, HitsAndAMissAddTextsUnderTheComboParentTheMissRedOnBlack) {
    Frames(1);
    // No service hub here: the texts are still their keys.
    for (int combo = 1; combo <= 3; ++combo) GameEventDispatcher::ComboHit(combo);
    GameEventDispatcher::ComboMiss(0);
    const std::vector<Shown> shown = Texts();
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0].text, "HIT_FORMAT");
    EXPECT_TRUE(Same(shown[0].color, Color::black()));
    EXPECT_TRUE(Same(shown[0].background, Color::white()));
    EXPECT_EQ(shown[3].text, "MISS");
    EXPECT_TRUE(Same(shown[3].color, Color::red()));
    EXPECT_TRUE(Same(shown[3].background, Color::black()));

    // A localised format takes the combo.
    panel->hitFormat = "Hit x{0}";
    GameEventDispatcher::ComboHit(7);
    EXPECT_EQ(Texts().back().text, "Hit x7");
}

// Texts of quick hits show at once: the newest at the parent's centre, the older stacked above
// it one text's height apart, whether made anew or taken back from the pool moved.
TEST_F(PanelFixture, QuickCombosStackTheirTextsInsteadOfCoveringEachOther) {
    Frames(1);
    GameEventDispatcher::ComboHit(1);
    GameEventDispatcher::ComboMiss(0);
    GameEventDispatcher::ComboHit(1);
    std::vector<float> heights;
    for (int i = 0; i < combos->transform()->childCount(); ++i) {
        GameObject* label = combos->transform()->GetChild(i)->gameObject();
        if (label->activeSelf())
            heights.push_back(label->GetComponent<engine::RectTransform>()->anchoredPosition().y);
    }
    // Each text is 48 high in the template. The first was pushed up by two later ones to 96, the
    // second by one to 48, and the newest stands at 0.
    EXPECT_EQ(heights, (std::vector<float>{96, 48, 0}));

    // Gone to the pool where it was, a text comes back at the centre.
    for (int i = 0; i < combos->transform()->childCount(); ++i)
        Pool::Destroy(combos->transform()->GetChild(i)->gameObject());
    // The three texts were left at 96, 48 and 0, so whichever one is reused, its height has to be
    // set anew.
    GameObject* again = panel->GenerateComboText("Hit", Color::black(), Color::white());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetComponent<engine::RectTransform>()->anchoredPosition().y, 0);
}

TEST_F(PanelFixture, TheBestComboLabelRefreshesAfterAHitAndNotOnAMiss) {
    auto* stats = manager->gameObject()->AddComponent<GamePlayStats>();
    stats->Initialize();
    GameObject* labelGo = GameObject::Create("Best");
    auto* text = labelGo->AddComponent<engine::Text>();
    text->SetText("-");
    labelGo->AddComponent<MaxComboLabel>();
    // The label fills itself from the stats within these frames, before any combo event.
    Frames(4);
    EXPECT_EQ(text->text(), std::to_string(stats->MaxCombo()));
    // The dash marks the label as untouched: it is still there after the miss and gone after the
    // hit.
    text->SetText("-");
    GameEventDispatcher::ComboMiss(3);
    Frames(2);
    EXPECT_EQ(text->text(), "-");
    GameEventDispatcher::ComboHit(5);
    Frames(2);
    EXPECT_EQ(text->text(), std::to_string(stats->MaxCombo()));
}
