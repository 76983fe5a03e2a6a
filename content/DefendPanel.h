#pragma once

namespace engine {
class Template;
}
class UIWidgetMaker;

namespace DefendPanel {

// The defend phase's HUD panel (its tip, the combo texts and the best combo) as the widget
// factory's defend screen.
void Register(UIWidgetMaker& maker);

// The boss fight's panel: the boss's health as a red bar low on the screen.
const engine::Template& BossPanel();

} // namespace DefendPanel
