/*
 * Runs each kind of interpolation from its target's current value to a given end and checks both
 * ends. A shared template method reads the value, arms the interpolation without a start, compares
 * the start it picked, plays it out and reads the value again. The same reader serves before and
 * after, so a kind that starts from a local value but writes a world one fails. The legs share one
 * target and build on each other's results.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/UICanvasGroup.h"
#include "engine/UIGraphics.h"
#include "engine/UIRectTransform.h"
#include "ui/InterpolationController.h"

using engine::Color;
using engine::GameObject;
using engine::Vector3;
using F = InterpolationFunctions;

namespace {

// An eighth is exact in binary, so summed steps hit the 0.5 s duration without rounding.
constexpr float DT = 0.125f;

bool Near(float a, float b) { return std::fabs(a - b) < 1e-4f; }
bool Near(Vector3 a, Vector3 b) { return Near(a.x, b.x) && Near(a.y, b.y) && Near(a.z, b.z); }
bool Near(Color a, Color b) {
    return Near(a.r, b.r) && Near(a.g, b.g) && Near(a.b, b.b) && Near(a.a, b.a);
}

class InterpolationKindsFixture : public testing::Test {
protected:
    void SetUp() override {
        // The list is static: entries left by another test would break the check that it is empty
        // after a run.
        InterpolationController::interpolations.clear();
        GameObject::Create("Controller")->AddComponent<InterpolationController>();
        // A turned and moved parent, so that local and world values differ.
        GameObject* parent = GameObject::Create("Parent");
        parent->transform()->SetPosition({10, 0, 0});
        // With this turn the target's local (1, 2) lies at about (9.87, 2.23) in the world, and
        // its local 10 degrees read as 40.
        parent->transform()->SetEulerAngles({0, 0, 30});
        target = GameObject::Create("Target");
        target->transform()->SetParent(parent->transform(), false);
        target->transform()->SetLocalPosition({1, 2, 0});
        target->transform()->SetLocalEulerAngles({0, 0, 10});
        target->transform()->SetLocalScale({3, 3, 3});
    }
    void TearDown() override { InterpolationController::interpolations.clear(); }

    // Arms a `Kind` from the target's current value: its start must be what `read` sees now, and
    // once run out the target must read `to`.
    template <class Kind, class Target, class Value, class Read, class... Local>
    void ExpectFromCurrentToEnd(Target* on, Value to, Read read, Local... local) {
        // Read before Init and before any step, because the run overwrites the value.
        const Value start = read();
        // The pointer is used only before the frames run, since the finished entry leaves the
        // list.
        auto* it = InterpolationController::CreateInterpolation<Kind>();
        it->Init(on, to, &F::EaseInOutSine, 0.5f, 0.0f, local...);
        EXPECT_TRUE(Near(it->from, start));
        // The first step only leaves the delay, the next four cover 0.5 s, and the sixth is spare.
        engine.RunFrames(6, DT);
        EXPECT_TRUE(Near(read(), to));
        EXPECT_TRUE(InterpolationController::interpolations.empty());
    }

    engine::Engine engine;
    GameObject* target = nullptr;
};

} // namespace

TEST_F(InterpolationKindsFixture, EveryKindStartsFromTheValueItWritesAndLandsOnItsEnd) {
    engine::Transform* t = target->transform();
    ExpectFromCurrentToEnd<PositionInterpolation>(
        t, Vector3{4, 5, 0}, [t] { return t->localPosition(); }, true);
    // The local leg left the target at local (4, 5), which is about (10.96, 6.33) in the world;
    // taking the local value as the start would fail here.
    ExpectFromCurrentToEnd<PositionInterpolation>(
        t, Vector3{-3, 1, 0}, [t] { return t->position(); }, false);
    ExpectFromCurrentToEnd<RotationInterpolation>(
        t, Vector3{0, 0, 50}, [t] { return t->localEulerAngles(); }, true);
    // Starts at 80 degrees: the local 50 just reached plus the parent's 30.
    ExpectFromCurrentToEnd<RotationInterpolation>(
        t, Vector3{0, 0, 120}, [t] { return t->eulerAngles(); }, false);
    // Scale has no local or world choice, so the trailing pack is empty.
    ExpectFromCurrentToEnd<ScaleInterpolation>(t, Vector3{0.5f, 1, 2},
                                               [t] { return t->localScale(); });

    auto* sprite = target->AddComponent<engine::SpriteRenderer>();
    sprite->SetColor(Color::red());
    ExpectFromCurrentToEnd<ColorInterpolation>(sprite, Color{0, 0.5f, 1, 0.5f},
                                               [sprite] { return sprite->color(); });

    auto* group = target->AddComponent<engine::CanvasGroup>();
    group->SetAlpha(0.25f);
    ExpectFromCurrentToEnd<CGAlphaInterpolation>(group, 0.75f, [group] { return group->alpha(); });

    // Gets an object of its own, apart from the turned parent.
    auto* image = GameObject::Create("Widget")->AddComponent<engine::Image>();
    image->SetColor(Color::white());
    engine::RectTransform* rect = image->rectTransform();
    rect->SetAnchoredPosition3D({5, 6, 0});
    ExpectFromCurrentToEnd<AnchoredPositionInterpolation>(
        rect, Vector3{-20, 40, 1}, [rect] { return rect->anchoredPosition3D(); });
    ExpectFromCurrentToEnd<UIColorInterpolation>(image, Color{0.2f, 0.4f, 0.6f, 1},
                                                 [image] { return image->color(); });
}
