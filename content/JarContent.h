#pragma once

namespace engine {
class Template;
}
class UIWidgetMaker;

// The price tag and text tag widgets the jars put on the interface.
void BuildJarInterface(UIWidgetMaker& maker);

// The jar templates, the shelf that holds them, and the genie that carries the shelf in the main
// menu; returns the genie's template.
const engine::Template* BuildJarShelfGenie();
