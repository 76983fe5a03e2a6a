/*
 * Compares the current screen's template with its own each frame and recolours the graphic only
 * when the answer changes.
 */
#include "ui/ColorScreenCanvas.h"

#include "engine/GameObject.h"
#include "engine/UIGraphics.h"
#include "ui/ScreenCanvas.h"

void ColorScreenCanvas::Awake() {
    graphic = GetComponent<engine::Graphic>();
    // Taken before any recolouring, since this is the colour put back on leaving the screen.
    if (graphic != nullptr) defaultColor = graphic->color();
}

void ColorScreenCanvas::Update() {
    if (graphic == nullptr) return;
    bool inScreen = ScreenCanvas::GetCurrentScreenCanvasPrefab() == screenCanvasPrefab;
    if (inScreen && !screenColorApplied) {
        graphic->SetColor(inScreenColor);
        screenColorApplied = true;
    } else if (!inScreen && screenColorApplied) {
        graphic->SetColor(defaultColor);
        screenColorApplied = false;
    }
}
