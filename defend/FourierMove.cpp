/*
 * Turns averaged sines into a displacement per frame: Move evaluates the curve at the frame's
 * start and end and returns the difference. The end is remembered with its inputs and serves as
 * the next frame's start if none of them changed. PoolStart may draw new sines, which makes the
 * remembered place stale by itself.
 */
#include "defend/FourierMove.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "engine/Math.h"
#include "engine/Random.h"

namespace {

// The average stays within -1 and 1 however many sines there are. One parameter (2, 0) at speed 1
// and t 0.25 gives the sine of PI / 2, which is 1.
float SineAverage(std::span<const engine::Vector2> params, float speed, float t) {
    if (params.empty()) return 0;
    float sum = 0;
    for (const engine::Vector2& p : params)
        sum += std::sin(p.x * speed * engine::Mathf::PI * t - p.y);
    return sum / static_cast<float>(params.size());
}

template <class Params>
void DrawParams(Params& params, float depth, float minFreq, float maxFreq) {
    // The fraction is cut off, so 2.9 gives 2 sines. At zero or below the list is emptied and the
    // loop that divides by n never runs.
    const int n = std::max(0, static_cast<int>(depth));
    params.resize(static_cast<size_t>(n));
    for (engine::Vector2& p : params) {
        p.x = engine::Random::Range(minFreq, maxFreq) / static_cast<float>(n);
        p.y = engine::Random::value() * 2 * engine::Mathf::PI;
    }
}

} // namespace

engine::Vector3 FourierMove::PositionAt(float t) const {
    return {SineAverage(xParams, speed, t) * scale.x, SineAverage(yParams, speed, t) * scale.y, 0};
}

namespace {

using engine::SameBits;

// Bit for bit: the same inputs give the same place, and -0 is not taken for 0.
bool SameParams(const engine::Vector2* remembered, std::span<const engine::Vector2> params) {
    // Needs equal counts, which Remembers checks first; the remembered array holds no more than
    // kMaxParams entries.
    for (size_t i = 0; i < params.size(); ++i)
        if (!SameBits(remembered[i], params[i])) return false;
    return true;
}

} // namespace

bool FourierMove::Remembers(float t) const {
    if (!memo_.valid || !SameBits(memo_.time, t) || !SameBits(memo_.speed, speed) ||
        !SameBits(memo_.scale, scale) || memo_.xCount != xParams.size() ||
        memo_.yCount != yParams.size())
        return false;
    return SameParams(memo_.x, xParams) && SameParams(memo_.y, yParams);
}

void FourierMove::Remember(float t, engine::Vector3 position) {
    // Longer lists do not fit the memo, so it is marked invalid and Move works out both ends.
    memo_.valid = xParams.size() <= Memo::kMaxParams && yParams.size() <= Memo::kMaxParams;
    if (!memo_.valid) return;
    memo_.time = t;
    memo_.speed = speed;
    memo_.scale = scale;
    memo_.xCount = static_cast<uint8_t>(xParams.size());
    memo_.yCount = static_cast<uint8_t>(yParams.size());
    std::copy(xParams.begin(), xParams.end(), memo_.x);
    std::copy(yParams.begin(), yParams.end(), memo_.y);
    memo_.position = position;
}

engine::Vector3 FourierMove::Move(const engine::Transform& /*moved*/, float deltaTime,
                                  float /*blending*/) {
    const float end = totalTime + deltaTime;
    // After a change of speed, scale or sines the start is worked out anew, so the step covers
    // only this frame's time and the object does not jump between curves.
    const engine::Vector3 from = Remembers(totalTime) ? memo_.position : PositionAt(totalTime);
    const engine::Vector3 to = PositionAt(end);
    Remember(end, to);
    totalTime += deltaTime;
    return to - from;
}

void FourierMove::PoolStart(bool /*firstTime*/) {
    if (!randomized) return;
    DrawParams(xParams, randomDepth.x, randomMinFreq.x, randomMaxFreq.x);
    DrawParams(yParams, randomDepth.y, randomMinFreq.y, randomMaxFreq.y);
}
