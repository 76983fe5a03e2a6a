#pragma once

#include "engine/Component.h"

// Touch-to-shoot input of the defend phase.
class DefendInputController : public engine::Component {};
