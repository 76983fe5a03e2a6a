#include "avatars/NewTag.h"

#include "engine/SpriteRenderer.h"
#include "ui/TextLayer.h"

namespace {

// The text layer draws its text one order above the number it is given.
void Place(engine::Renderer* sprite, TextLayer* text, const std::string& layer, int spriteOrder,
           int textOrder) {
    if (sprite != nullptr) {
        sprite->SetSortingLayerName(layer);
        sprite->SetSortingOrder(spriteOrder);
    }
    if (text != nullptr) text->SetOrder(layer, textOrder);
}

} // namespace

void NewTag::ChangeRenderer(const std::string& sortingLayerName) {
    if (sortingLayerName == "Front") {
        Place(spriteRenderer.get(), textLayer.get(), "Front", -1, 0);
        return;
    }
    order += 1;
    Place(spriteRenderer.get(), textLayer.get(), sortingLayerName, order, order);
    order += 1;
    if (order >= 520) order = 500;
}
