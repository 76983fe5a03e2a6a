/*
 * Turns an index into a zone colour request or a ground fade on the colour theme, and does nothing
 * while no theme exists.
 */
#include "core/GameColorController.h"

#include "services/Log.h"

using MarrowgateUtils::Log;

void GameColorController::SetColor(int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(colors.size())) {
        Log::w("array index out of range: {0}", index);
        return;
    }
    if (GameColor* theme = GameColor::Instance()) {
        // Takes the place of the zone's request, so higher layers still cover it. It lasts until
        // RestoreColor or another zone request.
        theme->AddColorRequest(colors[static_cast<size_t>(index)], GameColor::ZONE_LAYER);
    }
}

void GameColorController::SetGroundColor(int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(groundColors.size())) {
        Log::w("array index out of range: {0}", index);
        return;
    }
    if (GameColor* theme = GameColor::Instance()) {
        theme->SetGroundColor(groundColors[static_cast<size_t>(index)]);
    }
}

void GameColorController::RestoreColor() {
    if (GameColor* theme = GameColor::Instance()) theme->UpdateZoneColor();
}
