#pragma once

#include <cstdint>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/SpriteRenderer.h"

// Tells where a sprite lies relative to the main camera's view, widened by margins given in
// viewport units (a margin lets things count as visible a little beyond the edge).
class Visibility : public engine::Component {
public:
    enum class ScreenVisibility : int32_t {
        undefined = 0,
        visible = 1,
        leftBottomOverflow = 2,
        centerBottomOverflow = 3,
        rightBottomOverflow = 4,
        rightMiddleOverflow = 5,
        rightTopOverflow = 6,
        centerTopOverflow = 7,
        leftTopOverflow = 8,
        leftMiddleOverflow = 9,
    };

    float leftMargin = 0;
    float rightMargin = 0;
    float bottomMargin = 0;
    float topMargin = 0;
    engine::Ref<engine::SpriteRenderer> spriteRenderer;

    bool TestVisibility() const;
    bool TestVisibility(ScreenVisibility& screenVisibility) const;

protected:
    void Awake() override;
};
