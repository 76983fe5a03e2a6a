/*
 * Tests drawing, sprite bounds and window input against SDL's dummy video driver. The RenderTest
 * fixture owns an engine with an off-screen back end: a test builds a camera and sprites, steps
 * one frame, then reads pixels back, mostly through At, which maps a world point to a pixel. The
 * bounds tests draw nothing and compare boxes with worked-out values or with an equal polygon. The
 * input tests push SDL events into the queue and check what the next Poll makes of them.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/SdlBackend.h"
#include "engine/SpriteRenderer.h"
#include "engine/TextRenderer.h"
#include "tests/engine/TestSupport.h"

using engine::Camera;
using engine::Color;
using engine::GameObject;
using engine::SdlBackend;
using engine::SpriteRenderer;
using engine::SpriteShape;
using engine::Vector2;
using engine::Vector3;

namespace {

// The view is 5.625 units wide and 10 high, so around the origin x shows to about 2.8 and y to 5
// on either side.
constexpr int kWidth = 180;
constexpr int kHeight = 320; // with the default camera size: 32 pixels a world unit
const Color kBackground = Color::FromRgb(0x204060);
const Color kMagenta{1, 0, 1, 1};

std::string Describe(Color c) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%.3f, %.3f, %.3f, %.3f)", c.r, c.g, c.b, c.a);
    return buf;
}

::testing::AssertionResult SameColor(Color actual, Color expected) {
    // Allows 2.5 steps of an 8-bit channel, so 64 accepts 62 to 66. Alpha is not compared.
    const float tolerance = 2.5f / 255.0f;
    if (std::fabs(actual.r - expected.r) <= tolerance &&
        std::fabs(actual.g - expected.g) <= tolerance &&
        std::fabs(actual.b - expected.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got " << Describe(actual) << ", expected " << Describe(expected);
}

// A folder under /tmp that goes away with the test.
struct TempDir {
    std::filesystem::path path;
    TempDir() {
        // A writable array, because mkdtemp puts the real name in place of the X's.
        char name[] = "/tmp/render-test-XXXXXX";
        path = mkdtemp(name);
    }
    ~TempDir() { std::filesystem::remove_all(path); }
};

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // No display needed: the off-screen back end draws in software.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        auto backend = SdlBackend::CreateOffscreen(kWidth, kHeight);
        ASSERT_NE(backend, nullptr);
        // The engine takes ownership in the next line; this pointer only borrows, for reading
        // pixels.
        backend_ = backend.get();
        engine_.SetRenderBackend(std::move(backend));
    }
    // The layer order is global, so it is put back for the tests that follow.
    void TearDown() override { engine::SortingLayers::SetOrder({"Default"}); }

    // The tag lets Camera::main() find it, which At relies on. From z -10 the camera has the
    // sprites, placed between z -5 and 5, in front of it.
    Camera* MakeCamera(Color background = kBackground) {
        GameObject* go = GameObject::Create("Main Camera");
        go->SetTag("MainCamera");
        go->transform()->SetPosition({0, 0, -10});
        auto* cam = go->AddComponent<Camera>();
        cam->SetBackgroundColor(background);
        return cam;
    }

    SpriteRenderer* MakeSprite(Color color, Vector3 position = {}, Vector2 size = {1, 1}) {
        GameObject* go = GameObject::Create("Sprite");
        go->transform()->SetPosition(position);
        auto* sprite = go->AddComponent<SpriteRenderer>();
        sprite->SetColor(color);
        sprite->SetSize(size);
        return sprite;
    }

    // The colour the main camera drew at a world point, in the last frame.
    Color At(Vector2 world) {
        // Uses the camera as it is now, so call this after Frame and before moving the camera. The
        // point must lie in view, and its fraction is cut off to pick a pixel.
        Vector2 p = Camera::main()->ViewFor(kWidth, kHeight).WorldToBackendPoint(world);
        return backend_->ReadPixel(static_cast<int>(p.x), static_cast<int>(p.y));
    }

    void Frame() { engine_.Step(enginetest::kDt); }

    engine::Engine engine_;
    SdlBackend* backend_ = nullptr;
};

TEST_F(RenderTest, ClearsToTheBackgroundAndDrawsASprite) {
    MakeCamera();
    MakeSprite(Color::red());
    Frame();
    EXPECT_TRUE(SameColor(At({0, 0}), Color::red()));
    // The sprite reaches 0.5 from its centre, so 0.4 is inside and 0.6 outside, each about 3
    // pixels from the edge.
    EXPECT_TRUE(SameColor(At({0.4f, -0.4f}), Color::red()));
    EXPECT_TRUE(SameColor(At({0.6f, 0}), kBackground));
    EXPECT_TRUE(SameColor(backend_->ReadPixel(0, 0), kBackground));
    EXPECT_TRUE(SameColor(backend_->ReadPixel(kWidth - 1, kHeight - 1), kBackground));
}

TEST_F(RenderTest, ShapesCoverTheirOutline) {
    struct Case {
        const char* name;
        std::function<void(SpriteRenderer*)> setUp;
        std::vector<Vector2> inside, outside;
    };
    // The shapes are 2 by 2, reaching 1 from the centre. For the ellipse, 0.6 squared twice is
    // 0.72, inside, while 0.8 squared twice is 1.28, outside.
    const Case cases[] = {
        {"rectangle",
         [](SpriteRenderer* s) { s->SetShape(SpriteShape::Rectangle); },
         {{0.9f, 0.9f}, {-0.9f, -0.9f}},
         {{1.1f, 0}, {0, -1.1f}}},
        {"ellipse",
         [](SpriteRenderer* s) { s->SetShape(SpriteShape::Ellipse); },
         {{0.9f, 0}, {0, -0.9f}, {0.6f, 0.6f}},
         {{0.8f, 0.8f}, {-0.8f, -0.8f}}},
        {"rounded rectangle",
         [](SpriteRenderer* s) {
             // The corner arc is centred on (0.5, 0.5). The point (0.9, 0.9) is 0.57 away from
             // that, beyond the radius of 0.5, though a plain rectangle would cover it.
             s->SetShape(SpriteShape::RoundedRectangle);
             s->SetCornerRadius(0.5f);
         },
         {{0.9f, 0}, {0.6f, 0.6f}, {-0.9f, 0.45f}},
         {{0.9f, 0.9f}, {-0.9f, -0.9f}}},
        {"triangle",
         [](SpriteRenderer* s) {
             // At y -0.8 the triangle reaches 0.9 to each side and at y 0.7 only 0.15, so the
             // inside points lie just within its slanted edges.
             s->SetShape(SpriteShape::Polygon);
             s->SetPolygon({{-1, -1}, {1, -1}, {0, 1}});
         },
         {{0, -0.8f}, {0.7f, -0.8f}, {0, 0.7f}},
         {{0.8f, 0.8f}, {-0.8f, 0.8f}}},
    };
    MakeCamera();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpriteRenderer* sprite = MakeSprite(Color::green(), {}, {2, 2});
        c.setUp(sprite);
        Frame();
        for (Vector2 p : c.inside)
            EXPECT_TRUE(SameColor(At(p), Color::green())) << p.x << "," << p.y;
        for (Vector2 p : c.outside) EXPECT_TRUE(SameColor(At(p), kBackground)) << p.x << "," << p.y;
        // Removed at once, or this shape would still be drawn under the next one and colour its
        // outside points.
        engine::Object::DestroyImmediate(sprite->gameObject());
    }
}

// The box the visibility tests use: every point of the outline as drawn, turned, scaled, flipped
// and moved with the transform, and nothing more.
TEST(SpriteBounds, HoldTheOutlineAsTheTransformPlacesIt) {
    struct Case {
        const char* name;
        std::function<void(SpriteRenderer*)> setUp;
        Vector3 center, extents;
    };
    // Sprites start 2 by 1, so an unturned one has extents 1 and 0.5.
    const Case cases[] = {
        {"ellipse", [](SpriteRenderer* s) { s->SetShape(SpriteShape::Ellipse); }, {}, {1, 0.5f, 0}},
        {"ellipse turned a quarter",
         [](SpriteRenderer* s) {
             s->SetShape(SpriteShape::Ellipse);
             // The quarter turn swaps the two extents.
             s->transform()->SetLocalEulerAngles({0, 0, 90});
         },
         {},
         {0.5f, 1, 0}},
        // The arc's middle point lies on the diagonal, which the turn lays along x.
        {"rounded square turned an eighth",
         [](SpriteRenderer* s) {
             // The arc's centre is 0.5 times the root of 2, or 0.707, from the middle, and the
             // radius adds 0.5: 1.207 in all. A sharp corner would reach 1.414.
             s->SetShape(SpriteShape::RoundedRectangle);
             s->SetSize({2, 2});
             s->SetCornerRadius(0.5f);
             s->transform()->SetLocalEulerAngles({0, 0, 45});
         },
         {},
         {0.5f * std::sqrt(2.0f) + 0.5f, 0.5f * std::sqrt(2.0f) + 0.5f, 0}},
        {"flipped polygon, moved",
         [](SpriteRenderer* s) {
             s->SetShape(SpriteShape::Polygon);
             // The flip takes x from 0..1 to -1..0, and the move brings it back to 0..1 and y to
             // 2..4. That gives centre (0.5, 3) and extents (0.5, 1).
             s->SetPolygon({{0, 0}, {1, 0}, {0, 2}});
             s->SetFlipX(true);
             s->transform()->SetPosition({1, 2, 3});
         },
         {0.5f, 3, 3},
         {0.5f, 1, 0}},
        {"scaled rectangle",
         [](SpriteRenderer* s) {
             // No image path is set, so the box must come from the size alone: width 2, doubled by
             // the scale, gives extent 2.
             s->SetShape(SpriteShape::Image);
             s->transform()->SetLocalScale({2, 1, 1});
         },
         {},
         {2, 0.5f, 0}},
        {"polygon not set up",
         [](SpriteRenderer* s) { s->SetShape(SpriteShape::Polygon); },
         {},
         {}},
    };
    engine::Engine engine;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* sprite = GameObject::Create("Sprite")->AddComponent<SpriteRenderer>();
        // Set before setUp, which may choose another size. The polygon without points must ignore
        // this size and give an empty box.
        sprite->SetSize({2, 1});
        c.setUp(sprite);
        const engine::Bounds b = sprite->bounds();
        EXPECT_NEAR(b.center.x, c.center.x, 1e-5f);
        EXPECT_NEAR(b.center.y, c.center.y, 1e-5f);
        EXPECT_NEAR(b.center.z, c.center.z, 1e-5f);
        EXPECT_NEAR(b.extents.x, c.extents.x, 1e-5f);
        EXPECT_NEAR(b.extents.y, c.extents.y, 1e-5f);
        EXPECT_NEAR(b.extents.z, c.extents.z, 1e-5f);
    }
}

// An ellipse's box must be the one its whole outline gives, to the last bit: visibility tests
// and culling compare it against the view's edges. The reference is a polygon of the same 32
// points, worked out as the outline works them out, whose box comes from every point.
TEST(SpriteBoundsTest, AnEllipseGivesTheBoxOfItsWholeOutlineBitForBit) {
    // Must equal the number of points the engine uses for an ellipse, or the reference polygon is
    // another shape.
    constexpr int kPoints = 32;
    // Compares bytes, so 0 and -0 count as different though == calls them equal.
    const auto sameBits = [](const engine::Bounds& a, const engine::Bounds& b) {
        return std::memcmp(&a, &b, sizeof a) == 0;
    };
    struct Case {
        const char* name;
        Vector2 size;
        Vector3 position;
        Vector3 euler;
        Vector3 scale;
        bool flipX = false;
        bool flipY = false;
    };
    // This is 5.625 degrees. Turning a circle by it puts two neighbouring points equally far out,
    // so rounding alone decides which one sets the box.
    const float half = 360.0f / kPoints / 2; // half a segment: two points tie for the extreme
    const std::vector<Case> cases = {
        {"plain", {0.3f, 0.3f}, {0.5f, -2, 0}, {}, {1, 1, 1}},
        {"at the origin", {1, 1}, {}, {}, {1, 1, 1}},
        {"on a segment", {1, 0.5f}, {1, 1, 0}, {0, 0, 2 * half}, {1, 1, 1}},
        {"between two points", {0.7f, 0.7f}, {3, -1, 0}, {0, 0, half}, {1, 1, 1}},
        {"just past between", {0.7f, 0.4f}, {3, -1, 0}, {0, 0, half + 1e-4f}, {1, 1, 1}},
        {"just before between", {0.7f, 0.4f}, {3, -1, 0}, {0, 0, 5 * half - 1e-4f}, {1, 1, 1}},
        {"a quarter turn", {2, 1}, {}, {0, 0, 90}, {1, 1, 1}},
        {"turned back", {2, 1}, {-4, 7, 0}, {0, 0, -33}, {1, 1, 1}},
        {"mirrored by scale", {1, 2}, {0.25f, 0.5f, 0}, {0, 0, 17}, {-1, 2, 1}},
        {"flipped", {1, 2}, {0.25f, 0.5f, 0}, {0, 0, 71}, {1, 1, 1}, true, true},
        {"flat in x", {0, 1}, {1, 1, 1}, {0, 0, 30}, {1, 1, 1}},
        {"squashed to a line", {1, 1}, {1, 1, 0}, {}, {0, 1, 1}},
        {"a point", {0, 0}, {2, 3, 4}, {0, 0, 45}, {1, 1, 1}},
        {"far away", {0.2f, 0.2f}, {123456.7f, -98765.4f, 0}, {0, 0, 3}, {1, 1, 1}},
        {"tilted out of the plane", {1, 0.5f}, {0, 0, 0}, {30, 40, 50}, {1, 1, 1}},
        {"tiny", {1e-6f, 1e-6f}, {1, 1, 0}, {0, 0, 10}, {1, 1, 1}},
        {"beyond the reasoned range", {1e-12f, 1}, {}, {0, 0, 10}, {1e12f, 1, 1}},
    };

    engine::Engine engine;
    // Puts an ellipse and its reference polygon on one object, so both go through the very same
    // transform. Returns whether the boxes match, without failing the test itself, so each caller
    // can report in its own way.
    const auto check = [&](const Case& c) {
        auto* object = GameObject::Create("Sprite");
        object->transform()->SetPosition(c.position);
        object->transform()->SetLocalEulerAngles(c.euler);
        object->transform()->SetLocalScale(c.scale);
        auto* ellipse = object->AddComponent<SpriteRenderer>();
        ellipse->SetShape(SpriteShape::Ellipse);
        ellipse->SetSize(c.size);
        ellipse->SetFlipX(c.flipX);
        ellipse->SetFlipY(c.flipY);
        std::vector<Vector2> outline;
        for (int i = 0; i < kPoints; ++i) {
            // Being volatile, the angle is stored and read back as a float, and its cosine and
            // sine can't be worked out at compile time, where the last bit might come out
            // differently.
            volatile float angle = 2.0f * engine::Mathf::PI * static_cast<float>(i) / kPoints;
            // The size is halved before it is multiplied by the cosine or sine. Another order
            // could round differently and break the exact match.
            outline.push_back(
                {c.size.x * 0.5f * std::cos(angle), c.size.y * 0.5f * std::sin(angle)});
        }
        auto* polygon = object->AddComponent<SpriteRenderer>();
        polygon->SetShape(SpriteShape::Polygon);
        polygon->SetPolygon(outline);
        polygon->SetFlipX(c.flipX);
        polygon->SetFlipY(c.flipY);
        const bool same = sameBits(ellipse->bounds(), polygon->bounds());
        // Frees the object now, or the random run below would pile up 3,000 of them.
        GameObject::DestroyImmediate(object);
        return same;
    };
    for (const Case& c : cases) EXPECT_TRUE(check(c)) << c.name;

    // Turns, scales and places of every kind, and turns near the ties between two points.
    std::mt19937 random(7);
    // The twister's seed is fixed, so a failing run can be repeated.
    std::uniform_real_distribution<float> unit(-1, 1);
    // Mismatches are counted and checked once, which avoids thousands of separate failure
    // messages.
    int differing = 0;
    for (int i = 0; i < 3000; ++i) {
        Case c{"random", {}, {}, {}, {}};
        c.size = {2 * std::fabs(unit(random)), 2 * std::fabs(unit(random))};
        c.position = {100 * unit(random), 100 * unit(random), i % 3 == 0 ? unit(random) : 0};
        // Even rounds turn by any angle up to 180 degrees. Odd rounds take an odd multiple of half
        // a segment and nudge it by up to 0.00001 degrees: i = 33 gives 3 times 5.625, or 16.875.
        const float turn =
            i % 2 == 0 ? 180 * unit(random)
                       : half * static_cast<float>(2 * (i % 64) - 63) + 1e-5f * unit(random);
        // Every fifth round is also tilted about x, which takes the outline out of its plane.
        c.euler = {i % 5 == 0 ? 90 * unit(random) : 0, 0, turn};
        // Either scale may be negative, so mirrored sprites are covered as well as stretched ones.
        c.scale = {3 * unit(random), 3 * unit(random), 1};
        c.flipX = i % 7 == 0;
        c.flipY = i % 11 == 0;
        if (!check(c)) ++differing;
    }
    EXPECT_EQ(differing, 0);
}

// One ellipse asked again and again as it moves, turns, scales, flips and changes size must give
// each time the box its whole outline gives then, never one kept from before.
TEST(SpriteBoundsTest, AnEllipseAskedAgainFollowsEveryChangeBitForBit) {
    constexpr int kPoints = 32;
    engine::Engine engine;
    // The same two renderers serve every step; a new object each time could not show a box kept
    // too long.
    auto* object = GameObject::Create("Sprite");
    auto* ellipse = object->AddComponent<SpriteRenderer>();
    ellipse->SetShape(SpriteShape::Ellipse);
    auto* polygon = object->AddComponent<SpriteRenderer>();
    polygon->SetShape(SpriteShape::Polygon);
    // Changes both shapes together, so the polygon stays the true outline of the ellipse's new
    // size.
    const auto resize = [&](Vector2 size) {
        ellipse->SetSize(size);
        std::vector<Vector2> outline;
        for (int i = 0; i < kPoints; ++i) {
            volatile float angle = 2.0f * engine::Mathf::PI * static_cast<float>(i) / kPoints;
            outline.push_back({size.x * 0.5f * std::cos(angle), size.y * 0.5f * std::sin(angle)});
        }
        polygon->SetPolygon(outline);
    };
    // Sets both flips on both renderers, so a step that names one axis also clears the other.
    const auto flip = [&](bool x, bool y) {
        ellipse->SetFlipX(x);
        ellipse->SetFlipY(y);
        polygon->SetFlipX(x);
        polygon->SetFlipY(y);
    };
    engine::Transform* t = object->transform();
    // The steps build on one another: each changes one thing and keeps the rest, so their order is
    // part of the test.
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"first",
         [&] {
             resize({0.7f, 0.3f});
         }},
        {"asked again", [] {}},
        {"moved",
         [&] {
             t->SetPosition({3.25f, -1.5f, 0});
         }},
        {"moved in depth",
         [&] {
             // Only z changes here, so a check of x and y alone would miss it.
             t->SetPosition({3.25f, -1.5f, 2});
         }},
        {"moved to -0",
         [&] {
             // Negative zero equals zero under == but has a different sign bit, which the byte
             // comparison can see.
             t->SetPosition({-0.0f, -0.0f, -0.0f});
         }},
        {"turned",
         [&] {
             t->SetLocalEulerAngles({0, 0, 37});
         }},
        {"turned and moved",
         [&] {
             // The turn of 37 degrees from the step before still holds.
             t->SetPosition({-8.5f, 4, 0});
         }},
        {"scaled",
         [&] {
             // The negative y scale mirrors the ellipse while it is turned.
             t->SetLocalScale({2, -0.5f, 1});
         }},
        {"tilted",
         [&] {
             t->SetLocalEulerAngles({20, 30, 37});
         }},
        {"resized",
         [&] {
             resize({0.2f, 1.1f});
         }},
        {"flipped in x", [&] { flip(true, false); }},
        {"flipped in y", [&] { flip(false, true); }},
        {"far away",
         [&] {
             // At this size neighbouring floats are more than 1e23 apart, so the ellipse's own
             // width vanishes in x while y stays exact.
             t->SetPosition({2e30f, 0, 0});
         }},
        {"back",
         [&] {
             // Returning to an ordinary place shows that nothing is left over from the far one.
             t->SetPosition({1, 1, 0});
         }},
    };
    for (const auto& [name, change] : steps) {
        change();
        // Both boxes are asked for after every change, the empty one included, where a kept box is
        // allowed but must still match.
        const engine::Bounds a = ellipse->bounds();
        const engine::Bounds b = polygon->bounds();
        EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << name;
    }
}

TEST_F(RenderTest, SpritesFollowPositionRotationScaleAndParents) {
    MakeCamera();
    GameObject* parent = GameObject::Create("Parent");
    parent->transform()->SetPosition({1, 1, 0});
    parent->transform()->SetLocalScale({1, 2, 1});
    SpriteRenderer* bar = MakeSprite(Color::red(), {}, {1, 0.5f});
    // With false the bar keeps its local position of zero and so lands on the parent at (1, 1),
    // instead of staying at the world's origin.
    bar->transform()->SetParent(parent->transform(), false);
    // A quarter turn puts the bar's length along the parent's y, which the parent doubles:
    // 2 units high, 0.5 wide, standing on (1, 1).
    bar->transform()->SetLocalEulerAngles({0, 0, 90});
    Frame();
    EXPECT_TRUE(SameColor(At({1, 1.9f}), Color::red()));
    EXPECT_TRUE(SameColor(At({1, 0.1f}), Color::red()));
    // The bar covers x from 0.75 to 1.25 and y from 0 to 2. Had the parent's doubling gone to its
    // thickness, x 1.4 would be red too.
    EXPECT_TRUE(SameColor(At({1.2f, 1}), Color::red()));
    EXPECT_TRUE(SameColor(At({1.4f, 1}), kBackground));
    EXPECT_TRUE(SameColor(At({1, 2.2f}), kBackground));
}

TEST_F(RenderTest, HigherSortingKeysDrawOnTopWhateverTheCreationOrder) {
    // Listed from bottom to top. Default sits in the middle, so a layer can be tried on either
    // side of it.
    engine::SortingLayers::SetOrder({"Back", "Default", "Front"});
    struct Key {
        std::string layer;
        int order;
        float z;
    };
    struct Case {
        const char* name;
        Key a, b;
        bool aWins;
    };
    // Layer decides first, then order, then depth, where the smaller z is nearer the camera at
    // -10. Each case sets a weaker key against a stronger one or ties all the stronger ones.
    const Case cases[] = {
        {"higher order", {"Default", 1, 0}, {"Default", 0, 0}, true},
        {"later layer beats order", {"Front", -5, 0}, {"Default", 10, 0}, true},
        {"earlier layer loses", {"Back", 10, 0}, {"Default", 0, 0}, false},
        {"order beats depth", {"Default", 1, 5}, {"Default", 0, -5}, true},
        {"nearer on a tie", {"Default", 0, -1}, {"Default", 0, 2}, true},
        {"unknown layer is Default", {"Missing", 1, 0}, {"Default", 0, 0}, true},
    };
    enginetest::LogCapture log;
    MakeCamera();
    for (const Case& c : cases) {
        // Each case runs with both creation orders, so a winner picked merely for being made last
        // fails one of them.
        for (bool aFirst : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (aFirst ? ", a made first" : ", b made first"));
            auto make = [&](const Key& k, Color color) {
                SpriteRenderer* s = MakeSprite(color, {0, 0, k.z});
                s->SetSortingLayerName(k.layer);
                s->SetSortingOrder(k.order);
                return s;
            };
            SpriteRenderer *a, *b;
            if (aFirst) {
                a = make(c.a, Color::red());
                b = make(c.b, Color::blue());
            } else {
                b = make(c.b, Color::blue());
                a = make(c.a, Color::red());
            }
            Frame();
            EXPECT_TRUE(SameColor(At({0, 0}), c.aWins ? Color::red() : Color::blue()));
            // Both go before the next round, since their leftovers would cover the same point.
            engine::Object::DestroyImmediate(a->gameObject());
            engine::Object::DestroyImmediate(b->gameObject());
        }
    }
    // The stray layer name is reported once, not every frame.
    EXPECT_EQ(log.warnings.size(), 1u);
}

TEST_F(RenderTest, FullTiesDrawInTheOrderTheRenderersWereEnabled) {
    MakeCamera();
    // Both sprites share layer, order and depth, so nothing but the enabling order is left to
    // decide.
    SpriteRenderer* first = MakeSprite(Color::red());
    MakeSprite(Color::blue());
    Frame();
    EXPECT_TRUE(SameColor(At({0, 0}), Color::blue()));
    // Switching off and on again moves the first sprite to the end of that order, and so on top.
    first->SetEnabled(false);
    first->SetEnabled(true);
    Frame();
    EXPECT_TRUE(SameColor(At({0, 0}), Color::red()));
}

TEST_F(RenderTest, CamerasDrawByDepthInTheirViewportWithTheirCullingMask) {
    // The overlay is made first: depth, not creation, puts it on top.
    Camera* overlay = MakeCamera(Color::green());
    // MakeCamera tags every camera as the main one; this leaves the tag to the other camera alone.
    overlay->gameObject()->SetTag("Untagged");
    overlay->SetDepth(1);
    // The right half of the frame, from pixel column 90 on.
    overlay->SetRect({0.5f, 0, 0.5f, 1});
    overlay->SetCullingMask(1u << 3);
    Camera* main = MakeCamera(Color::blue());
    main->SetCullingMask(1u << 0);

    // Half a unit is 16 pixels, so in the main camera this covers columns 82 to 98, on both sides
    // of the split.
    SpriteRenderer* small = MakeSprite(Color::red(), {}, {0.5f, 0.5f});
    small->SetSortingOrder(1);
    // Ten units are 320 pixels. Centred in the overlay at column 135, it would reach across the
    // whole frame if the viewport didn't cut it.
    SpriteRenderer* wide = MakeSprite(Color::yellow(), {}, {10, 1});
    wide->gameObject()->SetLayer(3);
    Frame();

    // Left half: the main camera, which doesn't draw layer 3.
    EXPECT_TRUE(SameColor(backend_->ReadPixel(0, 0), Color::blue()));
    EXPECT_TRUE(SameColor(backend_->ReadPixel(85, kHeight / 2), Color::red()));
    EXPECT_TRUE(SameColor(backend_->ReadPixel(60, kHeight / 2), Color::blue()))
        << "the overlay's wide sprite must be cut to its viewport";
    // Right half: the overlay clears its own viewport and draws only layer 3.
    EXPECT_TRUE(SameColor(backend_->ReadPixel(kWidth - 1, 0), Color::green()));
    EXPECT_TRUE(SameColor(backend_->ReadPixel(135, kHeight / 2), Color::yellow()));
    // Column 95 lies where the main camera drew the red square. Yellow shows that the overlay drew
    // over it and left layer 0 out.
    EXPECT_TRUE(SameColor(backend_->ReadPixel(95, kHeight / 2), Color::yellow()));
}

TEST_F(RenderTest, TextDrawsOnTheSideItsAlignmentSays) {
    struct Case {
        engine::TextAlignment alignment;
        bool left, right; // ink expected left / right of the anchor
    };
    const Case cases[] = {{engine::TextAlignment::Left, false, true},
                          {engine::TextAlignment::Center, true, true},
                          {engine::TextAlignment::Right, true, false}};
    MakeCamera(Color::black());
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.alignment));
        // The label stays at the origin, so its anchor is the middle of the frame, pixel (90,
        // 160).
        GameObject* go = GameObject::Create("Label");
        auto* label = go->AddComponent<engine::TextRenderer>();
        label->SetText("Tower");
        label->SetCharacterSize(0.5f); // 16 pixels high
        label->SetAlignment(c.alignment);
        Frame();

        std::vector<Color> pixels = backend_->ReadPixels();
        // Stops here on a wrong size, because the loops below index the pixels row by row without
        // another check.
        ASSERT_EQ(pixels.size(), static_cast<size_t>(kWidth * kHeight));
        int left = 0, right = 0, outsideLine = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                if (SameColor(pixels[static_cast<size_t>(y * kWidth + x)], Color::black()))
                    continue;
                // Half the line height is 8 pixels, and one more is allowed for soft edges.
                if (std::abs(y - kHeight / 2) > 9) ++outsideLine;
                // The columns 89 to 91 around the anchor count for neither side, since a glyph's
                // edge may touch them.
                if (x < kWidth / 2 - 1) ++left;
                if (x > kWidth / 2 + 1) ++right;
            }
        }
        // Asks for more than 20 pixels, so a few stray ones on the wrong side don't count as text.
        EXPECT_EQ(left > 20, c.left) << left;
        EXPECT_EQ(right > 20, c.right) << right;
        EXPECT_EQ(outsideLine, 0);
        // Removed so that the next alignment is counted on an empty frame.
        engine::Object::DestroyImmediate(go);
    }
}

TEST_F(RenderTest, ImagesLoadFromTheAssetsFolderAndFlip) {
    TempDir dir;
    // Blue on the left half, green on the right. (SDL's software triangles can be a texel off,
    // so the image is not tiny.)
    SDL_Surface* image = SDL_CreateRGBSurfaceWithFormat(0, 64, 32, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(image, nullptr);
    SDL_Rect left{0, 0, 32, 32}, right{32, 0, 32, 32};
    SDL_FillRect(image, &left, SDL_MapRGBA(image->format, 0, 0, 255, 255));
    // The two colours differ between the halves, so a mirrored image can't pass for the right one.
    SDL_FillRect(image, &right, SDL_MapRGBA(image->format, 0, 255, 0, 255));
    ASSERT_EQ(IMG_SavePNG(image, (dir.path / "pair.png").c_str()), 0);
    SDL_FreeSurface(image);

    // The sprite names its image relative to this folder, so the path has to be set before the
    // first frame draws it.
    engine::Application::SetStreamingAssetsPath(dir.path.string());
    MakeCamera();
    // White leaves the image's colours as they are. At 2 by 1 units the sprite covers 64 by 32
    // pixels, one for each pixel of the image.
    SpriteRenderer* sprite = MakeSprite(Color::white(), {}, {2, 1});
    sprite->SetShape(SpriteShape::Image);
    sprite->SetImagePath("pair.png");
    Frame();
    EXPECT_TRUE(SameColor(At({-0.8f, 0}), Color::blue()));
    EXPECT_TRUE(SameColor(At({0.8f, 0}), Color::green()));

    // The image has already been drawn once, so the flip must also take effect on a sprite in use.
    sprite->SetFlipX(true);
    Frame();
    EXPECT_TRUE(SameColor(At({-0.8f, 0}), Color::green()));
    EXPECT_TRUE(SameColor(At({0.8f, 0}), Color::blue()));
}

TEST_F(RenderTest, AMissingImageIsReportedOnceAndDrawnMagenta) {
    enginetest::LogCapture log;
    MakeCamera();
    SpriteRenderer* sprite = MakeSprite(Color::white());
    sprite->SetShape(SpriteShape::Image);
    sprite->SetImagePath("no/such/image.png");
    // Two frames are drawn so that an error reported per frame would be counted twice.
    Frame();
    Frame();
    EXPECT_TRUE(SameColor(At({0, 0}), kMagenta));
    EXPECT_TRUE(SameColor(At({0.7f, 0}), kBackground));
    EXPECT_EQ(log.errors.size(), 1u);
}

// In a window the frame is read back after it was shown, so both modes are checked.
TEST_F(RenderTest, ScreenshotIsAPngOfTheLastFrame) {
    using Factory = std::function<std::unique_ptr<SdlBackend>()>;
    // Functions and not ready-made back ends, so each one is created only when its turn comes.
    const std::pair<const char*, Factory> modes[] = {
        {"off screen", [] { return SdlBackend::CreateOffscreen(kWidth, kHeight); }},
        {"window", [] { return SdlBackend::CreateWindow("Screenshot", kWidth, kHeight); }},
    };
    TempDir dir;
    MakeCamera();
    MakeSprite(Color::red());
    for (const auto& [mode, create] : modes) {
        SCOPED_TRACE(mode);
        auto backend = create();
        ASSERT_NE(backend, nullptr);
        // Kept for saving the screenshot, since the engine owns the back end from the next line
        // on. The fixture's own backend_ is replaced there and is not used in this test.
        SdlBackend* raw = backend.get();
        engine_.SetRenderBackend(std::move(backend));
        Frame();
        const std::string file = (dir.path / (std::string(mode) + ".png")).string();
        ASSERT_TRUE(raw->SaveScreenshot(file));

        SDL_Surface* loaded = IMG_Load(file.c_str());
        ASSERT_NE(loaded, nullptr) << IMG_GetError();
        // Loaded images can come in several pixel layouts. After this, each pixel is the bytes
        // red, green, blue and alpha in that order.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        ASSERT_NE(rgba, nullptr);
        EXPECT_EQ(rgba->w, kWidth);
        EXPECT_EQ(rgba->h, kHeight);
        auto pixel = [&](int x, int y) {
            // Rows are pitch bytes apart, which can be more than four times the width.
            const Uint8* p = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch + x * 4;
            return Color{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1};
        };
        EXPECT_TRUE(SameColor(pixel(kWidth / 2, kHeight / 2), Color::red()));
        EXPECT_TRUE(SameColor(pixel(0, 0), kBackground));
        // Freed last, because pixel reads from this surface.
        SDL_FreeSurface(rgba);
    }
}

TEST_F(RenderTest, ABackEndGoingAwayLeavesTheOthersWorking) {
    MakeCamera(Color::black());
    GameObject* go = GameObject::Create("Label");
    go->AddComponent<engine::TextRenderer>()->SetText("Crew");
    // This happens before the label is first drawn. If its end shut down what the fixture's back
    // end also uses, the text below would leave no ink.
    SdlBackend::CreateOffscreen(16, 16).reset(); // starts and stops its share of SDL
    Frame();
    std::vector<Color> pixels = backend_->ReadPixels();
    size_t ink = std::count_if(pixels.begin(), pixels.end(),
                               [](Color c) { return !SameColor(c, Color::black()); });
    EXPECT_GT(ink, 50u);
}

// Events are pushed the way SDL would report them, to a window of the dummy video driver.
TEST(SdlInput, TurnsWindowEventsIntoEngineInput) {
    using Kind = engine::InputFrame::Pointer::Kind;
    using engine::KeyCode;
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    engine::Engine e;
    auto window = SdlBackend::CreateWindow("Input", 120, 200);
    ASSERT_NE(window, nullptr);
    engine::SdlInputSource input;
    // Empties the queue, so the counts below cover only the events pushed by this test.
    input.Poll(0); // what the window's creation reported
    const Uint32 id = SDL_GetWindowID(window->window());

    // Fills the motion or the button part of the event, depending on its type. They share memory
    // in SDL's union, so only the matching part may be written.
    auto mouse = [&](Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
        SDL_Event ev{};
        ev.type = type;
        if (type == SDL_MOUSEMOTION) {
            ev.motion.windowID = id;
            ev.motion.which = which;
            ev.motion.x = x;
            ev.motion.y = y;
        } else {
            ev.button.windowID = id;
            ev.button.which = which;
            ev.button.button = button;
            ev.button.x = x;
            ev.button.y = y;
        }
        SDL_PushEvent(&ev);
    };
    // Touch positions are fractions of the window, from 0 to 1 with the origin at the top left,
    // unlike the mouse's pixels.
    auto finger = [&](Uint32 type, SDL_FingerID f, float x, float y) {
        SDL_Event ev{};
        ev.type = type;
        ev.tfinger.touchId = 7;
        ev.tfinger.fingerId = f;
        ev.tfinger.x = x;
        ev.tfinger.y = y;
        ev.tfinger.windowID = id;
        SDL_PushEvent(&ev);
    };
    auto key = [](Uint32 type, SDL_Keycode sym, Uint8 repeat = 0) {
        SDL_Event ev{};
        ev.type = type;
        ev.key.keysym.sym = sym;
        ev.key.repeat = repeat;
        SDL_PushEvent(&ev);
    };
    auto windowEvent = [&](Uint8 what) {
        SDL_Event ev{};
        ev.type = SDL_WINDOWEVENT;
        ev.window.windowID = id;
        ev.window.event = what;
        SDL_PushEvent(&ev);
    };

    mouse(SDL_MOUSEMOTION, 0, 5, 5); // not pressed: no pointer
    mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20);
    mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 1, SDL_TOUCH_MOUSEID); // a touch's echo
    mouse(SDL_MOUSEMOTION, 0, 30, 40);
    // The right button makes no pointer event, so nothing for it appears in the expected list.
    mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 30, 40);
    mouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 30, 40);
    finger(SDL_FINGERDOWN, 100, 0.5f, 0.25f);
    finger(SDL_FINGERDOWN, 200, 0.25f, 0.5f);
    finger(SDL_FINGERMOTION, 200, 0.25f, 0.75f);
    finger(SDL_FINGERUP, 100, 0.5f, 0.25f);
    finger(SDL_FINGERDOWN, 300, 1, 1); // takes the freed id
    key(SDL_KEYDOWN, SDLK_AC_BACK);
    key(SDL_KEYDOWN, SDLK_a);
    key(SDL_KEYDOWN, SDLK_a, 1); // auto-repeat
    key(SDL_KEYUP, SDLK_a);
    key(SDL_KEYDOWN, SDLK_F3);
    key(SDL_KEYDOWN, SDLK_LCTRL); // not one of ours
    windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    windowEvent(SDL_WINDOWEVENT_MINIMIZED);
    engine::InputFrame in = input.Poll(1);

    struct Expected {
        int finger;
        Kind kind;
        Vector2 position; // bottom-left origin in the 120x200 window
    };
    // The mouse is finger 0 and touches count from 1. Touch 100 gets 1 and touch 200 gets 2; once
    // 100 lifts, touch 300 gets 1 again. Heights are turned over: mouse y 20 becomes 200 - 20 =
    // 180, and touch (0.5, 0.25) becomes x 60 and y 200 - 50 = 150.
    const Expected expected[] = {
        {0, Kind::Down, {10, 180}}, {0, Kind::Move, {30, 160}}, {0, Kind::Up, {30, 160}},
        {1, Kind::Down, {60, 150}}, {2, Kind::Down, {30, 100}}, {2, Kind::Move, {30, 50}},
        {1, Kind::Up, {60, 150}},   {1, Kind::Down, {120, 0}},
    };
    // Stops on a wrong count, since the loop indexes both lists together.
    ASSERT_EQ(in.pointers.size(), std::size(expected));
    for (size_t i = 0; i < in.pointers.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(in.pointers[i].fingerId, expected[i].finger);
        EXPECT_EQ(in.pointers[i].kind, expected[i].kind);
        EXPECT_EQ(in.pointers[i].position, expected[i].position);
    }
    // Android's back key arrives as Escape. The repeat of A and the control key add nothing.
    EXPECT_EQ(in.keysDown, (std::vector<KeyCode>{KeyCode::Escape, KeyCode::A, KeyCode::F3}));
    EXPECT_EQ(in.keysUp, (std::vector<KeyCode>{KeyCode::A}));
    EXPECT_EQ(in.focus, 0);
    EXPECT_EQ(in.pause, 1);
    EXPECT_FALSE(in.quit);

    // The second Poll must report the opposite changes.
    windowEvent(SDL_WINDOWEVENT_RESTORED);
    windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    // SDL reports this resize itself. 150 by 250 has the same shape as 120 by 200, so the frame
    // fills the window and width() is the full 150.
    SDL_SetWindowSize(window->window(), 150, 250);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    in = input.Poll(2);
    EXPECT_EQ(in.pause, 0);
    EXPECT_EQ(in.focus, 1);
    EXPECT_EQ(in.resizeWidth, 150);
    EXPECT_EQ(in.resizeHeight, 250);
    EXPECT_EQ(window->width(), 150);
    EXPECT_TRUE(in.quit);
}

// A window made wider than the portrait shape it was opened with keeps that shape for the
// game, in the middle with bars beside it, and a click lands where it was seen.
TEST(SdlInput, AWideWindowKeepsThePortraitFrameInTheMiddle) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    engine::Engine e;
    auto window = SdlBackend::CreateWindow("Wide", 120, 200);
    ASSERT_NE(window, nullptr);
    engine::SdlInputSource input;
    // Clears what opening the window put in the queue.
    input.Poll(0);
    const Uint32 id = SDL_GetWindowID(window->window());
    struct Case {
        int windowWidth, windowHeight;
        engine::Rect frame; // in the window, origin top left
        int clickX, clickY;
        Vector2 seen; // in the game's screen, origin bottom left
    };
    // The opening shape is 0.6 wide for each unit of height. In 400 by 200 the frame is 120 wide
    // and starts at (400 - 120) / 2 = 140, so a click at 150 is seen at 10. In 300 by 100 it is 60
    // wide from 120, and a click at (180, 100) is seen at (60, 0).
    const Case cases[] = {
        {120, 200, {0, 0, 120, 200}, 10, 20, {10, 180}},    // as opened
        {400, 200, {140, 0, 120, 200}, 150, 20, {10, 180}}, // landscape: bars at the sides
        {300, 100, {120, 0, 60, 100}, 180, 100, {60, 0}},   // the frame's far corner
        {120, 300, {0, 0, 120, 300}, 10, 20, {10, 280}},    // taller: the whole window
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.windowWidth) + "x" + std::to_string(c.windowHeight));
        SDL_SetWindowSize(window->window(), c.windowWidth, c.windowHeight);
        // Takes in the resize before the click is pushed, so the next Poll holds the click alone.
        input.Poll(1);
        EXPECT_EQ(window->FrameArea(), c.frame);
        EXPECT_EQ(window->width(), static_cast<int>(c.frame.width));
        EXPECT_EQ(window->height(), static_cast<int>(c.frame.height));
        SDL_Event ev{};
        ev.type = SDL_MOUSEBUTTONDOWN;
        ev.button.windowID = id;
        ev.button.button = SDL_BUTTON_LEFT;
        ev.button.x = c.clickX;
        ev.button.y = c.clickY;
        SDL_PushEvent(&ev);
        // Only the type changes; window, button and position carry over from the press.
        ev.type = SDL_MOUSEBUTTONUP;
        SDL_PushEvent(&ev);
        engine::InputFrame in = input.Poll(2);
        // Exactly the press and the release. The index below relies on the press being there.
        ASSERT_EQ(in.pointers.size(), 2u);
        EXPECT_EQ(in.pointers[0].position, c.seen);
    }
}

} // namespace
