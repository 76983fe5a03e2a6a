#pragma once

#include "engine/Component.h"

// Phones have no hover: a highlighted sprite would stick after a touch. On a phone every control
// on or below this object loses its highlighted sprite; elsewhere nothing changes.
class DisableHoverInMobile : public engine::Component {
protected:
    void Start() override;
};
