#pragma once

#include "engine/Component.h"

class UnlockGem;

// A marker along the progression bar. Kinds that follow something override these.
class BarIndicator : public engine::Component {
public:
    virtual void Spawn(UnlockGem* gem) { (void)gem; }
    virtual void Reached() {}
};
