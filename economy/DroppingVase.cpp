/*
 * Lets a jar fall, breaks it once at floor height, then clears it away and moves the tutorial on.
 * Drop starts the fall, Update advances it and triggers the break animation, and that animation's
 * Kill event calls Kill.
 */
#include "economy/DroppingVase.h"

#include "core/GameManager.h"
#include "core/Pool.h"
#include "defend/TutorialDefendState.h"
#include "engine/Animator.h"
#include "engine/Audio.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "ui/TutorialHandManager.h"

namespace {
// Seconds the particles stay after the jar has gone.
constexpr float PARTICLES_LIFETIME = 1;
} // namespace

void DroppingVase::Start() {
    if (TutorialHandManager* hints = TutorialHandManager::Instance()) hints->EnableShootToVase();
}

void DroppingVase::Drop() {
    if (TutorialHandManager* hints = TutorialHandManager::Instance()) hints->DisableShootToVase();
    if (animator != nullptr) animator->SetTrigger(dropHash);
    falling = true;
    speed = 0;
}

void DroppingVase::Update() {
    if (falling) {
        const float dt = engine::Time::deltaTime();
        // The speed grows before the position uses it: from rest, with an acceleration of 10 and a
        // frame of 0.1 s, the speed becomes 1 and the jar sinks by 0.1.
        speed += gravityAcceleration * dt;
        engine::Vector3 p = transform()->position();
        p.y -= speed * dt;
        transform()->SetPosition(p);
    }
    if (transform()->position().y > floorHeight || sound) return;
    // Breaks once, whether it fell or started on the ground.
    sound = true;
    engine::Audio::PostEvent(CRACK_SFX, gameObject());
    falling = false;
    if (animator != nullptr) animator->SetTrigger(breakHash);
}

void DroppingVase::OnAnimationEvent(const engine::AnimationEvent& event) {
    if (event.functionName == KILL_EVENT) Kill();
}

void DroppingVase::Kill() {
    if (particlesGO != nullptr) {
        // Detached before the jar goes to the pool, so the particles outlive it and end after
        // their own lifetime.
        particlesGO->transform()->SetParent(transform()->parent(), true);
        engine::Destroy(particlesGO.get(), PARTICLES_LIFETIME);
    }
    GameManager* manager = GameManager::Instance();
    if (manager != nullptr) {
        // In another game state the cast gives null and nothing advances.
        if (auto* tutorial = dynamic_cast<TutorialDefendState*>(manager->gameState.get()))
            tutorial->AdvanceState();
    }
    Pool::Destroy(gameObject());
}
