/*
 * Hand tools for trying things out in a running scene. One plays a chosen animation on a bird
 * whose game logic is off, one steps tower floors through a list of sprites, and one recolours an
 * object on a click and drags it with the pointer. They share no state and are driven by a key, a
 * flag and pointer events respectively.
 */
#include "core/DeveloperTests.h"

#include <string>

#include "avatars/AvatarCapturer.h"
#include "defend/BaseStrategy.h"
#include "defend/DirectAttackStrategy.h"
#include "defend/Life.h"
#include "defend/Mover.h"
#include "engine/Animator.h"
#include "engine/Camera.h"
#include "engine/Debug.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Transform.h"
#include "engine/UIGraphics.h"

namespace {

// Switches every component of type T on `go` and under it on or off.
template <class T>
void SetEnabledInChildren(engine::GameObject& go, bool enabled) {
    for (T* c : go.GetComponentsInChildren<T>(true)) c->SetEnabled(enabled);
}

} // namespace

// Switches off the bird's strategy, movement, life and capture components, so that they do not act
// while an animation is being tested.
void TestBirdAttackAnimations::Awake() {
    if (bird == nullptr) return;
    engine::GameObject& go = *bird->gameObject();
    SetEnabledInChildren<BaseStrategy>(go, false);
    SetEnabledInChildren<DirectAttackStrategy>(go, false);
    SetEnabledInChildren<Mover>(go, false);
    SetEnabledInChildren<Life>(go, false);
    SetEnabledInChildren<AvatarCapturer>(go, false);
}

void TestBirdAttackAnimations::Update() {
    if (engine::Input::GetKeyDown(engine::KeyCode::Space)) StartRoutine(PlayTest());
    if (label != nullptr && bird != nullptr && !testAnimation.empty())
        label->SetText(engine::Format("{0}\n{1}\nspeed:{2}", bird->gameObject()->name(),
                                      testAnimation, speed));
}

engine::Routine TestBirdAttackAnimations::PlayTest() {
    if (bird == nullptr) co_return;
    bird->SetFloat("Speed", speed);
    bird->Play("Default");
    // Gives the default animation a frame of its own, so that a repeated test starts from it and
    // not from the previous run.
    co_await engine::NextFrame{};
    // Checked again because the bird may have been destroyed during the wait.
    if (bird != nullptr) bird->Play(testAnimation);
}

// Recognises a floor's sprite by its looks, comparing shape, colour, size and image path. Entries
// that look the same resolve to the first of them.
int TestClimbers::SpriteIndexOf(const engine::SpriteRenderer& floor) const {
    for (size_t i = 0; i < TowerSprites.size(); ++i) {
        const engine::WorldSprite& s = TowerSprites[i].sprite;
        if (s.shape == floor.shape() && s.color == floor.color() && s.size == floor.size() &&
            s.imagePath == floor.imagePath())
            return static_cast<int>(i);
    }
    return -1;
}

void TestClimbers::Update() {
    if (!ChangeSpriteTowerNow || TowerSprites.empty()) return;
    // Cleared before the work, so setting the flag once advances the floors by one step.
    ChangeSpriteTowerNow = false;
    for (size_t i = 0; i < TowerSections.size(); ++i) {
        engine::SpriteRenderer* floor = TowerSections[i].get();
        if (floor == nullptr) continue;
        const int now = SpriteIndexOf(*floor);
        // An unknown sprite gives -1 and so moves to entry 0. With three entries, the last wraps
        // round: (2 + 1) % 3 = 0.
        const NamedSprite& next = TowerSprites[static_cast<size_t>(now + 1) % TowerSprites.size()];
        floor->SetSprite(next.sprite);
        // Reports once per step, for the last floor only; the others may show different sprites.
        // If that floor is gone, nothing is reported.
        if (i + 1 == TowerSections.size()) {
            gameObject()->SetName("TestClimbers (" + next.name + ")");
            engine::Debug::Log("ChangeSpriteTower: " + next.name);
        }
    }
}

void TestingInput::Click() {
    // Index 0 is green, 1 blue, 2 red.
    static const engine::Color colors[] = {{0, 1, 0, 1}, {0, 0, 1, 1}, {1, 0, 0, 1}};
    colorIndex = (colorIndex + 1) % 3;
    if (auto* sprite = GetComponent<engine::SpriteRenderer>(); sprite != nullptr)
        sprite->SetColor(colors[colorIndex]);
}

void TestingInput::OnPointerDown(engine::PointerEventData&) { dragging = true; }
void TestingInput::OnPointerUp(engine::PointerEventData&) { dragging = false; }

void TestingInput::OnDrag(engine::PointerEventData& data) {
    engine::Camera* camera = engine::Camera::main();
    if (!dragging || camera == nullptr) return;
    const engine::Vector3 at = transform()->position();
    // Both screen points are converted at the object's own depth, so their difference is the
    // pointer's movement in the plane where the object lies.
    const float depth = camera->WorldToScreenPoint(at).z;
    const engine::Vector2 before = data.position - data.delta;
    const engine::Vector3 from = camera->ScreenToWorldPoint({before.x, before.y, depth});
    const engine::Vector3 to =
        camera->ScreenToWorldPoint({data.position.x, data.position.y, depth});
    // Adds the movement instead of jumping to the pointer, so the object keeps its offset from
    // where it was grabbed.
    transform()->SetPosition(at + (to - from));
}
