#include "avatars/NewTag.h"

#include "engine/SpriteRenderer.h"
#include "engine/TextRenderer.h"

namespace {

// The text draws one order above the number it is given.
void Place(engine::Renderer* sprite, engine::Renderer* text, const std::string& layer,
           int spriteOrder, int textOrder) {
    if (sprite != nullptr) {
        sprite->SetSortingLayerName(layer);
        sprite->SetSortingOrder(spriteOrder);
    }
    if (text != nullptr) {
        text->SetSortingLayerName(layer);
        text->SetSortingOrder(textOrder + 1);
    }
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
