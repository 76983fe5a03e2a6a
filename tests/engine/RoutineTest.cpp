#include <gtest/gtest.h>
#include "engine/Engine.h"
TEST(Smoke, Builds) { engine::Engine e; e.Step(0.016f); }
