#pragma once

namespace engine {
class GameObject;
class Template;
} // namespace engine
class StoreVase;

// The gems jar's avatar picker with its pages and places, and the jar's fog.
const engine::Template& AvatarInventoryTemplate();
// Wires a gems jar: its picker, the fog behind it and the stack tag's point.
void BuildStoreVaseParts(engine::GameObject& root, StoreVase& jar);
