#pragma once

#include "engine/Component.h"

namespace engine {
class Template;
}

// The parchment in the fusion place: opens the one-page fusion tutorial, and keeps the tutorial
// hand out of sight while that page is up.
class FusionParchment : public engine::Component {
public:
    const engine::Template* fusionTutorial = nullptr;
    // The hand's hide request is held: the tutorial page is the screen switched to.
    bool tutorialHidden = false;

    void AddFusionTutorialScreen();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void OnStartSwitchScreenCanvas(const engine::Template* screen);
    bool subscribed_ = false;
};
