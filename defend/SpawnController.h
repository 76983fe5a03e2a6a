#pragma once

#include "engine/Component.h"

// Plans and releases the births of a defend phase.
// Not built yet: no births are planned; the game manager only holds it.
class SpawnController : public engine::Component {};
