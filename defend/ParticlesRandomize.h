#pragma once

#include "engine/Component.h"

// Kept on effect templates that name it; it has nothing to do here.
class ParticlesRandomize : public engine::Component {};
