/*
 * Drives the sky colouring frame by frame and compares the camera's background with expected
 * blends, then checks that clouds wrap around a moving box. In the fixture, calls on the theme
 * place or withdraw colour sets on ranked layers, and stepping the engine fades the camera towards
 * the highest one. One test follows the same fade into the cloud and tower materials. The cloud
 * box tests use their own engine and no theme. The fade checks rely on the fixed frame length, so
 * frame counts stand for seconds.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "core/CloudsMng.h"
#include "core/GameColor.h"
#include "core/GameColorController.h"
#include "core/GameManager.h"
#include "core/Tower.h"
#include "economy/GenieReferences.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Material.h"
#include "engine/SpriteRenderer.h"
#include "engine/Transform.h"
#include "tests/engine/TestSupport.h"

namespace {

// 20 frames make one second, so 10 frames reach the middle of a one-second fade and 3 frames cover
// 0.15 s.
constexpr float kDt = 0.05f;
using engine::Color;
using Set = GameColor::SimpleGameColors;

std::shared_ptr<Set> SetOf(Color sky) {
    auto set = std::make_shared<Set>();
    set->backgroundColor = sky;
    return set;
}

const Color kNormal{0.5f, 0.5f, 0.5f, 1};
const Color kVase{0, 0.6f, 0.6f, 1};
const Color kGenie{0.2f, 0.2f, 0.4f, 1};
const Color kRed{1, 0, 0, 1};
const Color kGreen{0, 1, 0, 1};
const Color kBlue{0, 0, 1, 1};

::testing::AssertionResult Near(Color actual, Color expected) {
    // The tolerance allows for float rounding over many frames; alpha is not compared.
    const float e = 1e-3f;
    if (std::fabs(actual.r - expected.r) < e && std::fabs(actual.g - expected.g) < e &&
        std::fabs(actual.b - expected.b) < e)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got (" << actual.r << ", " << actual.g << ", " << actual.b << "), expected ("
           << expected.r << ", " << expected.g << ", " << expected.b << ")";
}

Color Mid(Color a, Color b) { return Color::Lerp(a, b, 0.5f); }

struct GameColorFixture : ::testing::Test {
    engine::Engine engine;
    engine::Camera* camera = nullptr;
    GameColor* theme = nullptr;

    void SetUp() override {
        auto* cameraGo = engine::GameObject::Create("Camera");
        cameraGo->SetTag("MainCamera");
        camera = cameraGo->AddComponent<engine::Camera>();
        theme = engine::GameObject::Create("GameColor")->AddComponent<GameColor>();
        theme->normalZoneColor = SetOf(kNormal);
        theme->vaseColor = SetOf(kVase);
        theme->genieColor = SetOf(kGenie);
        theme->powerUpBuildColors->colors = {SetOf(kRed), SetOf(kGreen), SetOf(kBlue)};
        Frames(30); // the zone colour, asked on the theme's first frame, has faded in
    }
    void TearDown() override { engine.Shutdown(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Step(kDt);
    }
    Color Sky() const { return camera->backgroundColor(); }
};

} // namespace

TEST_F(GameColorFixture, TheHighestRequestShowsAndAWithdrawalFadesBackOverASecond) {
    EXPECT_TRUE(Near(Sky(), kNormal));
    theme->EnterVase();
    Frames(30);
    EXPECT_TRUE(Near(Sky(), kVase));
    theme->EnterGenie();
    Frames(10);
    EXPECT_TRUE(Near(Sky(), Mid(kVase, kGenie))) << "half of the one-second fade";
    Frames(10);
    EXPECT_TRUE(Near(Sky(), kGenie));

    theme->UpdateZoneColor(1);
    Frames(30);
    EXPECT_TRUE(Near(Sky(), kGenie)) << "a new zone colour waits under the genie";

    // The vase request was never withdrawn, so leaving the genie uncovers it rather than the zone
    // colour.
    theme->ExitGenie();
    Frames(10);
    EXPECT_TRUE(Near(Sky(), Mid(kGenie, kVase)));
    Frames(10);
    EXPECT_TRUE(Near(Sky(), kVase));
    theme->ExitVase();
    Frames(20);
    EXPECT_TRUE(Near(Sky(), kNormal));
}

TEST_F(GameColorFixture, ThePowerUpCycleStepsQuicklyAndItsEndFadesSlowly) {
    theme->DoBuildPowerUpCycle();
    Frames(3);
    EXPECT_TRUE(Near(Sky(), kRed)) << "0.15 s fades while cycling";
    // Ten frames in total are 0.5 s: green starts at 0.3 s and has faded in by 0.45 s. Likewise
    // blue is checked at 0.8 s, within its span of 0.6 to 0.9 s, and red again at 1.1 s.
    Frames(7);
    EXPECT_TRUE(Near(Sky(), kGreen)) << "a new set every 0.3 s";
    Frames(6);
    EXPECT_TRUE(Near(Sky(), kBlue));
    Frames(6);
    EXPECT_TRUE(Near(Sky(), kRed)) << "round again";

    // The cycle and the unlock set share UNLOCK_LAYER, so this exit must not remove whatever
    // happens to be there, just its own set.
    theme->ExitUnlock();
    EXPECT_EQ(theme->colorsRequest(GameColor::UNLOCK_LAYER), theme->powerUpBuildColors)
        << "withdrawing another set leaves the cycle";

    // The sky is read before stopping because the fade out starts from whatever colour the cycle
    // had reached.
    const Color from = Sky();
    theme->StopBuildPowerUpCycle();
    Frames(10);
    EXPECT_TRUE(Near(Sky(), Mid(from, kNormal)));
    Frames(10);
    EXPECT_TRUE(Near(Sky(), kNormal));
}

TEST_F(GameColorFixture, ASceneAnimationPicksOnlySetsThatExist) {
    auto* picker = engine::GameObject::Create("Picker")->AddComponent<GameColorController>();
    picker->colors = {SetOf(kRed), SetOf(kGreen), SetOf(kBlue)};
    enginetest::LogCapture log;
    // Valid indices are 0 to 2; 5 logs a warning and requests nothing, so the sky keeps the zone
    // colour.
    picker->SetColor(5);
    ASSERT_EQ(log.warnings.size(), 1u);
    EXPECT_EQ(log.warnings[0], "array index out of range: 5");
    Frames(20);
    EXPECT_TRUE(Near(Sky(), kNormal));

    picker->SetColor(2);
    Frames(20);
    EXPECT_TRUE(Near(Sky(), kBlue));
    picker->RestoreColor();
    Frames(20);
    EXPECT_TRUE(Near(Sky(), kNormal));
}

// The clouds and the tower are reached through the genie's scene data.
TEST_F(GameColorFixture, TheCloudLayersAndTheTowerFadeWithTheSky) {
    auto* refs = engine::GameObject::Create("Genie")->AddComponent<GenieReferences>();
    auto* clouds = engine::GameObject::Create("Clouds");
    auto* puff = engine::GameObject::Create("Puff");
    puff->transform()->SetParent(clouds->transform(), false);
    auto* puffRenderer = puff->AddComponent<engine::SpriteRenderer>();
    refs->background = clouds;
    auto* tower = engine::GameObject::Create("Tower")->AddComponent<Tower>();
    engine::GameObject::Create("GameManager")->AddComponent<GameManager>();

    auto set = SetOf(kRed);
    set->cloudsColor = kGreen;
    // _multiply is in hundredths and _addition in 255ths: 50 / 100 gives the 0.5 and 51 / 255 the
    // 0.2 expected below.
    set->towerColor._multiply = {50, 100, 100, 100};
    set->towerColor._addition = {0, 51, 0, 0};
    theme->unlockColor = set;
    theme->EnterUnlock();
    Frames(20);
    EXPECT_TRUE(Near(puffRenderer->material().color(), kGreen));
    const engine::Vector4 multiply =
        tower->sectionMaterialClone()->GetVector(engine::Material::MULTIPLIER);
    const engine::Vector4 offset =
        tower->sectionMaterialClone()->GetVector(engine::Material::OFFSET);
    EXPECT_FLOAT_EQ(multiply.x, 0.5f);
    EXPECT_FLOAT_EQ(offset.y, 0.2f);
}

TEST(CloudsMngTest, ACloudLeavingTheBoxComesBackOnTheOtherSide) {
    engine::Engine engine;
    auto* manager = engine::GameObject::Create("Clouds")->AddComponent<CloudsMng>();
    auto* reference = engine::GameObject::Create("Camera");
    reference->transform()->SetPosition({100, 0, 0});
    manager->AreaReference = reference->transform();
    // Around the reference at 100 the box spans x 90 to 110 and y -5 to 5. The cloud at (111, 6)
    // is moved by a whole box size on each axis: 111 - 20 = 91 and 6 - 10 = -4.
    manager->Area.size = {20, 10, 1};
    auto* cloud = engine::GameObject::Create("Cloud");
    cloud->transform()->SetParent(manager->transform(), false);
    cloud->transform()->SetPosition({111, 6, 0});
    engine.Step(kDt);
    EXPECT_FLOAT_EQ(cloud->transform()->position().x, 91) << "1 inside the left edge";
    EXPECT_FLOAT_EQ(cloud->transform()->position().y, -4);
    engine.Shutdown();
}

// Clouds that were found inside the box are not looked at again until they or the box move: a
// move made anywhere above a cloud or below the manager, a cloud far out that needs a wrap each
// frame, or one taken elsewhere and moved there, must still bring it back.
TEST(CloudsMngTest, EveryMoveOfACloudOrTheBoxIsCheckedAgain) {
    engine::Engine engine;
    auto* scenery = engine::GameObject::Create("Scenery")->transform();
    auto* manager = engine::GameObject::Create("Clouds")->AddComponent<CloudsMng>();
    manager->transform()->SetParent(scenery, false);
    auto* reference = engine::GameObject::Create("Camera")->transform();
    manager->AreaReference = reference;
    manager->Area.size = {10, 10, 1}; // x and y within 5 of the reference
    auto* layer = engine::GameObject::Create("Layer")->transform();
    layer->SetParent(manager->transform(), false);
    auto* a = engine::GameObject::Create("A")->transform();
    a->SetParent(layer, false);
    a->SetLocalPosition({1, 1, 0});
    auto* b = engine::GameObject::Create("B")->transform();
    b->SetParent(manager->transform(), false);
    b->SetLocalPosition({-2, 0, 0});
    auto* away = engine::GameObject::Create("Away")->transform();

    // The cases build on each other: each starts from the positions the one before left, so their
    // order matters and a changed case affects those after it.
    struct Case {
        const char* name;
        std::function<void()> change;
        float layerX, aX, bX; // world x after the frame
    };
    const Case cases[] = {
        {"nothing moved", [] {}, 0, 1, -2},
        {"the scenery above moved a cloud out",
         [&] {
             // The cloud at 1 under the layer is carried to 5.5, past the edge at 5, and wraps to
             // -4.5; the layer at 4.5 and the other cloud at 2.5 stay inside.
             scenery->SetPosition({4.5f, 0, 0});
         },
         4.5f, -4.5f, 2.5f},
        {"a cloud was moved by something else",
         [&] {
             b->SetPosition({-7, 0, 0});
         },
         4.5f, -4.5f, 3},
        {"the box moved",
         [&] {
             // The box now spans -8 to 2. The layer wraps from 4.5 to -5.5 and takes its child
             // from -4.5 to -14.5, so the child needs a wrap of its own to end at -4.5.
             reference->SetPosition({-3, 0, 0});
         },
         -5.5f, -4.5f, -7},
        {"a cloud far out",
         [&] {
             // One box width is added per frame: -29 becomes -19, then -9, still below -8, then 1.
             b->SetPosition({-29, 0, 0});
         },
         -5.5f, -4.5f, -19},
        {"it comes back a box a frame", [] {}, -5.5f, -4.5f, -9},
        {"until it is inside", [] {}, -5.5f, -4.5f, 1},
        {"and stays", [] {}, -5.5f, -4.5f, 1},
        {"a cloud under a layer moved out",
         [&] {
             // World x becomes -5.5 - 3 = -8.5, just outside, so the cloud wraps to 1.5.
             a->SetLocalPosition({-3, 1, 0});
         },
         -5.5f, 1.5f, 1},
        {"the layer moved out, its cloud with it",
         [&] {
             // The layer wraps to 0.5, which carries its cloud from -2.5 to 7.5; that is above 2,
             // so the cloud wraps back to -2.5.
             layer->SetPosition({-9.5f, 0, 0});
         },
         0.5f, -2.5f, 1},
        {"a cloud taken under another root", [&] { a->SetParent(away, true); }, 0.5f, -2.5f, 1},
        {"which moves it out",
         [&] {
             // The cloud goes from -2.5 to -12.5 and must still wrap, although it no longer hangs
             // below the manager.
             away->SetPosition({-10, 0, 0});
         },
         0.5f, -2.5f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        engine.Step(kDt);
        EXPECT_FLOAT_EQ(layer->position().x, c.layerX);
        EXPECT_FLOAT_EQ(a->position().x, c.aX);
        EXPECT_FLOAT_EQ(b->position().x, c.bX);
        EXPECT_FLOAT_EQ(a->position().y, 1);
    }
    engine.Shutdown();
}
