#pragma once

#include "engine/Component.h"

// Localises its object and everything below it once the service hub is ready.
class Localize : public engine::Component {
protected:
    void Start() override;

private:
    engine::Routine LocalizeWhenReady();
};
