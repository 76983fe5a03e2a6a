#pragma once

#include <cstdint>

#include "engine/Component.h"

// Shows or hides its object whenever it becomes enabled, by whether the gems jar is open.
class HideOrShowOnStoreVaseOpened : public engine::Component {
public:
    enum class HideOrShow : int32_t { Hide = 0, Show = 1, Nothing = 2 };

    HideOrShow mode = HideOrShow::Nothing;
    bool checkOpened = true;

protected:
    void OnEnable() override;
};
