#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"

class Vases;

// The helper between phases: it carries the jar shelf.
// Not built yet: its stages, panel, speech, camera moves and exit; it only carries its shelf and
// is the live genie while it exists.
class Genie : public engine::Component {
public:
    // The one live genie; none between visits.
    static inline engine::Ref<Genie> currentGenie;

    engine::Ref<Vases> vases;

    // The state that placed the genie calls it.
    virtual void Enter() {}

protected:
    void Awake() override { currentGenie = this; }
};
