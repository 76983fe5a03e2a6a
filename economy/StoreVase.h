#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"

// The gems jar on the genie's shelf.
// Not built yet: the jar and its avatar picker; only the live jar, which stays none.
class StoreVase : public engine::Component {
public:
    static StoreVase* CurrentVase() { return currentVase_.get(); }

private:
    static inline engine::Ref<StoreVase> currentVase_;
};
