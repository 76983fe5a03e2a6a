#pragma once

namespace engine {
class GameObject;
}

// The cloud-conflict screen's template: the local game and the cloud save side by side, and the
// three answers. Every text on it is a localisation key, looked up when the screen is set up.
void BuildCloudConflictScreen(engine::GameObject& root);
