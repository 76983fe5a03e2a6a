/*
 * Checks the colour arithmetic of a material and how sprite renderers apply it when they draw.
 * Shade is first called directly with tables of tints, multipliers, offsets and flash amounts. The
 * drawing tests then pass a renderer's output to a back end that keeps the last triangles, whose
 * vertex colours show the renderer's own colour after its material. Those tests need a running
 * engine and a camera to supply the view.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Material.h"
#include "engine/Render.h"
#include "engine/SpriteRenderer.h"

using engine::Color;
using engine::Material;
using engine::Vector4;

namespace {

// Keeps what was drawn last.
class Recorder final : public engine::IRenderBackend {
public:
    int width() const override { return 540; }
    int height() const override { return 960; }
    void BeginFrame(Color) override {}
    void DrawTriangles(const std::vector<engine::RenderVertex>& vertices,
                       const std::string&) override {
        // Replaces what was there, so a test has to look at the vertices before it draws the next
        // renderer.
        last = vertices;
    }
    void DrawText(const std::string&, engine::Vector2, float, Color, float) override {}
    engine::Vector2 MeasureText(const std::string&, float) override { return {}; }
    void EndFrame() override {}
    bool SaveScreenshot(const std::string&) override { return false; }
    std::vector<engine::RenderVertex> last;
};

// Compares with a small tolerance, as products such as 0.4 * 0.5 need not be exact in floats. Each
// channel is checked even when an earlier one fails.
void ExpectColor(Color actual, Color expected) {
    EXPECT_NEAR(actual.r, expected.r, 1e-5f);
    EXPECT_NEAR(actual.g, expected.g, 1e-5f);
    EXPECT_NEAR(actual.b, expected.b, 1e-5f);
    EXPECT_NEAR(actual.a, expected.a, 1e-5f);
}

} // namespace

TEST(MaterialTest, TheSpriteShaderTintsMultipliesAndOffsets) {
    struct Case {
        const char* what;
        Color tint;
        Vector4 multiply;
        Vector4 offset;
        Color expected;
    };
    // The input is {0.5, 0.4, 0.2, 1}. In the third case red is 0.5 * 2 = 1, green 0.4 + 0.1 = 0.5
    // and blue 0.2 * 0.5 = 0.1. In the last, red 1.5 is held at 1 and blue 0.2 - 1 at 0.
    const Case cases[] = {
        {"nothing set changes nothing", Color::white(), {1, 1, 1, 1}, {}, {0.5f, 0.4f, 0.2f, 1}},
        {"a tint", {0.5f, 1, 1, 1}, {1, 1, 1, 1}, {}, {0.25f, 0.4f, 0.2f, 1}},
        {"a multiply then an offset",
         Color::white(),
         {2, 1, 0.5f, 1},
         {0, 0.1f, 0, 0},
         {1, 0.5f, 0.1f, 1}},
        {"clamped to the colour range",
         Color::white(),
         {3, 1, 1, 1},
         {0, 0, -1, 0},
         {1, 0.4f, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Material material;
        // Tint and offset are written only where a case changes them, so the other cases also
        // cover a material in which they were never set.
        if (c.tint != Color::white()) material.SetColor(c.tint);
        material.SetVector(Material::MULTIPLIER, c.multiply);
        if (c.offset != Vector4{}) material.SetVector(Material::OFFSET, c.offset);
        ExpectColor(material.Shade({0.5f, 0.4f, 0.2f, 1}), c.expected);
    }
    // An untouched material reads as neutral, with ones to multiply by and zeros to add, while its
    // colour counts as not set.
    Material fresh;
    EXPECT_EQ(fresh.GetVector(Material::MULTIPLIER), (Vector4{1, 1, 1, 1}));
    EXPECT_EQ(fresh.GetVector(Material::OFFSET), (Vector4{}));
    EXPECT_FALSE(fresh.HasProperty(Material::COLOR));
}

TEST(MaterialTest, RenderersSharingAMaterialChangeTogetherUntilOneTakesItsOwn) {
    engine::Engine engine;
    auto* cameraGo = engine::GameObject::Create("Camera");
    cameraGo->SetTag("MainCamera");
    auto* camera = cameraGo->AddComponent<engine::Camera>();
    auto shared = std::make_shared<Material>();
    auto* a = engine::GameObject::Create("A")->AddComponent<engine::SpriteRenderer>();
    auto* b = engine::GameObject::Create("B")->AddComponent<engine::SpriteRenderer>();
    a->SetSharedMaterial(shared);
    b->SetSharedMaterial(shared);
    // Written after both renderers took the material, so the change has to reach them through the
    // shared object.
    shared->SetVector(Material::OFFSET, {0.5f, 0, 0, 0});

    const engine::CameraView view = camera->ViewFor(540, 960);
    Recorder recorder;
    a->SetColor({0.25f, 0.5f, 1, 1});
    a->Draw(view, recorder);
    // Red is the renderer's own 0.25 plus the offset 0.5.
    ExpectColor(recorder.last.at(0).color, {0.75f, 0.5f, 1, 1});

    // Asking for material() gives b a copy of its own before the write, so a keeps the offset and
    // still draws 0.75 below.
    b->material().SetVector(Material::OFFSET, {0, 0, 0, 0});
    EXPECT_NE(b->sharedMaterial(), shared) << "its own copy";
    a->Draw(view, recorder);
    ExpectColor(recorder.last.at(0).color, {0.75f, 0.5f, 1, 1});
    b->SetColor({0.25f, 0.5f, 1, 1});
    b->Draw(view, recorder);
    ExpectColor(recorder.last.at(0).color, {0.25f, 0.5f, 1, 1});
    // The engine was declared first and would otherwise outlive the recorder and the shared
    // pointer; this ends its objects while both still exist.
    engine.Shutdown();
}

TEST(MaterialTest, ARendererTakesOnAWholePicture) {
    engine::Engine engine;
    auto* r = engine::GameObject::Create("R")->AddComponent<engine::SpriteRenderer>();
    engine::WorldSprite picture;
    picture.shape = engine::SpriteShape::Ellipse;
    picture.size = {2, 3};
    picture.color = {0, 1, 0, 1};
    r->SetSprite(picture);
    EXPECT_EQ(r->shape(), engine::SpriteShape::Ellipse);
    EXPECT_EQ(r->size(), (engine::Vector2{2, 3}));
    EXPECT_EQ(r->color(), (Color{0, 1, 0, 1}));
    engine.Shutdown();
}

TEST(MaterialTest, AFlashMaterialBlendsTheSpritesOwnColourTowardItsColourByItsAmount) {
    struct Case {
        const char* what;
        float amount;
        Color expected;
    };
    // The alpha differs from the flash colour's 1, so a blend that touched alpha would show: half
    // way it would give 0.75 instead of 0.5.
    const Color own{0.2f, 0.4f, 0.6f, 0.5f};
    // Half way, each channel is the mean of the two colours: red (0.2 + 1) / 2 = 0.6, green 0.4 /
    // 2 = 0.2, blue 0.6 / 2 = 0.3. Amounts outside 0 to 1 act as the nearer end.
    const Case cases[] = {
        {"nothing of the flash", 0, own},
        {"all flash, the sprite's alpha kept", 1, {1, 0, 0, 0.5f}},
        {"half way", 0.5f, {0.6f, 0.2f, 0.3f, 0.5f}},
        {"beyond the ends is held at them", 3, {1, 0, 0, 0.5f}},
        {"below zero too", -1, own},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Material flash;
        flash.SetColor({1, 0, 0, 1});
        // The amount is carried in the vector's first component. Once it is set, the colour is
        // blended towards instead of multiplied in.
        flash.SetVector(Material::AMOUNT, {c.amount, 0, 0, 0});
        ExpectColor(flash.Shade(own), c.expected);
    }
    // Without an amount the colour still tints, as the plain sprite shader does.
    Material tint;
    tint.SetColor({1, 0, 0, 1});
    // Multiplied by {1, 0, 0, 1}, only red and alpha survive. An amount of 0 would have returned
    // the sprite's colour unchanged.
    ExpectColor(tint.Shade(own), {0.2f, 0, 0, 0.5f});
}

TEST(MaterialTest, ARendererDrawsTheFlashOfItsMaterialAndItsOwnColourOnceItIsGone) {
    engine::Engine engine;
    auto* cameraGo = engine::GameObject::Create("Camera");
    cameraGo->SetTag("MainCamera");
    auto* camera = cameraGo->AddComponent<engine::Camera>();
    auto* r = engine::GameObject::Create("Bird")->AddComponent<engine::SpriteRenderer>();
    r->SetColor({0.25f, 0.5f, 1, 1});
    const engine::CameraView view = camera->ViewFor(540, 960);
    Recorder recorder;

    auto flash = std::make_shared<Material>("Blink");
    flash->SetVector(Material::AMOUNT, {1, 0, 0, 0});
    flash->SetColor({1, 1, 1, 1});
    r->SetSharedMaterial(flash);
    r->Draw(view, recorder);
    // Without this, the loop below would pass on an empty list.
    ASSERT_FALSE(recorder.last.empty());
    for (const engine::RenderVertex& v : recorder.last) ExpectColor(v.color, {1, 1, 1, 1});

    // Changed through the test's own pointer: the next Draw must pick it up without the material
    // being set again.
    flash->SetVector(Material::AMOUNT, {0, 0, 0, 0});
    r->Draw(view, recorder);
    ExpectColor(recorder.last.at(0).color, {0.25f, 0.5f, 1, 1});

    // With no shared material given, the renderer must fall back to its plain colour.
    r->SetSharedMaterial(nullptr);
    r->Draw(view, recorder);
    ExpectColor(recorder.last.at(0).color, {0.25f, 0.5f, 1, 1});
    engine.Shutdown();
}
