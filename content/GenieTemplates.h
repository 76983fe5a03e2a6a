#pragma once

namespace engine {
class Transform;
}

class GenieReferences;
class TutorialGenieReferences;
class UIWidgetMaker;

// The three genies, their speech bubble and panel, and the bubble queue of the game scene.
// `place` is where the genies stand: they are placed as its children.
void BuildGenies(engine::Transform* singletons, engine::Transform* place, GenieReferences& genie,
                 TutorialGenieReferences& tutorial, UIWidgetMaker* maker);
