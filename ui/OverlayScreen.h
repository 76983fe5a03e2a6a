#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/Singleton.h"
#include "engine/Pointer.h"
#include "engine/Ref.h"

namespace engine {
class Collider;
class GameObject;
class SpriteRenderer;
} // namespace engine

class OverlayObject;

// A darkening sprite over the game world that lifts chosen objects above itself and reports taps
// on the dark area. On while at least one object is lifted.
class OverlayScreen final : public Singleton<OverlayScreen>, public engine::IPointerClickHandler {
public:
    std::vector<engine::Ref<OverlayObject>> objects;
    engine::Ref<engine::Collider> coll;
    engine::Ref<engine::SpriteRenderer> sRend;
    // Callers replace it and may clear it.
    std::function<void()> OnClick = [] {};

    bool isEnabled() const { return isEnabled_; }

    void Add(engine::GameObject* go);
    // Puts the object's sprites back where they were and drops it.
    void PrematureRemove(engine::GameObject* go);
    // Drops the object without touching its sprites.
    void Remove(engine::GameObject* go);
    void Remove(OverlayObject* oo);
    const std::string& GetSortingLayerName() const;
    int GetSortingOrder() const;

    void OnPointerClick(engine::PointerEventData& data) override;

protected:
    void Awake() override;

private:
    void SetOn(bool on);
    void Refresh();

    bool isEnabled_ = false;
};
