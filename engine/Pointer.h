#pragma once

#include <optional>
#include <vector>

#include "engine/Engine.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {

class GameObject;

// What a pointer handler is told: where the finger is and what it pressed or drags.
struct PointerEventData {
    int pointerId = 0;
    Vector2 position;                      // screen pixels, origin bottom left
    Vector2 delta;                         // since the previous event of this finger
    Vector2 pressPosition;                 // where it went down
    Vector3 worldPosition;                 // of the hit under the finger, when there is one
    Ref<GameObject> pointerCurrentRaycast; // the object hit now
    Ref<GameObject> pointerPress;          // the object that took the press
    Ref<GameObject> pointerDrag;           // the object that takes the drag
    bool dragging = false;
    bool eligibleForClick = false;
    int clickCount = 0;
};

// One hit of a pointer ray. Results are ordered by the raycaster's priority, then by `sortKey`
// (higher first: drawn on top), then by distance (nearer first).
struct RaycastResult {
    GameObject* gameObject = nullptr;
    float distance = 0;
    float sortKey = 0;
    Vector3 worldPosition;
    int priority = 0;
};

// Something that finds what lies under a screen point: UI canvases answer before the world.
class IPointerRaycaster {
public:
    virtual ~IPointerRaycaster() = default;
    // Higher priorities are asked first and win over lower ones.
    virtual int priority() const = 0;
    virtual bool raycasterEnabled() const = 0;
    virtual void Raycast(Vector2 screenPosition, std::vector<RaycastResult>& out) = 0;
    // Like Raycast, but it may leave out every hit that cannot come first among its own: the
    // pointer events use only the front hit. Its `sortKey` need only order it as before against
    // other raycasters' hits.
    virtual void RaycastFront(Vector2 screenPosition, std::vector<RaycastResult>& out) {
        Raycast(screenPosition, out);
    }
};

// Handler interfaces for components. The handler is looked for on the hit object and then up its
// parents, so a child's picture can forward to a button on its parent.
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& data) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& data) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& data) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& data) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& data) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& data) = 0;
};

// Turns each frame's touches into pointer events on whatever the raycasters find, right after the
// input of the frame is read: down on the topmost hit, drags once the finger has moved past the
// drag threshold, up on the pressed object, and a click when the finger lifts over the object it
// pressed.
class PointerEvents final : public EngineModule {
public:
    PointerEvents();
    ~PointerEvents() override;

    static PointerEvents& Get() { return Engine::Get().GetModule<PointerEvents>(); }

    void AddRaycaster(IPointerRaycaster* raycaster);
    void RemoveRaycaster(IPointerRaycaster* raycaster);

    // Every hit under a screen point, best first.
    std::vector<RaycastResult> RaycastAll(Vector2 screenPosition) const;
    // The first of RaycastAll, found without listing the hits behind it.
    std::optional<RaycastResult> RaycastFront(Vector2 screenPosition) const;

    // Pixels a finger must move before a press becomes a drag.
    float dragThreshold = 10.0f;
    // Off: no pointer events at all (touches stay readable through Input).
    bool enabled = true;

private:
    struct Pointer {
        PointerEventData data;
        bool active = false;
    };
    void Process();
    Pointer& PointerFor(int fingerId);

    std::vector<IPointerRaycaster*> raycasters_;
    std::vector<Pointer> pointers_;
    Engine::HookId hook_ = 0;
};

// The nearest handler of type T on `go` or its parents, or null.
template <class T>
T* FindPointerHandler(GameObject* go);

} // namespace engine
