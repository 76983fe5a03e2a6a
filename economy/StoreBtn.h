#pragma once

#include <string>

#include "engine/Component.h"

namespace engine {
class Template;
}

// A button that opens the gems store screen, or closes it when it is the current screen: the
// HUD's plus beside the counters, the Shop tab's button.
class StoreBtn final : public engine::Component {
public:
    const engine::Template* storeScreen = nullptr;
    // Where the store was opened from, as the trace names it.
    std::string origin = "hud";

    void OnTap();

protected:
    void Start() override;
};
