#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/Pool.h"
#include "defend/Mover.h"

// A wobble: per axis, the change of an average of sines. Each parameter is (frequency, phase);
// the component's own speed is used, not the mover's.
class FourierMove : public BaseMove, public IPoolable {
public:
    float speed = 1;
    engine::Vector2 scale{1, 1};
    // Draws new parameters every time the object is handed out.
    bool randomized = false;
    engine::Vector2 randomMinFreq{1, 1};
    engine::Vector2 randomMaxFreq{2, 2};
    // Whole numbers: how many sines per axis.
    engine::Vector2 randomDepth{2, 2};
    std::vector<engine::Vector2> xParams, yParams;
    // Kept across activations; reset when the object goes back to the pool.
    float totalTime = 0;

    engine::Vector3 Move(float deltaTime, float blending) override;
    engine::Vector3 PositionAt(float t) const;

    void PoolAwake(bool /*firstTime*/) override {}
    void PoolStart(bool firstTime) override;
    void PoolOnDestroy() override { totalTime = 0; }

private:
    // Where the last frame ended, with everything it was worked out from: the next frame starts
    // there, so while nothing changed only the frame's end takes sines.
    struct Memo {
        static constexpr size_t kMaxParams = 4;
        bool valid = false;
        float time = 0;
        float speed = 0;
        engine::Vector2 scale;
        uint8_t xCount = 0, yCount = 0;
        engine::Vector2 x[kMaxParams], y[kMaxParams];
        engine::Vector3 position;
    };
    bool Remembers(float t) const;
    void Remember(float t, engine::Vector3 position);
    Memo memo_;
};
