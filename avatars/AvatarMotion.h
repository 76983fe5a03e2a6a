#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {
class SpriteRenderer;
}

// Moves the avatar to a point or along a direction, late in each frame on scaled time (so it
// halts while the game is paused). The defend state uses it to fall and to run back to the slot.
class AvatarMotion : public engine::Component {
public:
    enum class MoveType : int32_t { None = 0, ToPoint = 1, Direction = 2 };

    // World units per second.
    float Speed = 1;
    // Moves the local position in the parent's space; false: the world position.
    bool local = true;
    MoveType move = MoveType::None;
    engine::Vector3 toPosition;
    engine::Vector3 direction;
    std::function<void()> finalCallback;

    virtual void MoveToUpdate() {}
    virtual void MoveDirectionUpdate() {}
    void MoveTo(engine::Vector3 position) { MoveTo(position, nullptr); }
    virtual void MoveTo(engine::Vector3 position, std::function<void()> callback);
    // A move with no end: only Stop or a new move ends it.
    virtual void MoveDirection(engine::Vector3 newDirection);
    // Ends the move without calling its final callback.
    virtual void Stop() { move = MoveType::None; }
    bool Moving() const { return move != MoveType::None; }

protected:
    void LateUpdate() override;
    void OnDisable() override { Stop(); }

    engine::Vector3 CurrentPosition() const;
    void SetCurrentPosition(engine::Vector3 position);
    // Moves the given fraction of the way to the target; at 1 or more the move ends.
    void StepToTarget(float fraction);
};

// Moves a little every frame.
class ContinuousMotionMove : public AvatarMotion {
public:
    static constexpr float SNAP_DISTANCE = 0.01f;

    void MoveToUpdate() override;
    void MoveDirectionUpdate() override;
};

// Gathers the distance of every frame and applies it only on frames in which the shown sprite
// has changed: a walk that advances in time with the frames of its animation while keeping the
// average speed.
class StopMotionMove : public AvatarMotion {
public:
    engine::Ref<engine::SpriteRenderer> spriteRenderer;
    std::optional<int> lastSprite;
    float moveAcum = 0;

    void MoveToUpdate() override;
    void MoveDirectionUpdate() override;
    void MoveTo(engine::Vector3 position, std::function<void()> callback) override;
    using AvatarMotion::MoveTo;

protected:
    void OnEnable() override;

private:
    bool SpriteChanged();
};
