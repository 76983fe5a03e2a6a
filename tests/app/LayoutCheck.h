#pragma once

// What a player reads and taps, checked without eyes: every visible text and button on the
// screen, in screen pixels, and the faults among them (two that overlap, unless one is a part
// of the other lying inside it, and one that is cut by the screen's edge).

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/TextRenderer.h"
#include "engine/Transform.h"
#include "engine/UICanvas.h"
#include "engine/UICanvasGroup.h"
#include "engine/UIControls.h"
#include "engine/UIGraphics.h"
#include "engine/UIRectTransform.h"

namespace layout_check {

struct Item {
    std::string name;
    engine::Rect screen; // pixels, origin bottom left
};

// Overlaps and cuts smaller than this many pixels are rounding and font slack, not faults.
inline constexpr float kSlack = 2;

// Its path in the scene, so that a fault names what the player sees.
inline std::string PathOf(const engine::GameObject* object) {
    std::string path = object->name();
    for (const engine::Transform* t = object->transform()->parent(); t != nullptr; t = t->parent())
        path = t->gameObject()->name() + "/" + path;
    return path;
}

inline engine::Rect Around(const std::vector<engine::Vector2>& points) {
    float x0 = points[0].x, x1 = points[0].x, y0 = points[0].y, y1 = points[0].y;
    for (engine::Vector2 p : points) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// A world point on the screen: an overlay canvas's units are pixels already.
inline engine::Vector2 ToScreen(engine::Vector3 world, const engine::Canvas* canvas) {
    if (canvas != nullptr && canvas->renderMode() == engine::RenderMode::ScreenSpaceOverlay)
        return {world.x, world.y};
    const engine::Vector3 p = engine::Camera::main()->WorldToScreenPoint(world);
    return {p.x, p.y};
}

// A local rectangle of a UI element on the screen.
inline engine::Rect OnScreen(const engine::RectTransform* rect, engine::Rect local) {
    const engine::Matrix4x4& m = rect->transform()->localToWorldMatrix();
    const engine::Canvas* canvas = rect->gameObject()->GetComponentInParent<engine::Canvas>();
    std::vector<engine::Vector2> corners;
    for (engine::Vector2 c :
         {engine::Vector2{local.xMin(), local.yMin()}, engine::Vector2{local.xMin(), local.yMax()},
          engine::Vector2{local.xMax(), local.yMax()}, engine::Vector2{local.xMax(), local.yMin()}})
        corners.push_back(ToScreen(m.MultiplyPoint({c.x, c.y, 0}), canvas));
    return Around(corners);
}

// How opaque a graphic draws: its colours times the canvas groups above it.
inline float Opacity(const engine::Graphic* graphic) {
    float alpha = graphic->color().a * graphic->canvasRenderer().GetAlpha();
    for (const engine::Transform* t = graphic->transform(); t != nullptr; t = t->parent()) {
        if (const auto* group = t->gameObject()->GetComponent<engine::CanvasGroup>())
            alpha *= group->alpha();
    }
    return alpha;
}

inline bool Shows(const engine::Graphic* graphic) {
    const engine::Canvas* canvas = graphic->canvas();
    return graphic->isActiveAndEnabled() && canvas != nullptr && canvas->isActiveAndEnabled() &&
           Opacity(graphic) > 0.05f;
}

inline bool Inside(const engine::Rect& a, const engine::Rect& b) {
    return a.xMin() >= b.xMin() - kSlack && a.xMax() <= b.xMax() + kSlack &&
           a.yMin() >= b.yMin() - kSlack && a.yMax() <= b.yMax() + kSlack;
}

// Where an element draws in its canvas: its sibling indices from the root down. Elements draw
// in hierarchy order, so a later path draws on top.
inline std::vector<int> DrawPath(const engine::Transform* t) {
    std::vector<int> path;
    for (; t != nullptr; t = t->parent()) path.insert(path.begin(), t->GetSiblingIndex());
    return path;
}

// A solid image, and where it lies on the screen: what it is drawn over is out of sight.
struct Cover {
    const engine::Image* image;
    engine::Rect screen;
};

inline std::vector<Cover> SolidImages() {
    std::vector<Cover> covers;
    for (engine::Image* image : engine::FindObjectsOfType<engine::Image>(false)) {
        if (!Shows(image) || Opacity(image) < 0.99f) continue;
        const auto* rect = image->rectTransform();
        covers.push_back({image, OnScreen(rect, rect->rect())});
    }
    return covers;
}

// Hidden by a solid image of the same canvas drawn above it that holds it whole; a part of the
// element itself does not hide it.
inline bool Covered(const engine::Graphic* graphic, const engine::Rect& screen,
                    const std::vector<Cover>& covers) {
    const engine::Canvas* root = graphic->canvas()->rootCanvas();
    const std::vector<int> at = DrawPath(graphic->transform());
    for (const Cover& cover : covers) {
        const engine::Transform* t = cover.image->transform();
        if (cover.image->canvas()->rootCanvas() != root || t->IsChildOf(graphic->transform()))
            continue;
        if (DrawPath(t) > at && Inside(screen, cover.screen)) return true;
    }
    return false;
}

// A world text (a speech bubble) wholly under a solid panel of a screen overlay: the screens
// draw over the whole world.
inline bool BehindTheScreens(const engine::Rect& screen, const std::vector<Cover>& covers) {
    for (const Cover& cover : covers) {
        const engine::Canvas* canvas = cover.image->canvas()->rootCanvas();
        if (canvas->renderMode() == engine::RenderMode::ScreenSpaceOverlay &&
            Inside(screen, cover.screen))
            return true;
    }
    return false;
}

// Every text and button the player can see now: UI texts where their lines are drawn, buttons
// where their graphic is, and the world's texts (speech bubbles, the title) where they lie.
// What a solid panel is drawn over is not seen.
inline std::vector<Item> VisibleItems() {
    std::vector<Item> items;
    const std::vector<Cover> covers = SolidImages();
    for (engine::Text* text : engine::FindObjectsOfType<engine::Text>(false)) {
        if (text->text().empty() || !Shows(text)) continue;
        const engine::Rect screen = OnScreen(text->rectTransform(), text->DrawnRect());
        if (Covered(text, screen, covers)) continue;
        items.push_back({PathOf(text->gameObject()), screen});
    }
    for (engine::Button* button : engine::FindObjectsOfType<engine::Button>(false)) {
        const engine::Graphic* graphic = button->targetGraphic();
        if (!button->isActiveAndEnabled() || graphic == nullptr || !Shows(graphic)) continue;
        const auto* rect = graphic->rectTransform();
        const engine::Rect screen = OnScreen(rect, rect->rect());
        if (Covered(graphic, screen, covers)) continue;
        items.push_back({PathOf(button->gameObject()), screen});
    }
    for (engine::TextRenderer* mesh : engine::FindObjectsOfType<engine::TextRenderer>(false)) {
        if (mesh->text().empty() || !mesh->isActiveAndEnabled() || mesh->color().a <= 0.05f)
            continue;
        const engine::Bounds b = mesh->bounds();
        const engine::Rect screen =
            Around({ToScreen(b.min(), nullptr), ToScreen(b.max(), nullptr)});
        if (BehindTheScreens(screen, covers)) continue;
        items.push_back({PathOf(mesh->gameObject()), screen});
    }
    return items;
}

// Lies inside by design: a part of the other (a caption on its button), wholly within it.
inline bool PartOf(const Item& part, const Item& whole) {
    return part.name.size() > whole.name.size() && part.name.starts_with(whole.name + "/") &&
           Inside(part.screen, whole.screen);
}

inline bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    const float w = std::min(a.xMax(), b.xMax()) - std::max(a.xMin(), b.xMin());
    const float h = std::min(a.yMax(), b.yMax()) - std::max(a.yMin(), b.yMin());
    return w > kSlack && h > kSlack;
}

// The faults among `items` on a screen of `width` by `height` pixels, one line each. An item
// wholly off the screen is out of sight, not cut.
inline std::vector<std::string> Faults(const std::vector<Item>& items, float width, float height) {
    const engine::Rect screen{0, 0, width, height};
    std::vector<const Item*> seen;
    std::vector<std::string> faults;
    for (const Item& item : items) {
        if (item.screen.width <= 0 || item.screen.height <= 0) continue;
        if (!Overlap(item.screen, screen)) continue;
        seen.push_back(&item);
        if (!Inside(item.screen, screen)) faults.push_back(item.name + " leaves the screen");
    }
    for (size_t i = 0; i < seen.size(); ++i) {
        for (size_t j = i + 1; j < seen.size(); ++j) {
            const Item& a = *seen[i];
            const Item& b = *seen[j];
            if (Overlap(a.screen, b.screen) && !PartOf(a, b) && !PartOf(b, a))
                faults.push_back(seen[i]->name + " overlaps " + seen[j]->name);
        }
    }
    return faults;
}

inline std::vector<std::string> FaultsOnScreen() {
    const engine::Camera* camera = engine::Camera::main();
    return Faults(VisibleItems(), static_cast<float>(camera->pixelWidth()),
                  static_cast<float>(camera->pixelHeight()));
}

} // namespace layout_check
