#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/SpriteRenderer.h"

namespace engine {

class GameObject;

// A small burst of flat specks. Each Play sends `count` specks out of the effect's position in a
// fan of directions around `direction`; they fall under `gravity`, shrink and fade out over
// `lifetime` seconds of game time. The specks are child objects drawn by sprite renderers, made on
// the first play and reused by the next ones. The fan is laid out evenly, with speeds varied in a
// fixed pattern, so a burst draws nothing from the game's random numbers.
class ParticleEffect : public Component {
public:
    int count = 8;
    float lifetime = 0.5f;
    float speed = 2;
    float spreadDegrees = 180;
    Vector2 direction{0, 1};
    float gravity = 4;
    Vector2 size{0.12f, 0.12f};
    Color color = Color::white();
    SpriteShape shape = SpriteShape::Ellipse;
    int sortingOrder = 50;

    // Starts a new burst; one under way starts again from the effect's position.
    void Play();
    void Stop();
    bool isPlaying() const { return age_ >= 0; }

    // The specks' objects, in the order of the fan (empty before the first play).
    const std::vector<Ref<GameObject>>& specks() const { return specks_; }

protected:
    void Update() override;

private:
    void MakeSpecks();
    void Place(float t);

    std::vector<Ref<GameObject>> specks_;
    std::vector<Vector2> velocities_;
    float age_ = -1;
};

} // namespace engine
