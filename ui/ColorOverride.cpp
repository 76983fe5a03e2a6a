/*
 * Pushes one colour to the sprite and text renderers under its object in every LateUpdate, from a
 * list that Rebuild caches.
 */
#include "ui/ColorOverride.h"

#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/TextRenderer.h"
#include "ui/Fader.h"

void ColorOverride::Start() { Rebuild(); }

void ColorOverride::Rebuild() {
    rends.clear();
    for (engine::Renderer* r : gameObject()->GetComponentsInChildren<engine::Renderer>())
        rends.emplace_back(r);
}

void ColorOverride::LateUpdate() {
    for (const auto& ref : rends) {
        engine::Renderer* r = ref.get();
        // A renderer that is gone makes the list stale; it is rebuilt, and the renderers not yet
        // reached get their colour next frame.
        if (r == nullptr) {
            Rebuild();
            return;
        }
        if (auto* sprite = engine::ComponentAs<engine::SpriteRenderer>(r)) {
            sprite->SetColor(color);
        } else if (auto* text = engine::ComponentAs<engine::TextRenderer>(r)) {
            text->SetColor(color);
        }
    }
}

bool ColorOverride::IsVisible(const engine::Camera* camera) const {
    if (color.a <= 0.0f) return false;
    return Fader::AnyRendererVisible(camera, gameObject());
}
