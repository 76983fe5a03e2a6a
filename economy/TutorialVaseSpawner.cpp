/*
 * Keeps the tutorial supplied with jar birds while spawning is switched on. Switching on sends a
 * bird at once unless one is still active; after that Update watches for a jar in the scene and
 * sends another bird when none has been seen for RESPAWN_DELAY seconds.
 */
#include "economy/TutorialVaseSpawner.h"

#include "defend/AreaSpawner.h"
#include "economy/DroppingVase.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Time.h"

void TutorialVaseSpawner::Awake() {
    if (areaSpawner == nullptr) areaSpawner = GetComponent<AreaSpawner>();
}

void TutorialVaseSpawner::SetSpawning(bool on) {
    SpawnLogic::SetSpawning(on);
    noJarTime_ = 0;
    // Switching on twice does not send a second bird while the first is active. Switching off
    // leaves a bird already in the air alone.
    if (on && (bird_ == nullptr || !bird_->activeInHierarchy())) Spawn();
}

void TutorialVaseSpawner::Update() {
    if (!spawning) return;
    // A jar that was switched off counts as gone too, which starts a new search.
    if (vase_ == nullptr || !vase_->gameObject()->activeInHierarchy())
        vase_ = engine::FindObjectOfType<DroppingVase>(false);
    if (vase_ != nullptr) {
        noJarTime_ = 0;
        return;
    }
    // The time has to be unbroken, as any jar seen sets it back to 0. At 0.5 seconds a frame, the
    // fourth frame in a row without a jar reaches 2 and sends the bird.
    noJarTime_ += engine::Time::deltaTime();
    if (noJarTime_ < RESPAWN_DELAY) return;
    noJarTime_ = 0;
    Spawn();
}

void TutorialVaseSpawner::Spawn() {
    if (areaSpawner == nullptr || birdTemplate == nullptr) return;
    bird_ = areaSpawner->Spawn(birdTemplate, false);
}
