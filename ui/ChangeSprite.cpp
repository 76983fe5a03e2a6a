#include "ui/ChangeSprite.h"

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/SpriteRenderer.h"

void ChangeSprite::Start() { spriteRenderer = GetComponent<engine::SpriteRenderer>(); }

void ChangeSprite::Update() {
    if (Sprites.empty() || !engine::Input::GetMouseButtonDown(0)) return;
    index += 1;
    if (index >= static_cast<int>(Sprites.size()) || index < 0) index = 0;
    if (spriteRenderer == nullptr) return;
    const engine::Sprite& sprite = Sprites[static_cast<size_t>(index)];
    // A sprite renderer draws a shape or an image; the sprite gives both.
    spriteRenderer->SetShape(sprite.shape);
    spriteRenderer->SetImagePath(sprite.imagePath);
}
