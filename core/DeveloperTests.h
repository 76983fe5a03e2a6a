#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Pointer.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/SpriteRenderer.h"

namespace engine {
class Animator;
class Text;
} // namespace engine

// Components for trying out bird animations, tower art and drag input in a developer scene;
// the game itself uses none of them.

// Holds a bird still (its strategies, mover, life and capturer off) and plays `testAnimation`
// on it at `speed` each time the space key is pressed, naming both in a box at the bottom.
class TestBirdAttackAnimations : public engine::Component {
public:
    engine::Ref<engine::Animator> bird;
    std::string testAnimation;
    float speed = 0.08f;
    // The box at the bottom of the screen that names the bird, the clip and the speed.
    engine::Ref<engine::Text> label;

protected:
    void Awake() override;
    void Update() override;

private:
    engine::Routine PlayTest();
};

// A flat picture the tower test steps its floors through, named.
struct NamedSprite {
    std::string name;
    engine::WorldSprite sprite;
};

// Steps every floor in `TowerSections` to the next picture of `TowerSprites` on the frame after
// `ChangeSpriteTowerNow` is set.
class TestClimbers : public engine::Component {
public:
    bool ChangeSpriteTowerNow = false;
    std::vector<engine::Ref<engine::SpriteRenderer>> TowerSections;
    std::vector<NamedSprite> TowerSprites;

protected:
    void Update() override;

private:
    // The listed picture a floor shows now (by its look), or -1.
    int SpriteIndexOf(const engine::SpriteRenderer& floor) const;
};

// A shape that changes colour on each Click (green, blue, red) and follows a drag.
class TestingInput : public engine::Component,
                     public engine::IPointerDownHandler,
                     public engine::IPointerUpHandler,
                     public engine::IDragHandler {
public:
    int32_t colorIndex = 0;
    bool dragging = false;

    void Click();
    void OnPointerDown(engine::PointerEventData& data) override;
    void OnPointerUp(engine::PointerEventData& data) override;
    void OnDrag(engine::PointerEventData& data) override;
};
