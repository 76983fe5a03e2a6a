#pragma once

class UIWidgetMaker;

namespace DefendPanel {

// The defend phase's HUD panel (its tip, the combo texts and the best combo) as the widget
// factory's defend screen.
void Register(UIWidgetMaker& maker);

} // namespace DefendPanel
