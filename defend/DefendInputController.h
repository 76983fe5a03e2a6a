#pragma once

#include "engine/Component.h"

// Touch-to-shoot input of the defend phase.
// Not built yet: no input is read; the game manager only holds it.
class DefendInputController : public engine::Component {};
