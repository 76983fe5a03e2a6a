#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/UIRectTransform.h"

// Picks border insets, scale and rotation for its UI rectangle by the screen's aspect ratio,
// once, on its first frame.
class AdjustBordersAgainstRatio : public engine::Component {
public:
    struct BorderConfig {
        float targetRatio = 0; // width / height
        float left = 0;
        float top = 0;
        float right = 0;
        float bottom = 0;
        float scale = 0;    // 0 or less keeps scale 1
        float rotation = 0; // degrees about the view axis
    };

    bool forceBorders = true;
    std::vector<BorderConfig> configs;

    // Index of the configuration nearest to `ratio`, the first one on a tie; -1 when empty.
    static int NearestConfig(const std::vector<BorderConfig>& configs, float ratio);

protected:
    void Start() override;

private:
    engine::Ref<engine::RectTransform> rectTransform_;
};
