#pragma once

#include "engine/Component.h"

// Tap and tick input of the build phase.
class BuildingInputController : public engine::Component {};
