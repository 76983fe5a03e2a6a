#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/UIControls.h"

// The boss fight's panel: the boss's health left, 0 to 1.
class BossUIPanel : public engine::Component {
public:
    engine::Ref<engine::Slider> bossHealthBar;
};
