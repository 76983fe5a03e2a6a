/*
 * Applies a sorting layer and order to the object's text renderer, first in Awake and again
 * whenever SetOrder is called.
 */
#include "ui/TextLayer.h"

#include "engine/GameObject.h"
#include "engine/TextRenderer.h"

void TextLayer::Awake() {
    textRenderer = GetComponent<engine::TextRenderer>();
    SetOrder(layerToPushTo, orderInLayer);
}

void TextLayer::SetOrder(const std::string& layer, int order) {
    // Asked before its first frame, it finds its renderer itself.
    if (textRenderer == nullptr) textRenderer = GetComponent<engine::TextRenderer>();
    if (textRenderer == nullptr) return;
    textRenderer->SetSortingLayerName(layer);
    // A given order of 5 becomes 6, which draws over things at 5 on the same layer.
    textRenderer->SetSortingOrder(order + 1);
}
