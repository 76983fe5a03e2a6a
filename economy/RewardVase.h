#pragma once

#include "economy/Vase.h"

// The reward jar of four levels.
// Not built yet: the jar; only its kind, which the genie's handlers tell apart.
class RewardVase : public Vase {};
