/*
 * Tests how canvases, images, texts and groups turn into drawing, at two levels. The first fixture
 * gives the engine a back end that records vertices and texts, builds elements under a canvas,
 * steps a frame and compares the record with geometry worked out by hand. The second renders
 * through SDL off screen and reads the pixels back. In both, the back end is handed to the engine
 * and the fixture keeps a plain pointer to it, and drawing is read only after a frame has been
 * stepped.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Camera.h"
#include "engine/SdlBackend.h"
#include "engine/SpriteRenderer.h"
#include "engine/UICanvas.h"
#include "engine/UICanvasGroup.h"
#include "engine/UIGraphics.h"
#include "engine/UIRectTransform.h"
#include "engine/UIScroll.h"
#include "tests/engine/TestSupport.h"

using namespace engine;

namespace {

// Keeps what the renderers hand over, in order. Texts measure half their size per character.
class RecordingBackend final : public IRenderBackend {
public:
    // One entry per DrawTriangles call, so the number of entries is the number of calls; the
    // string argument is not kept.
    struct Draw {
        std::vector<RenderVertex> vertices;
    };
    struct TextCall {
        std::string text;
        Vector2 center;
        float pixelSize;
    };
    std::vector<Draw> draws;
    std::vector<TextCall> texts;

    // The expected coordinates rest on this size: the middle of the screen is (270, 480) in
    // back-end pixels, where y grows downwards.
    int width() const override { return 540; }
    int height() const override { return 960; }
    void BeginFrame(Color) override {
        // Emptied at the start of a frame and not at its end, so a test can still read the lists
        // after the step.
        draws.clear();
        texts.clear();
    }
    void DrawTriangles(const std::vector<RenderVertex>& vertices, const std::string&) override {
        draws.push_back({vertices});
    }
    void DrawText(const std::string& text, Vector2 center, float pixelSize, Color, float) override {
        texts.push_back({text, center, pixelSize});
    }
    Vector2 MeasureText(const std::string& text, float pixelSize) override {
        return {0.5f * pixelSize * static_cast<float>(text.size()), pixelSize};
    }
    void EndFrame() override {}
    bool SaveScreenshot(const std::string&) override { return false; }
};

// Sums the triangles' areas, each half the absolute cross product of two edges, so winding does
// not matter. Overlapping triangles count twice, which makes a shape drawn over itself come out
// too large. One or two leftover vertices are ignored.
float Area(const std::vector<RenderVertex>& v) {
    float area = 0;
    for (size_t i = 0; i + 2 < v.size(); i += 3) {
        Vector2 a = v[i].position, b = v[i + 1].position, c = v[i + 2].position;
        area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    return area;
}

// Needs at least one vertex, since the search starts from the first. The y it returns is the top
// edge in back-end pixels.
Rect BoundingBox(const std::vector<RenderVertex>& v) {
    Vector2 lo = v.front().position, hi = lo;
    for (const RenderVertex& p : v) {
        lo = {std::min(lo.x, p.position.x), std::min(lo.y, p.position.y)};
        hi = {std::max(hi.x, p.position.x), std::max(hi.y, p.position.y)};
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

struct UIDrawFixture : ::testing::Test {
    Engine engine;
    RecordingBackend* backend = nullptr;
    Canvas* canvas = nullptr;

    void SetUp() override {
        auto owned = std::make_unique<RecordingBackend>();
        // Taken before the next line passes ownership to the engine; it is valid only while the
        // engine holds the back end.
        backend = owned.get();
        engine.SetRenderBackend(std::move(owned));
        GameObject* go = GameObject::Create("canvas");
        go->AddComponent<RectTransform>();
        canvas = go->AddComponent<Canvas>();
    }
    // A fixed-size element centred at `position` from its parent's middle.
    static RectTransform* Box(const char* name, Component* parent, Vector2 position, Vector2 size) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetParent(parent->transform(), false);
        auto* rt = go->AddComponent<RectTransform>();
        // Anchors and pivot keep their defaults, and the expected coordinates depend on those
        // being the middle.
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(position);
        return rt;
    }
    void Frame() { engine.Step(enginetest::kDt); }
};

} // namespace

TEST_F(UIDrawFixture, ImagesFillTheShareAndSideTheySayAndKeepTheirAspect) {
    // A 100 x 100 image at the middle: back-end x 220..320, y 430..530.
    struct Case {
        const char* name;
        std::function<void(Image*)> setUp;
        float area;
        Rect box;
    };
    using F = Image::FillMethod;
    // Builds a set-up function for a filled image. It captures by copy because it runs in the loop
    // below, after these parameters are gone.
    auto filled = [](F method, float amount, int origin) {
        return [=](Image* img) {
            img->SetType(Image::Type::Filled);
            img->SetFillMethod(method);
            img->SetFillAmount(amount);
            img->SetFillOrigin(origin);
        };
    };
    // A 32-gon of radius 50 is 32 triangles of half 2500 times the sine of 1/32 turn, about 7804
    // in all. A true circle has about 7854, so even the half used below would miss the tolerance
    // of 1 if the number of sides changed.
    const float ellipse = 16 * 2500 * std::sin(2 * Mathf::PI / 32); // its 32-gon
    // The radial origins used are 0 for the bottom, 2 for the top and 3 for the left, all turning
    // clockwise. Three quarters from the left thus leave out only the lower left, and the box
    // stays full size. The 200 x 100 picture is halved to 100 x 50 and centred, which puts its top
    // at 430 + 25 = 455.
    const Case cases[] = {
        {"simple", [](Image*) {}, 10000, {220, 430, 100, 100}},
        {"left quarter", filled(F::Horizontal, 0.25f, 0), 2500, {220, 430, 25, 100}},
        {"right quarter", filled(F::Horizontal, 0.25f, 1), 2500, {295, 430, 25, 100}},
        {"top half", filled(F::Vertical, 0.5f, 1), 5000, {220, 430, 100, 50}},
        // Clockwise from the bottom: the lower left quarter.
        {"radial quarter", filled(F::Radial360, 0.25f, 0), 2500, {220, 480, 50, 50}},
        {"radial three quarters from the left",
         filled(F::Radial360, 0.75f, 3),
         7500,
         {220, 430, 100, 100}},
        {"half an ellipse",
         [&](Image* img) {
             img->SetSprite({SpriteShape::Ellipse});
             filled(F::Radial360, 0.5f, 2)(img);
         },
         ellipse / 2,
         {270, 430, 50, 100}},
        {"wide picture",
         [](Image* img) {
             Sprite picture;
             picture.size = {200, 100};
             img->SetSprite(picture);
             img->SetPreserveAspect(true);
         },
         5000,
         {220, 455, 100, 50}},
        {"empty", filled(F::Horizontal, 0, 0), 0, {}},
        // Two and a half diamonds 40 wide: two whole ones (half their box each) and the left
        // half of the third.
        {"tiled diamonds cut at the edge",
         [](Image* img) {
             Sprite diamond{SpriteShape::Polygon};
             diamond.polygon = {{0.5f, 0}, {1, 0.5f}, {0.5f, 1}, {0, 0.5f}};
             diamond.size = {40, 40};
             img->SetSprite(diamond);
             img->SetType(Image::Type::Tiled);
         },
         2 * 2000 + 1000,
         {220, 430, 100, 100}},
        {"tiled without a width is simple",
         [](Image* img) { img->SetType(Image::Type::Tiled); },
         10000,
         {220, 430, 100, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RectTransform* rt = Box(c.name, canvas, {0, 0}, {100, 100});
        c.setUp(rt->gameObject()->AddComponent<Image>());
        Frame();
        // A fill of zero must make no draw call at all, and BoundingBox could not take an empty
        // list.
        if (c.area == 0) {
            EXPECT_TRUE(backend->draws.empty());
        } else {
            ASSERT_EQ(backend->draws.size(), 1u);
            const auto& v = backend->draws[0].vertices;
            EXPECT_NEAR(Area(v), c.area, 1.0f);
            Rect box = BoundingBox(v);
            EXPECT_NEAR(box.x, c.box.x, 0.01f);
            EXPECT_NEAR(box.y, c.box.y, 0.01f);
            EXPECT_NEAR(box.width, c.box.width, 0.01f);
            EXPECT_NEAR(box.height, c.box.height, 0.01f);
        }
        // Removed at once, or the next case's frame would draw this image too and the count of one
        // would fail.
        Object::DestroyImmediate(rt->gameObject());
    }
}

namespace {
// Runs a change in its Update, so that the frame's drawing must already show it.
class ChangeInUpdate : public Component {
public:
    std::function<void()> change;

protected:
    void Update() override {
        // The member is emptied before the call, so a change runs once and later frames do not
        // repeat it.
        if (change) std::exchange(change, nullptr)();
    }
};

// Walks parents before children, so two lists of the same tree line up entry by entry. Only names
// and local positions are kept: a changed size shows through the positions that depend on it.
void CollectPlacements(Transform* t, std::vector<std::pair<std::string, Vector3>>& out) {
    out.emplace_back(t->gameObject()->name(), t->localPosition());
    for (Transform* child : t->children()) CollectPlacements(child, out);
}
} // namespace

// The frame lays out only what changed; what it draws must be what a layout of the whole tree
// gives, in the frame of the change.
TEST_F(UIDrawFixture, ALayoutChangeIsDrawnInTheFrameItIsMade) {
    // The two parents differ in size so that a corner-anchored child has to move when it changes
    // parent: the upper right corner is at (135, 480) from the middle of this one and at (100,
    // 400) from the middle of the other.
    RectTransform* left = Box("left", canvas, {-135, 0}, {270, 960});
    RectTransform* right = Box("right", canvas, {135, 0}, {200, 800});
    RectTransform* badge = Box("badge", left, {0, 0}, {20, 20});
    // Anchors and pivot all at the upper right corner, so the badge's position follows any change
    // in its parent's size.
    badge->SetAnchorMin({1, 1});
    badge->SetAnchorMax({1, 1});
    badge->SetPivot({1, 1});
    // Drawing places a graphic's own element; the badge's place shows only through its dot.
    Box("dot", badge, {0, 0}, {4, 4})->gameObject()->AddComponent<Image>();
    // Starts without a rectangle; later cases put the badge under it, give it one and take it away
    // again.
    GameObject* holder = GameObject::Create("holder");
    holder->transform()->SetParent(right->transform(), false);
    // Left outside the canvas, so it is not among the placements compared.
    auto* changer = GameObject::Create("changer")->AddComponent<ChangeInUpdate>();
    // Settles the whole tree first, so that each case below starts from a finished layout and
    // tests only its own change.
    Frame();

    struct Case {
        const char* name;
        std::function<void()> change;
    };
    // The cases run in order on one tree and depend on it: the badge goes from left to right to
    // the holder, and the holder must gain its rectangle before the last case can destroy it.
    const Case cases[] = {
        {"a tween moves the badge",
         [&] {
             Transform* t = badge->transform();
             t->SetLocalPosition(t->localPosition() + Vector3{-30, -50, 0});
         }},
        {"it moves to another parent, keeping its local values",
         [&] { badge->transform()->SetParent(right->transform(), false); }},
        {"its parent moves",
         [&] {
             right->transform()->Translate({0, -100, 0});
         }},
        {"its parent grows",
         [&] {
             right->SetSizeDelta({200, 500});
         }},
        {"it moves under an object without a rectangle",
         [&] { badge->transform()->SetParent(holder->transform(), false); }},
        {"that object gets one",
         [&] {
             RectTransform::Require(holder)->SetSizeDelta({100, 40});
         }},
        {"a new element joins",
         [&] {
             Box("late", badge, {3, 4}, {5, 5});
         }},
        {"the holder loses its rectangle",
         [&] { Object::DestroyImmediate(holder->GetComponent<RectTransform>()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        changer->change = c.change;
        Frame();
        std::vector<std::pair<std::string, Vector3>> drawn, full;
        // Must be read before the forced layout below, which may overwrite the positions; read
        // after it, the full layout would be compared with itself.
        CollectPlacements(canvas->transform(), drawn);
        canvas->GetComponent<RectTransform>()->ForceUpdateRectTransforms();
        CollectPlacements(canvas->transform(), full);
        // Compared without a tolerance: the partial layout has to reach exactly the same floats as
        // the full one.
        EXPECT_EQ(drawn, full);
    }
}

TEST_F(UIDrawFixture, TextsSitWhereTheirAlignmentSaysAndWrapAtTheirWidth) {
    // A 200 x 100 box: back-end x 170..370, y 430..530. Characters are 10 wide at size 20.
    struct Case {
        const char* text;
        TextAnchor alignment;
        std::vector<Vector2> centres;
    };
    // In the two-line case the 40 high block is centred on 480, so its lines sit at 470 and 490;
    // from the left edge at 170, widths of 20 and 40 give centres 180 and 190. In the last case 19
    // characters take 190 of the 200 units and the fifth word would need 240, so it wraps. Against
    // the right edge at 370 the centres are 370 - 95 = 275 and 370 - 20 = 350.
    const Case cases[] = {
        {"abcd", TextAnchor::UpperLeft, {{190, 440}}},
        {"abcd", TextAnchor::MiddleCenter, {{270, 480}}},
        {"abcd", TextAnchor::LowerRight, {{350, 520}}},
        {"ab\nabcd", TextAnchor::MiddleLeft, {{180, 470}, {190, 490}}},
        {"aaaa bbbb cccc dddd eeee", TextAnchor::UpperRight, {{275, 440}, {350, 460}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        RectTransform* rt = Box("label", canvas, {0, 0}, {200, 100});
        auto* text = rt->gameObject()->AddComponent<Text>();
        text->SetText(c.text);
        text->SetFontSize(20);
        text->SetAlignment(c.alignment);
        Frame();
        // Stops the test on a wrong line count, because the loop indexes both lists by it.
        ASSERT_EQ(backend->texts.size(), c.centres.size());
        for (size_t i = 0; i < c.centres.size(); ++i) {
            EXPECT_NEAR(backend->texts[i].center.x, c.centres[i].x, 1e-3f);
            EXPECT_NEAR(backend->texts[i].center.y, c.centres[i].y, 1e-3f);
            EXPECT_EQ(backend->texts[i].pixelSize, 20);
        }
        Object::DestroyImmediate(rt->gameObject());
    }
}

// The box a text's lines cover, in its element's units, is where they are drawn.
TEST_F(UIDrawFixture, ATextsDrawnBoxIsWhereItsLinesGo) {
    // A 200 x 100 box centred on its parent: local x -100..100, y -50..50. Characters are 10
    // wide at size 20.
    struct Case {
        const char* text;
        TextAnchor alignment;
        Rect drawn;
    };
    // The same layouts as in the test above, with local x = back-end x - 270 and local y = 480 -
    // back-end y. Local y grows upwards, so a box's y is its lower edge: the first line spans
    // 430..450 in the back end and 30..50 here. The wrapped text is as wide as its longest line,
    // 190, which starts it at 100 - 190 = -90.
    const Case cases[] = {
        {"abcd", TextAnchor::UpperLeft, {-100, 30, 40, 20}},
        {"abcd", TextAnchor::MiddleCenter, {-20, -10, 40, 20}},
        {"abcd", TextAnchor::LowerRight, {60, -50, 40, 20}},
        {"ab\nabcd", TextAnchor::MiddleLeft, {-100, -20, 40, 40}},
        {"aaaa bbbb cccc dddd eeee", TextAnchor::UpperRight, {-90, 10, 190, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        RectTransform* rt = Box("label", canvas, {0, 0}, {200, 100});
        auto* text = rt->gameObject()->AddComponent<Text>();
        text->SetText(c.text);
        text->SetFontSize(20);
        text->SetAlignment(c.alignment);
        Frame();
        const Rect drawn = text->DrawnRect();
        EXPECT_NEAR(drawn.x, c.drawn.x, 1e-3f);
        EXPECT_NEAR(drawn.y, c.drawn.y, 1e-3f);
        EXPECT_NEAR(drawn.width, c.drawn.width, 1e-3f);
        EXPECT_NEAR(drawn.height, c.drawn.height, 1e-3f);
        Object::DestroyImmediate(rt->gameObject());
    }
}

TEST_F(UIDrawFixture, TextMeasuresItselfAndBestFitShrinksItToFit) {
    RectTransform* rt = Box("label", canvas, {0, 0}, {100, 20});
    auto* text = rt->gameObject()->AddComponent<Text>();
    text->SetText("aaaa bbbb cccc");
    text->SetFontSize(20);
    // The preferred width ignores wrapping: 14 characters of 10 make 140, although the box is only
    // 100 wide.
    EXPECT_EQ(text->preferredWidth(), 140);
    EXPECT_EQ(text->preferredHeight(), 40); // wrapped to two lines at the 100 width

    // 14 characters fit 100 units at size 14 (7 units each) on one 20-high line.
    text->SetResizeTextForBestFit(true);
    text->SetResizeTextMinSize(5);
    text->SetResizeTextMaxSize(40);
    Frame();
    ASSERT_EQ(backend->texts.size(), 1u);
    // Size 15 fits neither way: one line would be 14 x 7.5 = 105 wide, and two wrapped lines would
    // be 30 high in a box of 20.
    EXPECT_EQ(backend->texts[0].pixelSize, 14);
}

TEST_F(UIDrawFixture, CanvasGroupsMultiplyTheirAlphaUnlessTheyIgnoreTheirParents) {
    RectTransform* outer = Box("outer", canvas, {0, 0}, {100, 100});
    outer->gameObject()->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    RectTransform* inner = Box("inner", outer, {0, 0}, {100, 100});
    auto* group = inner->gameObject()->AddComponent<CanvasGroup>();
    group->SetAlpha(0.5f);
    auto* image = inner->gameObject()->AddComponent<Image>();
    // The image's own alpha multiplies in as well: 0.5 x 0.5 x 0.8 = 0.2 with both groups, and 0.5
    // x 0.8 = 0.4 once the inner group ignores the outer.
    image->SetColor({1, 1, 1, 0.8f});
    Frame();
    ASSERT_EQ(backend->draws.size(), 1u);
    EXPECT_FLOAT_EQ(backend->draws[0].vertices[0].color.a, 0.2f);
    group->SetIgnoreParentGroups(true);
    Frame();
    EXPECT_FLOAT_EQ(backend->draws[0].vertices[0].color.a, 0.4f);
}

TEST_F(UIDrawFixture, WorldCanvasesSortWithTheSpritesAndOverlaysComeLast) {
    GameObject* camGo = GameObject::Create("camera");
    camGo->transform()->SetPosition({0, 0, -10});
    camGo->AddComponent<Camera>(); // 96 pixels a unit on 540 x 960

    GameObject* worldGo = GameObject::Create("world canvas");
    auto* rt = worldGo->AddComponent<RectTransform>();
    auto* world = worldGo->AddComponent<Canvas>();
    world->SetRenderMode(RenderMode::WorldSpace);
    worldGo->transform()->SetPosition({0, 0, 0}); // where the overlay it started as had put it
    rt->SetSizeDelta({100, 100});
    worldGo->transform()->SetLocalScale({0.01f, 0.01f, 0.01f}); // one world unit across
    auto* panel = Box("panel", world, {0, 0}, {100, 100})->gameObject()->AddComponent<Image>();
    panel->SetColor(Color::green());

    auto* sprite = GameObject::Create("sprite")->AddComponent<SpriteRenderer>();
    sprite->SetColor(Color::red());
    // One above the world canvas, which is still at its default order, so the sprite is drawn
    // after the panel.
    sprite->SetSortingOrder(1);
    Box("overlay", canvas, {0, 0}, {10, 10})
        ->gameObject()
        ->AddComponent<Image>()
        ->SetColor(Color::blue());

    // Reads the first vertex only, which is enough because each element here has a single colour.
    // The order of the list is the order of drawing.
    auto drawnColours = [&] {
        std::vector<Color> out;
        for (const auto& d : backend->draws) out.push_back(d.vertices[0].color);
        return out;
    };
    Frame();
    EXPECT_EQ(drawnColours(), (std::vector<Color>{Color::green(), Color::red(), Color::blue()}));
    Rect box = BoundingBox(backend->draws[0].vertices);
    // The panel is one world unit, 96 pixels, centred on x 270, so it starts 48 to the left.
    EXPECT_NEAR(box.x, 270 - 48, 1e-3f);
    EXPECT_NEAR(box.width, 96, 1e-3f);

    // Passes the sprite's order of 1, which swaps those two; the overlay stays last although its
    // own order was never raised.
    world->SetSortingOrder(2);
    Frame();
    EXPECT_EQ(drawnColours(), (std::vector<Color>{Color::red(), Color::green(), Color::blue()}));
}

// --- Pixels through SDL's off-screen back end ---

namespace {

constexpr int kWidth = 180;
constexpr int kHeight = 320;
const Color kBackground = Color::FromRgb(0x204060);

::testing::AssertionResult SameColor(Color actual, Color expected) {
    // Per channel, two steps of 255 pass and three do not, which leaves room for rounding in
    // blending. Alpha is not compared.
    const float tolerance = 2.5f / 255.0f;
    if (std::fabs(actual.r - expected.r) <= tolerance &&
        std::fabs(actual.g - expected.g) <= tolerance &&
        std::fabs(actual.b - expected.b) <= tolerance)
        return ::testing::AssertionSuccess();
    char buf[128];
    std::snprintf(buf, sizeof buf, "got (%.3f, %.3f, %.3f), expected (%.3f, %.3f, %.3f)", actual.r,
                  actual.g, actual.b, expected.r, expected.g, expected.b);
    return ::testing::AssertionFailure() << buf;
}

class UIRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to come before the back end is created, since SDL picks its video driver when video
        // starts. The 1 replaces a value already set, and the setting lasts for the rest of the
        // process.
        setenv("SDL_VIDEODRIVER", "dummy", 1); // no display needed
        auto backend = SdlBackend::CreateOffscreen(kWidth, kHeight);
        // A failure here also keeps the test body from running, so the null pointer is never used.
        ASSERT_NE(backend, nullptr);
        backend_ = backend.get();
        engine_.SetRenderBackend(std::move(backend));
    }

    Canvas* MakeCanvas(int order) {
        GameObject* go = GameObject::Create("canvas");
        go->AddComponent<RectTransform>();
        auto* canvas = go->AddComponent<Canvas>();
        canvas->SetSortingOrder(order);
        return canvas;
    }
    // An element with its lower left corner at a screen point.
    static RectTransform* At(const char* name, Component* parent, Vector2 lowerLeft, Vector2 size) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetParent(parent->transform(), false);
        auto* rt = go->AddComponent<RectTransform>();
        // With anchors and pivot all at the lower left, the size delta is the size and the
        // anchored position is the corner itself, counted from the parent's lower left corner.
        rt->SetAnchorMin({0, 0});
        rt->SetAnchorMax({0, 0});
        rt->SetPivot({0, 0});
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(lowerLeft);
        return rt;
    }
    static Image* Paint(RectTransform* rt, Color color) {
        auto* image = rt->gameObject()->AddComponent<Image>();
        image->SetColor(color);
        return image;
    }
    // The colour at a screen point (origin bottom left) in the last frame.
    Color Pixel(int x, int y) { return backend_->ReadPixel(x, kHeight - 1 - y); }
    // Pixels of a screen rectangle that are not `except`.
    int CountOther(const std::vector<Color>& pixels, int x0, int y0, int x1, int y1,
                   std::vector<Color> except) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                // Pixels are stored row by row from the top, so screen y 15 is row 304 of 320. The
                // upper bounds x1 and y1 are left out of the count, and the rectangle must lie
                // within the screen, as nothing here clamps it.
                Color p = pixels[static_cast<size_t>((kHeight - 1 - y) * kWidth + x)];
                if (std::none_of(except.begin(), except.end(),
                                 [&](Color c) { return SameColor(p, c); }))
                    ++n;
            }
        return n;
    }

    Engine engine_;
    SdlBackend* backend_ = nullptr;
};

} // namespace

TEST_F(UIRenderTest, AnOverlayDrawsOverTheWorldInOrderFadedAndClippedByMasks) {
    GameObject* camGo = GameObject::Create("camera");
    camGo->transform()->SetPosition({0, 0, -10});
    camGo->AddComponent<Camera>()->SetBackgroundColor(kBackground);
    auto* sprite = GameObject::Create("sprite")->AddComponent<SpriteRenderer>();
    sprite->SetColor(Color::yellow());
    // The 320 pixels of height show ten world units, 32 pixels each, so the sprite covers x
    // 26..154 and y 96..224. The sample points below rely on these edges.
    sprite->SetSize({4, 4}); // the middle 128 pixels

    // Made first, drawn last: its order is higher.
    Canvas* top = MakeCanvas(1);
    // Covers 85..95 by 155..165, wholly over the red card, so green there means that the canvas
    // order won over the order of creation.
    Paint(At("dot", top, {85, 155}, {10, 10}), Color::green());

    Canvas* canvas = MakeCanvas(0);
    Paint(At("card", canvas, {60, 140}, {60, 40}), Color::red());
    RectTransform* faded = At("faded", canvas, {10, 270}, {40, 40});
    faded->gameObject()->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    Paint(At("white", faded, {0, 0}, {40, 40}), Color::white());

    // A 40 x 40 window at (10, 10) over a 100 x 100 blue picture and a label on its right edge.
    RectTransform* window = At("window", canvas, {10, 10}, {40, 40});
    Paint(window, Color::black());
    // The image gives the mask its shape without being shown itself.
    window->gameObject()->AddComponent<Mask>()->SetShowMaskGraphic(false);
    // Positions add up through the parents: this spans -20..80 on the screen both ways, past all
    // four edges of the window at 10..50.
    Paint(At("picture", window, {-30, -30}, {100, 100}), Color::blue());
    // Spans x 20..80 on the screen, so its centred text straddles the window's edge at x 50 and
    // has to be cut there.
    RectTransform* labelRect = At("label", window, {10, 5}, {60, 30});
    auto* label = labelRect->gameObject()->AddComponent<Text>();
    label->SetText("HHH");
    label->SetFontSize(24);
    label->SetColor(Color::white());
    label->SetAlignment(TextAnchor::MiddleCenter);

    engine_.Step(enginetest::kDt);
    EXPECT_TRUE(SameColor(Pixel(90, 160), Color::green()));
    EXPECT_TRUE(SameColor(Pixel(70, 160), Color::red()));
    // Above the card, which ends at y 180, but still on the sprite.
    EXPECT_TRUE(SameColor(Pixel(60 + 30, 190), Color::yellow()));
    EXPECT_TRUE(SameColor(Pixel(5, 160), kBackground));
    // The faded square lies above the sprite's top edge at 224, so its half-transparent white
    // mixes with the background alone.
    EXPECT_TRUE(SameColor(Pixel(30, 290), Color::Lerp(kBackground, Color::white(), 0.5f)));

    EXPECT_TRUE(SameColor(Pixel(15, 45), Color::blue()));
    // This point and the next are outside the window but within the picture, so they would be blue
    // if the mask did not clip.
    EXPECT_TRUE(SameColor(Pixel(30, 55), kBackground));
    EXPECT_TRUE(SameColor(Pixel(55, 30), kBackground));
    // The label shows inside the window only.
    std::vector<Color> pixels = backend_->ReadPixels();
    ASSERT_EQ(pixels.size(), static_cast<size_t>(kWidth * kHeight));
    // The glyphs' exact shape depends on the font, so inside the window a minimum of pixels is
    // enough; outside it not one may differ from the background.
    EXPECT_GT(CountOther(pixels, 20, 15, 50, 45, {Color::blue()}), 20);
    EXPECT_EQ(CountOther(pixels, 50, 0, 100, 60, {kBackground}), 0);
}
