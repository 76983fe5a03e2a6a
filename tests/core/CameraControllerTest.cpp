/*
 * Drives a camera rig through timed movements, zooms and shakes and checks where it stands after a
 * known number of frames. The rig is a chain of transforms, position at the root, then zoom, then
 * shake offsets, then the camera, so the effects add up without overwriting each other. A test
 * passes a target, often with a movement object that holds the timing, steps the engine and reads
 * the result back. The later tests cover the visible points the rig keeps up to date and the lens
 * zoom, which changes the camera's size and leaves the zoom transform alone.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "core/CameraBounds.h"
#include "core/CameraController.h"
#include "engine/AnimationCurve.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "tests/engine/TestSupport.h"

namespace {

// Twenty frames make a second. Timed tests run a little past the end, because 0.05 added up twenty
// times may fall just short of 1.
constexpr float kDt = 0.05f;
using engine::Vector3;

struct CameraFixture : ::testing::Test {
    engine::Engine engine;
    CameraController* rig = nullptr;
    engine::Transform* position = nullptr;
    engine::Transform* zoom = nullptr;
    engine::Transform* modifiers = nullptr;
    engine::Camera* camera = nullptr;

    void SetUp() override {
        auto* root = engine::GameObject::Create("Rig");
        auto* zoomGo = engine::GameObject::Create("Zoom");
        zoomGo->transform()->SetParent(root->transform(), false);
        auto* modifiersGo = engine::GameObject::Create("Modifiers");
        modifiersGo->transform()->SetParent(zoomGo->transform(), false);
        auto* cameraGo = engine::GameObject::Create("Camera");
        cameraGo->SetTag("MainCamera");
        cameraGo->transform()->SetParent(modifiersGo->transform(), false);
        // Ten units in front of the camera lies the plane z = 0, where the visible points are
        // taken. The lens zoom is reckoned against the same distance.
        cameraGo->transform()->SetLocalPosition({0, 0, -10});
        camera = cameraGo->AddComponent<engine::Camera>();
        rig = root->AddComponent<CameraController>();
        position = root->transform();
        zoom = zoomGo->transform();
        modifiers = modifiersGo->transform();
        // Set before the first step, so the rig's first update finds all three.
        rig->positionTransform = position;
        rig->zoomTransform = zoom;
        rig->modifiersTransform = modifiers;
    }
    void TearDown() override { engine.Shutdown(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Step(kDt);
    }
    // The target is not parented to the rig, so it stays put while the rig moves towards it.
    engine::Transform* Target(Vector3 at) {
        auto* go = engine::GameObject::Create("Target");
        go->transform()->SetPosition(at);
        return go->transform();
    }
};

} // namespace

// The share of the way is 3t² - 2t³: at t = 0.2 that is 0.12 - 0.016 = 0.104. After 19 frames t is
// 0.95 and about 0.07 units are still to go, so the movement is not done yet.
TEST_F(CameraFixture, ASmoothPositioningEasesInAndOut) {
    rig->SetPosition(Vector3{10, 0, 0}, std::make_unique<CameraSmoothPositioning>(1.0f));
    Frames(4);
    EXPECT_NEAR(rig->GetPosition().x, 1.04f, 1e-3f) << "0.104 of the way at 0.2 s";
    Frames(6);
    EXPECT_NEAR(rig->GetPosition().x, 5.0f, 1e-3f) << "half way at 0.5 s";
    Frames(9);
    EXPECT_FALSE(rig->MovementIsDone());
    Frames(2);
    EXPECT_TRUE(rig->MovementIsDone());
    EXPECT_FLOAT_EQ(rig->GetPosition().x, 10);
}

TEST_F(CameraFixture, AFlatTargetKeepsTheDepthAndAnInstantOneIsThereAtOnce) {
    position->SetLocalPosition({0, 0, 3});
    // A Vector2 has no depth to give, so the rig keeps its own 3. Without a movement object it
    // arrives within the call, before a frame has run.
    rig->SetPosition(engine::Vector2{4, 5});
    EXPECT_EQ(rig->GetPosition(), (Vector3{4, 5, 3}));
    EXPECT_TRUE(rig->MovementIsDone());
}

TEST_F(CameraFixture, ACurveMayOvershootItsTarget) {
    // Each key is a time, a value and two slopes. The flat slopes make 1.2 the peak, so half a
    // second in the rig stands at 12 on its way to 10; the last key brings it back to the target.
    engine::AnimationCurve curve{{0, 0, 0, 0}, {0.5f, 1.2f, 0, 0}, {1, 1, 0, 0}};
    rig->SetPosition(Vector3{0, 10, 0}, std::make_unique<CameraCurvePositioning>(1.0f, curve));
    Frames(10);
    EXPECT_NEAR(rig->GetPosition().y, 12.0f, 1e-3f);
    Frames(12);
    EXPECT_NEAR(rig->GetPosition().y, 10.0f, 1e-3f);
}

TEST_F(CameraFixture, ASingleNumberRetargetsTheActiveZoomWithItsOwnTiming) {
    rig->SetZoom(4);
    EXPECT_FLOAT_EQ(rig->GetZoom(), 4) << "no zoom movement yet: a jump";
    EXPECT_EQ(zoom->localPosition(), (Vector3{0, 0, 4}));

    // Half way from 4 to 8 is 6, where the next call picks the zoom up.
    rig->SetZoom(8, std::make_unique<CameraSmoothZoom>(1.0f));
    Frames(10);
    EXPECT_NEAR(rig->GetZoom(), 6, 1e-3f);
    // This time the plain number does not jump: the smooth zoom is still there and starts again
    // from the present value.
    rig->SetZoom(2);
    EXPECT_FALSE(rig->ZoomIsDone());
    Frames(10);
    EXPECT_NEAR(rig->GetZoom(), 4, 1e-3f) << "a new second from 6 to 2";
    // After 19 of 20 frames the zoom is at 6 - 4 × 0.99275, about 2.03: close enough for the
    // default tolerance, not for 0.0001.
    Frames(9);
    EXPECT_TRUE(rig->ZoomIsDone()) << "within 0.1";
    EXPECT_FALSE(rig->ZoomIsDone(0.0001f));
}

TEST_F(CameraFixture, ASmoothlyDampedZoomNeverOvershoots) {
    rig->SetZoom(0);
    rig->SetZoom(-5, std::make_unique<CameraSmoothDampZoom>(0.5f));
    float last = 0;
    // 40 frames are 2 s, four times the smoothing time. Each value is compared with the one before
    // it, so a swing back would show even if it never passed -5.
    for (int i = 0; i < 40; ++i) {
        Frames(1);
        EXPECT_LE(rig->GetZoom(), last);
        EXPECT_GE(rig->GetZoom(), -5);
        last = rig->GetZoom();
    }
    EXPECT_TRUE(rig->ZoomIsDone());
}

TEST_F(CameraFixture, ASpringIsFreeBeyondItsLengthAndDampedWithin) {
    engine::Transform* target = Target({10, 0, 0});
    // The velocity is changed before the position, so the first frame already moves the rig: 2 ×
    // 0.05 = 0.1, then 3.98 × 0.05 = 0.199.
    rig->SetTransform(target, std::make_unique<CameraSpringFollowing>(4.0f, 2.0f, 1.0f));
    Frames(2);
    // v = 4 × 10 × 0.05 = 2, then + 4 × 9.9 × 0.05: no damping that far out.
    EXPECT_NEAR(rig->GetPosition().x, 0.1f + 0.199f, 1e-4f);
    EXPECT_FALSE(rig->MovementIsDone());
    // 30 s. Without damping near the target the spring would keep swinging through it and never
    // come to rest.
    Frames(600);
    EXPECT_TRUE(rig->MovementIsDone()) << "damped close in, so it settles";
}

TEST_F(CameraFixture, ASmoothFollowingIsPulledBackToItsLeashAtOnce) {
    engine::Transform* target = Target({10, 0, 0});
    // The last argument is the leash: with the target at 10 the rig may trail by 3 at most, so one
    // frame puts it at 7 however slow the smoothing is.
    rig->SetTransform(target, std::make_unique<CameraSmoothFollowing>(1.0f, 1.0f, 3.0f));
    Frames(1);
    EXPECT_FLOAT_EQ(rig->GetPosition().x, 7);
}

TEST_F(CameraFixture, NothingMovesWhileTheGameIsPaused) {
    rig->SetPosition(Vector3{10, 0, 0}, std::make_unique<CameraSmoothPositioning>(1.0f));
    rig->AddModifier(
        std::make_unique<CameraShake>(Vector3{1, 1, 0}, Vector3{3, 3, 1}, Vector3{1, 1, 1}));
    engine::Time::SetTimeScale(0);
    // At normal speed these 1.5 s would have finished the movement.
    Frames(30);
    EXPECT_EQ(rig->GetPosition(), Vector3::zero());
    EXPECT_EQ(modifiers->localPosition(), Vector3::zero());
    // The scale is set through a static call, so it is put back for whatever runs next.
    engine::Time::SetTimeScale(1);
}

// An axis lasts 5 s divided by its decay: 2.5 s for x and y, 5 s for z, which counts even though
// its amplitude is 0. At 99 frames, 4.95 s, the shake is still there; at 102 frames, 5.1 s, it is
// gone and the offset is back at zero.
TEST_F(CameraFixture, AShakeLastsUntilItsLongestAxisHasDecayed) {
    rig->AddModifier(std::make_unique<CameraShake>(Vector3{0.5f, 0.5f, 0}, Vector3{10, 10, 1},
                                                   Vector3{2, 2, 1}));
    Frames(1);
    const float t = kDt;
    EXPECT_NEAR(modifiers->localPosition().x,
                0.5f * std::exp(-t * 2) * std::sin(6.2831855f * 10 * t), 1e-5f);
    Frames(98);
    EXPECT_EQ(rig->modifierCount(), 1u) << "5 s on the z axis";
    Frames(3);
    EXPECT_EQ(rig->modifierCount(), 0u);
    EXPECT_EQ(modifiers->localPosition(), Vector3::zero());
}

TEST_F(CameraFixture, AShakeThatWouldNeverEndIsSkippedAndOldShakesMakeRoom) {
    enginetest::LogCapture log;
    // The first shake has no frequency on y, the second no decay on z. One such axis is enough to
    // turn the whole shake down, with one warning each.
    rig->AddModifier(
        std::make_unique<CameraShake>(Vector3{1, 1, 1}, Vector3{10, 0, 1}, Vector3{1, 1, 1}));
    rig->AddModifier(
        std::make_unique<CameraShake>(Vector3{1, 1, 1}, Vector3{10, 10, 1}, Vector3{1, 1, 0}));
    EXPECT_EQ(rig->modifierCount(), 0u);
    EXPECT_EQ(log.warnings.size(), 2u);

    // Three more than the limit, so the count must stop at the limit while new shakes keep coming.
    for (size_t i = 0; i < CameraController::MAX_LIVE_SHAKES + 3; ++i) {
        rig->AddModifier(
            std::make_unique<CameraShake>(Vector3{1, 0, 0}, Vector3{5, 5, 5}, Vector3{1, 1, 1}));
    }
    EXPECT_EQ(rig->modifierCount(), CameraController::MAX_LIVE_SHAKES);
}

TEST_F(CameraFixture, TheVisiblePointsFollowTheCamera) {
    position->SetLocalPosition({1, 2, 0});
    Frames(1);
    // The half height is 5 and the screen 540 by 960, which makes a half width of 2.8125. With the
    // rig at (1, 2) the left edge is at -1.8125, the bottom at -3 and the top at 7.
    const float halfWidth = 5.0f * 540.0f / 960.0f;
    EXPECT_NEAR(rig->leftBot.x, 1 - halfWidth, 1e-4f);
    EXPECT_NEAR(rig->leftBot.y, -3, 1e-4f);
    EXPECT_NEAR(rig->rightTop.x, 1 + halfWidth, 1e-4f);
    EXPECT_NEAR(rig->midTop.y, 7, 1e-4f);
    EXPECT_NEAR(rig->center.y, 2, 1e-4f);
    EXPECT_NEAR(rig->rightMid.y, 2, 1e-4f);

    auto* bounds = camera->gameObject()->AddComponent<CameraBounds>();
    const CameraBounds::CameraBounds3D& quad = bounds->GetBounds();
    EXPECT_NEAR(quad.topLeft.x, 1 - halfWidth, 1e-3f);
    EXPECT_NEAR(quad.topLeft.y, 7, 1e-3f);
    EXPECT_NEAR(quad.center.y, 2, 1e-3f);
    EXPECT_NEAR(quad.up.y, 1, 1e-4f);
    EXPECT_NEAR(quad.forward.z, 1, 1e-4f);
}

// The points are kept while the view stays; any change to it, through any transform above the
// camera or the camera itself, shows in them the next frame.
TEST_F(CameraFixture, TheVisiblePointsFollowEveryChangeOfTheView) {
    struct Case {
        const char* name;
        std::function<void()> change;
    };
    // The cases run on one camera and pile up, so a later one is checked on top of the earlier
    // changes.
    const Case cases[] = {
        {"nothing changed", [] {}},
        {"the zoom transform moved",
         [&] {
             zoom->SetLocalPosition({0, 0, 2});
         }},
        {"the camera itself moved",
         [&] {
             camera->transform()->SetLocalPosition({1, 0, -10});
         }},
        {"the rig turned",
         [&] { position->SetLocalRotation(engine::Quaternion::Euler(0, 0, 20)); }},
        {"the camera's size changed", [&] { camera->SetOrthographicSize(7); }},
        {"the camera's viewport changed",
         [&] {
             camera->SetRect({0, 0, 0.5f, 1});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        Frames(1);
        // The distance to the plane z = 0. It holds for the turned rig too, since a turn about z
        // leaves the camera looking along z.
        const float depth = -camera->transform()->position().z;
        const Vector3 leftBot = camera->ViewportToWorldPoint({0, 0, depth});
        const Vector3 rightTop = camera->ViewportToWorldPoint({1, 1, depth});
        EXPECT_EQ(rig->leftBot, leftBot);
        EXPECT_EQ(rig->rightTop, rightTop);
        // The mean of the four corners. Opposite corners share their midpoint, so two of them
        // counted twice give the same x, also when the rig is turned.
        EXPECT_EQ(rig->center.x, (leftBot.x + rightTop.x + leftBot.x + rightTop.x) * 0.25f);
    }
}

// The capture's zoom on the flat camera: the view narrows as much as the push towards the scene
// would show it, without the sideways move the push would be, and its size comes back with the
// zoom back or with any movement that takes over.
TEST_F(CameraFixture, ALensZoomNarrowsTheFlatViewInPlaceAndGivesItsSizeBack) {
    camera->SetOrthographicSize(5);
    // A push along this direction would slide the view down as well as bring it closer; the y part
    // is there to show that the lens zoom does not.
    const Vector3 direction{0, -1, 1};
    rig->SetZoom(2.4f, std::make_unique<CameraLensZoom>(0.3f), direction);
    Frames(3);
    EXPECT_FALSE(rig->ZoomIsDone(0.1f)) << "a smooth zoom, not a cut";
    EXPECT_GT(camera->orthographicSize(), 3.8f);
    EXPECT_LT(camera->orthographicSize(), 5);
    Frames(5);
    EXPECT_TRUE(rig->ZoomIsDone(0.1f));
    // A push of 2.4 leaves 7.6 of the 10 units, so the size becomes 5 × 0.76 = 3.8.
    EXPECT_NEAR(camera->orthographicSize(), 5 * (10 - 2.4f) / 10, 1e-3f);
    EXPECT_EQ(zoom->localPosition(), Vector3::zero()) << "the view did not move";

    rig->SetZoom(0, std::make_unique<CameraLensZoom>(0.3f), direction);
    Frames(1);
    EXPECT_LT(camera->orthographicSize(), 5) << "the zoom back eases out from where it was";
    Frames(8);
    EXPECT_FLOAT_EQ(camera->orthographicSize(), 5);

    // The view is narrowed once more so that the next movement finds a changed size to give back.
    rig->SetZoom(2.4f, std::make_unique<CameraLensZoom>(0.3f), direction);
    Frames(8);
    // No frame runs before the check: SetZoom itself must restore the size, or the smooth zoom
    // would run on a view that is still narrowed.
    rig->SetZoom(0, std::make_unique<CameraSmoothZoom>(0.3f));
    EXPECT_FLOAT_EQ(camera->orthographicSize(), 5) << "another movement took over";
}
