#pragma once

#include "engine/Component.h"

// The defeat rule of the defend phase.
class ConditionOfDefeat : public engine::Component {};
