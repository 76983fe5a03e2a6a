#include <gtest/gtest.h>

#include <string>

#include "core/SortWithParent.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"

namespace {

constexpr float kDt = 1.0f / 60;

// A character's main sprite with a piece under it (a hat on a body), the piece one level down
// below an object without a renderer, so the nearest renderer above is found past it.
struct SortWithParentTest : ::testing::Test {
    engine::Engine engine;
    engine::SpriteRenderer* body = nullptr;
    engine::SpriteRenderer* piece = nullptr;

    void SetUp() override {
        engine::GameObject* character = engine::GameObject::Create("Character");
        body = character->AddComponent<engine::SpriteRenderer>();
        engine::GameObject* holder = engine::GameObject::Create("Holder");
        holder->transform()->SetParent(character->transform());
        engine::GameObject* hat = engine::GameObject::Create("Hat");
        hat->transform()->SetParent(holder->transform());
        piece = hat->AddComponent<engine::SpriteRenderer>();
        hat->AddComponent<SortWithParent>();
    }
    void TearDown() override { engine.Shutdown(); }

    void ExpectPieceWithBody() const {
        EXPECT_EQ(piece->sortingLayerName(), body->sortingLayerName());
        EXPECT_EQ(piece->sortingOrder(), body->sortingOrder());
    }
};

// Each frame the piece takes its character's layer and order, whichever of the two renderers
// was written since the frame before, and also when nothing was written for frames between.
TEST_F(SortWithParentTest, PieceFollowsEveryChangeOfEitherRenderer) {
    body->SetSortingLayerName("Avatars");
    body->SetSortingOrder(3);
    engine.Step(kDt);
    ExpectPieceWithBody();

    struct Case {
        const char* what;
        void (*write)(engine::SpriteRenderer& body, engine::SpriteRenderer& piece);
    };
    const Case cases[] = {
        {"the body's order", [](auto& b, auto&) { b.SetSortingOrder(7); }},
        {"the body's layer", [](auto& b, auto&) { b.SetSortingLayerName("Front"); }},
        {"the piece's order", [](auto&, auto& p) { p.SetSortingOrder(-2); }},
        {"the piece's layer", [](auto&, auto& p) { p.SetSortingLayerName("Back"); }},
        {"both",
         [](auto& b, auto& p) {
             b.SetSortingOrder(11);
             p.SetSortingLayerName("Default");
         }},
        {"the body's order back to what the piece holds",
         [](auto& b, auto&) { b.SetSortingOrder(11); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine.Step(kDt);
        engine.Step(kDt); // a quiet frame between changes
        c.write(*body, *piece);
        engine.Step(kDt);
        ExpectPieceWithBody();
    }
}

} // namespace
