#pragma once

namespace engine {
class GameObject;
class Template;
} // namespace engine
class Genie;
class UIWidgetMaker;

// The price tag and text tag widgets the jars put on the interface.
void BuildJarInterface(UIWidgetMaker& maker);

// The jar templates, the shelf that holds them, and the genie that carries the shelf in the main
// menu; returns the genie's template.
const engine::Template* BuildJarShelfGenie();
// Gives a genie the jar shelf; the jar templates come from BuildJarShelfGenie, called first.
void AddJarShelf(engine::GameObject& root, Genie& genie);
