#include "defend/FourierMove.h"

#include <cmath>

#include "engine/Random.h"

namespace {

float SineAverage(const std::vector<engine::Vector2>& params, float speed, float t) {
    if (params.empty()) return 0;
    float sum = 0;
    for (const engine::Vector2& p : params)
        sum += std::sin(p.x * speed * engine::Mathf::PI * t - p.y);
    return sum / static_cast<float>(params.size());
}

void DrawParams(std::vector<engine::Vector2>& params, float depth, float minFreq, float maxFreq) {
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

engine::Vector3 FourierMove::Move(float deltaTime, float /*blending*/) {
    const engine::Vector3 result = PositionAt(totalTime + deltaTime) - PositionAt(totalTime);
    totalTime += deltaTime;
    return result;
}

void FourierMove::PoolStart(bool /*firstTime*/) {
    if (!randomized) return;
    DrawParams(xParams, randomDepth.x, randomMinFreq.x, randomMaxFreq.x);
    DrawParams(yParams, randomDepth.y, randomMinFreq.y, randomMaxFreq.y);
}
