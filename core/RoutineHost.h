#pragma once

#include "engine/Component.h"

// Hosts frame-stepped routines on an object that code makes for that purpose.
class RoutineHost : public engine::Component {};
