#pragma once

#include "engine/Component.h"

// The defeat rule of the defend phase.
// Not built yet: the rule itself; the game manager only holds it.
class ConditionOfDefeat : public engine::Component {};
