#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"

namespace engine {
class Text;
}

// An amount and its title, as the genie's coins stage shows the coins it banked.
class RewardLabel : public engine::Component {
public:
    engine::Ref<engine::Text> coinsLabel;
    engine::Ref<engine::Text> title;

    void SetupLabel(const std::string& amount, const std::string& titleText);
};
