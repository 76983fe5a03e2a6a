/*
 * Builds two UI templates in code, one for the defend phase and one for the boss fight. Each
 * builder lays out a tree of nodes under a stretched root, then adds the controller component and
 * gives it pointers to the nodes it drives. The defend panel also receives the combo text
 * template, whose colours are left to that panel. Register hands the defend panel to the widget
 * maker, while the boss panel is fetched through BossPanel.
 */
#include "content/DefendPanel.h"

#include <string>

#include "content/DefendPalette.h"
#include "content/FloatingLabels.h"
#include "content/SceneParts.h"
#include "defend/BossUIPanel.h"
#include "defend/DefendUIPanel.h"
#include "defend/MaxComboLabel.h"
#include "engine/GameObject.h"
#include "engine/Template.h"
#include "engine/UIControls.h"
#include "engine/UIGraphics.h"
#include "engine/UIRectTransform.h"
#include "ui/Localize.h"
#include "ui/UIWidgetMaker.h"

using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::Template;
using engine::Text;

namespace {

using scene_parts::Node;
using scene_parts::Once;
using scene_parts::Stretch;

constexpr Color TIP_BACKGROUND = Color::FromRgb(0x000000, 0.55f);
// Shared by the tip, the best-combo caption and its number, so a change here recolours all three.
constexpr Color TIP_TEXT = Color::FromRgb(0xFFF8E1);
// Seconds a combo text stays on screen.
constexpr float COMBO_TEXT_LIFETIME = 0.8f;
// Over the 0.8 second lifetime this averages 50 units a second.
constexpr float COMBO_TEXT_RISE = 40;

Text* AddText(GameObject& go, const std::string& text, int size, Color color) {
    auto* label = go.AddComponent<Text>();
    label->SetText(text);
    label->SetFontSize(size);
    label->SetColor(color);
    label->SetAlignment(engine::TextAnchor::MiddleCenter);
    // Text is display only and must not catch touches meant for what lies beneath it.
    label->SetRaycastTarget(false);
    return label;
}

// A short text on a box that rises and fades; the panel sets both colours.
const Template& ComboText() {
    return Once("ComboText", [](GameObject& root) {
        BuildFloatingLabel(root, {.size = {170, 48},
                                  .fontSize = 30,
                                  .rise = COMBO_TEXT_RISE,
                                  .lifetime = COMBO_TEXT_LIFETIME});
    });
}

const Template& Panel() {
    return Once("DefendPanel", [](GameObject& root) {
        Stretch(RectTransform::Require(&root));
        // The tip on the tower's wall, below the crew on its top, which it would otherwise hide
        // while the first birds come.
        RectTransform* tip = Node("Tip", root.transform(), {0.5f, 0.45f}, {0, 0}, {460, 90});
        tip->gameObject()->AddComponent<engine::Image>()->SetColor(TIP_BACKGROUND);
        GameObject* tipText = Stretch(Node("TipText", tip))->gameObject();
        AddText(*tipText, "DEFEND_TIP", 28, TIP_TEXT);
        // Starts hidden; the text is a child of the box, so both show and hide together.
        tip->gameObject()->SetActive(false);

        // Draws nothing itself: it only gives the combo texts a place in the layout.
        RectTransform* combos = Node("Combos", root.transform(), {0.5f, 0.6f}, {0, 0}, {200, 60});
        // The best combo ever, in the top right corner, below the HUD's next-unlock display.
        RectTransform* best = Node("BestCombo", root.transform(), {1, 1}, {-90, -164}, {160, 60});
        // Caption and number share the 60 unit height exactly: 24 from the top, 36 from the
        // bottom, each offset by half its own height.
        AddText(*Node("Caption", best, {0.5f, 1}, {0, -12}, {160, 24})->gameObject(), "BEST_COMBO",
                20, TIP_TEXT);
        GameObject* number = Node("Value", best, {0.5f, 0}, {0, 18}, {160, 36})->gameObject();
        AddText(*number, "0", 32, TIP_TEXT);
        number->AddComponent<MaxComboLabel>();

        root.AddComponent<Localize>();
        auto* panel = root.AddComponent<DefendUIPanel>();
        panel->uiTextTemplate = &ComboText();
        panel->tip = tip->gameObject();
        panel->comboParent = combos->transform();
    });
}

} // namespace

namespace DefendPanel {

const Template& BossPanel() {
    return Once("BossPanel", [](GameObject& root) {
        Stretch(RectTransform::Require(&root));
        // Low on the screen, clear of the boss that roams the sky above the crew.
        RectTransform* track = Node("BossHealth", root.transform(), {0.5f, 0}, {0, 160}, {420, 28});
        auto* back = track->gameObject()->AddComponent<engine::Image>();
        back->SetColor(palette::BOSS_BAR_TRACK);
        back->SetRaycastTarget(false);
        // Slider and fill both stretch, so the track's 420 by 28 alone sets the bar's size.
        RectTransform* sliderRect = Stretch(Node("Slider", track));
        auto* slider = sliderRect->gameObject()->AddComponent<engine::Slider>();
        RectTransform* fillRect = Stretch(Node("Fill", sliderRect));
        auto* fill = fillRect->gameObject()->AddComponent<engine::Image>();
        fill->SetColor(palette::BOSS_BAR);
        fill->SetRaycastTarget(false);
        // Filled crops the image rather than squeezing it: at one half, 210 of the 420 units show.
        fill->SetType(engine::Image::Type::Filled);
        fill->SetFillMethod(engine::Image::FillMethod::Horizontal);
        slider->SetFillRect(fillRect);
        // The bar only reports health; the player cannot drag it.
        slider->SetInteractable(false);
        // Starts full, without running change listeners while the template is being built.
        slider->SetValueWithoutNotify(1);
        root.AddComponent<BossUIPanel>()->bossHealthBar = slider;
    });
}

void Register(UIWidgetMaker& maker) {
    maker.defendScreen = {&Panel(), UIWidgetMaker::Order::First};
}

} // namespace DefendPanel
