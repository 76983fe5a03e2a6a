#pragma once

#include "ui/SimpleScreenCanvas.h"

// The overlay of a run. Other code changes its requiredButtons.store while it is stacked and
// re-applies them with UpdateGeneralUI.
class GameplayScreen final : public SimpleScreenCanvas {};
