/*
 * Covers the dimming overlay, which lifts sprites above itself, and the speech bubble that follows
 * a target. The overlay tests set their own sorting layer order, because the lifted order is
 * worked out from a layer's position in it; they check that a lift can be undone exactly. The
 * bubble tests move a target in front of a fixed camera, step the engine and read the bubble's
 * size, place, layer and visibility. Each half has its own fixture.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/TextRenderer.h"
#include "engine/Time.h"
#include "ui/DialogLabel.h"
#include "ui/OverlayObject.h"
#include "ui/OverlayScreen.h"

using engine::GameObject;
using engine::SpriteRenderer;
using engine::Vector3;

namespace {

constexpr float DT = 1.0f / 60.0f;

class OverlayFixture : public testing::Test {
protected:
    engine::Engine engine;
    OverlayScreen* overlay = nullptr;
    // Taken when the fixture is constructed, before SetUp replaces the order, so that TearDown can
    // put it back.
    std::vector<std::string> previousLayers = engine::SortingLayers::order();

    void SetUp() override {
        // Positions count from zero: Back is 1 and Front is 2, the factors in the lifted orders
        // below. FrontAction comes after Overlay, so it is drawn above it.
        engine::SortingLayers::SetOrder({"Default", "Back", "Front", "Overlay", "FrontAction"});
        engine.BuildBatch([&] {
            GameObject* go = GameObject::Create("Overlay");
            auto* sprite = go->AddComponent<SpriteRenderer>();
            sprite->SetSortingLayerName("Overlay");
            go->AddComponent<engine::BoxCollider>();
            // Added after the sprite and the collider. The test never assigns the overlay's
            // collider reference; the overlay fills it in itself.
            overlay = go->AddComponent<OverlayScreen>();
        });
    }
    void TearDown() override {
        // The objects go first, while the layers they name are still in the order.
        engine.Shutdown();
        engine::SortingLayers::SetOrder(previousLayers);
    }
    SpriteRenderer* Sprite(GameObject* parent, const std::string& layer, int order) {
        GameObject* go = GameObject::Create("Sprite");
        go->transform()->SetParent(parent->transform(), false);
        auto* sprite = go->AddComponent<SpriteRenderer>();
        sprite->SetSortingLayerName(layer);
        sprite->SetSortingOrder(order);
        return sprite;
    }
};

} // namespace

TEST_F(OverlayFixture, LiftedSpritesKeepTheirOrderAboveTheOverlayAndGetItBack) {
    // It is off until something is added, although the batch has just built it.
    EXPECT_FALSE(overlay->isEnabled());
    GameObject* jar = GameObject::Create("Jar");
    SpriteRenderer* back = Sprite(jar, "Back", 5);
    SpriteRenderer* front = Sprite(jar, "Front", 1);
    front->gameObject()->SetActive(false); // inactive ones are lifted too

    overlay->Add(jar);
    // Adding twice must not lift twice: a second lift would take the lifted layer and order for
    // the originals, and removal could no longer restore them.
    overlay->Add(jar);
    EXPECT_EQ(jar->GetComponents<OverlayObject>().size(), 1u);
    EXPECT_EQ(overlay->objects.size(), 1u);
    EXPECT_TRUE(overlay->isEnabled());
    EXPECT_TRUE(overlay->coll->enabled());
    EXPECT_EQ(back->sortingLayerName(), "Overlay");
    EXPECT_EQ(front->sortingLayerName(), "Overlay");
    // The lifted order is the sprite's own plus 100 times its old layer's position: 105 here and
    // 201 below. The Front sprite therefore stays above the Back one, though its own order is
    // lower.
    EXPECT_EQ(back->sortingOrder(), 5 + 100 * 1);
    EXPECT_EQ(front->sortingOrder(), 1 + 100 * 2);

    // Everything is restored within the call, with no engine step in between.
    overlay->PrematureRemove(jar);
    EXPECT_FALSE(overlay->isEnabled());
    EXPECT_EQ(back->sortingLayerName(), "Back");
    EXPECT_EQ(back->sortingOrder(), 5);
    EXPECT_EQ(front->sortingLayerName(), "Front");
    EXPECT_EQ(front->sortingOrder(), 1);
}

TEST_F(OverlayFixture, AddingNoneOnlySwitchesItOnAndTapsReachTheHandlerWhenSet) {
    // Without an object nothing is lifted, but the overlay still turns on.
    overlay->Add(nullptr);
    EXPECT_TRUE(overlay->isEnabled());
    int taps = 0;
    engine::PointerEventData data;
    overlay->OnClick = [&] { ++taps; };
    overlay->OnPointerClick(data);
    overlay->OnClick = nullptr;
    // With the handler cleared, the tap has to pass without a call, so the count stays at 1.
    overlay->OnPointerClick(data);
    EXPECT_EQ(taps, 1);
    // The cast gives nullptr a type, so the GameObject form of Remove is the one called.
    overlay->Remove(static_cast<GameObject*>(nullptr));
    EXPECT_FALSE(overlay->isEnabled());
}

namespace {

class BubbleFixture : public testing::Test {
protected:
    engine::Engine engine;
    engine::Camera* camera = nullptr;
    DialogLabel* bubble = nullptr;
    GameObject* target = nullptr;

    void SetUp() override {
        engine.BuildBatch([&] {
            GameObject* cam = GameObject::Create("Main Camera");
            cam->SetTag("MainCamera");
            // With the camera at x = 0, a target's x is also its distance from the centre line.
            cam->transform()->SetPosition({0, 0, -10});
            camera = cam->AddComponent<engine::Camera>();
            camera->SetOrthographicSize(10);
            GameObject* go = GameObject::Create("Bubble");
            bubble = go->AddComponent<DialogLabel>();
            bubble->background = go->AddComponent<SpriteRenderer>();
            GameObject* text = GameObject::Create("Text");
            text->transform()->SetParent(go->transform(), false);
            bubble->labelTextMesh = text->AddComponent<engine::TextRenderer>();
            // The same component as the text mesh, seen as a renderer; its enabled state tells
            // whether the words show.
            bubble->labelRenderer = bubble->labelTextMesh.get();
            target = GameObject::Create("Target");
        });
        bubble->SetFollowTarget(target->transform());
    }
};

} // namespace

TEST_F(BubbleFixture, AShortTextKeepsTheLargestCharactersAndTheNarrowestBubble) {
    bubble->a = 2; // a wide view
    bubble->SetText("Hi");
    engine.Step(DT);
    EXPECT_FLOAT_EQ(bubble->labelTextMesh->characterSize(), 0.14f);
    EXPECT_FLOAT_EQ(bubble->background->size().x, 9.31f);
}

TEST_F(BubbleFixture, ALongTextShrinksItsCharactersDownToTheSmallest) {
    bubble->a = 0;
    // Far more text than the bubble holds at full size, which drives the character size to its
    // lower bound.
    bubble->SetText(std::string(400, 'W'));
    engine.Step(DT);
    EXPECT_FLOAT_EQ(bubble->labelTextMesh->characterSize(), 0.09f);
    // The same width as for the short text: here the characters give way, not the bubble.
    EXPECT_FLOAT_EQ(bubble->background->size().x, 9.31f);
}

TEST_F(BubbleFixture, ATargetNearTheCameraCentreIsDrawnOnTheCentreLine) {
    struct Case {
        float x, drawnX;
    };
    // On the left the switch lies between 3 and 3.5 units from the centre: -3 is drawn at 0, while
    // -3.5 keeps its own x. Only x is pulled in; y stays the target's.
    for (const Case& c : {Case{-3, 0}, Case{-3.5f, -3.5f}, Case{4, 4}}) {
        target->transform()->SetPosition({c.x, 2, 0});
        engine.Step(DT);
        EXPECT_FLOAT_EQ(bubble->transform()->position().x, c.drawnX) << c.x;
        EXPECT_FLOAT_EQ(bubble->transform()->position().y, 2);
    }
}

TEST_F(BubbleFixture, ItKeepsFollowingItsTargetWhileTheGameIsPaused) {
    target->transform()->SetPosition({5, 2, 0});
    engine.Step(DT);
    engine::Time::SetTimeScale(0);
    // Far enough from the centre to be drawn at its own x, so the whole position can be compared.
    target->transform()->SetPosition({-6, 3, 0});
    engine.Step(DT);
    EXPECT_EQ(bubble->transform()->position(), (engine::Vector3{-6, 3, 0}));
    // Zero turns following off. The time scale is still 0, so this also shows that the pause is
    // not what holds the bubble.
    bubble->interpolation = 0; // a bubble that never moves stays put, paused or not
    target->transform()->SetPosition({7, 1, 0});
    engine.Step(DT);
    EXPECT_EQ(bubble->transform()->position(), (engine::Vector3{-6, 3, 0}));
}

TEST_F(BubbleFixture, AChangeBringsItToTheFrontForTwoSeconds) {
    bubble->background->SetSortingLayerName("Default");
    // The layer and order the bubble returns to when its time at the front is over.
    bubble->defaultSortingLayerName = "Default";
    bubble->defaultSortingOrder = 4;
    bubble->SetText("Hello");
    EXPECT_EQ(bubble->background->sortingLayerName(), "FrontAction");
    EXPECT_EQ(bubble->labelTextMesh->sortingOrder(), 1);
    // 119 frames are about 1.98 s, just short of the two seconds.
    engine.RunFrames(119, DT);
    EXPECT_EQ(bubble->background->sortingLayerName(), "FrontAction");
    // Two frames more make about 2.02 s, which leaves room for rounding at the exact mark.
    engine.RunFrames(2, DT);
    EXPECT_EQ(bubble->background->sortingLayerName(), "Default");
    EXPECT_EQ(bubble->background->sortingOrder(), 4);
    // The text is ordered one above its background, 4 + 1, so the words stay readable on it.
    EXPECT_EQ(bubble->labelTextMesh->sortingOrder(), 5);
}

// A bubble told to rest before it shows stays out of sight while its target flies, comes back
// once it hovers, and a text switch meanwhile still hides only the words for their moment.
TEST_F(BubbleFixture, ABubbleThatWaitsToRestStaysHiddenWhileItsTargetFlies) {
    bubble->restDistance = 0.02f;
    // Background first, then words: they are read apart because a text switch hides the words
    // alone.
    auto shown = [&] {
        return std::pair{bubble->background->enabled(), bubble->labelRenderer->enabled()};
    };
    engine.Step(DT);
    EXPECT_EQ(shown(), std::pair(true, true)) << "at rest from the start";
    for (int frame = 1; frame <= 10; ++frame) {
        // Each frame moves the target 0.1 down, five times the rest distance, so it counts as
        // flying throughout.
        target->transform()->SetPosition({4, 6 - 0.1f * frame, 0});
        engine.Step(DT);
        EXPECT_EQ(shown(), std::pair(false, false)) << "flying, frame " << frame;
    }
    // The target no longer moves, so the next step sees it at rest while the switch is still under
    // way.
    bubble->SwitchText("Hello");
    engine.Step(DT);
    EXPECT_EQ(shown(), std::pair(true, false)) << "landed while its words switch";
    // A quarter of a second, enough for the switch to finish.
    engine.RunFrames(15, DT);
    EXPECT_EQ(shown(), std::pair(true, true)) << "landed, its new words shown";
    bubble->restDistance = 0; // the default: it never hides
    // A jump of eight units across, far beyond the earlier rest distance, to show that zero turns
    // the hiding off.
    target->transform()->SetPosition({-4, 0, 0});
    engine.Step(DT);
    EXPECT_EQ(shown(), std::pair(true, true));
}
