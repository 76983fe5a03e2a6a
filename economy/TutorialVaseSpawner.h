#pragma once

#include "defend/SpawnLogic.h"
#include "engine/Ref.h"

namespace engine {
class GameObject;
class Template;
} // namespace engine
class AreaSpawner;
class DroppingVase;

// Sends the bird that carries the tutorial's falling jar while the tutorial's defend phase has
// it switched on: one bird at a time, and another once no jar has been in the air for a moment
// (the last bird left without its jar being shot down).
class TutorialVaseSpawner : public SpawnLogic {
public:
    // Seconds without a jar in the scene before another bird comes.
    static constexpr float RESPAWN_DELAY = 2;

    const engine::Template* birdTemplate = nullptr;
    engine::Ref<AreaSpawner> areaSpawner;

    void SetSpawning(bool on) override;

protected:
    void Awake() override;
    void Update() override;

private:
    void Spawn();

    engine::Ref<engine::GameObject> bird_;
    // The jar last found, kept while it lives so the scene is searched only once it is gone.
    engine::Ref<DroppingVase> vase_;
    // Seconds since a jar was last seen.
    float noJarTime_ = 0;
};
