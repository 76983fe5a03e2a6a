#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "core/Pool.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Random.h"
#include "engine/Ref.h"
#include "engine/SmallVector.h"
#include "services/GameDesignParam.h"

namespace engine {
class GameObject;
class Transform;
} // namespace engine

class AnimatedMove;
class Mover;

// Something below a bird that draws from a generator of its own; a formation seeds them all alike.
class IRandomizer {
public:
    virtual ~IRandomizer() = default;
    // No seed: a fresh unseeded generator.
    virtual void SetSeed(std::optional<int32_t> seed) = 0;
};

// A move that heads for a target, so an objective can aim it and learn when it arrived.
class ITargetableMove {
public:
    virtual ~ITargetableMove() = default;
    virtual void SetTargetPosition(engine::Vector3 position) = 0;
    virtual bool TargetReached() = 0;
};

// One building block of a bird's flight: each frame its mover asks it for a displacement and sums
// it with the others of the active objective.
class BaseMove : public engine::Component {
public:
    // Never exactly 0, so moves that divide by their speed never divide by zero.
    float Speed() const { return speed_; }
    void SetSpeed(float value) { speed_ = value == 0.0f ? engine::Mathf::Epsilon : value; }

    // The displacement this move contributes this frame, `moved` being the transform it moves (see
    // Moved): a mover hands its own to all its moves, so that none looks it up through its
    // reference to the mover.
    virtual engine::Vector3 Move(const engine::Transform& moved, float deltaTime,
                                 float blending) = 0;
    // The same for a move stepped on its own.
    engine::Vector3 Move(float deltaTime, float blending) {
        return Move(Moved(), deltaTime, blending);
    }
    // What the move moves: its mover's object; its own without a mover.
    const engine::Transform& Moved() const;
    // Its objective was handed to the mover: the move starts its run.
    virtual void OnActivated() {}
    // The move was withdrawn from the mover.
    virtual void OnDeactivated() {}

protected:
    // The bird's mover, found as the move wakes and never set otherwise: a mover relies on it.
    engine::Ref<Mover> mover;

    void Awake() override;

    // Where the moved object is now.
    engine::Vector3 Position() const;
    // The mover's difficulty factor; 1 without a mover.
    float SpeedFactor() const;
    // A ratio that is 0 instead of infinite or undefined when the divisor is 0: an axis whose
    // span is zero contributes nothing.
    static float Ratio(float numerator, float denominator) {
        return denominator == 0.0f ? 0.0f : numerator / denominator;
    }

private:
    friend class Mover;

    float speed_ = engine::Mathf::Epsilon;
};

// Drives a moving object: sums the displacements of its active moves each frame and, when the set
// of moves changes, fades the previous velocity out and the new moves in over a blend time.
// Its fields lie by the pass that reads them: the update's from the end of the component's own
// over three lines, the late update's in the line after those, so that each pass reads as few
// lines of it as it can (hence the alignment).
class alignas(64) Mover : public engine::Component, public IRandomizer, public IPoolable {
public:
    // A move's step, called without a look at the move's table of calls (its first line, which
    // nothing else of the frame reads): the function its virtual Move resolves to for that move.
    using MoveCall = engine::Vector3 (*)(BaseMove*, const engine::Transform&, float, float);

private:
    // The object's transform, which never changes: the update reads it here, beside its flags,
    // rather than on the component's first line, which nothing else of its frame reads.
    engine::Transform* moved_ = nullptr;

public:
    bool pausedMove = false;

private:
    // Bit i: the mover of moves[i] is this one. A move's mover is set once, as the move wakes, so
    // what SetMoves found holds while this mover lives.
    uint8_t ownMoves_ = 0;

public:
    // Seconds at speed factor 1.
    float blendTime = 0;
    // Weight of the previous velocity: 1 right after a change of moves, falling to 0.
    float blending = 0;
    // Speed factor at difficulty level 1, and what each level above adds: read by the update
    // while blending.
    float initialSpeed = 1;
    float speedIncrement = 0.1f;
    // The velocity the set of moves changed at: the update reads it while blending only.
    engine::Vector3 lastVelChange;
    engine::Ref<AnimatedMove> animatedMove;

private:
    // A move and its call (see MoveCall), null where the call is not known. Made as T{} by
    // SetMoves, so both start null.
    struct MoveEntry {
        engine::Ref<BaseMove> move;
        MoveCall call;
    };
    // Set with SetMoves only, which marks them in ownMoves_.
    engine::SmallVector<MoveEntry, 2> moves;

    // What the late update reads, a line of its own: the transform again (the same as moved_),
    // so that it reads nothing of the update's lines.
    engine::Transform* placed_ = nullptr;

public:
    engine::Vector3 pPosition;
    engine::Vector3 velocity;
    bool initialized = false;

    float minSpeed = 2.5f;
    float maxSpeed = 4;
    bool stopOnDiying = true;
    // Handed to the moves when they are activated.
    float Speed = 0;
    engine::RandomGenerator random;

    GAME_DESIGN_PARAMS(Mover, GD_FIELD(minSpeed, "ENEMIES", ""), GD_FIELD(maxSpeed, "ENEMIES", ""),
                       GD_FIELD(initialSpeed, "GAME", ""), GD_FIELD(speedIncrement, "GAME", ""));

    void SetMoves(std::span<const engine::Ref<BaseMove>> newMoves, float blend);
    void ResetMoverToPosition(engine::Vector3 worldPos);
    void PauseMove() { pausedMove = true; }
    void ResumeMove() { pausedMove = false; }

    engine::Vector3 Velocity() const { return velocity; }
    engine::Vector3 Direction() const { return velocity.normalized(); }
    // initialSpeed + speedIncrement per difficulty level above 1, read now; level 1 without a game
    // manager.
    float GetSpeedFactor() const;

    void SetSeed(std::optional<int32_t> seed) override;
    // For a life's death event.
    void OnDeath(engine::GameObject* object, bool killed);

    void PoolAwake(bool firstTime) override;
    void PoolStart(bool firstTime) override;
    void PoolOnDestroy() override {}

protected:
    void Awake() override {
        moved_ = transform();
        placed_ = moved_;
    }
    void Update() override;
    void LateUpdate() override;

private:
    // Lines of a move asked for ahead of its step, after its first: a bird's moves are a few
    // hundred bytes each.
    static constexpr int kMoveLines = 6;
    // Moves past these are not marked in ownMoves_ (they find their transform themselves).
    static constexpr size_t kMarkedMoves = 8;

    // One frame of movement over deltaTime seconds of scaled time.
    void Step(float deltaTime);
};
