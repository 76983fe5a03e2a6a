#pragma once

#include "core/Singleton.h"
#include "engine/Ref.h"
#include "engine/Transform.h"

// Marks where flying coins enter and leave their circle; the points are scene data only.
class CoinsPivot : public Singleton<CoinsPivot> {
public:
    engine::Ref<engine::Transform> enterPoint;
    engine::Ref<engine::Transform> exitPoint;
};
