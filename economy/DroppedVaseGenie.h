#pragma once

#include "economy/Genie.h"

// The genie that brings a jar dropped during the build phase.
class DroppedVaseGenie : public Genie {
public:
    static constexpr float WAIT_TIME = 3.0f;

    void Exit() override;
    void OnVaseOpened(Vase* vase) override;

protected:
    void Start() override;
};
