#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Routine.h"

// Loads another scene behind the scene-change curtain.
class ChangeSceneTo : public engine::Component {
public:
    // Game time between the curtain starting and the load, long enough for it to close.
    float loadDelay = 0;

    // Bound to a button with the scene's name.
    void ChangeScene(const std::string& goTo);

private:
    engine::Routine ChangeSceneRoutine(std::string goTo);
};
