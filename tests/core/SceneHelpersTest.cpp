/*
 * Runs scene helper components in a live engine: a test builds objects in code, sets their fields,
 * steps frames and compares transforms, labels or pool counts with values worked out by hand. The
 * device profile and the log sink are shared process state, so the base fixture saves both and
 * puts them back after shutting the engine down. VisibilityFixture adds a tagged orthographic
 * camera for tests that depend on what is in view. Helpers that live on pooled copies are driven
 * through Pool, because a hand-out must restart their timers and checks.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "core/ActivatedPerPlatform.h"
#include "core/AdjustBordersAgainstRatio.h"
#include "core/AutoDestroy.h"
#include "core/CameraController.h"
#include "core/CopyRectTransformSize.h"
#include "core/DeactivateOnSD.h"
#include "core/DelayedFollowParent.h"
#include "core/FollowIngameObject.h"
#include "core/GameEventDispatcher.h"
#include "core/PlatformDetect.h"
#include "core/Pool.h"
#include "core/PrintFramesPerSec.h"
#include "core/QualitySelector.h"
#include "core/ResizeByRenderer.h"
#include "core/ResizeByTarget.h"
#include "core/ScreenAutoKill.h"
#include "core/SmoothFollow.h"
#include "core/SmoothFollowSpawningParent.h"
#include "core/TimeAutoKill.h"
#include "core/TransformFollow.h"
#include "core/ViewportAnchor.h"
#include "core/Visibility.h"
#include "defend/AreaSpawner.h"
#include "defend/Life.h"
#include "engine/Camera.h"
#include "engine/Debug.h"
#include "engine/DeviceInfo.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/Template.h"
#include "engine/TextRenderer.h"
#include "engine/UICanvas.h"
#include "engine/UIRectTransform.h"

namespace {

using engine::DeviceInfo;
using engine::GraphicsDeviceType;
using engine::RuntimePlatform;
using engine::TextureFormat;
using Screen = Visibility::ScreenVisibility;

// Long enough for a visible effect in one step, and it keeps sums simple: a speed of 5 covers 5 *
// 0.1 = 0.5 of the way.
constexpr float kDt = 0.1f;

struct SceneHelpersFixture : ::testing::Test {
    engine::Engine engine;
    // Taken while the fixture is constructed, before a test can change the profile.
    engine::DeviceProfile savedProfile = DeviceInfo::profile();
    std::vector<std::string> errors;
    engine::Debug::Sink previousSink;

    void SetUp() override {
        previousSink = engine::Debug::SetSink([this](engine::LogType t, std::string_view m) {
            // Warnings are ignored here, so a test that demands no errors still passes if
            // something merely warns.
            if (t == engine::LogType::Error) errors.emplace_back(m);
        });
    }
    void TearDown() override {
        // The engine goes first, so components shut down under the test's profile and with the
        // sink still in place. The sink captures this fixture and must not outlive it.
        engine.Shutdown();
        DeviceInfo::SetProfile(savedProfile);
        engine::Debug::SetSink(std::move(previousSink));
    }

    static void SetDevice(int memory, int graphicsMemory, GraphicsDeviceType type,
                          std::vector<TextureFormat> formats = {}) {
        // Starts from the current profile, so the platform and other fields keep their values.
        // Leaving formats out empties the list, meaning no format is supported.
        engine::DeviceProfile p = DeviceInfo::profile();
        p.systemMemorySize = memory;
        p.graphicsMemorySize = graphicsMemory;
        p.graphicsDeviceType = type;
        p.textureFormats = std::move(formats);
        p.graphicsDeviceName = "TestGPU";
        DeviceInfo::SetProfile(p);
    }
    static void SetPlatform(RuntimePlatform platform) {
        engine::DeviceProfile p = DeviceInfo::profile();
        // Changes the platform alone; memory and graphics settings made earlier by SetDevice
        // survive.
        p.platform = platform;
        DeviceInfo::SetProfile(p);
    }
};

// --- QualitySelector ---------------------------------------------------------------------

struct HdCase {
    int memory;
    int graphicsMemory;
    GraphicsDeviceType type;
    bool hd;
};

TEST_F(SceneHelpersFixture, IsHdNeedsMoreThan700MbAtLeast256MbGraphicsAndGles3) {
    // The first row sits just inside both limits and the next two miss one limit by a single
    // megabyte each: 700 is not above 700, and 255 is below 256. The last three have ample memory,
    // so the graphics API alone rejects them, Vulkan included.
    const HdCase cases[] = {
        {701, 256, GraphicsDeviceType::OpenGLES3, true},
        {700, 256, GraphicsDeviceType::OpenGLES3, false}, // memory must be strictly above
        {701, 255, GraphicsDeviceType::OpenGLES3, false}, // graphics memory at least 256
        {4096, 512, GraphicsDeviceType::OpenGLES2, false},
        {4096, 512, GraphicsDeviceType::OpenGLCore, false},
        {4096, 512, GraphicsDeviceType::Vulkan, false},
    };
    for (const auto& c : cases) {
        SetDevice(c.memory, c.graphicsMemory, c.type);
        EXPECT_EQ(QualitySelector::IsHD(), c.hd)
            << c.memory << " MB, " << c.graphicsMemory << " MB graphics";
    }
}

struct VariantCase {
    std::vector<TextureFormat> formats;
    std::string variant;
};

TEST_F(SceneHelpersFixture, SdVariantNamesTheFirstSupportedCompression) {
    // Mixed rows show the order of preference. PVRTC with DXT gives "sd-pvr", and DXT with ETC2
    // gives "sd-dxt", whatever else the device could use.
    const VariantCase cases[] = {
        {{TextureFormat::PvrtcRgba2}, "sd-pvr"},
        {{TextureFormat::PvrtcRgba4, TextureFormat::Dxt1}, "sd-pvr"},
        {{TextureFormat::Dxt5, TextureFormat::Etc2Rgba8}, "sd-dxt"},
        {{TextureFormat::Dxt1}, "sd-dxt"},
        {{TextureFormat::Etc2Rgba8}, "sd-atc"},
    };
    // One selector serves all rows, so it has to read the profile at each call; a variant
    // remembered from the first row would fail the third.
    QualitySelector* selector =
        engine::GameObject::Create("Quality")->AddComponent<QualitySelector>();
    for (const auto& c : cases) {
        // Plenty of memory, but OpenGL ES 2 keeps it standard definition.
        SetDevice(4096, 512, GraphicsDeviceType::OpenGLES2, c.formats);
        EXPECT_EQ(selector->GetGraphicsVariant(), c.variant);
    }
    // A match must not pass through the logged fallback, which would give the right name for the
    // ETC2 row by accident.
    EXPECT_TRUE(errors.empty());
}

TEST_F(SceneHelpersFixture, NoKnownCompressionLogsAndFallsBackToAtc) {
    // Rgba32 is an uncompressed format, so the list is not empty and yet holds nothing the
    // selector can use.
    SetDevice(4096, 512, GraphicsDeviceType::OpenGLES2, {TextureFormat::Rgba32});
    QualitySelector* selector =
        engine::GameObject::Create("Quality")->AddComponent<QualitySelector>();
    EXPECT_EQ(selector->GetGraphicsVariant(), "sd-atc");
    ASSERT_EQ(errors.size(), 1u);
    // Searches within the message, so text placed around it does not matter. The device name set
    // by SetDevice must be part of it.
    EXPECT_NE(errors[0].find("No texture compression supported, defaulting to ATC: TestGPU"),
              std::string::npos);
}

TEST_F(SceneHelpersFixture, HdDeviceGetsTheHdVariant) {
    // No formats are listed, so the answer "hd" cannot have come from the compression check.
    SetDevice(2048, 256, GraphicsDeviceType::OpenGLES3);
    QualitySelector* selector =
        engine::GameObject::Create("Quality")->AddComponent<QualitySelector>();
    EXPECT_EQ(selector->GetGraphicsVariant(), "hd");
}

// --- PlatformDetect / ActivatedPerPlatform -----------------------------------------------

TEST_F(SceneHelpersFixture, AndroidMatchesEveryPlatformOthersOnlyTheirOwn) {
    // Tries all 16 pairs. Running on Linux, asking for Linux or Android is true, while asking for
    // iPhone or the Windows editor is false.
    const RuntimePlatform all[] = {RuntimePlatform::LinuxPlayer, RuntimePlatform::Android,
                                   RuntimePlatform::IPhonePlayer, RuntimePlatform::WindowsEditor};
    for (auto running : all) {
        SetPlatform(running);
        for (auto asked : all) {
            EXPECT_EQ(PlatformDetect::IsPlatform(asked),
                      asked == RuntimePlatform::Android || asked == running)
                << static_cast<int>(running) << " asked " << static_cast<int>(asked);
        }
    }
}

TEST_F(SceneHelpersFixture, ActivatedPerPlatformChecksWhenEnabled) {
    SetPlatform(RuntimePlatform::LinuxPlayer);
    // Objects start inactive so the lists are in place before the check on enable.
    auto make = [](std::vector<RuntimePlatform> platforms) {
        engine::GameObject* go = engine::GameObject::Create("perPlatform");
        go->SetActive(false);
        go->AddComponent<ActivatedPerPlatform>()->platforms = std::move(platforms);
        go->SetActive(true);
        return go;
    };
    // The running platform is second in the list, so a check of the first entry alone would switch
    // this object off.
    engine::GameObject* kept = make({RuntimePlatform::IPhonePlayer, RuntimePlatform::LinuxPlayer});
    EXPECT_TRUE(kept->activeSelf());
    EXPECT_TRUE(kept->GetComponent<ActivatedPerPlatform>()->CheckActivated());

    engine::GameObject* dropped = make({RuntimePlatform::IPhonePlayer});
    EXPECT_FALSE(dropped->activeSelf());
    auto* component = dropped->GetComponent<ActivatedPerPlatform>();
    // The test leaves root unset. The component has filled in its own object, and that is what it
    // switched off.
    EXPECT_EQ(component->root.get(), dropped);
    EXPECT_FALSE(component->CheckActivated());
}

// --- DeactivateOnSD ----------------------------------------------------------------------

TEST_F(SceneHelpersFixture, DeactivateOnSdSwitchesOffListedThingsOnlyOnSdDevices) {
    engine::GameObject::Create("Pool")->AddComponent<Pool>();
    const engine::Template& tmpl =
        engine::Template::Register("SceneHelpersSdProbe", [](engine::GameObject& root) {
            auto* child = engine::GameObject::Create("extra");
            child->transform()->SetParent(root.transform(), false);
            auto* sprite = root.AddComponent<engine::SpriteRenderer>();
            auto* sd = root.AddComponent<DeactivateOnSD>();
            sd->turnOffObjects = {child};
            sd->turnOffComponents = {sprite};
        });

    // HD by the rule above: 2048 MB is over 700, 512 MB graphics is over 256, and the API is
    // OpenGL ES 3.
    SetDevice(2048, 512, GraphicsDeviceType::OpenGLES3);
    engine::GameObject* hd = Pool::Instantiate(tmpl);
    EXPECT_TRUE(hd->transform()->GetChild(0)->gameObject()->activeSelf());
    EXPECT_TRUE(hd->GetComponent<engine::SpriteRenderer>()->enabled());

    // Same memory as before; the older API alone makes this device standard definition.
    SetDevice(2048, 512, GraphicsDeviceType::OpenGLES2);
    engine::GameObject* sd = Pool::Instantiate(tmpl);
    EXPECT_FALSE(sd->transform()->GetChild(0)->gameObject()->activeSelf());
    EXPECT_FALSE(sd->GetComponent<engine::SpriteRenderer>()->enabled());

    // The check runs again on every hand-out: the HD copy reused on an SD device loses them too.
    Pool::Destroy(hd);
    // The SD copy is still out, so the HD copy is the one waiting in the pool and has to be handed
    // out again.
    EXPECT_EQ(Pool::Instantiate(tmpl), hd);
    EXPECT_FALSE(hd->transform()->GetChild(0)->gameObject()->activeSelf());
}

// --- Visibility --------------------------------------------------------------------------

struct VisibilityFixture : SceneHelpersFixture {
    Visibility* MakeSprite(engine::Vector3 position, float margin = 0) {
        engine::GameObject* go = engine::GameObject::Create("Sprite");
        go->transform()->SetPosition(position);
        go->AddComponent<engine::SpriteRenderer>(); // 1 x 1 units
        auto* v = go->AddComponent<Visibility>();
        // Margins are fractions of the view, not world units: 0.1 widens a side by a tenth of the
        // view's size.
        v->leftMargin = v->rightMargin = v->bottomMargin = v->topMargin = margin;
        return v;
    }
    void SetUp() override {
        SceneHelpersFixture::SetUp();
        engine::GameObject* cam = engine::GameObject::Create("Main Camera");
        // Camera::main finds the camera by this tag; a later test moves the tag to change the main
        // camera.
        cam->SetTag("MainCamera");
        cam->transform()->SetPosition({0, 0, -10});
        // The size is half the view's height, so y spans -5 to 5 and x spans 5 * 540 / 960 =
        // 2.8125 to either side.
        cam->AddComponent<engine::Camera>()->SetOrthographicSize(5);
    }
};

struct PlaceCase {
    engine::Vector3 position;
    Screen where;
};

TEST_F(VisibilityFixture, ClassifiesEachSideAndOnlyVisibleAnswersTrue) {
    // View: 540 x 960 pixels, half height 5 units, so x spans about +-2.81.
    const PlaceCase cases[] = {
        {{0, 0, 0}, Screen::visible},
        {{-20, -20, 0}, Screen::leftBottomOverflow},
        {{-20, 20, 0}, Screen::leftTopOverflow},
        {{-20, 0, 0}, Screen::leftMiddleOverflow},
        {{20, -20, 0}, Screen::rightBottomOverflow},
        {{20, 20, 0}, Screen::rightTopOverflow},
        {{20, 0, 0}, Screen::rightMiddleOverflow},
        {{0, -20, 0}, Screen::centerBottomOverflow},
        {{0, 20, 0}, Screen::centerTopOverflow},
        // Only a sliver (0.05 units) overlaps the left edge: still visible.
        {{-3.26f, 0, 0}, Screen::visible},
        {{0, 5.45f, 0}, Screen::visible},
    };
    for (const auto& c : cases) {
        Visibility* v = MakeSprite(c.position);
        // Begins as undefined, so the expected value has to be written by the call.
        Screen where = Screen::undefined;
        EXPECT_EQ(v->TestVisibility(where), c.where == Screen::visible) << c.position.x;
        EXPECT_EQ(where, c.where) << c.position.x << ", " << c.position.y;
    }
}

TEST_F(VisibilityFixture, FollowsTheCameraAsItMovesZoomsAndTurns) {
    // Made once and kept through all steps, so an answer remembered from an earlier camera
    // position would show up as a mismatch.
    Visibility* const sprites[] = {MakeSprite({0, 0, 0}), MakeSprite({20, 0, 0}),
                                   MakeSprite({0, 20, 0})};
    engine::Camera* camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    struct Step {
        const char* what;
        engine::Vector3 position;
        float size, turn;            // orthographic size, degrees about the view's axis
        std::array<Screen, 3> where; // of the sprites above, in their order
    };
    using enum Screen;
    // Zooming out to 30 makes the half width 16.9, so the sprite at x 20 stays outside while the
    // one at y 20 comes in. After a quarter turn the camera's right points along world up, so the
    // sprite at y 20 lies to the right and the one at x 20 lies below.
    const Step steps[] = {
        {"as set up", {0, 0, -10}, 5, 0, {visible, rightMiddleOverflow, centerTopOverflow}},
        {"moved right", {20, 0, -10}, 5, 0, {leftMiddleOverflow, visible, leftTopOverflow}},
        {"back and zoomed out", {0, 0, -10}, 30, 0, {visible, rightMiddleOverflow, visible}},
        {"quarter turn", {0, 0, -10}, 5, 90, {visible, centerBottomOverflow, rightMiddleOverflow}},
        {"half turn", {0, 0, -10}, 5, 180, {visible, leftMiddleOverflow, centerBottomOverflow}},
        {"upright again", {0, 0, -10}, 5, 0, {visible, rightMiddleOverflow, centerTopOverflow}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        camera->transform()->SetPositionAndRotation(step.position,
                                                    engine::Quaternion::Euler(0, 0, step.turn));
        camera->SetOrthographicSize(step.size);
        for (size_t i = 0; i < std::size(sprites); ++i) {
            Screen where = undefined;
            // The returned bool and the reported place must agree; it is true for visible and for
            // no other value.
            EXPECT_EQ(sprites[i]->TestVisibility(where), step.where[i] == visible) << i;
            EXPECT_EQ(where, step.where[i]) << i;
        }
    }
}

TEST_F(VisibilityFixture, MarginsWidenTheView) {
    // Wholly left of the view by about 0.2 units (0.04 of the width), inside a 0.1 margin.
    Visibility* widened = MakeSprite({-3.5f, 0, 0}, 0.1f);
    // The margin moves the left edge from -2.81 out by 0.1 * 5.625 to about -3.37, and the
    // sprite's right side at -3.0 is within it.
    EXPECT_TRUE(widened->TestVisibility());
    // Same place without a margin: the right side at -3.0 is beyond -2.81, so the sprite is off to
    // the left.
    Visibility* plain = MakeSprite({-3.5f, 0, 0}, 0);
    Screen where = Screen::undefined;
    EXPECT_FALSE(plain->TestVisibility(where));
    EXPECT_EQ(where, Screen::leftMiddleOverflow);
}

TEST_F(VisibilityFixture, WithoutASpriteItAnswersFalseAndUndefined) {
    auto* v = engine::GameObject::Create("Empty")->AddComponent<Visibility>();
    // Begins as visible, so leaving the argument untouched when there is no sprite would fail the
    // check below.
    Screen where = Screen::visible;
    EXPECT_FALSE(v->TestVisibility(where));
    EXPECT_EQ(where, Screen::undefined);
}

TEST_F(VisibilityFixture, FollowIngameObjectPlacesOverTheTargetOnlyOnceSetUp) {
    engine::GameObject* canvasObject = engine::GameObject::Create("Canvas");
    canvasObject->AddComponent<engine::Canvas>();
    engine::GameObject* element = engine::GameObject::Create("tag");
    element->transform()->SetParent(canvasObject->transform(), false);
    auto* follow = element->AddComponent<FollowIngameObject>();
    // The component switches itself off until Setup gives it something to follow.
    EXPECT_FALSE(follow->enabled());

    auto* target = engine::GameObject::Create("target")->transform();
    target->SetPosition({0, 0, 0}); // the middle of the view
    // No frame is stepped before the checks, so Setup itself has to place the element. On a 540 x
    // 960 canvas the middle plus the offset is (275, 487).
    follow->Setup(target, engine::Vector3{0, 0, 0}, engine::Vector2{5, 7});
    EXPECT_TRUE(follow->enabled());
    const engine::Rect pixels = canvasObject->GetComponent<engine::Canvas>()->pixelRect();
    EXPECT_NEAR(element->transform()->position().x, pixels.width / 2 + 5, 1e-3);
    EXPECT_NEAR(element->transform()->position().y, pixels.height / 2 + 7, 1e-3);

    follow->Setup(nullptr); // forgets the target, keeps the offsets
    EXPECT_FALSE(follow->enabled());
    EXPECT_FLOAT_EQ(follow->uiOffset.x, 5);

    // The offsets are left out and keep their values from the first Setup.
    follow->Setup(target);
    // The target disappears without a word to the follower. Two steps leave time for the
    // destruction and for the follower to notice and switch itself off.
    engine::Object::Destroy(target->gameObject());
    engine.Step(kDt);
    engine.Step(kDt);
    EXPECT_FALSE(follow->enabled());
}

// The follower keeps its place while nothing it reads moved; whatever moves, however far up the
// hierarchy, it must be over its target again by the end of the next frame.
TEST_F(VisibilityFixture, FollowIngameObjectCatchesUpWithWhateverMoved) {
    engine::GameObject* canvasObject = engine::GameObject::Create("Canvas");
    canvasObject->AddComponent<engine::Canvas>();
    engine::GameObject* element = engine::GameObject::Create("tag");
    element->transform()->SetParent(canvasObject->transform(), false);
    auto* follow = element->AddComponent<FollowIngameObject>();
    engine::Transform* holder = engine::GameObject::Create("holder")->transform();
    engine::Transform* target = engine::GameObject::Create("target")->transform();
    target->SetParent(holder, false);
    // The lambdas below capture this variable by reference, and the last case points it at another
    // camera.
    engine::Camera* camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    engine::Transform* rig = engine::GameObject::Create("rig")->transform();
    // The rig becomes the camera's parent with its world position kept, so later cases can move
    // the view without touching the camera's own transform.
    camera->transform()->SetParent(rig, true);
    follow->Setup(target, engine::Vector3{0, 0.5f, 0}, engine::Vector2{5, 7});

    struct Case {
        const char* name;
        std::function<void()> change;
    };
    // Changes pile up, since nothing is undone between cases. That is why the expected place is
    // computed afresh after each one instead of being listed.
    const Case cases[] = {
        {"nothing moved", [] {}},
        {"the target's holder moved",
         [&] {
             // The target's local position stays the same here; its world position changes through
             // the parent.
             holder->SetPosition({1, -2, 0});
         }},
        {"the target moved",
         [&] {
             target->SetLocalPosition({0.5f, 0.25f, 0});
         }},
        {"the camera's rig moved",
         [&] {
             rig->SetPosition({-1, 1, 0});
         }},
        {"the camera turned through its rig",
         [&] { rig->SetLocalRotation(engine::Quaternion::Euler(0, 0, 10)); }},
        {"the canvas moved",
         [&] {
             canvasObject->transform()->SetPosition({3, 3, 0});
         }},
        {"the tag was moved by something else",
         [&] {
             // Neither target nor camera moved, so a follower that watches those two alone would
             // leave the element at -50.
             element->transform()->SetPosition({-50, -50, 0});
         }},
        {"the offsets changed",
         [&] {
             // Written straight to the field, without Setup, so the follower has to compare the
             // offsets with the ones it last used.
             follow->uiOffset = {-4, 2};
         }},
        {"the camera zoomed", [&] { camera->SetOrthographicSize(camera->orthographicSize() * 2); }},
        {"another camera became the main one",
         [&] {
             engine::GameObject* other = engine::GameObject::Create("other camera");
             other->transform()->SetPosition({4, 3, -10});
             engine::Camera* next = other->AddComponent<engine::Camera>();
             // The new camera gets the tag before the old one loses it, so a main camera exists
             // throughout.
             other->SetTag("MainCamera");
             camera->gameObject()->SetTag("Untagged");
             // Must come last, as the line above still needs the old camera. From here the
             // expected place is worked out through the new one.
             camera = next;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        engine.Step(kDt);
        // World point to view fraction to pixels: a fraction of 0.5 on a 540-pixel width is 270,
        // to which the screen offset is added. The in-world offset goes in before the projection,
        // so zoom scales it, while the screen offset stays fixed.
        const engine::Vector3 v =
            camera->WorldToViewportPoint(target->position() + follow->ingameOffset);
        const engine::Rect pixels = canvasObject->GetComponent<engine::Canvas>()->pixelRect();
        EXPECT_NEAR(element->transform()->position().x, v.x * pixels.width + follow->uiOffset.x,
                    1e-3);
        EXPECT_NEAR(element->transform()->position().y, v.y * pixels.height + follow->uiOffset.y,
                    1e-3);
    }
}

// --- AutoDestroy -------------------------------------------------------------------------

TEST_F(SceneHelpersFixture, AutoDestroyReturnsOnceAndRestartsItsCountdownOnReuse) {
    engine::GameObject::Create("Pool")->AddComponent<Pool>();
    const engine::Template& tmpl =
        engine::Template::Register("SceneHelpersAutoDestroy", [](engine::GameObject& root) {
            root.AddComponent<AutoDestroy>()->time = 0.45f;
        });
    engine::GameObject* copy = Pool::Instantiate(tmpl);
    // Four frames make 0.4 s, short of 0.45; two more make 0.6 s and pass it. Both checkpoints
    // keep clear of the limit, so rounding in the sum of frames cannot tip the result.
    engine.RunFrames(4, kDt);
    EXPECT_TRUE(copy->activeSelf());
    EXPECT_EQ(Pool::GetAvailableAmount(tmpl), 0);
    engine.RunFrames(2, kDt);
    EXPECT_FALSE(copy->activeSelf());
    EXPECT_EQ(Pool::GetAvailableAmount(tmpl), 1);
    // The countdown runs on a value of its own. If it ate into time, a reused copy would expire at
    // once.
    EXPECT_FLOAT_EQ(copy->GetComponent<AutoDestroy>()->time, 0.45f);

    EXPECT_EQ(Pool::Instantiate(tmpl), copy);
    // The same 0.4 s must pass unharmed again, which shows the hand-out restarted the countdown.
    engine.RunFrames(4, kDt);
    EXPECT_TRUE(copy->activeSelf());
    engine.RunFrames(2, kDt);
    EXPECT_FALSE(copy->activeSelf());
    // One entry, not two: the second expiry returned the copy a single time.
    EXPECT_EQ(Pool::GetAvailableAmount(tmpl), 1);
}

// --- Followers ---------------------------------------------------------------------------

TEST_F(SceneHelpersFixture, SmoothFollowNeverOvershootsItsTarget) {
    auto* target = engine::GameObject::Create("target")->transform();
    target->SetPosition({10, 0, 0});
    auto* follow = engine::GameObject::Create("follower")->AddComponent<SmoothFollow>();
    follow->target = target;
    follow->speed = 5; // half the distance per 0.1 s frame
    // The follower starts at 0 and covers 5 * 0.1 = 0.5 of the 10 units, reaching 5.
    engine.Step(kDt);
    EXPECT_NEAR(follow->transform()->position().x, 5, 1e-4);
    // Here the raw fraction is 1000 * 0.1 = 100. Unclamped, the step from 5 would land at 5 + 100
    // * 5 = 505.
    follow->speed = 1000; // fraction clamped to 1
    engine.Step(kDt);
    EXPECT_NEAR(follow->transform()->position().x, 10, 1e-4);
}

TEST_F(SceneHelpersFixture, DelayedFollowParentTrailsTheLastMoveAndRestsOnAStillParent) {
    auto* parent = engine::GameObject::Create("parent")->transform();
    auto* childObject = engine::GameObject::Create("child");
    childObject->transform()->SetParent(parent, false);
    auto* trail = childObject->AddComponent<DelayedFollowParent>();
    trail->delay = 2;
    engine.Step(kDt); // records the start position
    parent->SetLocalPosition({3, 0, 0});
    engine.Step(kDt);
    // The parent moved 3 to the right, and the child ends 2 behind it, the value set in delay and
    // not the length of the move.
    EXPECT_NEAR(trail->transform()->localPosition().x, -2, 1e-4);
    // The parent stands still during this frame, and the child is back at its place at once.
    engine.Step(kDt);
    EXPECT_NEAR(trail->transform()->localPosition().x, 0, 1e-4);
}

TEST_F(SceneHelpersFixture, TransformFollowEasesToTheTargetAndJumpsWithoutATime) {
    auto* target = engine::GameObject::Create("target")->transform();
    target->SetPosition({4, 0, 0});
    auto* follow = engine::GameObject::Create("follower")->AddComponent<TransformFollow>();
    follow->Curve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    follow->Target = target;
    // Four frames of easing: the first step has to land between the ends, and the five further
    // ones bring the total to 0.6 s, past the end.
    follow->InterpolationTime = 0.4f;
    engine.Step(kDt);
    const float first = follow->transform()->position().x;
    EXPECT_GT(first, 0);
    EXPECT_LT(first, 4);
    engine.RunFrames(5, kDt);
    EXPECT_NEAR(follow->transform()->position().x, 4, 1e-4);

    // With no time to ease over, a single step must arrive, and no division by the zero may spoil
    // the position.
    follow->InterpolationTime = 0;
    target->SetPosition({-7, 1, 0});
    engine.Step(kDt);
    EXPECT_NEAR(follow->transform()->position().x, -7, 1e-4);
}

// --- ResizeByRenderer --------------------------------------------------------------------

struct ResizeCase {
    engine::Vector2 targetSize;
    float offset;
    float expectedScale;
};

TEST_F(SceneHelpersFixture, ResizeByRendererSpansTheTargetButNeverGoesBelowOne) {
    // The scale is the target's width plus the offset over the sprite's own unscaled width of 1,
    // held to at least 1. So 4 + 0.5 gives 4.5, while 0.25 and 4 - 10 = -6 both end at 1.
    const ResizeCase cases[] = {
        {{4, 1}, 0, 4}, // a 1-unit sprite spans a 4-unit one at scale 4
        {{4, 1}, 0.5f, 4.5f},
        {{0.25f, 1}, 0, 1}, // a smaller target would shrink it: held at 1
        {{4, 1}, -10, 1},
    };
    for (const auto& c : cases) {
        auto* target = engine::GameObject::Create("target")->AddComponent<engine::SpriteRenderer>();
        target->SetSize(c.targetSize);
        engine::GameObject* own = engine::GameObject::Create("own");
        own->AddComponent<engine::SpriteRenderer>();
        // With an x scale of 2 the bounds are 2 wide. Unless that scale is divided out, spanning 4
        // units would give 2 instead of 4.
        own->transform()->SetLocalScale({2, 3, 1}); // the bounds include the current scale
        auto* resize = own->AddComponent<ResizeByRenderer>();
        resize->targetRenderer = target;
        resize->adjustHorizontal = true;
        resize->horizontalOffset = c.offset;
        engine.Step(kDt);
        EXPECT_NEAR(own->transform()->localScale().x, c.expectedScale, 1e-4) << c.offset;
        EXPECT_FLOAT_EQ(own->transform()->localScale().y, 3); // not adjusted
    }
}

TEST_F(SceneHelpersFixture, ResizeByRendererIdlesWhileARendererIsDisabled) {
    auto* target = engine::GameObject::Create("target")->AddComponent<engine::SpriteRenderer>();
    target->SetSize({5, 5});
    // The target has a size, but a disabled renderer must not be measured.
    target->SetEnabled(false);
    engine::GameObject* own = engine::GameObject::Create("own");
    own->AddComponent<engine::SpriteRenderer>();
    auto* resize = own->AddComponent<ResizeByRenderer>();
    resize->targetRenderer = target;
    resize->adjustHorizontal = resize->adjustVertical = true;
    engine.Step(kDt);
    EXPECT_FLOAT_EQ(own->transform()->localScale().x, 1);
    // Nothing else is touched: the resizer checks again in each frame and catches up once the
    // renderer is back.
    target->SetEnabled(true);
    engine.Step(kDt);
    EXPECT_NEAR(own->transform()->localScale().x, 5, 1e-4);
    EXPECT_NEAR(own->transform()->localScale().y, 5, 1e-4);
}

// --- UI rectangle sizing -----------------------------------------------------------------

TEST_F(SceneHelpersFixture, ResizeByTargetFollowsTheTargetSizePlusOffset) {
    auto* target = engine::GameObject::Create("target")->AddComponent<engine::RectTransform>();
    target->SetSizeDelta({200, 80});
    auto* resize = engine::GameObject::Create("own")->AddComponent<ResizeByTarget>();
    resize->target = target;
    resize->sizeOffset = {10, -5};
    auto* own = engine::RectTransform::Require(resize->gameObject());
    // Sizes are applied in the frame: 200 + 10 = 210 and 80 - 5 = 75. The later change gives 50 +
    // 10 = 60 and 40 - 5 = 35, so offsets do not build up.
    engine.Step(kDt);
    EXPECT_FLOAT_EQ(own->rect().width, 210);
    EXPECT_FLOAT_EQ(own->rect().height, 75);
    target->SetSizeDelta({50, 40});
    engine.Step(kDt);
    EXPECT_FLOAT_EQ(own->rect().width, 60);
    EXPECT_FLOAT_EQ(own->rect().height, 35);
}

TEST_F(SceneHelpersFixture, CopyRectTransformSizeCopiesTheSizeDeltaOnChange) {
    auto* origin = engine::GameObject::Create("origin")->AddComponent<engine::RectTransform>();
    origin->SetSizeDelta({30, 40});
    auto* copy = engine::GameObject::Create("copy")->AddComponent<CopyRectTransformSize>();
    copy->origin = origin;
    engine.Step(kDt);
    auto* own = copy->GetComponent<engine::RectTransform>();
    // The test gives a rectangle to origin alone, so this one has to come with the copying
    // component.
    ASSERT_NE(own, nullptr);
    EXPECT_FLOAT_EQ(own->sizeDelta().x, 30);
    EXPECT_FLOAT_EQ(own->sizeDelta().y, 40);
    origin->SetSizeDelta({0, 0}); // back to the initial remembered size is still a change
    engine.Step(kDt);
    EXPECT_FLOAT_EQ(own->sizeDelta().x, 0);
}

TEST_F(SceneHelpersFixture, BordersFollowTheNearestRatioFirstOnATie) {
    using Config = AdjustBordersAgainstRatio::BorderConfig;
    const std::vector<Config> halfAndThreeQuarters = {{0.5f}, {0.75f}};
    // 1080 / 1920 is 0.5625, which is 0.0625 from 0.5 and 0.1875 from 0.75, so index 0 wins.
    EXPECT_EQ(AdjustBordersAgainstRatio::NearestConfig(halfAndThreeQuarters, 1080.0f / 1920.0f), 0);
    // 0.625 is exactly 0.125 away from all three, and these values have no rounding error in
    // binary, so it is a true tie and the lowest index wins.
    EXPECT_EQ(AdjustBordersAgainstRatio::NearestConfig({{0.5f}, {0.75f}, {0.5f}}, 0.625f), 0);
    // An empty list gives -1, which callers must not use as an index.
    EXPECT_EQ(AdjustBordersAgainstRatio::NearestConfig({}, 0.5f), -1);

    // The test screen is 540 x 960 (0.5625): the 0.5 entry applies.
    engine::GameObject* go = engine::GameObject::Create("panel");
    auto* adjust = go->AddComponent<AdjustBordersAgainstRatio>();
    // After the ratio come left, top, right, bottom, scale and rotation. Left and bottom go into
    // offsetMin as (1, 4); right and top go into offsetMax negated, as (-3, -2), because they
    // count inwards from the far edges.
    adjust->configs = {{0.5f, 1, 2, 3, 4, 0, 90}, {0.75f, 9, 9, 9, 9, 2, 0}};
    engine.Step(kDt);
    auto* rect = go->GetComponent<engine::RectTransform>();
    ASSERT_NE(rect, nullptr);
    EXPECT_FLOAT_EQ(rect->offsetMin().x, 1);
    EXPECT_FLOAT_EQ(rect->offsetMin().y, 4);
    EXPECT_FLOAT_EQ(rect->offsetMax().x, -3);
    EXPECT_FLOAT_EQ(rect->offsetMax().y, -2);
    EXPECT_FLOAT_EQ(go->transform()->localScale().x, 1); // scale 0 means 1
    EXPECT_NEAR(go->transform()->localEulerAngles().z, 90, 1e-3);
}

// --- PrintFramesPerSec -------------------------------------------------------------------

TEST_F(SceneHelpersFixture, FrameRateIsMeasuredOverJustOverASecond) {
    engine::GameObject* go = engine::GameObject::Create("fps");
    auto* label = go->AddComponent<engine::TextRenderer>();
    auto* fps = go->AddComponent<PrintFramesPerSec>();
    // 0.25 is exact in binary, so four frames add up to precisely 1 s and the test can tell "over"
    // from "at least".
    engine.RunFrames(4, 0.25f); // exactly 1 s is not yet over the second
    EXPECT_FLOAT_EQ(fps->framesPerSec(), 0);
    engine.Step(0.25f); // 5 frames in 1.25 s
    // The rate is frames over the real elapsed time, 5 / 1.25 = 4, and not the bare count of 5.
    EXPECT_FLOAT_EQ(fps->framesPerSec(), 4);
    EXPECT_EQ(label->text(), "4.00");
    engine.RunFrames(3, 0.25f); // the count started again
    // These 0.75 s do not fill a new measurement, so the last result stays on show.
    EXPECT_FLOAT_EQ(fps->framesPerSec(), 4);
}

} // namespace

// --- Auto-kill timers and anchors --------------------------------------------------------

TEST_F(SceneHelpersFixture, TimeAutoKillReturnsAPlainCopyAndKillsALivingOneOnce) {
    engine::GameObject::Create("Pool")->AddComponent<Pool>();
    const engine::Template& plain =
        engine::Template::Register("SceneHelpersTimeAutoKill", [](engine::GameObject& root) {
            root.AddComponent<TimeAutoKill>()->lifetime = 0.25f;
        });
    // Same lifetime as the plain template; the Life component is the one difference, and it
    // decides between a return and a death.
    const engine::Template& living =
        engine::Template::Register("SceneHelpersTimeAutoKillLife", [](engine::GameObject& root) {
            root.AddComponent<Life>();
            root.AddComponent<TimeAutoKill>()->lifetime = 0.25f;
        });
    engine::GameObject* copy = Pool::Instantiate(plain);
    engine::GameObject* bird = Pool::Instantiate(living);
    int deaths = 0;
    // The two kinds of death are weighted apart, so a total of 1 means exactly one death that was
    // not a kill, while a kill would show as at least 100.
    bird->GetComponent<Life>()->OnDeath.AddListener(
        [&](engine::GameObject*, bool killed) { deaths += killed ? 100 : 1; });
    // 0.2 s is still under the lifetime of 0.25 s.
    engine.RunFrames(2, kDt);
    EXPECT_TRUE(copy->activeSelf());
    engine.RunFrames(1, kDt); // 0.3 s > 0.25 s
    // Without a Life there is nothing to kill, so the copy goes straight back to the pool.
    EXPECT_EQ(Pool::GetAvailableAmount(plain), 1);
    EXPECT_EQ(deaths, 1) << "a death that is not the player's kill";
    // Another 0.3 s is longer than a whole lifetime, so a timer that fired again would raise the
    // count.
    engine.RunFrames(3, kDt);
    EXPECT_EQ(deaths, 1);

    // Reused, the clock starts over; ForceKill ends it now when time moves.
    EXPECT_EQ(Pool::Instantiate(plain), copy);
    // 0.1 s of 0.25 s has passed, so the copy would live on without the call below.
    engine.RunFrames(1, kDt);
    copy->GetComponent<TimeAutoKill>()->ForceKill();
    // No frame is stepped in between: the return happens inside ForceKill.
    EXPECT_EQ(Pool::GetAvailableAmount(plain), 1);
}

TEST_F(VisibilityFixture, ScreenAutoKillKillsOnceSeenAndGoneAndIdlesWhilePaused) {
    engine::GameObject::Create("Pool")->AddComponent<Pool>();
    const engine::Template& tmpl =
        engine::Template::Register("SceneHelpersScreenAutoKill", [](engine::GameObject& root) {
            root.AddComponent<Life>();
            root.AddComponent<ScreenAutoKill>();
            // The sprite and its Visibility sit on a child, while the killer and the Life are on
            // the root, so the killer has to look below its own object.
            engine::GameObject* art = engine::GameObject::Create("Art");
            art->transform()->SetParent(root.transform(), false);
            art->AddComponent<engine::SpriteRenderer>();
            art->AddComponent<Visibility>();
        });
    // Born off screen: it is not killed before it has been seen.
    engine::GameObject* bird = Pool::Instantiate(tmpl, {20, 0, 0}, {});
    auto* life = bird->GetComponent<Life>();
    engine.RunFrames(3, kDt);
    EXPECT_FALSE(life->IsDead());

    bird->transform()->SetPosition({0, 0, 0});
    // One frame in view is enough to mark the copy as seen, which arms the killer.
    engine.RunFrames(1, kDt);
    // The killer hears of the pause through the dispatcher and disables itself.
    GameEventDispatcher::GamePaused();
    EXPECT_FALSE(bird->GetComponent<ScreenAutoKill>()->enabled());
    bird->transform()->SetPosition({20, 0, 0});
    // Seen and now gone, so one frame would be enough to kill it if it were not paused, as the
    // single frame after the unpause shows.
    engine.RunFrames(2, kDt);
    EXPECT_FALSE(life->IsDead()) << "idle while paused";
    GameEventDispatcher::GameUnpaused();
    engine.RunFrames(1, kDt);
    // The armed state survived the pause: the copy need not be seen again before it can be killed.
    EXPECT_TRUE(life->IsDead());
    // Retired before the next pause, to show that a return ends the subscription.
    Pool::Destroy(bird);
    GameEventDispatcher::GamePaused();
    EXPECT_TRUE(bird->GetComponent<ScreenAutoKill>()->enabled())
        << "a copy in the pool no longer listens";
}

TEST_F(VisibilityFixture, ViewportAnchorsPinToTheEdgesOfTheView) {
    engine::GameObject::Create("Rig")->AddComponent<CameraController>();
    struct Case {
        ViewportAnchor::HorizontalAnchor h;
        ViewportAnchor::VerticalAnchor v;
        engine::Vector3 expected;
    };
    using H = ViewportAnchor::HorizontalAnchor;
    using V = ViewportAnchor::VerticalAnchor;
    // Half the view's height times its aspect ratio, 2.8125 units.
    const float halfWidth = 5.0f * 540.0f / 960.0f;
    // An anchored axis takes the edge plus the offset. The offset is added in the same direction
    // on both sides, so a right anchor lands at 3.3125, outside the view. An axis set to none
    // keeps its starting 3 or 4 and ignores its offset, and z stays 7 throughout.
    const Case cases[] = {
        {H::left, V::bottom, {-halfWidth + 0.5f, -5 + 0.25f, 7}},
        {H::right, V::top, {halfWidth + 0.5f, 5 + 0.25f, 7}},
        {H::center, V::middle, {0.5f, 0.25f, 7}},
        {H::none, V::top, {3, 5.25f, 7}},
        {H::right, V::none, {halfWidth + 0.5f, 4, 7}},
    };
    for (const Case& c : cases) {
        engine::GameObject* go = engine::GameObject::Create("Anchored");
        go->transform()->SetPosition({3, 4, 7});
        auto* anchor = go->AddComponent<ViewportAnchor>();
        // The fields are filled in after the component is added, so they have to be read in its
        // first frame and not on creation.
        anchor->horizontalAnchor = c.h;
        anchor->verticalAnchor = c.v;
        anchor->horizontalOffset = 0.5f;
        anchor->verticalOffset = 0.25f;
        engine.RunFrames(1, kDt);
        engine::Vector3 p = go->transform()->position();
        EXPECT_NEAR(p.x, c.expected.x, 1e-3f);
        EXPECT_NEAR(p.y, c.expected.y, 1e-3f);
        EXPECT_FLOAT_EQ(p.z, 7);
    }
}

TEST_F(SceneHelpersFixture, ASpawningParentTrailsTheSpawnerAndTakesItsSpawns) {
    engine::GameObject* spawnerGo = engine::GameObject::Create("Spawner");
    spawnerGo->transform()->SetPosition({2, 1, 0});
    // The spawner is given no parent here; the follower added next to it has to supply one.
    auto* spawner = spawnerGo->AddComponent<AreaSpawner>();
    auto* parent = spawnerGo->AddComponent<SmoothFollowSpawningParent>();
    parent->parentName = "Trail";
    parent->speed = 2;
    // One frame lets the follower make the object, name it and hand it to the spawner.
    engine.RunFrames(1, kDt);
    ASSERT_NE(spawner->spawnParent, nullptr);
    EXPECT_EQ(spawner->spawnParent->gameObject()->name(), "Trail");
    // It must stand at the top level. As a child of the spawner it would move rigidly with it, and
    // nothing would trail.
    EXPECT_EQ(spawner->spawnParent->parent(), nullptr);
    spawnerGo->transform()->SetPosition({4, 1, 0});
    engine.RunFrames(1, kDt);
    float x = spawner->spawnParent->position().x;
    // After one frame it has left x 2 but not reached x 4. The bounds leave the exact easing open
    // and rule out both standing still and jumping to the spawner.
    EXPECT_GT(x, 2);
    EXPECT_LT(x, 4);
}
