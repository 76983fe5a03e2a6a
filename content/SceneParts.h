#pragma once

#include <utility>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/SpriteRenderer.h"
#include "engine/Template.h"
#include "engine/Transform.h"
#include "engine/UIRectTransform.h"

// The few steps the content builds its scenes, templates and screens from: plain children at a
// place in their parent, UI rectangles laid out in theirs and flat shapes drawn on objects.
// A parent is given by any of its components (its Transform, its RectTransform, an Image on it);
// none makes a root object.
namespace scene_parts {

// A plain child of `parent` at `localPosition` in it.
inline engine::GameObject* Child(const engine::Component* parent, const char* name,
                                 engine::Vector3 localPosition = {}) {
    engine::GameObject* go = engine::GameObject::Create(name);
    if (parent != nullptr) go->transform()->SetParent(parent->transform(), false);
    go->transform()->SetLocalPosition(localPosition);
    return go;
}

inline engine::GameObject* Child(engine::GameObject& parent, const char* name,
                                 engine::Vector3 localPosition = {}) {
    return Child(parent.transform(), name, localPosition);
}

// A UI rectangle under `parent`, with a RectTransform's own defaults.
inline engine::RectTransform* Node(const char* name, const engine::Component* parent) {
    engine::GameObject* go = engine::GameObject::Create(name);
    if (parent != nullptr) go->transform()->SetParent(parent->transform(), false);
    return engine::RectTransform::Require(go);
}

// Anchors `rect` to the one point `anchor` of its parent, `position` from it and `size` large.
inline engine::RectTransform* Place(engine::RectTransform* rect, engine::Vector2 anchor,
                                    engine::Vector2 position, engine::Vector2 size) {
    rect->SetAnchorMin(anchor);
    rect->SetAnchorMax(anchor);
    rect->SetAnchoredPosition(position);
    rect->SetSizeDelta(size);
    return rect;
}

// A UI rectangle under `parent`, placed as Place does.
inline engine::RectTransform* Node(const char* name, const engine::Component* parent,
                                   engine::Vector2 anchor, engine::Vector2 position,
                                   engine::Vector2 size) {
    return Place(Node(name, parent), anchor, position, size);
}

// Makes `rect` cover its parent's rectangle exactly.
inline engine::RectTransform* Stretch(engine::RectTransform* rect) {
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({1, 1});
    rect->SetSizeDelta({0, 0});
    rect->SetAnchoredPosition({0, 0});
    return rect;
}

// Draws `go` as one flat shape, at `order` in the sorting layer `layer`.
inline engine::SpriteRenderer* Paint(engine::GameObject& go, engine::SpriteShape shape,
                                     engine::Vector2 size, engine::Color color, int order,
                                     const char* layer = "Default") {
    auto* sprite = go.AddComponent<engine::SpriteRenderer>();
    sprite->SetShape(shape);
    sprite->SetSize(size);
    sprite->SetColor(color);
    sprite->SetSortingLayerName(layer);
    sprite->SetSortingOrder(order);
    return sprite;
}

// A child of `parent` drawn as one flat shape, as Paint draws it.
inline engine::GameObject* Shape(const char* name, const engine::Component* parent,
                                 engine::Vector3 localPosition, engine::Vector2 size,
                                 engine::Color color, engine::SpriteShape shape, int order,
                                 const char* layer = "Default") {
    engine::GameObject* go = Child(parent, name, localPosition);
    Paint(*go, shape, size, color, order, layer);
    return go;
}

// The template registered under `name`, registered with `builder` the first time it is asked
// for.
inline const engine::Template& Once(const char* name, engine::Template::Builder builder) {
    const engine::Template* found = engine::Template::Find(name);
    return found != nullptr ? *found : engine::Template::Register(name, std::move(builder));
}

} // namespace scene_parts
