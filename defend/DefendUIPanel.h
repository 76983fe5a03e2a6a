#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Transform.h"
#include "services/GameDesignParam.h"

namespace engine {
class GameObject;
class Template;
} // namespace engine

// The defend phase's HUD: a tip for a short while after it is made, then a short text for every
// combo hit ("hit" with the count) and every miss.
class DefendUIPanel : public engine::Component {
public:
    // A combo text: a text on a background, which moves and goes away by itself.
    const engine::Template* uiTextTemplate = nullptr;
    engine::Ref<engine::GameObject> tip;
    engine::Ref<engine::Transform> comboParent;
    float tipLifetime = 2;
    // Localisation keys, replaced by their texts once the services are up.
    std::string hitFormat = "HIT_FORMAT";
    std::string miss = "MISS";

    GAME_DESIGN_PARAMS(DefendUIPanel, GD_FIELD(tipLifetime, "DEFEND", ""));

    // The tip is still showing.
    bool Entering() const { return entering_; }
    engine::GameObject* GenerateComboText(const std::string& text, engine::Color textColor,
                                          engine::Color backgroundColor);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    engine::Routine Localize();
    engine::Routine ShowTip();
    void HandleComboHit(int combo);
    void HandleComboMiss(int combo);

    bool entering_ = true;
};
