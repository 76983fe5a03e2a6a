/*
 * Fits a UI rectangle to the screen's shape: the width-to-height ratio selects the nearest
 * configuration, whose insets, scale and rotation are then written to the transform. Start does
 * this once, so a later change of resolution is not followed.
 */
#include "core/AdjustBordersAgainstRatio.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Transform.h"
#include "services/Log.h"

int AdjustBordersAgainstRatio::NearestConfig(const std::vector<BorderConfig>& configs,
                                             float ratio) {
    int best = -1;
    float bestDistance = 0;
    for (int i = 0; i < static_cast<int>(configs.size()); ++i) {
        const float distance = std::fabs(configs[i].targetRatio - ratio);
        // With targets 1.33 and 1.78, a ratio of 1.6 is 0.27 and 0.18 away, so index 1 wins.
        if (best < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

void AdjustBordersAgainstRatio::Start() {
    const int height = engine::Screen::height();
    // A height of zero would make the ratio a division by zero.
    if (height <= 0) return;
    const float ratio = static_cast<float>(engine::Screen::width()) / static_cast<float>(height);
    const int index = NearestConfig(configs, ratio);
    if (index < 0) {
        // Scene data without configurations: leave the layout as it is.
        MarrowgateUtils::Log::e("AdjustBordersAgainstRatio on {0} has no configurations",
                                gameObject()->name());
        return;
    }
    const BorderConfig& config = configs[index];
    if (forceBorders) {
        rectTransform_ = engine::RectTransform::Require(gameObject());
        rectTransform_->SetOffsetMin({config.left, config.bottom});
        // The maximum corner's offset grows to the right and upwards, so insets from those sides
        // are negated: a right inset of 20 becomes -20.
        rectTransform_->SetOffsetMax({-config.right, -config.top});
    }
    const float scale = config.scale > 0 ? config.scale : 1.0f;
    const engine::Vector3 localScale = transform()->localScale();
    transform()->SetLocalScale({scale, scale, localScale.z});
    const engine::Vector3 angles = transform()->localEulerAngles();
    transform()->SetLocalEulerAngles({angles.x, angles.y, config.rotation});
}
