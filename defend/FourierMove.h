#pragma once

#include <cstddef>
#include <cstdint>

#include "core/Pool.h"
#include "defend/Mover.h"
#include "engine/SmallVector.h"

// A wobble: per axis, the change of an average of sines. Each parameter is (frequency, phase);
// the component's own speed is used, not the mover's.
class FourierMove : public BaseMove, public IPoolable {
    // Where the last frame ended, with everything it was worked out from: the next frame starts
    // there, so while nothing changed only the frame's end takes sines.
    struct Memo {
        static constexpr size_t kMaxParams = 2;
        bool valid = false;
        uint8_t xCount = 0, yCount = 0;
        float time = 0;
        float speed = 0;
        engine::Vector2 scale;
        engine::Vector3 position;
        engine::Vector2 x[kMaxParams], y[kMaxParams];
    };

public:
    // What a frame reads comes first, the memo right after it; the settings for drawing new
    // parameters, read when the object is handed out, after them.
    float speed = 1;
    engine::Vector2 scale{1, 1};
    // Kept across activations; reset when the object goes back to the pool.
    float totalTime = 0;
    // A few sines an axis are held in the move itself.
    engine::SmallVector<engine::Vector2, Memo::kMaxParams> xParams, yParams;

private:
    Memo memo_;

public:
    // Draws new parameters every time the object is handed out.
    bool randomized = false;
    engine::Vector2 randomMinFreq{1, 1};
    engine::Vector2 randomMaxFreq{2, 2};
    // Whole numbers: how many sines per axis.
    engine::Vector2 randomDepth{2, 2};

    using BaseMove::Move;
    engine::Vector3 Move(const engine::Transform& moved, float deltaTime, float blending) override;
    engine::Vector3 PositionAt(float t) const;

    void PoolAwake(bool /*firstTime*/) override {}
    void PoolStart(bool firstTime) override;
    void PoolOnDestroy() override { totalTime = 0; }

private:
    bool Remembers(float t) const;
    void Remember(float t, engine::Vector3 position);
};
