#pragma once

#include "engine/Component.h"

// Plans and releases the births of a defend phase.
class SpawnController : public engine::Component {};
