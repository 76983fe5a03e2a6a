#include "engine/UICanvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Scene.h"
#include "engine/SpriteRenderer.h"
#include "engine/UICanvasGroup.h"
#include "engine/UIGraphics.h"
#include "engine/UIRectTransform.h"
#include "engine/UIScroll.h"

namespace engine {

namespace {

// Raycast priorities: canvases answer before the world (priority 0), overlays before camera and
// world canvases; inside each band the sorting layer, then the sorting order decide.
constexpr int kOverlayBand = 1'500'000'000;
constexpr int kCanvasBand = 1'000'000'000;
constexpr int kLayerStride = 65536;
// Spacing of the hit sort keys of canvases with equal priority (floats stay exact well past it).
constexpr int kGraphicsPerCanvas = 100'000;

// What a component is to the canvas walks, learnt once for each exact type: every raycast and
// every draw reads every component of every node.
enum UiKind : uint8_t { kPlain = 0, kGraphic = 1, kMask = 2, kGroup = 4, kCanvas = 8 };

uint8_t LearnKind(Component* c) {
    uint8_t kind = kPlain;
    if (ComponentAs<Graphic>(c) != nullptr) kind |= kGraphic;
    if (ComponentAs<Mask>(c) != nullptr) kind |= kMask;
    if (ComponentAs<CanvasGroup>(c) != nullptr) kind |= kGroup;
    if (ComponentAs<Canvas>(c) != nullptr) kind |= kCanvas;
    return kind;
}

std::vector<uint8_t> learntKinds; // by type index; kUnknown where not learnt yet
constexpr uint8_t kUnknown = 0xFF;

[[gnu::noinline]] uint8_t LearnKindOf(Component* c) {
    const int32_t type = c->typeIndex();
    if (type < 0) return LearnKind(c);
    const auto slot = static_cast<size_t>(type);
    if (slot >= learntKinds.size()) learntKinds.resize(slot + 1, kUnknown);
    if (learntKinds[slot] == kUnknown) learntKinds[slot] = LearnKind(c);
    return learntKinds[slot];
}

// Asked for every component of every node a walk visits: the known kinds are read in place.
inline uint8_t KindOf(Component* c) {
    const auto slot = static_cast<size_t>(c->typeIndex());
    if (slot < learntKinds.size() && learntKinds[slot] != kUnknown) return learntKinds[slot];
    return LearnKindOf(c);
}

// The kinds of all of a node's components: most nodes hold a graphic and nothing else the walks
// look for.
uint8_t NodeKinds(const GameObject* go) {
    uint8_t all = kPlain;
    for (const auto& c : go->components()) all |= KindOf(c.get());
    return all;
}

// The component as a T when its kind says it is one (all four derive from Component alone).
template <class T>
T* AsKind(Component* c, UiKind kind) {
    return (KindOf(c) & kind) != 0 ? static_cast<T*>(c) : nullptr;
}

Mask* EnabledMask(const GameObject* go) {
    for (const auto& c : go->components())
        if (auto* m = AsKind<Mask>(c.get(), kMask); m != nullptr && m->isActiveAndEnabled())
            return m;
    return nullptr;
}

// Canvas groups on `go` applied to what the parent passes down; false when a nested canvas on it
// is switched off, which hides its branch.
bool ApplyNode(const GameObject* go, bool isRoot, float& alpha, bool& blocks) {
    for (const auto& c : go->components()) {
        const uint8_t kind = KindOf(c.get());
        if ((kind & kGroup) != 0) {
            auto* group = static_cast<CanvasGroup*>(c.get());
            if (!group->isActiveAndEnabled()) continue;
            alpha = group->ignoreParentGroups() ? group->alpha() : alpha * group->alpha();
            blocks = group->ignoreParentGroups() ? group->blocksRaycasts()
                                                 : blocks && group->blocksRaycasts();
        } else if ((kind & kCanvas) != 0) {
            if (!isRoot && !static_cast<Canvas*>(c.get())->enabled()) return false;
        }
    }
    return true;
}

// The axis-aligned box of an element's rectangle in back-end pixels.
Rect BackendRect(RectTransform* rt, const CanvasDrawContext& context) {
    std::array<Vector3, 4> corners;
    rt->GetWorldCorners(corners);
    Vector2 lo = context.ToBackend(corners[0]), hi = lo;
    for (const Vector3& c : corners) {
        Vector2 p = context.ToBackend(c);
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

Rect Intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
    float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

void DrawNode(Transform* t, CanvasDrawContext context, const std::optional<Rect>& clip,
              bool isRoot) {
    GameObject* go = t->gameObject();
    if (!go->activeInHierarchy()) return;
    const uint8_t kinds = NodeKinds(go);
    bool blocks = true;
    if ((kinds & (kGroup | kCanvas)) != 0 && !ApplyNode(go, isRoot, context.alpha, blocks)) return;

    Mask* mask = (kinds & kMask) != 0 ? EnabledMask(go) : nullptr;
    for (const auto& c : go->components()) {
        if ((kinds & kGraphic) == 0) break; // nothing to draw here
        auto* graphic = AsKind<Graphic>(c.get(), kGraphic);
        if (graphic == nullptr || !graphic->isActiveAndEnabled()) continue;
        if (mask != nullptr && !mask->showMaskGraphic()) continue;
        graphic->Draw(context);
    }
    if (t->childCount() == 0) return;

    std::optional<Rect> childClip = clip;
    if (mask != nullptr) {
        Rect own = BackendRect(mask->rectTransform(), context);
        childClip = clip ? Intersect(*clip, own) : own;
        if (childClip->width <= 0 || childClip->height <= 0) return; // nothing shows through
        context.backend->SetClipRect(childClip);
    }
    for (Transform* child : t->children()) DrawNode(child, context, childClip, false);
    if (mask != nullptr) context.backend->SetClipRect(clip);
}

// Where a node's walk stands before its graphics and children: false when nothing of its branch
// can be hit.
[[gnu::always_inline]] inline bool EnterNode(Transform* t, bool isRoot, uint8_t& kinds,
                                             bool& blocks, Vector2 point, const Camera* camera) {
    GameObject* go = t->gameObject();
    if (!go->activeInHierarchy()) return false;
    kinds = NodeKinds(go);
    float alpha = 1;
    if ((kinds & (kGroup | kCanvas)) != 0 && !ApplyNode(go, isRoot, alpha, blocks)) return false;
    // Outside a mask nothing of its branch can be hit, the mask's own graphic included.
    if (Mask* mask = (kinds & kMask) != 0 ? EnabledMask(go) : nullptr;
        mask != nullptr &&
        !RectTransformUtility::RectangleContainsScreenPoint(mask->rectTransform(), point, camera))
        return false;
    return true;
}

struct RaycastWalk {
    Vector2 point;
    const Camera* camera;
    int drawIndex = 0;
    std::vector<RaycastResult>* out;

    void Visit(Transform* t, bool blocks, bool isRoot) {
        uint8_t kinds = kPlain;
        if (!EnterNode(t, isRoot, kinds, blocks, point, camera)) return;
        GameObject* go = t->gameObject();
        for (const auto& c : go->components()) {
            if ((kinds & kGraphic) == 0) break; // nothing to hit here
            auto* graphic = AsKind<Graphic>(c.get(), kGraphic);
            if (graphic == nullptr || !graphic->isActiveAndEnabled()) continue;
            ++drawIndex;
            if (!blocks || !graphic->raycastTarget()) continue;
            Hit(graphic);
        }
        for (Transform* child : t->children()) Visit(child, blocks, false);
    }

    // Visit in reverse drawing order, up to the first hit: the one drawn last comes first. True
    // once it has a hit.
    bool VisitBackToFront(Transform* t, bool blocks, bool isRoot) {
        uint8_t kinds = kPlain;
        if (!EnterNode(t, isRoot, kinds, blocks, point, camera)) return false;
        const std::vector<Transform*>& children = t->children();
        for (size_t i = children.size(); i-- > 0;) {
            Transform* child = children[i];
            // Hidden screens and pooled pieces end here, without a call.
            if (!child->gameObject()->activeInHierarchy()) continue;
            if (VisitBackToFront(child, blocks, false)) return true;
        }
        if ((kinds & kGraphic) == 0 || !blocks) return false;
        const auto& components = t->gameObject()->components();
        for (size_t i = components.size(); i-- > 0;) {
            auto* graphic = AsKind<Graphic>(components[i].get(), kGraphic);
            if (graphic == nullptr || !graphic->isActiveAndEnabled() || !graphic->raycastTarget())
                continue;
            const size_t before = out->size();
            Hit(graphic);
            if (out->size() != before) return true;
        }
        return false;
    }

    void Hit(Graphic* graphic) {
        RectTransform* rt = graphic->rectTransform();
        Vector3 world;
        if (!RectTransformUtility::ScreenPointToWorldPointInRectangle(rt, point, camera, world))
            return;
        Vector2 local = rt->transform()->InverseTransformPoint(world).xy();
        Rect r = rt->rect();
        // Written as "inside" so that a nan point, for which every comparison is false, misses.
        const bool inside = local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() &&
                            local.y <= r.yMax();
        if (!inside) return;
        float distance = 0;
        if (camera != nullptr) {
            distance = Vector3::Dot(world - camera->transform()->position(),
                                    camera->transform()->forward());
            if (distance < 0) return; // behind the camera
        }
        out->push_back({graphic->gameObject(), distance, static_cast<float>(drawIndex), world, 0});
    }
};

} // namespace

// --- Canvas ---

void Canvas::SetScaleFactor(float factor) {
    if (!(factor > 0) || !std::isfinite(factor)) {
        Debug::LogError("Canvas \"" + name() + "\": scale factor must be positive, not " +
                        std::to_string(factor));
        return;
    }
    scaleFactor_ = factor;
}

bool Canvas::isRootCanvas() const {
    for (const Transform* t = transform()->parent(); t != nullptr; t = t->parent())
        if (t->gameObject()->GetComponent<Canvas>() != nullptr) return false;
    return true;
}

Canvas* Canvas::rootCanvas() const {
    Canvas* root = const_cast<Canvas*>(this);
    for (const Transform* t = transform()->parent(); t != nullptr; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<Canvas>()) root = c;
    return root;
}

RenderMode Canvas::effectiveRenderMode() const {
    if (renderMode_ == RenderMode::ScreenSpaceCamera && worldCamera_ == nullptr)
        return RenderMode::ScreenSpaceOverlay;
    return renderMode_;
}

Rect Canvas::pixelRect() const {
    if (effectiveRenderMode() == RenderMode::ScreenSpaceCamera) return worldCamera_->pixelRect();
    return {0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

Camera* Canvas::eventCamera() const {
    switch (effectiveRenderMode()) {
    case RenderMode::ScreenSpaceOverlay:
        return nullptr;
    case RenderMode::ScreenSpaceCamera:
        return worldCamera_.get();
    case RenderMode::WorldSpace:
        return worldCamera_ != nullptr ? worldCamera_.get() : Camera::main();
    }
    return nullptr;
}

Camera* Canvas::EventCameraFor(const Component* element) {
    const Canvas* canvas = element->GetComponentInParent<Canvas>();
    return canvas != nullptr ? canvas->rootCanvas()->eventCamera() : nullptr;
}

void Canvas::UpdateLayout() {
    if (!isRootCanvas()) {
        rootCanvas()->UpdateLayout();
        return;
    }
    if (rect_ == nullptr || partsVersion_ != gameObject()->partsStamp()) {
        rect_ = RectTransform::Require(gameObject());
        scaler_ = GetComponent<CanvasScaler>();
        partsVersion_ = gameObject()->partsStamp();
    }
    RectTransform* rt = rect_.get();
    const RenderMode mode = effectiveRenderMode();
    // An overlay whose screen, scaler, placement and rectangles are all as it left them is
    // already placed; a camera canvas follows its camera and is placed every time.
    const bool placed =
        mode == RenderMode::ScreenSpaceOverlay && placed_ && placed_->SameAs(ReadPlacement());
    if (mode != RenderMode::WorldSpace && !placed) {
        const Rect px = pixelRect();
        if (const CanvasScaler* scaler = scaler_.get();
            scaler != nullptr && scaler->isActiveAndEnabled()) {
            float factor = scaler->ScaleFactorFor({px.width, px.height});
            if (factor > 0 && std::isfinite(factor)) scaleFactor_ = factor;
        }
        // World units per canvas unit, and where the canvas's middle goes.
        float unit = scaleFactor_;
        Vector3 centre{px.center().x, px.center().y, 0};
        Quaternion rotation = Quaternion::identity();
        if (mode == RenderMode::ScreenSpaceCamera) {
            const Transform* cam = worldCamera_->transform();
            unit =
                2.0f * worldCamera_->orthographicSize() / std::max(px.height, 1.0f) * scaleFactor_;
            centre = cam->position() + cam->forward() * planeDistance_;
            rotation = cam->rotation();
        }
        Transform* t = transform();
        if (!(t->position() == centre)) t->SetPosition(centre);
        if (!(t->rotation() == rotation)) t->SetRotation(rotation);
        if (!(t->localScale() == Vector3{unit, unit, unit})) t->SetLocalScale({unit, unit, unit});
        if (!(rt->anchorMin() == Vector2::zero())) rt->SetAnchorMin(Vector2::zero());
        if (!(rt->anchorMax() == Vector2::zero())) rt->SetAnchorMax(Vector2::zero());
        if (!(rt->pivot() == Vector2{0.5f, 0.5f})) rt->SetPivot({0.5f, 0.5f});
        Vector2 size{px.width / scaleFactor_, px.height / scaleFactor_};
        if (!(rt->sizeDelta() == size)) rt->SetSizeDelta(size);
        placed_.reset();
        // Read after the writes: what is read next time is compared with the placed state.
        if (mode == RenderMode::ScreenSpaceOverlay) placed_ = ReadPlacement();
    }
    rt->SyncChanged(RectTransform::ParentRectOf(transform()));
}

bool Canvas::Placement::SameAs(const Placement& other) const {
    return SameBits(pixels, other.pixels) && parts == other.parts && scalerOn == other.scalerOn &&
           scalerChanges == other.scalerChanges && SameBits(scaleFactor, other.scaleFactor) &&
           worldStamp == other.worldStamp && shapes == other.shapes;
}

Canvas::Placement Canvas::ReadPlacement() const {
    const CanvasScaler* scaler = scaler_.get();
    const bool scalerOn = scaler != nullptr && scaler->isActiveAndEnabled();
    return {pixelRect(),
            partsVersion_,
            scalerOn,
            scalerOn ? scaler->changes() : 0,
            scaleFactor_,
            transform()->worldStamp(),
            RectTransform::shapeGeneration_};
}

void Canvas::ForceUpdateCanvases() {
    if (auto* registry = Engine::Get().FindModule<CanvasRegistry>()) registry->UpdateAll();
}

void Canvas::OnEnable() {
    CanvasRegistry::Get().canvases_.push_back(this);
    if (isRootCanvas()) UpdateLayout();
}

void Canvas::OnDisable() {
    if (auto* registry = Engine::Get().FindModule<CanvasRegistry>())
        std::erase(registry->canvases_, this);
}

// --- CanvasScaler ---

float CanvasScaler::ScaleFactorFor(Vector2 screenSize) const {
    if (uiScaleMode_ == ScaleMode::ConstantPixelSize) return scaleFactor_;
    if (referenceResolution_.x <= 0 || referenceResolution_.y <= 0 || screenSize.x <= 0 ||
        screenSize.y <= 0)
        return 1;
    const float byWidth = screenSize.x / referenceResolution_.x;
    const float byHeight = screenSize.y / referenceResolution_.y;
    switch (screenMatchMode_) {
    case ScreenMatchMode::MatchWidthOrHeight:
        // Blended in log space, so halfway between 2x and 0.5x is 1x.
        return std::exp2(
            Mathf::LerpUnclamped(std::log2(byWidth), std::log2(byHeight), matchWidthOrHeight_));
    case ScreenMatchMode::Expand:
        return std::min(byWidth, byHeight);
    case ScreenMatchMode::Shrink:
        return std::max(byWidth, byHeight);
    }
    return 1;
}

// --- GraphicRaycaster ---

int GraphicRaycaster::priority() const {
    const Canvas* canvas = GetComponent<Canvas>();
    if (canvas == nullptr) return kCanvasBand;
    const int band = canvas->effectiveRenderMode() == RenderMode::ScreenSpaceOverlay ? kOverlayBand
                                                                                     : kCanvasBand;
    const int order = std::clamp(canvas->sortingOrder(), -kLayerStride / 2, kLayerStride / 2 - 1);
    return band + SortingLayers::IndexOf(canvas->sortingLayerName()) * kLayerStride + order;
}

void GraphicRaycaster::Raycast(Vector2 screenPosition, std::vector<RaycastResult>& out) {
    Cast(screenPosition, out, false);
}

void GraphicRaycaster::RaycastFront(Vector2 screenPosition, std::vector<RaycastResult>& out) {
    Cast(screenPosition, out, true);
}

void GraphicRaycaster::Cast(Vector2 screenPosition, std::vector<RaycastResult>& out,
                            bool frontOnly) {
    Canvas* canvas = GetComponent<Canvas>();
    if (canvas == nullptr || !canvas->isActiveAndEnabled() || !canvas->isRootCanvas()) return;
    canvas->UpdateLayout();
    const RenderMode mode = canvas->effectiveRenderMode();
    const Camera* camera = canvas->eventCamera();
    if (mode != RenderMode::ScreenSpaceOverlay && camera == nullptr) return;
    if (mode == RenderMode::ScreenSpaceCamera && !canvas->pixelRect().Contains(screenPosition))
        return;
    // Canvases that tie on priority draw in the order they were enabled; so do their hits.
    std::vector<Canvas*> roots = CanvasRegistry::Get().RootCanvases();
    auto place = std::find(roots.begin(), roots.end(), canvas) - roots.begin();
    RaycastWalk walk{screenPosition, camera, static_cast<int>(place) * kGraphicsPerCanvas, &out};
    if (!frontOnly) {
        walk.Visit(canvas->transform(), true, true);
        return;
    }
    // The front hit's own draw index is not counted: placed at the end of its canvas's span, it
    // orders against other canvases' hits as its index did.
    walk.drawIndex += kGraphicsPerCanvas - 1;
    if (camera != nullptr) {
        walk.VisitBackToFront(canvas->transform(), true, true);
        return;
    }
    // Read before the walk, so that anything the walk itself changes is seen next time.
    const Transform* root = canvas->transform();
    const FrontCast now{screenPosition,
                        walk.drawIndex,
                        canvas->gameObject()->activityStamp(),
                        canvas->gameObject()->partsStamp(),
                        root->worldStamp(),
                        RectTransform::shapeGeneration(),
                        Graphic::raycastTargetChanges(),
                        CanvasGroup::raycastChanges()};
    const std::vector<Transform*>& branches = root->children();
    if (lastFront_ && lastFront_->SameAs(now)) {
        if (FrontBranchesStayed(branches)) {
            if (lastFrontHit_) out.push_back(*lastFrontHit_);
            return;
        }
        // Only placements moved under the canvas, and the last walk found nothing: only what
        // moved can hit now.
        if (!lastFrontHit_ && MovedPartsStayClear(screenPosition, camera, walk.drawIndex)) return;
    }
    KeepStamps(branches);
    const size_t before = out.size();
    walk.VisitBackToFront(canvas->transform(), true, true);
    lastFront_ = now;
    lastFrontHit_.reset();
    firstReadBranch_ = 0;
    if (out.size() == before) return;
    lastFrontHit_ = out.back();
    // The walk ended in the hit's branch: the branches drawn before it were never read. A hit
    // on the canvas's own graphic came after all of them.
    const Transform* branch = lastFrontHit_->gameObject->transform();
    if (branch == root) return;
    while (branch->parent() != root) branch = branch->parent();
    firstReadBranch_ =
        static_cast<size_t>(std::find(branches.begin(), branches.end(), branch) - branches.begin());
}

void GraphicRaycaster::KeepStamps(const std::vector<Transform*>& branches) {
    branchStamps_.clear();
    branchWorldStamps_.clear();
    twigStamps_.clear();
    for (const Transform* branch : branches) {
        branchStamps_.push_back(branch->subtreeStamp());
        branchWorldStamps_.push_back(branch->worldStamp());
        for (const Transform* twig : branch->children())
            twigStamps_.push_back(twig->subtreeStamp());
    }
}

bool GraphicRaycaster::FrontBranchesStayed(const std::vector<Transform*>& branches) const {
    // The same parts stamp keeps the same children in the same order.
    if (branches.size() != branchStamps_.size()) return false;
    for (size_t i = firstReadBranch_; i < branches.size(); ++i)
        if (branches[i]->subtreeStamp() != branchStamps_[i]) return false;
    return true;
}

bool GraphicRaycaster::MovedPartsStayClear(Vector2 point, const Camera* camera, int drawIndex) {
    // The same parts stamp keeps every branch's children too; activity, groups, targets and
    // shapes are as the last walk read them, and so is the placement of all that did not move.
    Transform* root = transform();
    std::vector<RaycastResult> hits;
    RaycastWalk walk{point, camera, drawIndex, &hits};
    bool blocks = true;
    uint8_t kinds = kPlain;
    if (!EnterNode(root, true, kinds, blocks, point, camera)) return true;
    const std::vector<Transform*>& branches = root->children();
    if (branches.size() != branchStamps_.size()) return false;
    size_t twig = twigStamps_.size();
    // Back to front, as the walk goes: the first hit would be the front one.
    for (size_t i = branches.size(); i-- > 0;) {
        Transform* branch = branches[i];
        const std::vector<Transform*>& twigs = branch->children();
        if (twigs.size() > twig) return false;
        twig -= twigs.size();
        const uint64_t below = branch->subtreeStamp();
        if (below == branchStamps_[i]) continue;
        const uint64_t world = branch->worldStamp();
        if (world != branchWorldStamps_[i]) {
            // The branch itself moved: all of it is somewhere else.
            if (branch->gameObject()->activeInHierarchy() &&
                walk.VisitBackToFront(branch, blocks, false))
                return false;
        } else if (bool branchBlocks = blocks;
                   branch->gameObject()->activeInHierarchy() &&
                   EnterNode(branch, false, kinds, branchBlocks, point, camera)) {
            for (size_t j = twigs.size(); j-- > 0;) {
                Transform* t = twigs[j];
                const uint64_t stamp = t->subtreeStamp();
                if (stamp == twigStamps_[twig + j]) continue;
                if (t->gameObject()->activeInHierarchy() &&
                    walk.VisitBackToFront(t, branchBlocks, false))
                    return false;
                twigStamps_[twig + j] = stamp;
            }
        }
        branchStamps_[i] = below;
        branchWorldStamps_[i] = world;
    }
    return true;
}

bool GraphicRaycaster::FrontCast::SameAs(const FrontCast& other) const {
    return SameBits(point, other.point) && firstIndex == other.firstIndex &&
           activity == other.activity && parts == other.parts && worldStamp == other.worldStamp &&
           shapes == other.shapes && targets == other.targets && groups == other.groups;
}

void GraphicRaycaster::OnEnable() { PointerEvents::Get().AddRaycaster(this); }

void GraphicRaycaster::OnDisable() {
    if (auto* events = Engine::Get().FindModule<PointerEvents>()) events->RemoveRaycaster(this);
}

// --- CanvasRegistry ---

CanvasRegistry::CanvasRegistry() {
    hook_ = Engine::Get().AddHook(FramePhase::Input, [this] { UpdateAll(); });
}

CanvasRegistry::~CanvasRegistry() = default; // the engine drops its hooks as it goes

std::vector<Canvas*> CanvasRegistry::RootCanvases() const {
    std::vector<Canvas*> roots;
    for (Canvas* c : canvases_)
        if (c->isActiveAndEnabled() && c->isRootCanvas()) roots.push_back(c);
    return roots;
}

void CanvasRegistry::UpdateAll() {
    // The list of roots is kept between frames so a frame's layout allocates nothing; a layout
    // that asks for another one meanwhile gets a list of its own.
    std::vector<Canvas*> roots = std::move(roots_);
    roots.clear();
    for (Canvas* c : canvases_)
        if (c->isActiveAndEnabled() && c->isRootCanvas()) roots.push_back(c);
    for (Canvas* c : roots) c->UpdateLayout();
    roots_ = std::move(roots);
}

// --- Drawing ---

namespace detail {

void DrawCanvas(Canvas& canvas, IRenderBackend& backend, const CameraView* camera) {
    CanvasDrawContext context;
    context.backend = &backend;
    context.camera = camera;
    context.screenHeight = backend.height();
    DrawNode(canvas.transform(), context, std::nullopt, true);
}

} // namespace detail

} // namespace engine
