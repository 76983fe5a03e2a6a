#pragma once

#include "engine/Component.h"

// Tap and tick input of the build phase.
// Not built yet: no input is read; the game manager only holds it.
class BuildingInputController : public engine::Component {};
