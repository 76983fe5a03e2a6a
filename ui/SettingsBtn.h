#pragma once

#include "engine/Component.h"

// A settings button; what it opens is its editor wiring.
class SettingsBtn final : public engine::Component {
public:
    void OnSettingsBtn() {}
};
