#pragma once

#include "engine/Component.h"

// A jar on the genie's shelf.
// Not built yet: the jars themselves; a jar is never open.
class Vase : public engine::Component {
public:
    virtual bool IsOpen() const { return false; }
};
