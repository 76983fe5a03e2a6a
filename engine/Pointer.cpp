/*
 * Routes touches to handler components. For each touch, Process finds the finger's record, asks
 * the raycasters for the front hit, and climbs from the hit object to the nearest handlers. The
 * objects chosen when the finger goes down are kept in that record, so later drag, up and end
 * events reach them even when the finger is over something else. Finding a handler climbs the
 * parents, while sending calls only the components of the chosen object.
 */
#include "engine/Pointer.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Input.h"

namespace engine {

template <class T>
T* FindPointerHandler(GameObject* go) {
    for (Transform* t = go != nullptr ? go->transform() : nullptr; t != nullptr; t = t->parent()) {
        for (const auto& c : t->gameObject()->components()) {
            if (!c->isActiveAndEnabled()) continue;
            if (auto* h = ComponentAs<T>(c.get())) return h;
        }
    }
    return nullptr;
}

// The template's body is visible only in this file, so other files link against these
// instantiations; a new handler interface needs its own line here.
template IPointerDownHandler* FindPointerHandler<IPointerDownHandler>(GameObject*);
template IPointerUpHandler* FindPointerHandler<IPointerUpHandler>(GameObject*);
template IPointerClickHandler* FindPointerHandler<IPointerClickHandler>(GameObject*);
template IBeginDragHandler* FindPointerHandler<IBeginDragHandler>(GameObject*);
template IDragHandler* FindPointerHandler<IDragHandler>(GameObject*);
template IEndDragHandler* FindPointerHandler<IEndDragHandler>(GameObject*);

namespace {

// The object that carries a handler of type T for `go`, or null.
template <class T>
GameObject* HandlerObject(GameObject* go) {
    T* h = FindPointerHandler<T>(go);
    // A handler interface is unrelated to Component by type, so only a dynamic_cast can cross from
    // one to the other through the object that is both.
    return h != nullptr ? dynamic_cast<Component*>(h)->gameObject() : nullptr;
}

// Calls the handler of type T on `target` itself (not its parents), if it has one.
template <class T, class F>
void Send(const Ref<GameObject>& target, F&& call) {
    GameObject* go = target.get();
    if (go == nullptr || !go->activeInHierarchy()) return;
    // Index loop: a handler may add components.
    for (size_t i = 0; i < go->components().size(); ++i) {
        Component* c = go->components()[i].get();
        if (!c->isActiveAndEnabled()) continue;
        if (auto* h = ComponentAs<T>(c)) call(*h);
    }
}

} // namespace

PointerEvents::PointerEvents() {
    hook_ = Engine::Get().AddHook(FramePhase::Input, [this] { Process(); });
}

PointerEvents::~PointerEvents() = default; // the engine drops its hooks as it goes

// The list holds plain pointers and owns nothing, so a raycaster has to be removed before it is
// destroyed.
void PointerEvents::AddRaycaster(IPointerRaycaster* raycaster) {
    if (std::find(raycasters_.begin(), raycasters_.end(), raycaster) == raycasters_.end())
        raycasters_.push_back(raycaster);
}

void PointerEvents::RemoveRaycaster(IPointerRaycaster* raycaster) {
    std::erase(raycasters_, raycaster);
}

namespace {

// Best first: the raycaster's priority, then drawn on top, then nearer.
bool ComesBefore(const RaycastResult& a, const RaycastResult& b) {
    if (a.priority != b.priority) return a.priority > b.priority;
    if (a.sortKey != b.sortKey) return a.sortKey > b.sortKey;
    return a.distance < b.distance;
}

// A point with a nan or infinite coordinate is on no screen and hits nothing.
bool OnAScreen(Vector2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }

} // namespace

std::vector<RaycastResult> PointerEvents::RaycastAll(Vector2 screenPosition) const {
    std::vector<RaycastResult> hits;
    if (!OnAScreen(screenPosition)) return hits;
    // Walks a copy, so a raycaster added or removed during a raycast doesn't invalidate the loop.
    for (IPointerRaycaster* r : std::vector<IPointerRaycaster*>(raycasters_)) {
        if (!r->raycasterEnabled()) continue;
        // Raycasters append to one shared list: with 3 hits already there and 2 added, only
        // indices 3 and 4 get this raycaster's priority.
        size_t first = hits.size();
        r->Raycast(screenPosition, hits);
        for (size_t i = first; i < hits.size(); ++i) hits[i].priority = r->priority();
    }
    std::stable_sort(hits.begin(), hits.end(), ComesBefore);
    return hits;
}

std::optional<RaycastResult> PointerEvents::RaycastFront(Vector2 screenPosition) const {
    if (!OnAScreen(screenPosition)) return std::nullopt;
    std::optional<RaycastResult> front;
    std::vector<RaycastResult> hits;
    // Every raycaster is still asked, in the same order: a raycast brings its canvas's layout up
    // to date. Of equal hits the earliest stays first, as in the stable sort.
    for (IPointerRaycaster* r : std::vector<IPointerRaycaster*>(raycasters_)) {
        if (!r->raycasterEnabled()) continue;
        hits.clear();
        r->RaycastFront(screenPosition, hits);
        if (hits.empty()) continue;
        const int priority = r->priority();
        for (RaycastResult& hit : hits) {
            hit.priority = priority;
            if (!front || ComesBefore(hit, *front)) front = hit;
        }
    }
    return front;
}

// Records stay after the finger lifts and are reused for the same id. The returned reference holds
// only until a new finger makes the vector grow.
PointerEvents::Pointer& PointerEvents::PointerFor(int fingerId) {
    for (Pointer& p : pointers_)
        if (p.data.pointerId == fingerId) return p;
    pointers_.push_back(Pointer{});
    pointers_.back().data.pointerId = fingerId;
    return pointers_.back();
}

void PointerEvents::Process() {
    if (!enabled) return;
    for (const Touch& touch : Input::touches()) {
        Pointer& p = PointerFor(touch.fingerId);
        PointerEventData& d = p.data;
        // Must run before `position` is overwritten. At Began the old position belongs to the
        // finger's previous touch, so the delta is zero instead of a jump.
        d.delta = touch.phase == TouchPhase::Began ? Vector2::zero() : touch.position - d.position;
        d.position = touch.position;

        const std::optional<RaycastResult> hit = RaycastFront(touch.position);
        GameObject* over = hit ? hit->gameObject : nullptr;
        d.pointerCurrentRaycast = over;
        if (hit) d.worldPosition = hit->worldPosition;

        if (touch.phase == TouchPhase::Began) {
            p.active = true;
            d.pressPosition = touch.position;
            d.dragging = false;
            d.eligibleForClick = true;
            // An object that handles only clicks still takes the press, but a down handler found
            // anywhere up the parents wins over it.
            d.pointerPress = HandlerObject<IPointerDownHandler>(over);
            if (d.pointerPress == nullptr)
                d.pointerPress = HandlerObject<IPointerClickHandler>(over);
            d.pointerDrag = HandlerObject<IDragHandler>(over);
            Send<IPointerDownHandler>(d.pointerPress,
                                      [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
        }
        // A touch whose Began was not processed, for instance while events were disabled, sends
        // nothing until that finger goes down again.
        if (!p.active) continue;

        // Drags start past the threshold; a drag taken by another object cancels the press.
        bool moving = d.delta.sqrMagnitude() > 0;
        if (d.pointerDrag != nullptr && moving) {
            // Measured from the press point, so slow movement adds up over frames. With a
            // threshold of 10, an offset of (6, 8) gives 100 >= 100 and starts the drag; (6, 7)
            // gives 85 and doesn't.
            if (!d.dragging && (touch.position - d.pressPosition).sqrMagnitude() >=
                                   dragThreshold * dragThreshold) {
                Send<IBeginDragHandler>(d.pointerDrag,
                                        [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
                // Set after the call, so OnBeginDrag still sees `dragging` false; the first OnDrag
                // follows in the same pass.
                d.dragging = true;
            }
            if (d.dragging) {
                // Clearing the press keeps the release below from sending a second up. When one
                // object takes both press and drag, it keeps the press and can still be clicked
                // after dragging.
                if (d.pointerPress != d.pointerDrag) {
                    Send<IPointerUpHandler>(d.pointerPress,
                                            [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
                    d.eligibleForClick = false;
                    d.pointerPress = nullptr;
                }
                Send<IDragHandler>(d.pointerDrag, [&](IDragHandler& h) { h.OnDrag(d); });
            }
        }

        if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled) {
            // Kept apart from the event data, which OnPointerUp receives by reference and may
            // change before the click is decided.
            Ref<GameObject> pressed = d.pointerPress;
            Send<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
            // Both ends are compared after climbing to a handler: pressing a button's icon and
            // lifting over its label still clicks the button. A canceled touch never clicks.
            if (touch.phase == TouchPhase::Ended && d.eligibleForClick && pressed != nullptr &&
                HandlerObject<IPointerClickHandler>(over) == pressed.get()) {
                ++d.clickCount;
                Send<IPointerClickHandler>(pressed,
                                           [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
            }
            // A canceled drag gets its end event too, so a handler can rely on it to finish what
            // it began.
            if (d.dragging)
                Send<IEndDragHandler>(d.pointerDrag, [&](IEndDragHandler& h) { h.OnEndDrag(d); });
            d.dragging = false;
            d.pointerPress = nullptr;
            d.pointerDrag = nullptr;
            p.active = false;
        }
    }
}

} // namespace engine
