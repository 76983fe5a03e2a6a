/*
 * Turns animation events into a tint and a scale: a flash enlarges the gem, and the next look
 * event restores its size even when the rarity has no colour.
 */
#include "economy/UnlockGemLook.h"

#include <string_view>

#include "engine/Animator.h"
#include "engine/Transform.h"
#include "engine/UIGraphics.h"

void UnlockGemLook::OnAnimationEvent(const engine::AnimationEvent& event) {
    if (event.functionName == LOOK_EVENT) {
        auto rarity = static_cast<size_t>(event.intParameter);
        if (graphic != nullptr && event.intParameter >= 0 && rarity < colors.size())
            graphic->SetColor(colors[rarity]);
        transform()->SetLocalScale({1, 1, 1});
    } else if (event.functionName == FLASH_EVENT) {
        transform()->SetLocalScale({FLASH_SCALE, FLASH_SCALE, 1});
    }
}
