#include "engine/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/Debug.h"
#include "engine/Math.h"

namespace engine {

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys) {
    for (const Keyframe& k : keys) AddKey(k);
}

AnimationCurve::AnimationCurve(const std::vector<Keyframe>& keys) {
    for (const Keyframe& k : keys) AddKey(k);
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd,
                                      float valueEnd) {
    if (timeStart == timeEnd) return AnimationCurve{{timeStart, valueStart, 0, 0}};
    const float slope = (valueEnd - valueStart) / (timeEnd - timeStart);
    return AnimationCurve{{timeStart, valueStart, slope, slope}, {timeEnd, valueEnd, slope, slope}};
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd,
                                         float valueEnd) {
    if (timeStart == timeEnd) return AnimationCurve{{timeStart, valueStart, 0, 0}};
    return AnimationCurve{{timeStart, valueStart, 0, 0}, {timeEnd, valueEnd, 0, 0}};
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
    return EaseInOut(timeStart, value, timeEnd, value);
}

int AnimationCurve::AddKey(const Keyframe& key) {
    auto at = std::lower_bound(keys_.begin(), keys_.end(), key.time,
                               [](const Keyframe& k, float t) { return k.time < t; });
    if (at != keys_.end() && at->time == key.time) {
        Debug::LogWarning("AnimationCurve already has a key at time " + std::to_string(key.time));
        return -1;
    }
    const auto index = at - keys_.begin();
    keys_.insert(at, key);
    return static_cast<int>(index);
}

float AnimationCurve::Evaluate(float time) const {
    const std::span<const Keyframe> keys = keys_;
    if (keys.empty()) return 0;
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;

    // First key after `time`; the clamps above make it a key with a left neighbour, and with
    // two keys (an easing or a line, most curves) the second.
    auto right = keys.size() == 2
                     ? keys.begin() + 1
                     : std::upper_bound(keys.begin(), keys.end(), time,
                                        [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& k0 = *(right - 1);
    const Keyframe& k1 = *right;
    if (std::isinf(k0.outTangent) || std::isinf(k1.inTangent)) return k0.value;

    const float dt = k1.time - k0.time;
    const float s = (time - k0.time) / dt;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2 * s3 - 3 * s2 + 1;
    const float h10 = s3 - 2 * s2 + s;
    const float h01 = -2 * s3 + 3 * s2;
    const float h11 = s3 - s2;
    return h00 * k0.value + h10 * k0.outTangent * dt + h01 * k1.value + h11 * k1.inTangent * dt;
}

bool AnimationCurve::SameKeys(const AnimationCurve& other) const {
    if (this == &other) return true;
    if (keys_.size() != other.keys_.size()) return false;
    // A key is its four floats and nothing else, so its two halves compare their bits: a position
    // run asks this of two axes every frame.
    static_assert(sizeof(Keyframe) == 2 * sizeof(uint64_t));
    for (size_t i = 0; i < keys_.size(); ++i) {
        uint64_t a[2];
        uint64_t b[2];
        std::memcpy(a, &keys_[i], sizeof a);
        std::memcpy(b, &other.keys_[i], sizeof b);
        if (a[0] != b[0] || a[1] != b[1]) return false;
    }
    return true;
}

std::function<float(float)> AnimationCurve::AsEasing() const {
    return [curve = *this](float t) { return curve.Evaluate(t); };
}

std::function<float(float)> AnimationCurve::AsEasing(std::shared_ptr<const AnimationCurve> curve) {
    if (!curve) {
        Debug::LogError("An easing was asked of a missing curve; it eases linearly");
        return [](float t) { return t; };
    }
    return [curve = std::move(curve)](float t) { return curve->Evaluate(t); };
}

} // namespace engine
