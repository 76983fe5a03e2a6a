/*
 * Drives the engine's UI through a running Engine: canvases, rectangles and controls are built in
 * code, something is changed or a scripted finger is played, and the resulting corners, colours,
 * values or event log are compared. A shared fixture owns the engine, the log and the input
 * script, and later fixtures extend it. Most tests walk a table of cases whose steps build on the
 * state left by the one before, so the rows can't be reordered or removed alone. Screen positions
 * are pixels from the bottom left, and unless a test resizes the screen or makes its own engine
 * the middle is (270, 480).
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/Camera.h"
#include "engine/InputScript.h"
#include "engine/Pointer.h"
#include "engine/Time.h"
#include "engine/UICanvas.h"
#include "engine/UICanvasGroup.h"
#include "engine/UIControls.h"
#include "engine/UIGraphics.h"
#include "engine/UIRectTransform.h"
#include "engine/UIScroll.h"
#include "tests/engine/TestSupport.h"

using namespace engine;
using Lines = std::vector<std::string>;

namespace {

// Hits its object anywhere on the screen, like the world's collider raycaster would.
class WorldRaycaster : public Component, public IPointerRaycaster, public IPointerClickHandler {
public:
    // Borrowed from the test and set right after the component is added; a click writes through it
    // without a check.
    Lines* log = nullptr;
    int priority() const override { return 0; }
    bool raycasterEnabled() const override { return isActiveAndEnabled(); }
    void Raycast(Vector2, std::vector<RaycastResult>& out) override {
        // The point is ignored and the object reports itself at distance 10 with priority 0. Tests
        // use that 0 to tell a world hit from a hit on a canvas.
        out.push_back({gameObject(), 10.0f, 0, {}, 0});
    }
    void OnPointerClick(PointerEventData&) override { log->push_back("world.click"); }

protected:
    // Registration follows the enabled state, so the pointer system holds this raw pointer only
    // between OnEnable and OnDisable.
    void OnEnable() override { PointerEvents::Get().AddRaycaster(this); }
    void OnDisable() override { PointerEvents::Get().RemoveRaycaster(this); }
};

struct UIFixture : ::testing::Test {
    // Declared before the engine, so it is destroyed after it: button listeners and click handlers
    // write here for as long as their objects exist.
    Lines log;
    Engine engine; // 540 x 960
    std::optional<InputScript> script;

    // Adds the rectangle first, then the canvas, then the raycaster without which the canvas's
    // buttons would get no taps. The order decides which canvas is in front; equal orders are
    // settled by which was enabled later.
    Canvas* MakeCanvas(const char* name, int order = 0) {
        GameObject* go = GameObject::Create(name);
        go->AddComponent<RectTransform>();
        auto* canvas = go->AddComponent<Canvas>();
        canvas->SetSortingOrder(order);
        go->AddComponent<GraphicRaycaster>();
        return canvas;
    }

    // Builds a child rectangle. Its size is the part of the parent between the anchors plus
    // `size`, so with equal anchors `size` is the whole size, and with stretched anchors a
    // negative `size` is a margin: 540 wide with -40 gives 500.
    static RectTransform* Element(const char* name, Component* parent, Vector2 anchorMin,
                                  Vector2 anchorMax, Vector2 position, Vector2 size,
                                  Vector2 pivot = {0.5f, 0.5f}) {
        GameObject* go = GameObject::Create(name);
        // False keeps the local values instead of the world placement, so the child starts out
        // relative to its parent.
        go->transform()->SetParent(parent->transform(), false);
        auto* rt = go->AddComponent<RectTransform>();
        rt->SetAnchorMin(anchorMin);
        rt->SetAnchorMax(anchorMax);
        rt->SetPivot(pivot);
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(position);
        return rt;
    }
    // A fixed-size element centred at `position` from its parent's middle.
    static RectTransform* Box(const char* name, Component* parent, Vector2 position, Vector2 size) {
        return Element(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
    }

    // The image goes on before the button and is what the pointer hits. Tests read the button's
    // targetGraphic() without assigning one, so the button has to find this image itself.
    Button* MakeButton(const char* name, Component* parent, Vector2 position, Vector2 size) {
        RectTransform* rt = Box(name, parent, position, size);
        rt->gameObject()->AddComponent<Image>();
        auto* button = rt->gameObject()->AddComponent<Button>();
        // The listener outlives this call, so it holds its own copy of the name, not the caller's
        // pointer.
        std::string tag = name;
        button->onClick.AddListener([this, tag] { log.push_back(tag + ".click"); });
        return button;
    }

    // Runs `frames` frames of a script whose frame 1 is the next frame.
    void Play(const std::string& text, int frames) {
        // Script lines carry frame numbers counted from the engine's start, so each is moved on by
        // the frames already run. At frame count 7, "1 tap 270 480" becomes "8 tap 270 480", which
        // lets a test call this several times.
        std::string shifted, line;
        std::istringstream in(text);
        while (std::getline(in, line)) {
            // Each line must be a number, a space and the action. A blank line or one without a
            // leading number makes std::stoll throw.
            size_t space = line.find(' ');
            shifted += std::to_string(std::stoll(line.substr(0, space)) + Time::frameCount()) +
                       line.substr(space) + "\n";
        }
        std::string error;
        // The script is kept in the fixture because the engine is handed a pointer to it and reads
        // it while the frames run. Each call replaces the previous script.
        script = InputScript::Parse(shifted, error);
        // A fatal assertion leaves this function only; the calling test carries on with whatever
        // it checks next.
        ASSERT_TRUE(script) << error;
        engine.SetInputSource(&*script);
        engine.RunFrames(frames, enginetest::kDt);
    }
};

// Compares two opposite corners, index 0 being the lower left and 2 the upper right. That
// describes the whole rectangle only while it isn't rotated, as in the tests here.
void ExpectCorners(RectTransform* rt, Vector2 lowerLeft, Vector2 upperRight) {
    std::array<Vector3, 4> c;
    rt->GetWorldCorners(c);
    EXPECT_NEAR(c[0].x, lowerLeft.x, 1e-3f);
    EXPECT_NEAR(c[0].y, lowerLeft.y, 1e-3f);
    EXPECT_NEAR(c[2].x, upperRight.x, 1e-3f);
    EXPECT_NEAR(c[2].y, upperRight.y, 1e-3f);
}

} // namespace

// --- Layout ---

TEST_F(UIFixture, AnchorsPivotAndSizePlaceTheCorners) {
    // An overlay canvas's world units are screen pixels: this one spans 0..540 x 0..960.
    Canvas* canvas = MakeCanvas("canvas");
    struct Case {
        const char* name;
        Vector2 anchorMin, anchorMax, pivot, position, size;
        Vector2 lowerLeft, upperRight;
    };
    // "stretched" traced: the anchors span 540 x 960, the size takes off 40 and 60 to give 500 x
    // 900, and the centre moves from (270, 480) to (260, 470), so the corners are (10, 20) and
    // (510, 920). "top bar" is 540 - 20 = 520 wide and hangs 100 down from y 960.
    const Case cases[] = {
        {"centred",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {10, 20},
         {100, 50},
         {230, 475},
         {330, 525}},
        {"top right corner", {1, 1}, {1, 1}, {1, 1}, {-5, -5}, {40, 40}, {495, 915}, {535, 955}},
        {"pivot bottom left", {0, 0}, {0, 0}, {0, 0}, {10, 10}, {20, 30}, {10, 10}, {30, 40}},
        {"stretched", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-10, -10}, {-40, -60}, {10, 20}, {510, 920}},
        {"top bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {-20, 100}, {10, 860}, {530, 960}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RectTransform* rt =
            Element(c.name, canvas, c.anchorMin, c.anchorMax, c.position, c.size, c.pivot);
        ExpectCorners(rt, c.lowerLeft, c.upperRight);
        Rect r = rt->rect();
        EXPECT_NEAR(r.width, c.upperRight.x - c.lowerLeft.x, 1e-3f);
        // The local rectangle is measured from the pivot, so its left edge is minus the pivot's
        // share of the width: pivot 1 and width 40 give -40, pivot 0 gives 0.
        EXPECT_NEAR(r.x, -c.pivot.x * r.width, 1e-3f);
    }
}

// Offsets and the size/position pair are two views of the same rectangle, so setting one must show
// in the other.
TEST_F(UIFixture, OffsetsSizeAndAnchoredPositionAgree) {
    Canvas* canvas = MakeCanvas("canvas");
    RectTransform* rt = Element("panel", canvas, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    rt->SetOffsetMin({10, 20});
    rt->SetOffsetMax({-30, -40});
    ExpectCorners(rt, {10, 20}, {510, 920});
    // The size delta is offsetMax minus offsetMin: -30 - 10 = -40 and -40 - 20 = -60. The anchored
    // position is offsetMin plus the pivot's share of that delta: 10 - 20 = -10 and 20 - 30 = -10.
    EXPECT_EQ(rt->sizeDelta(), (Vector2{-40, -60}));
    EXPECT_EQ(rt->anchoredPosition(), (Vector2{-10, -10}));
    // The anchors still span the full 960, so the call has to turn a wanted height of 100 into a
    // delta of -860. The pivot stays at y 480 - 10 = 470, giving 420..520.
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, 100);
    EXPECT_NEAR(rt->rect().height, 100, 1e-3f);
    ExpectCorners(rt, {10, 420}, {510, 520}); // around the pivot, which stays put
}

TEST_F(UIFixture, StretchedChildrenFollowTheirParentsSize) {
    Canvas* canvas = MakeCanvas("canvas");
    RectTransform* panel = Box("panel", canvas, {0, 0}, {200, 100});
    RectTransform* fill = Element("fill", panel, {0, 0}, {1, 1}, {0, 0}, {-20, -20});
    RectTransform* corner = Element("corner", panel, {1, 1}, {1, 1}, {-5, -5}, {10, 10}, {1, 1});
    // Two levels below the panel: it stretches across the bottom of "fill" at a fixed height of
    // 10, so it is right only if a resize passes through "fill" first.
    RectTransform* inner = Element("inner", fill, {0, 0}, {1, 0}, {0, 0}, {0, 10}, {0.5f, 0});

    // No frame runs before the checks below; asking for corners has to lay the branch out by
    // itself. The panel now covers 70..470 x 330..630, "fill" loses 10 on each side, and "corner"
    // ends 5 inside the top right, at (465, 625).
    panel->SetSizeDelta({400, 300});
    ExpectCorners(fill, {80, 340}, {460, 620});
    ExpectCorners(corner, {455, 615}, {465, 625});
    ExpectCorners(inner, {80, 340}, {460, 350});

    // A bigger screen re-lays the canvas at the next frame; the panel keeps its size, a
    // stretched element follows the screen.
    RectTransform* cover = Element("cover", canvas, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    // The size is changed on the backend alone, with no call to the canvas, which must notice it
    // during the next step.
    static_cast<NullRenderBackend&>(engine.renderBackend()).Resize(1080, 1920);
    engine.Step(enginetest::kDt);
    ExpectCorners(cover, {0, 0}, {1080, 1920});
    // Still 400 x 300, now around the new middle (540, 960).
    ExpectCorners(panel, {340, 810}, {740, 1110});
}

TEST_F(UIFixture, TransformMovesAreTakenOverAndReparentingKeepsTheLayout) {
    Canvas* canvas = MakeCanvas("canvas");
    RectTransform* left = Element("left", canvas, {0, 0}, {0, 1}, {100, 0}, {200, 0}, {0, 0.5f});
    RectTransform* right = Element("right", canvas, {1, 0}, {1, 1}, {-100, 0}, {200, 0}, {1, 0.5f});
    // Pinned 10 inside the top right corner of "left", with its pivot on its own top right corner.
    RectTransform* badge = Element("badge", left, {1, 1}, {1, 1}, {-10, -10}, {20, 20}, {1, 1});

    // A tween moving the Transform directly: the anchored position reads it back.
    badge->transform()->SetLocalPosition(badge->transform()->localPosition() + Vector3{0, -50, 0});
    // The corner it is anchored to didn't move, so the whole -50 goes into the anchored position:
    // -10 - 50 = -60.
    EXPECT_EQ(badge->anchoredPosition(), (Vector2{-10, -60}));
    // The frame's layout must accept the moved position and not put the badge back to -10.
    engine.Step(enginetest::kDt);

    // Re-parenting that keeps local values keeps the anchors' meaning: top right of the new parent.
    badge->transform()->SetParent(right->transform(), false);
    engine.Step(enginetest::kDt);
    // The top right corner of "right" is (440, 960). Adding (-10, -60) puts the badge's upper
    // right corner at (430, 900), and its size of 20 gives the lower left.
    ExpectCorners(badge, {410, 880}, {430, 900}); // right spans x 240..440
}

// Read straight from the Transforms: corners would lay the element out themselves.
TEST_F(UIFixture, EachFrameLaysOutWhatMovedOrChangedRectangleBesideSiblingsAtRest) {
    Canvas* canvas = MakeCanvas("canvas");
    RectTransform* panel = Box("panel", canvas, {0, 0}, {200, 100});
    RectTransform* other = Box("other", canvas, {0, 0}, {400, 300});
    RectTransform* a = Element("a", panel, {1, 1}, {1, 1}, {-10, -10}, {20, 20});
    RectTransform* b = Element("b", panel, {0, 0}, {0, 0}, {10, 10}, {20, 20});
    RectTransform* deep = Element("deep", b, {1, 1}, {1, 1}, {0, 0}, {4, 4});
    // Starts with a plain Transform; a later case gives it a rectangle after its parent has been
    // laid out.
    GameObject* late = GameObject::Create("late");
    late->transform()->SetParent(panel->transform(), false);
    engine.Step(enginetest::kDt);
    auto local = [](RectTransform* rt) { return rt->transform()->localPosition().xy(); };
    // Local positions count from the parent's pivot, here its middle. The top right corner of a
    // 200 x 100 panel is (100, 50), and 10 less each way is (90, 40).
    ASSERT_EQ(local(a), (Vector2{90, 40}));
    ASSERT_EQ(local(deep), (Vector2{10, 10}));

    struct Case {
        const char* name;
        std::function<void()> change;
        RectTransform* element;
        Vector2 expected;
        Vector2 anchored;
    };
    // The cases run in order on one hierarchy. After the panel grows to 300 x 200 its corner is
    // (150, 100), so "a" goes to (140, 90). Under "other", 400 x 300, the same anchors give (190,
    // 140). The late rectangle sits on the panel's lower left corner, (-150, -100).
    const Case cases[] = {
        // Taken over as its anchored position, the siblings where they were.
        {"a tween moves a deep element",
         [&] {
             deep->transform()->SetLocalPosition({12, 7, 0});
         },
         deep,
         {12, 7},
         {2, -3}},
        {"its sibling stays", [] {}, a, {90, 40}, {-10, -10}},
        {"the parent grows",
         [&] {
             panel->SetSizeDelta({300, 200});
         },
         a,
         {140, 90},
         {-10, -10}},
        {"moved out keeping its local values, it takes the new parent's corner",
         [&] { a->transform()->SetParent(other->transform(), false); },
         a,
         {190, 140},
         {-10, -10}},
        {"a rectangle added to a laid-out child",
         [&] {
             RectTransform* rt = RectTransform::Require(late);
             rt->SetAnchorMin({0, 0});
             rt->SetAnchorMax({0, 0});
         },
         nullptr,
         {-150, -100},
         {0, 0}},
        {"a child under a parent that moved back",
         [&] { a->transform()->SetParent(panel->transform(), false); },
         a,
         {140, 90},
         {-10, -10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        engine.Step(enginetest::kDt);
        // A null element stands for "late", whose rectangle doesn't exist yet when the table is
        // built and so is looked up after the change.
        RectTransform* rt = c.element != nullptr ? c.element : late->GetComponent<RectTransform>();
        EXPECT_EQ(local(rt), c.expected);
        EXPECT_EQ(rt->anchoredPosition(), c.anchored);
    }
}

TEST_F(UIFixture, ARectangleFollowsEveryChangeAboveIt) {
    Canvas* canvas = MakeCanvas("canvas");
    RectTransform* outer = Box("outer", canvas, {0, 0}, {200, 100});
    RectTransform* inner = Element("inner", outer, {0, 0}, {1, 1}, {0, 0}, {-20, -10});
    // Left half of "inner": "outer" is 200 x 100, "inner" takes off 20 and 10 to give 180 x 90,
    // and half the width is 90.
    RectTransform* leaf = Element("leaf", inner, {0, 0}, {0.5f, 1}, {0, 0}, {0, 0});
    RectTransform* wide = Box("wide", canvas, {0, 0}, {400, 40});
    GameObject* bare = GameObject::Create("bare");
    bare->transform()->SetParent(canvas->transform(), false);
    engine.Step(enginetest::kDt);
    ASSERT_EQ(leaf->rect().width, 90);
    ASSERT_EQ(leaf->rect().height, 90);

    struct Case {
        const char* name;
        std::function<void()> change;
        float width;
        float height;
    };
    // Each size follows from the chain above. "outer" at 300 x 50 makes "inner" 280 x 40 and the
    // leaf 140 x 40. Closing the anchors to half leaves 150 - 20 = 130, so 65. The new offsets
    // leave 150 - 10 - 30 = 110 by 50 - 5 = 45, so 55 x 45.
    const Case cases[] = {
        {"the grandparent grows",
         [&] {
             outer->SetSizeDelta({300, 50});
         },
         140, 40},
        {"the parent's anchors close",
         [&] {
             inner->SetAnchorMax({0.5f, 1});
         },
         65, 40},
        {"the parent's offsets move",
         [&] {
             inner->SetOffsetMax({-30, 0});
         },
         55, 45},
        {"moved under another parent",
         [&] { leaf->transform()->SetParent(wide->transform(), false); }, 200, 40},
        {"the new parent's width set",
         [&] { wide->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 100); }, 50, 40},
        {"under a parent with no rectangle",
         [&] { leaf->transform()->SetParent(bare->transform(), false); }, 0, 0},
        {"that parent is given one",
         [&] {
             RectTransform* rt = RectTransform::Require(bare);
             rt->SetSizeDelta({80, 30});
         },
         40, 30},
        {"its rectangle is taken away",
         [&] { Object::DestroyImmediate(bare->GetComponent<RectTransform>()); }, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        // Read before the frame runs, so a size kept from an earlier read must already have been
        // dropped by a change to a parent or grandparent.
        EXPECT_EQ(leaf->rect().width, c.width);
        EXPECT_EQ(leaf->rect().height, c.height);
        engine.Step(enginetest::kDt);
        EXPECT_EQ(leaf->rect().width, c.width) << "after a frame's layout";
    }
}

TEST(UICanvasScalerTest, ScaleWithScreenSizeMatchesWidthHeightOrABlend) {
    // Used alone, with neither a game object nor an engine; the factor is worked out from the
    // screen size passed in.
    CanvasScaler scaler;
    scaler.SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler.SetReferenceResolution({540, 960});
    struct Case {
        Vector2 screen;
        CanvasScaler::ScreenMatchMode mode;
        float match;
        float expected;
    };
    using M = CanvasScaler::ScreenMatchMode;
    // The factor comes from the ratios of screen to reference. For 540 x 1200 they are 1 and 1.25:
    // match 0 takes the width's, 1 the height's, and 0.5 their geometric mean, sqrt(1.25), not the
    // average 1.125. For 1080 x 960 they are 2 and 1: Expand takes the smaller, Shrink the larger.
    const Case cases[] = {
        {{540, 960}, M::MatchWidthOrHeight, 0.5f, 1.0f},
        {{1080, 1920}, M::MatchWidthOrHeight, 0.0f, 2.0f},
        {{540, 1200}, M::MatchWidthOrHeight, 0.0f, 1.0f},
        {{540, 1200}, M::MatchWidthOrHeight, 1.0f, 1.25f},
        {{540, 1200}, M::MatchWidthOrHeight, 0.5f, std::sqrt(1.25f)},
        {{1080, 960}, M::Expand, 0, 1.0f},
        {{1080, 960}, M::Shrink, 0, 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.screen.x) + "x" + std::to_string(c.screen.y));
        scaler.SetScreenMatchMode(c.mode);
        scaler.SetMatchWidthOrHeight(c.match);
        EXPECT_NEAR(scaler.ScaleFactorFor(c.screen), c.expected, 1e-5f);
    }
}

TEST(UICanvasScalerTest, TheCanvasTakesTheFactorAndKeepsTheReferenceLayout) {
    Engine engine(Engine::Options{1080, 1920});
    GameObject* go = GameObject::Create("canvas");
    auto* rt = go->AddComponent<RectTransform>();
    auto* scaler = go->AddComponent<CanvasScaler>();
    scaler->SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->SetReferenceResolution({540, 960});
    // The canvas is added after its scaler has been set up, and the factor is read with no frame
    // in between, so enabling the canvas must already apply it.
    auto* canvas = go->AddComponent<Canvas>();
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2.0f);
    // 1080 pixels divided by the factor 2: the rectangle stays in reference units while the
    // Transform's scale makes up the difference.
    EXPECT_EQ(rt->rect().width, 540);
    EXPECT_EQ(go->transform()->localScale().y, 2.0f);
    // A 100-unit button in the top right corner covers 200 screen pixels.
    RectTransform* corner =
        UIFixture::Element("corner", canvas, {1, 1}, {1, 1}, {0, 0}, {100, 100}, {1, 1});
    // The lower left corner is 1080 - 2 * 100 = 880 and 1920 - 2 * 100 = 1720.
    ExpectCorners(corner, {880, 1720}, {1080, 1920});
}

// The canvas keeps its scaler between frames: one added, swapped or switched off after it was
// laid out must still decide the next frame's factor.
TEST(UICanvasScalerTest, AScalerAddedOrChangedLaterDecidesTheNextFrame) {
    Engine engine(Engine::Options{1080, 1920});
    GameObject* go = GameObject::Create("canvas");
    go->AddComponent<RectTransform>();
    auto* canvas = go->AddComponent<Canvas>();
    // This first frame lays the canvas out without a scaler, so the one added below can't be
    // picked up simply by being there at the start.
    engine.Step(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1.0f);

    auto scaled = [&](Vector2 reference) {
        auto* scaler = go->AddComponent<CanvasScaler>();
        scaler->SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
        scaler->SetReferenceResolution(reference);
        return scaler;
    };
    CanvasScaler* first = scaled({540, 960});
    engine.Step(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2.0f) << "added";

    // Removed at once, before the replacement is added, so the object has a single scaler when the
    // next frame looks for it. The new reference gives 1080 / 270 = 4.
    DestroyImmediate(first);
    scaled({270, 480});
    engine.Step(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 4.0f) << "swapped";

    // With the scaler disabled the canvas falls back to its own factor, which a scaler that still
    // counted would overrule.
    go->GetComponent<CanvasScaler>()->SetEnabled(false);
    canvas->SetScaleFactor(1.5f);
    engine.Step(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1.5f) << "switched off";
}

// An overlay skips its placement while nothing it reads changed: each change must still place it.
TEST(UICanvasScalerTest, APlacedOverlayFollowsEveryChangeItReads) {
    Engine engine(Engine::Options{1080, 1920});
    GameObject* go = GameObject::Create("canvas");
    auto* rt = go->AddComponent<RectTransform>();
    CanvasScaler* scaler = go->AddComponent<CanvasScaler>();
    scaler->SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->SetReferenceResolution({540, 960});
    auto* canvas = go->AddComponent<Canvas>();
    Transform* t = go->transform();
    engine.Step(1.0f / 60.0f);

    struct Case {
        const char* name;
        std::function<void()> change;
        float factor;
        Vector2 size;
    };
    // The expected size is the 1080 x 1920 screen divided by the factor: 3 gives 360 x 640 and 1.5
    // gives 720 x 1280. The "by hand" cases write values an overlay owns, so the next frame has to
    // write them back.
    const Case cases[] = {
        {"as it was", [] {}, 2, {540, 960}},
        {"moved by hand",
         [&] {
             t->SetPosition({3, 4, 5});
         },
         2,
         {540, 960}},
        {"scaled by hand", [&] { t->SetLocalScale(Vector3::one()); }, 2, {540, 960}},
        {"turned by hand", [&] { t->SetRotation(Quaternion::Euler(0, 0, 30)); }, 2, {540, 960}},
        {"sized by hand",
         [&] {
             rt->SetSizeDelta({10, 10});
         },
         2,
         {540, 960}},
        {"anchored by hand",
         [&] {
             rt->SetAnchorMax({1, 1});
         },
         2,
         {540, 960}},
        {"another reference",
         [&] {
             scaler->SetReferenceResolution({270, 480});
         },
         4,
         {270, 480}},
        {"a constant size",
         [&] { scaler->SetUiScaleMode(CanvasScaler::ScaleMode::ConstantPixelSize); },
         1,
         {1080, 1920}},
        {"the scaler's factor", [&] { scaler->SetScaleFactor(3); }, 3, {360, 640}},
        {"the scaler off, the canvas's own factor",
         [&] {
             scaler->SetEnabled(false);
             canvas->SetScaleFactor(1.5f);
         },
         1.5f,
         {720, 1280}},
        {"the canvas's factor again", [&] { canvas->SetScaleFactor(2); }, 2, {540, 960}},
        {"the scaler on again", [&] { scaler->SetEnabled(true); }, 3, {360, 640}},
        {"another scaler in its place",
         [&] {
             // Has to stay the last case: the earlier ones use this pointer, which is dead from
             // here on.
             DestroyImmediate(scaler);
             auto* other = go->AddComponent<CanvasScaler>();
             other->SetScaleFactor(4);
         },
         4,
         {270, 480}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        engine.Step(1.0f / 60.0f);
        EXPECT_FLOAT_EQ(canvas->scaleFactor(), c.factor);
        EXPECT_EQ(t->localScale(), (Vector3{c.factor, c.factor, c.factor}));
        // The middle of the screen in pixels, which is the same for every factor because the
        // factor goes into the scale and the size.
        EXPECT_EQ(t->position(), (Vector3{540, 960, 0}));
        EXPECT_EQ(t->rotation(), Quaternion::identity());
        EXPECT_EQ(rt->sizeDelta(), c.size);
        EXPECT_EQ(rt->anchorMax(), Vector2::zero());
    }
}

// --- Taps ---

TEST_F(UIFixture, ATapOnAButtonCallsItsListenersAndTintsItWhilePressed) {
    Canvas* canvas = MakeCanvas("canvas");
    Button* ok = MakeButton("ok", canvas, {0, 0}, {200, 80});
    Color pressed = ok->colors().pressedColor;
    // Stops after the press, with the finger still down, so the pressed tint can be seen.
    Play("1 down 270 480\n", 1);
    EXPECT_EQ(ok->targetGraphic()->canvasRenderer().GetColor(), pressed);
    // The press from the previous script has to carry over, since this one only lifts the finger.
    // The tap at (10, 10) lies outside the button's 170..370 x 440..520 and must not add a second
    // click.
    Play("1 up 270 480\n3 tap 10 10\n", 4);
    EXPECT_EQ(log, (Lines{"ok.click"}));
    EXPECT_EQ(ok->targetGraphic()->canvasRenderer().GetColor(), Color::white());
}

TEST_F(UIFixture, NonInteractableButtonsBlockAndNonBlockingGroupsLetTapsThrough) {
    struct Case {
        const char* name;
        bool interactable, groupInteractable, groupBlocks;
        Lines expected;
    };
    // Being unable to respond and letting taps through are different things: a button that isn't
    // interactable, by itself or by its group, still swallows the tap, so the log stays empty.
    // Only a group that doesn't block raycasts lets it reach "back".
    const Case cases[] = {
        {"plain", true, true, true, {"front.click"}},
        {"button not interactable", false, true, true, {}},
        {"group not interactable", true, false, true, {}},
        {"group not blocking", true, true, false, {"back.click"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        Canvas* canvas = MakeCanvas("canvas");
        MakeButton("back", canvas, {0, 0}, {300, 300});
        RectTransform* panel = Box("panel", canvas, {0, 0}, {200, 200});
        auto* group = panel->gameObject()->AddComponent<CanvasGroup>();
        group->SetInteractable(c.groupInteractable);
        group->SetBlocksRaycasts(c.groupBlocks);
        Button* front = MakeButton("front", panel, {0, 0}, {100, 100});
        front->SetInteractable(c.interactable);
        Play("1 tap 270 480\n", 2);
        EXPECT_EQ(log, c.expected);
        if (!c.interactable || !c.groupInteractable) {
            EXPECT_EQ(front->targetGraphic()->canvasRenderer().GetColor(),
                      front->colors().disabledColor);
        }
        // Each case builds its own canvas, so the old one must be gone at once or its buttons
        // could take the next case's tap.
        Object::DestroyImmediate(canvas->gameObject());
    }
}

namespace {
// Runs a change in its Update, so the frame's later steps must already show it.
class ChangeInUpdate : public Component {
public:
    std::function<void()> change;

protected:
    void Update() override {
        // The exchange empties the member before the change runs, so it happens in one frame only.
        if (change) std::exchange(change, nullptr)();
    }
};
} // namespace

TEST_F(UIFixture, ACanvasGroupChangeShowsOnItsControlsInTheSameFrame) {
    Canvas* canvas = MakeCanvas("canvas");
    RectTransform* outer = Box("outer", canvas, {0, 0}, {400, 400});
    RectTransform* inner = Box("inner", outer, {0, 0}, {300, 300});
    // Same size and place as "inner" but outside the group's branch, so moving the button here
    // changes nothing but the groups above it.
    RectTransform* elsewhere = Box("elsewhere", canvas, {0, 0}, {300, 300});
    Button* button = MakeButton("button", inner, {0, 0}, {100, 100});
    auto* group = outer->gameObject()->AddComponent<CanvasGroup>();
    auto* changer = GameObject::Create("changer")->AddComponent<ChangeInUpdate>();
    // Filled in by one of the cases and used by the two after it; the lambdas capture it by
    // reference so they see the later value.
    CanvasGroup* innerGroup = nullptr;
    engine.Step(enginetest::kDt);
    ASSERT_TRUE(button->IsInteractable());

    struct Case {
        const char* name;
        std::function<void()> change;
        bool interactable;
    };
    // The outer group's flag is off from the first case on, so each answer tells whether that
    // group currently reaches the button. A disabled group doesn't count, and neither does one
    // above a group that ignores its parents.
    const Case cases[] = {
        {"the group turns off", [&] { group->SetInteractable(false); }, false},
        {"the group is disabled", [&] { group->SetEnabled(false); }, true},
        {"the group is enabled", [&] { group->SetEnabled(true); }, false},
        {"the control moves out", [&] { button->transform()->SetParent(elsewhere->transform()); },
         true},
        {"the control moves back", [&] { button->transform()->SetParent(inner->transform()); },
         false},
        {"the branch above the control moves out",
         [&] { inner->transform()->SetParent(elsewhere->transform()); }, true},
        {"it moves back", [&] { inner->transform()->SetParent(outer->transform()); }, false},
        {"a change elsewhere", [&] { elsewhere->gameObject()->AddComponent<CanvasGroup>(); },
         false},
        {"a group ignoring its parents comes between",
         [&] {
             innerGroup = inner->gameObject()->AddComponent<CanvasGroup>();
             innerGroup->SetIgnoreParentGroups(true);
         },
         true},
        {"it stops ignoring them", [&] { innerGroup->SetIgnoreParentGroups(false); }, false},
        {"it goes again", [&] { Object::DestroyImmediate(innerGroup); }, false},
        {"the outer group goes", [&] { Object::DestroyImmediate(group); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only stored here; the change runs inside the step below, and the colour checked after
        // that step must already reflect it.
        changer->change = c.change;
        engine.Step(enginetest::kDt);
        EXPECT_EQ(button->IsInteractable(), c.interactable);
        EXPECT_EQ(button->targetGraphic()->canvasRenderer().GetColor(),
                  c.interactable ? button->colors().normalColor : button->colors().disabledColor);
    }
}

// Within a frame, before any step: a change anywhere above shows on the control at once, and a
// control switched off meanwhile shows what holds when it comes back.
TEST_F(UIFixture, AControlShowsEveryChangeOfWhetherItRespondsAtOnce) {
    Canvas* canvas = MakeCanvas("canvas");
    RectTransform* outer = Box("outer", canvas, {0, 0}, {400, 400});
    RectTransform* elsewhere = Box("elsewhere", canvas, {0, 0}, {300, 300});
    Button* button = MakeButton("button", outer, {0, 0}, {100, 100});
    auto* group = outer->gameObject()->AddComponent<CanvasGroup>();
    engine.Step(enginetest::kDt);

    struct Case {
        const char* name;
        std::function<void()> change;
        bool interactable;
    };
    // The button responds only when its own flag and its group's both allow it, which is why
    // setting the button's flag to true under a group that is off still gives false.
    const Case cases[] = {
        {"the group turns off", [&] { group->SetInteractable(false); }, false},
        {"the control is made interactable again", [&] { button->SetInteractable(true); }, false},
        {"the group turns on", [&] { group->SetInteractable(true); }, true},
        {"the control turns off", [&] { button->SetInteractable(false); }, false},
        {"and on", [&] { button->SetInteractable(true); }, true},
        {"switched off, the group turns off meanwhile, back on",
         [&] {
             // The group changes while the button is disabled, so the button has to look again on
             // being enabled and not show the tint it had before.
             button->SetEnabled(false);
             group->SetInteractable(false);
             button->SetEnabled(true);
         },
         false},
        {"switched off, the group turns on meanwhile, back on",
         [&] {
             button->SetEnabled(false);
             group->SetInteractable(true);
             button->SetEnabled(true);
         },
         true},
        {"the group turns off, the control moves out",
         [&] {
             group->SetInteractable(false);
             button->transform()->SetParent(elsewhere->transform());
         },
         true},
        {"it moves back", [&] { button->transform()->SetParent(outer->transform()); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No step follows in this loop: both the answer and the colour are read straight after the
        // change.
        c.change();
        EXPECT_EQ(button->IsInteractable(), c.interactable);
        EXPECT_EQ(button->targetGraphic()->canvasRenderer().GetColor(),
                  c.interactable ? button->colors().normalColor : button->colors().disabledColor);
    }
}

TEST_F(UIFixture, TheHigherCanvasAndTheLaterSiblingTakeTheTap) {
    // The higher canvas is created first, so it can win the first tap only by its sorting order
    // and not by being newer.
    Canvas* high = MakeCanvas("high", 5);
    Canvas* low = MakeCanvas("low", 0);
    MakeButton("high", high, {0, 0}, {100, 100});
    MakeButton("low", low, {0, 0}, {100, 100});
    Play("1 tap 270 480\n", 2);
    high->SetSortingOrder(0); // a tie: the canvas enabled later is drawn on top
    Play("1 tap 270 480\n", 2);
    EXPECT_EQ(log, (Lines{"high.click", "low.click"}));

    log.clear();
    // Order 10 puts this canvas above the two still in the scene, whose buttons lie under the same
    // point.
    Canvas* one = MakeCanvas("one", 10);
    Button* first = MakeButton("first", one, {0, 0}, {100, 100});
    MakeButton("second", one, {0, 0}, {100, 100});
    Play("1 tap 270 480\n", 2);
    // Later siblings are drawn over earlier ones, so moving "first" to the end brings it to the
    // front.
    first->transform()->SetAsLastSibling();
    Play("1 tap 270 480\n", 2);
    EXPECT_EQ(log, (Lines{"second.click", "first.click"}));
}

TEST_F(UIFixture, UIOverTheWorldTakesTheTapAndTheRestGoesToTheWorld) {
    GameObject::Create("world")->AddComponent<WorldRaycaster>()->log = &log;
    Canvas* canvas = MakeCanvas("canvas");
    MakeButton("ui", canvas, {0, 0}, {100, 100});
    // A picture that doesn't take taps is not in the way.
    Box("label", canvas, {0, 300}, {300, 100})
        ->gameObject()
        ->AddComponent<Image>()
        ->SetRaycastTarget(false);
    // The three points are the button's middle, an empty corner and the middle of the picture at
    // 480 + 300 = 780. The last one reaches the world because the picture isn't a raycast target.
    Play("1 tap 270 480\n3 tap 20 20\n5 tap 270 780\n", 6);
    EXPECT_EQ(log, (Lines{"ui.click", "world.click", "world.click"}));
}

// Two ways of asking must agree: RaycastAll collects and sorts the hits, RaycastFront returns the
// foremost one. The scene mixes what can decide the order or hide a hit: tied canvases, groups, a
// mask and a nested canvas.
TEST_F(UIFixture, TheFrontHitIsTheFirstOfAllHitsThroughEveryChange) {
    GameObject::Create("world")->AddComponent<WorldRaycaster>()->log = &log;
    Canvas* top = MakeCanvas("top", 3);
    Canvas* left = MakeCanvas("left", 1);
    Canvas* right = MakeCanvas("right", 1); // ties with "left": enabled later, it comes first
    Button* back = MakeButton("back", left, {0, 0}, {400, 400});
    RectTransform* panel = Box("panel", left, {-50, 0}, {200, 200});
    auto* group = panel->gameObject()->AddComponent<CanvasGroup>();
    Button* a = MakeButton("a", panel, {-40, 0}, {100, 100});
    Button* b = MakeButton("b", panel, {40, 0}, {100, 100});
    RectTransform* free = Box("free", panel, {0, 60}, {60, 60});
    auto* freeGroup = free->gameObject()->AddComponent<CanvasGroup>();
    // Keeps this picture blocking when the panel's group lets taps through, until a case switches
    // off its own group.
    freeGroup->SetIgnoreParentGroups(true);
    free->gameObject()->AddComponent<Image>();
    RectTransform* window = Box("window", right, {100, 0}, {100, 100});
    window->gameObject()->AddComponent<Mask>();
    // 300 wide inside a 100-wide mask, so widening the mask or moving the button changes which
    // points can hit it.
    Button* masked = MakeButton("masked", window, {0, 0}, {300, 60});
    RectTransform* nested = Box("nested", right, {0, -150}, {100, 100});
    auto* inner = nested->gameObject()->AddComponent<Canvas>();
    MakeButton("in nested", nested, {0, 0}, {80, 80});
    Button* over = MakeButton("over", top, {0, 200}, {100, 100});
    engine.Step(enginetest::kDt);

    // A grid 20 pixels apart, 24 columns by 29 rows, laid over the buttons and the gaps between
    // them.
    std::vector<Vector2> points;
    for (float x = 40; x <= 500; x += 20)
        for (float y = 200; y <= 760; y += 20) points.push_back({x, y});
    auto expectSame = [&] {
        int onUI = 0;
        for (Vector2 p : points) {
            std::vector<RaycastResult> all = PointerEvents::Get().RaycastAll(p);
            std::optional<RaycastResult> front = PointerEvents::Get().RaycastFront(p);
            ASSERT_EQ(front.has_value(), !all.empty());
            if (!front) continue;
            SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
            ASSERT_EQ(front->gameObject, all.front().gameObject) << all.front().gameObject->name();
            EXPECT_EQ(front->priority, all.front().priority);
            EXPECT_EQ(front->distance, all.front().distance);
            EXPECT_EQ(front->worldPosition, all.front().worldPosition);
            // The world's raycaster reports priority 0, so this counts the points where something
            // on a canvas came first.
            if (front->priority != 0) ++onUI;
        }
        // The world is hit at any of these points, so without this check the comparison could pass
        // with no UI hit at all.
        EXPECT_GT(onUI, 10) << "the points cover the canvases";
    };

    struct Case {
        const char* name;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"as built", [] {}},
        {"a button switched off", [&] { a->gameObject()->SetActive(false); }},
        {"and on again", [&] { a->gameObject()->SetActive(true); }},
        {"a picture's component disabled", [&] { b->GetComponent<Image>()->SetEnabled(false); }},
        {"a picture that takes no taps",
         [&] { back->GetComponent<Image>()->SetRaycastTarget(false); }},
        {"a button moved",
         [&] {
             b->transform()->SetLocalPosition({-30, 20, 0});
         }},
        {"siblings reordered", [&] { a->transform()->SetAsLastSibling(); }},
        {"a group that lets taps through", [&] { group->SetBlocksRaycasts(false); }},
        {"a group switched off", [&] { group->SetEnabled(false); }},
        {"the group back on, its child's group off",
         [&] {
             group->SetEnabled(true);
             group->SetBlocksRaycasts(true);
             freeGroup->SetEnabled(false);
         }},
        {"the panel resized",
         [&] {
             panel->SetSizeDelta({60, 60});
         }},
        {"the mask widened",
         [&] {
             window->SetSizeDelta({300, 100});
         }},
        {"the masked button moved",
         [&] {
             masked->transform()->SetLocalPosition({-80, 10, 0});
         }},
        {"the nested canvas switched off", [&] { inner->SetEnabled(false); }},
        {"the top canvas lowered below the tie", [&] { top->SetSortingOrder(0); }},
        {"a whole canvas switched off", [&] { right->gameObject()->SetActive(false); }},
        {"the top button gone", [&] { Object::DestroyImmediate(over->gameObject()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        // Compared once before the frame, while the change hasn't been through a layout step, and
        // again after it.
        expectSame();
        engine.Step(enginetest::kDt);
        expectSame();
    }
}

// A finger held still asks the same point every frame: each change that moves what lies under
// it shows in the next answer, as a full raycast finds it.
TEST_F(UIFixture, AFrontHitAskedAgainAtThePointFollowsEveryChangeUnderIt) {
    // Lies behind the canvas and is hit at any finite point, so "world" in the table means that no
    // picture was there.
    GameObject::Create("world")->AddComponent<WorldRaycaster>()->log = &log;
    Canvas* canvas = MakeCanvas("canvas");
    Button* back = MakeButton("back", canvas, {0, 0}, {400, 400}); // 70..470, 280..680
    RectTransform* panel = Box("panel", canvas, {-50, 0}, {200, 200});
    auto* group = panel->gameObject()->AddComponent<CanvasGroup>();
    Button* a = MakeButton("a", panel, {-40, 0}, {100, 100}); // 130..230, 430..530
    MakeButton("b", panel, {40, 0}, {100, 100});              // 210..310, drawn over a
    RectTransform* mover = Box("mover", canvas, {0, -300}, {40, 40});
    // Low on the screen, clear of the rest: a button behind the one at (270, 150) and one in
    // front of it, both aside at first.
    Button* under = MakeButton("under", canvas, {-200, -330}, {40, 40});
    Button* low = MakeButton("low", canvas, {0, -330}, {100, 40});
    Button* cover = MakeButton("cover", canvas, {200, -330}, {40, 40});
    // High on the screen, where nothing lies at first: a branch holding a button aside.
    RectTransform* deep = Box("deep", canvas, {0, 400}, {300, 100});
    Button* inner = MakeButton("inner", deep, {-120, 0}, {40, 40});
    engine.Step(enginetest::kDt);

    auto front = [](Vector2 p) {
        std::optional<RaycastResult> hit = PointerEvents::Get().RaycastFront(p);
        return hit ? hit->gameObject->name() : std::string("none");
    };
    struct Case {
        const char* name;
        Vector2 point;
        std::function<void()> change;
        const char* before;
        const char* after;
    };
    // "before" is the state left by the previous cases, "after" the state once the change is made.
    // At (220, 480) both "a" (130..230) and "b" (210..310) lie under the point, so their order
    // decides; once "a" has moved to 210..310, the point at 180 falls through to "back".
    const Case cases[] = {
        {"something elsewhere moved",
         {260, 480},
         [&] {
             mover->transform()->SetLocalPosition({0, -250, 0});
         },
         "b",
         "b"},
        {"a button switched off",
         {180, 480},
         [&] { a->gameObject()->SetActive(false); },
         "a",
         "back"},
        {"and on again", {180, 480}, [&] { a->gameObject()->SetActive(true); }, "back", "a"},
        {"siblings reordered", {220, 480}, [&] { a->transform()->SetAsLastSibling(); }, "b", "a"},
        {"a button moved",
         {180, 480},
         [&] {
             a->transform()->SetLocalPosition({40, 0, 0});
         },
         "a",
         "back"},
        {"a group that lets taps through",
         {260, 480},
         [&] { group->SetBlocksRaycasts(false); },
         "a",
         "back"},
        {"a picture that takes no taps",
         {100, 300},
         [&] { back->GetComponent<Image>()->SetRaycastTarget(false); },
         "back",
         "world"},
        {"a picture resized",
         {100, 300},
         [&] {
             // Takes taps again but at 100 x 100 covers only 220..320 x 430..530, so (100, 300)
             // still misses it.
             back->GetComponent<Image>()->SetRaycastTarget(true);
             back->GetComponent<RectTransform>()->SetSizeDelta({100, 100});
         },
         "world",
         "world"},
        {"a picture grown over the point",
         {100, 300},
         [&] {
             back->GetComponent<RectTransform>()->SetSizeDelta({400, 400});
         },
         "world",
         "back"},
        {"its component disabled",
         {100, 300},
         [&] { back->GetComponent<Image>()->SetEnabled(false); },
         "back",
         "world"},
        {"a button behind moved under the point",
         {270, 150},
         [&] {
             // Now under the point but an earlier sibling than "low", so the answer must not
             // change. It shows up later, when "low" moves away.
             under->transform()->SetLocalPosition({0, -330, 0});
         },
         "low",
         "low"},
        {"a button in front moved over the point",
         {270, 150},
         [&] {
             cover->transform()->SetLocalPosition({0, -330, 0});
         },
         "low",
         "cover"},
        {"the front one switched off",
         {270, 150},
         [&] { cover->gameObject()->SetActive(false); },
         "cover",
         "low"},
        {"the one hit moved away",
         {270, 150},
         [&] {
             low->transform()->SetLocalPosition({0, -400, 0});
         },
         "low",
         "under"},
        {"a button in a branch moved under a point that hit nothing",
         {270, 880},
         [&] {
             inner->transform()->SetLocalPosition({0, 0, 0});
         },
         "world",
         "inner"},
        {"its branch moved away",
         {270, 880},
         [&] {
             // Moves the branch and not the button: the button's own local position is unchanged,
             // yet its place on the screen drops by 100.
             deep->SetAnchoredPosition({0, 300});
         },
         "inner",
         "world"},
        {"its branch moved back under the point",
         {270, 880},
         [&] {
             deep->SetAnchoredPosition({0, 400});
         },
         "world",
         "inner"},
        {"the button moved aside again",
         {270, 880},
         [&] {
             inner->transform()->SetLocalPosition({-120, 0, 0});
         },
         "inner",
         "world"},
        {"another branch moved, clear of the point",
         {270, 880},
         [&] {
             low->transform()->SetLocalPosition({0, -300, 0});
         },
         "world",
         "world"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(front(c.point), c.before);
        // Asking again with nothing changed may be answered from the previous result, so this
        // checks that repeating the question gives the same name, and the change then comes after
        // a repeated question.
        EXPECT_EQ(front(c.point), c.before) << "asked twice";
        c.change();
        EXPECT_EQ(front(c.point), c.after);
        // The full raycast confirms the answer independently. Taking its first hit needs a
        // non-empty list, which the world raycaster provides.
        EXPECT_EQ(PointerEvents::Get().RaycastAll(c.point).front().gameObject->name(), c.after);
        engine.Step(enginetest::kDt);
        EXPECT_EQ(front(c.point), c.after) << "the next frame";
    }
}

TEST_F(UIFixture, APointWithANanOrInfiniteCoordinateHitsNothing) {
    GameObject::Create("world")->AddComponent<WorldRaycaster>()->log = &log;
    Canvas* canvas = MakeCanvas("canvas");
    // Covers the whole 540 x 960 screen, so a miss can't be put down to the point lying beside the
    // button.
    MakeButton("everywhere", canvas, {0, 0}, {540, 960});
    auto* graphics = canvas->GetComponent<GraphicRaycaster>();
    // The button and the world. This shows that both can be hit at an ordinary point before the
    // odd ones are tried.
    ASSERT_EQ(PointerEvents::Get().RaycastAll({270, 480}).size(), 2u);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (Vector2 p :
         {Vector2{nan, 480}, Vector2{270, nan}, Vector2{inf, 480}, Vector2{270, -inf}}) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        // The world's raycaster ignores the point it is given, so an empty list means the pointer
        // system itself refuses such points.
        EXPECT_TRUE(PointerEvents::Get().RaycastAll(p).empty());
        std::vector<RaycastResult> hits;
        graphics->Raycast(p, hits);
        EXPECT_TRUE(hits.empty()) << "the canvas alone misses it too";
    }
}

namespace {
// A picture that takes its own taps, with the handler first among its bases: the graphic lies
// past the start of the object.
class TapImage : public IPointerClickHandler, public Image {
public:
    // Set after the component is added and needed before the first tap.
    Lines* log = nullptr;
    void OnPointerClick(PointerEventData&) override { log->push_back(name() + ".click"); }
};
} // namespace

TEST_F(UIFixture, AGraphicWhoseClassHasOtherBasesFirstTakesItsTaps) {
    Canvas* canvas = MakeCanvas("canvas");
    MakeButton("back", canvas, {0, 0}, {300, 300});
    for (const char* name : {"left", "right"}) {
        // Centred at x 220 and 320 and 90 wide, so they cover 175..265 and 275..365 without
        // overlapping, both in front of "back".
        RectTransform* rt = Box(name, canvas, {name[0] == 'l' ? -50.0f : 50.0f, 0}, {90, 90});
        auto* image = rt->gameObject()->AddComponent<TapImage>();
        image->log = &log;
        // Only the left picture takes taps, so the one at 315 passes through the right picture to
        // the button behind.
        image->SetRaycastTarget(name[0] == 'l');
    }
    Play("1 tap 225 480\n3 tap 315 480\n", 4);
    EXPECT_EQ(log, (Lines{"left.click", "back.click"}));
    std::vector<RaycastResult> hits;
    canvas->GetComponent<GraphicRaycaster>()->Raycast({225, 480}, hits);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].gameObject->name(), "back"); // the walk's order; the pointer sorts them
    EXPECT_EQ(hits[1].gameObject->name(), "left");
    // The list itself isn't in front-to-back order; a larger sort key marks the hit that is
    // further in front.
    EXPECT_GT(hits[1].sortKey, hits[0].sortKey);
}

// The button covers 70..470 but its window only 220..320, so the tap at 300 clicks and the one at
// 400, on the hidden part, doesn't.
TEST_F(UIFixture, AMaskKeepsTapsOffTheHiddenPartOfItsChildren) {
    Canvas* canvas = MakeCanvas("canvas");
    RectTransform* window = Box("window", canvas, {0, 0}, {100, 100});
    window->gameObject()->AddComponent<Mask>();
    MakeButton("wide", window, {0, 0}, {400, 50});
    Play("1 tap 300 480\n3 tap 400 480\n", 4);
    EXPECT_EQ(log, (Lines{"wide.click"}));
}

TEST_F(UIFixture, ACameraCanvasFillsItsCameraAndMovesWithIt) {
    GameObject* camGo = GameObject::Create("ui camera");
    camGo->transform()->SetPosition({0, 0, -10});
    auto* camera = camGo->AddComponent<Camera>();
    Canvas* canvas = MakeCanvas("canvas");
    canvas->SetRenderMode(RenderMode::ScreenSpaceCamera);
    canvas->SetWorldCamera(camera);
    // Ten units in front of a camera at z -10 puts the canvas at z 0, which the last check reads
    // back.
    canvas->SetPlaneDistance(10);
    MakeButton("corner", canvas, {245, 455}, {50, 50}); // the top right 50 pixels
    // The button covers 490..540 x 910..960 on the screen, so the first tap hits and the one at x
    // 400 misses.
    Play("1 tap 530 950\n3 tap 400 950\n", 4);
    // The canvas has to move along with the camera for the same screen point to hit the button
    // again.
    camGo->transform()->SetPosition({3, 1, -10});
    Play("1 tap 530 950\n", 2);
    EXPECT_EQ(log, (Lines{"corner.click", "corner.click"}));
    EXPECT_NEAR(canvas->transform()->position().x, 3, 1e-4f);
    EXPECT_NEAR(canvas->transform()->position().z, 0, 1e-4f);
}

// --- Controls ---

TEST_F(UIFixture, ASliderFollowsPressAndDragAndRoundsToWholeNumbers) {
    Canvas* canvas = MakeCanvas("canvas");
    RectTransform* rt = Box("slider", canvas, {0, 0}, {200, 20}); // x 170..370
    rt->gameObject()->AddComponent<Image>();
    auto* slider = rt->gameObject()->AddComponent<Slider>();
    RectTransform* fill = Element("fill", rt, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    RectTransform* area = Element("handle area", rt, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    // Has no fixed place of its own: the slider moves its anchors along the area, and the width of
    // 20 stays around them.
    RectTransform* handle = Element("handle", area, {0, 0}, {0, 1}, {0, 0}, {20, 0});
    slider->SetFillRect(fill);
    slider->SetHandleRect(handle);
    std::vector<float> values;
    slider->onValueChanged.AddListener([&](float v) { values.push_back(v); });

    // The value is the finger's share of the 200-wide track: (220 - 170) / 200 = 0.25, then 0.75,
    // and 500 is past the end and held at 1. Lifting the finger at the same place reports nothing
    // more.
    Play("1 down 220 480\n2 move 320 490\n3 move 500 490\n4 up 500 490\n", 4);
    EXPECT_EQ(values, (std::vector<float>{0.25f, 0.75f, 1.0f}));
    EXPECT_EQ(fill->anchorMax().x, 1.0f);

    values.clear();
    slider->SetMaxValue(10);
    slider->SetWholeNumbers(true);
    // Cleared once the range and rounding are set, so only what the tap reports is compared.
    values.clear();
    // (224 - 170) / 200 = 0.27, which on a range of 0 to 10 is 2.7 before rounding.
    Play("1 tap 224 480\n", 2);
    EXPECT_EQ(slider->value(), 3.0f); // 2.7 rounded
    EXPECT_EQ(values, (std::vector<float>{3.0f}));
    EXPECT_FLOAT_EQ(fill->anchorMax().x, 0.3f);
    EXPECT_FLOAT_EQ(handle->anchorMin().x, 0.3f);
    // Three tenths of 200 is 60 from the track's left edge, and the 20-wide handle reaches 10 to
    // either side.
    ExpectCorners(handle, {170 + 60 - 10, 470}, {170 + 60 + 10, 490});
}

TEST_F(UIFixture, TogglesFireOnceAChangeAndAGroupKeepsOneOn) {
    Canvas* canvas = MakeCanvas("canvas");
    auto* group = canvas->gameObject()->AddComponent<ToggleGroup>();
    std::vector<Toggle*> toggles;
    for (int i = 0; i < 3; ++i) {
        std::string name = "t" + std::to_string(i);
        // The three toggles are centred at x 120, 270 and 420, the points the taps below aim at.
        RectTransform* rt = Box(name.c_str(), canvas, {-150.0f + 150.0f * i, 0}, {100, 100});
        rt->gameObject()->AddComponent<Image>();
        auto* toggle = rt->gameObject()->AddComponent<Toggle>();
        RectTransform* check = Box("check", rt, {0, 0}, {50, 50});
        toggle->SetGraphic(check->gameObject()->AddComponent<Image>());
        toggle->onValueChanged.AddListener(
            [this, name](bool on) { log.push_back(name + (on ? ".on" : ".off")); });
        toggles.push_back(toggle);
    }
    // Switched on before joining the group, so the log must show this one event and nothing for
    // the joining.
    toggles[0]->SetIsOn(true);
    for (Toggle* t : toggles) t->SetGroup(group);
    EXPECT_EQ(log, (Lines{"t0.on"}));

    log.clear();
    toggles[0]->SetIsOn(true); // already on: no event
    // The first tap turns t1 on and the group turns t0 off, reported in that order. The second is
    // on t1 again and changes nothing, since one must stay on. The third swaps back to t0.
    Play("1 tap 270 480\n3 tap 270 480\n5 tap 120 480\n", 6);
    EXPECT_EQ(log, (Lines{"t0.off", "t1.on", "t1.off", "t0.on"}));
    // The check mark is hidden through its renderer's alpha while its object stays active.
    EXPECT_EQ(toggles[1]->graphic()->canvasRenderer().GetAlpha(), 0.0f);
    EXPECT_EQ(toggles[0]->graphic()->canvasRenderer().GetAlpha(), 1.0f);

    // Tapping the one that is on does nothing while the group must keep one on.
    log.clear();
    Play("1 tap 120 480\n", 2);
    EXPECT_TRUE(log.empty());
    group->SetAllowSwitchOff(true);
    Play("1 tap 120 480\n", 2);
    EXPECT_EQ(log, (Lines{"t0.off"}));
}

// --- Scrolling ---

struct UIScrollFixture : UIFixture {
    // Both pointers refer to objects built in SetUp and are borrowed, not owned.
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    std::vector<Vector2> reported;

    // A 200 x 200 window (y 380..580) on a 600-high list that starts at its top.
    void SetUp() override {
        Canvas* canvas = MakeCanvas("canvas");
        RectTransform* view = Box("view", canvas, {0, 0}, {200, 200});
        view->gameObject()->AddComponent<Image>();
        view->gameObject()->AddComponent<Mask>();
        scroll = view->gameObject()->AddComponent<ScrollRect>();
        scroll->SetHorizontal(false);
        // Anchored to the top of the window with the pivot on its own top edge, so y 0 shows the
        // top of the list. Scrolling down raises y, up to 600 - 200 = 400 at the bottom.
        content = Element("content", view, {0, 1}, {1, 1}, {0, 0}, {0, 600}, {0.5f, 1});
        content->gameObject()->AddComponent<Image>();
        scroll->SetContent(content);
        scroll->onValueChanged.AddListener([this](Vector2 p) { reported.push_back(p); });
    }
    float y() const { return content->anchoredPosition().y; }
    // Frames until the list settles; the highest position it reached on the way.
    float Settle(int frames) {
        // Starts from the current position, so the result is never below where the list was when
        // called.
        float highest = y();
        for (int i = 0; i < frames; ++i) {
            engine.Step(enginetest::kDt);
            highest = std::max(highest, y());
        }
        return highest;
    }
};

TEST_F(UIScrollFixture, ADragMovesTheContentByTheFingersTravel) {
    // Without inertia the list stays where the finger left it, so the position can be compared
    // exactly.
    scroll->SetInertia(false);
    // The drag starts past the threshold; from there the content follows the finger.
    Play("1 down 270 400\n2 move 270 420\n3 move 270 520\n4 move 300 540\n5 up 300 540\n", 6);
    // Measured from 420, where the drag began, to 540. The first 20 pixels, used up in passing the
    // threshold, are not made up for.
    EXPECT_FLOAT_EQ(y(), 120);
    EXPECT_EQ(content->anchoredPosition().x, 0); // not scrolling sideways
    // The normalized position runs from 1 at the top to 0 at the bottom: 1 - 120 / 400 = 0.7.
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1 - 120.0f / 400, 1e-5f);
    ASSERT_FALSE(reported.empty());
    EXPECT_NEAR(reported.back().y, 0.7f, 1e-5f);
}

TEST_F(UIScrollFixture, AFlickCoastsAndStopsAtTheEndWhenClamped) {
    scroll->SetMovementType(ScrollRect::MovementType::Clamped);
    Play("1 down 270 400\n2 move 270 420\n3 move 270 520\n4 up 270 520\n", 4);
    // Lifting the finger while it was moving leaves the list some speed; without it the settling
    // below would show nothing.
    EXPECT_GT(scroll->velocity().y, 0);
    float highest = Settle(240);
    // The highest point on the way is the end itself, so a clamped list never went past it.
    EXPECT_NEAR(highest, 400, 1e-3f);
    EXPECT_NEAR(y(), 400, 1e-3f);
    EXPECT_EQ(scroll->velocity(), Vector2::zero());
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0, 1e-5f);

    // A gentle flick slows down and stops on its own before the end.
    scroll->SetVerticalNormalizedPosition(1);
    // Set directly, so the distance covered depends on the slowing down alone and not on how a
    // drag is turned into speed.
    scroll->SetVelocity({0, 100});
    Settle(240);
    EXPECT_EQ(scroll->velocity(), Vector2::zero());
    EXPECT_GT(y(), 20);
    EXPECT_LT(y(), 60);
}

TEST_F(UIScrollFixture, AnElasticListGivesAtTheEndsAndSpringsBack) {
    // Pulled 100 down at its top: it follows less than the finger, then returns.
    Play("1 down 270 500\n2 move 270 480\n3 move 270 380\n", 3);
    // Below 0 means the list did follow the pull past its end, and above -100 that it followed by
    // less than the finger's travel.
    EXPECT_LT(y(), 0);
    EXPECT_GT(y(), -100);
    Play("1 up 270 380\n", 1);
    Settle(120);
    EXPECT_NEAR(y(), 0, 1e-3f);
    EXPECT_EQ(scroll->velocity(), Vector2::zero());

    // Flung past the bottom end it overshoots, then settles exactly on it.
    scroll->SetVelocity({0, 3000});
    float highest = Settle(240);
    // More than rounding could explain, so the list really passed its end at 400 before the spring
    // brought it back.
    EXPECT_GT(highest, 401);
    EXPECT_NEAR(y(), 400, 1e-3f);
    EXPECT_EQ(scroll->velocity(), Vector2::zero());
}
