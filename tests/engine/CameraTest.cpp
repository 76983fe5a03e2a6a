#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "tests/engine/TestSupport.h"

using engine::Camera;
using engine::GameObject;
using engine::Rect;
using engine::Vector3;

namespace {

void ExpectNear(Vector3 actual, Vector3 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-3f) << what;
}

Camera* MakeCamera(Vector3 position, float size = 5, float roll = 0) {
    GameObject* go = GameObject::Create("Camera");
    go->transform()->SetPosition(position);
    go->transform()->SetEulerAngles({0, 0, roll});
    auto* cam = go->AddComponent<Camera>();
    cam->SetOrthographicSize(size);
    return cam;
}

} // namespace

// One point seen three ways: screen pixels, viewport fractions and world units, for cameras
// moved, zoomed, rolled, with a partial viewport and on a landscape screen.
TEST(Camera, ConvertsBetweenScreenViewportAndWorld) {
    struct Case {
        const char* name;
        int screenW, screenH;
        Vector3 cameraPos;
        float size;
        float roll;
        Rect rect;
        Vector3 screen, viewport, world;
    };
    // Portrait 540x960, size 5: 10 units high, 5.625 wide, 96 pixels a unit.
    // clang-format off
    const Case cases[] = {
        {"centre", 540, 960, {0, 0, -10}, 5, 0, {0, 0, 1, 1},
         {270, 480, 10}, {0.5f, 0.5f, 10}, {0, 0, 0}},
        {"bottom left corner", 540, 960, {0, 0, -10}, 5, 0, {0, 0, 1, 1},
         {0, 0, 10}, {0, 0, 10}, {-2.8125f, -5, 0}},
        {"moved and zoomed", 540, 960, {3, -2, -10}, 2.5f, 0, {0, 0, 1, 1},
         {540, 960, 4}, {1, 1, 4}, {3 + 1.40625f, -2 + 2.5f, -6}},
        {"landscape", 800, 400, {1, 1, -5}, 2, 0, {0, 0, 1, 1},
         {600, 100, 5}, {0.75f, 0.25f, 5}, {1 + 2, 1 - 1, 0}},
        // The right half of a landscape screen is square: 4x4 units over 400x400 pixels.
        {"half viewport", 800, 400, {0, 0, -5}, 2, 0, {0.5f, 0, 0.5f, 1},
         {500, 300, 5}, {0.25f, 0.75f, 5}, {-1, 1, 0}},
        // Rolled a quarter turn counter-clockwise, the camera's right is the world's up.
        {"rolled", 540, 960, {0, 0, -10}, 5, 90, {0, 0, 1, 1},
         {270 + 96, 480, 10}, {0.5f + 96.0f / 540, 0.5f, 10}, {0, 1, 0}},
    };
    // clang-format on
    for (const Case& c : cases) {
        engine::Engine::Options options;
        options.screenWidth = c.screenW;
        options.screenHeight = c.screenH;
        engine::Engine e(options);
        Camera* cam = MakeCamera(c.cameraPos, c.size, c.roll);
        cam->SetRect(c.rect);
        SCOPED_TRACE(c.name);
        ExpectNear(cam->ScreenToWorldPoint(c.screen), c.world, "screen to world");
        ExpectNear(cam->WorldToScreenPoint(c.world), c.screen, "world to screen");
        ExpectNear(cam->ScreenToViewportPoint(c.screen), c.viewport, "screen to viewport");
        ExpectNear(cam->ViewportToScreenPoint(c.viewport), c.screen, "viewport to screen");
        ExpectNear(cam->ViewportToWorldPoint(c.viewport), c.world, "viewport to world");
        ExpectNear(cam->WorldToViewportPoint(c.world), c.viewport, "world to viewport");
    }
}

TEST(Camera, PixelRectAndAspectFollowTheViewportAndScreen) {
    engine::Engine e;
    Camera* cam = MakeCamera({0, 0, -10});
    EXPECT_EQ(cam->pixelRect(), (Rect{0, 0, 540, 960}));
    EXPECT_FLOAT_EQ(cam->aspect(), 540.0f / 960.0f);

    // A viewport hanging off the screen is cut to it.
    cam->SetRect({0.5f, 0.75f, 1, 1});
    EXPECT_EQ(cam->pixelRect(), (Rect{270, 720, 270, 240}));
    EXPECT_EQ(cam->pixelWidth(), 270);
    EXPECT_EQ(cam->pixelHeight(), 240);
    EXPECT_FLOAT_EQ(cam->aspect(), 270.0f / 240.0f);
}

TEST(Camera, ViewBoundsCoverWhatTheCameraSees) {
    engine::Engine e;
    Camera* cam = MakeCamera({1, 2, -10});
    Rect b = cam->ViewBounds();
    EXPECT_NEAR(b.xMin(), 1 - 2.8125f, 1e-4f);
    EXPECT_NEAR(b.xMax(), 1 + 2.8125f, 1e-4f);
    EXPECT_NEAR(b.yMin(), -3, 1e-4f);
    EXPECT_NEAR(b.yMax(), 7, 1e-4f);

    // On its side the camera sees the world 10 units wide and 5.625 high.
    cam->transform()->SetEulerAngles({0, 0, 90});
    b = cam->ViewBounds();
    EXPECT_NEAR(b.width, 10, 1e-4f);
    EXPECT_NEAR(b.height, 5.625f, 1e-4f);
    EXPECT_NEAR(b.center().x, 1, 1e-4f);
    EXPECT_NEAR(b.center().y, 2, 1e-4f);
}

TEST(Camera, MainIsTheFirstEnabledTaggedCameraOnAnActiveObject) {
    engine::Engine e;
    EXPECT_EQ(Camera::main(), nullptr);

    Camera* untagged = MakeCamera({});
    Camera* first = MakeCamera({});
    first->gameObject()->SetTag("MainCamera");
    Camera* second = MakeCamera({});
    second->gameObject()->SetTag("MainCamera");
    EXPECT_EQ(Camera::main(), first);
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{untagged, first, second}));

    first->SetEnabled(false);
    EXPECT_EQ(Camera::main(), second);
    // Tags set after a look-up count at the next one.
    second->gameObject()->SetTag("Untagged");
    EXPECT_EQ(Camera::main(), nullptr);
    untagged->gameObject()->SetTag("MainCamera");
    EXPECT_EQ(Camera::main(), untagged);
    untagged->gameObject()->SetTag("Untagged");
    second->gameObject()->SetTag("MainCamera");
    EXPECT_EQ(Camera::main(), second);
    second->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{untagged}));

    // Coming back it is registered again, after the others.
    first->SetEnabled(true);
    second->gameObject()->SetActive(true);
    EXPECT_EQ(Camera::main(), first);
    engine::Object::DestroyImmediate(first->gameObject());
    EXPECT_EQ(Camera::main(), second);
}

TEST(Camera, CamerasLeaveTheRegistryWithTheEngine) {
    {
        engine::Engine e;
        MakeCamera({})->gameObject()->SetTag("MainCamera");
        ASSERT_NE(Camera::main(), nullptr);
    }
    engine::Engine e;
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_TRUE(Camera::allCameras().empty());
}

TEST(Camera, RejectsANonPositiveSize) {
    engine::Engine e;
    enginetest::LogCapture log;
    Camera* cam = MakeCamera({});
    cam->SetOrthographicSize(0);
    EXPECT_FLOAT_EQ(cam->orthographicSize(), 5);
    EXPECT_EQ(log.errors.size(), 1u);
}

// The view is kept between asks while nothing it reads changed: each of those changes must show
// in the very next view, a move of the parent as much as the camera's own settings.
TEST(Camera, AKeptViewFollowsEveryChangeItReads) {
    engine::Engine e;
    GameObject* rig = GameObject::Create("Rig");
    Camera* cam = MakeCamera({0, 0, -10});
    cam->transform()->SetParent(rig->transform(), false);
    struct Case {
        const char* name;
        std::function<void()> change;
        int width = 540, height = 960;
    };
    const Case cases[] = {
        {"nothing changed", [] {}},
        {"it moved",
         [&] {
             cam->transform()->SetLocalPosition({1, 2, -10});
         }},
        {"its parent moved",
         [&] {
             rig->transform()->SetPosition({-3, 4, 0});
         }},
        {"its parent turned",
         [&] {
             rig->transform()->SetEulerAngles({0, 0, 30});
         }},
        {"zoomed", [&] { cam->SetOrthographicSize(7); }},
        {"a smaller viewport",
         [&] {
             cam->SetRect({0.25f, 0, 0.5f, 1});
         }},
        {"another screen size", [] {}, 1080, 1920},
        {"back to the screen", [] {}},
    };
    engine::CameraView last = cam->View();
    uint64_t lastVersion = cam->viewVersion();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        const engine::CameraView view = cam->ViewFor(c.width, c.height);
        // The version rises exactly when the view differs from the last one.
        EXPECT_EQ(cam->viewVersion() != lastVersion, !view.SameAs(last));
        last = view;
        lastVersion = cam->viewVersion();
        const engine::Transform* t = cam->transform();
        EXPECT_TRUE(engine::SameBits(view.position, t->position()));
        EXPECT_TRUE(engine::SameBits(view.rotation, t->rotation()));
        EXPECT_EQ(view.orthographicSize, cam->orthographicSize());
        const Rect r = cam->rect();
        const float w = static_cast<float>(c.width), h = static_cast<float>(c.height);
        EXPECT_EQ(view.pixelRect, (Rect{r.x * w, r.y * h, r.width * w, r.height * h}));
        EXPECT_EQ(view.screenWidth, c.width);
        EXPECT_EQ(view.screenHeight, c.height);
        EXPECT_TRUE(view.SameAs(cam->ViewFor(c.width, c.height))) << "asked again";
        EXPECT_EQ(cam->viewVersion(), lastVersion) << "asked again";
    }
    // A view worked out anew that comes out the same, bit for bit, keeps its version.
    cam->SetOrthographicSize(cam->orthographicSize());
    cam->ViewFor(540, 960);
    EXPECT_EQ(cam->viewVersion(), lastVersion);
    EXPECT_TRUE(cam->CurrentView().SameAs(cam->View()));
    // Versions come from one count: another camera's never match this one's.
    Camera* other = MakeCamera({0, 0, -10});
    other->View();
    EXPECT_NE(other->viewVersion(), lastVersion);
}
