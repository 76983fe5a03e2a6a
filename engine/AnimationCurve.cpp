/*
 * Stores a curve as time-sorted keys in one reference-counted block and evaluates it by cubic
 * Hermite interpolation. Copies share the block, and a change builds a new one, so other copies
 * never see it. Constructors and AddKey pass through InsertKey, which keeps times strictly
 * increasing; Evaluate depends on that for its search and its division. An empty curve has a null
 * block and evaluates to 0.
 */
#include "engine/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "engine/Debug.h"
#include "engine/Math.h"

namespace engine {

namespace {

// Inserts in time order and returns the key's index; -1 (logged) when a key already sits there.
int InsertKey(std::vector<Keyframe>& keys, const Keyframe& key) {
    // Finds the first key not earlier than the new one, which is both the insertion point and the
    // only place an equal time can be. For times 0, 1, 3 and a new key at 2 it stops at 3, so the
    // index is 2.
    auto at = std::lower_bound(keys.begin(), keys.end(), key.time,
                               [](const Keyframe& k, float t) { return k.time < t; });
    if (at != keys.end() && at->time == key.time) {
        Debug::LogWarning("AnimationCurve already has a key at time " + std::to_string(key.time));
        return -1;
    }
    const auto index = at - keys.begin();
    keys.insert(at, key);
    return static_cast<int>(index);
}

std::vector<Keyframe> Sorted(std::span<const Keyframe> keys) {
    std::vector<Keyframe> sorted;
    sorted.reserve(keys.size());
    // Of several keys with the same time, the first one given stays and the later ones are
    // dropped.
    for (const Keyframe& k : keys) InsertKey(sorted, k);
    return sorted;
}

} // namespace

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys) {
    Assign(Sorted({keys.begin(), keys.size()}));
}

AnimationCurve::AnimationCurve(const std::vector<Keyframe>& keys) { Assign(Sorted(keys)); }

AnimationCurve& AnimationCurve::operator=(const AnimationCurve& other) {
    // Held before the old block is dropped: in a self-assignment, or between copies sharing a
    // block, dropping first could free the keys about to be taken over.
    Hold(other.keys_);
    Drop(keys_);
    keys_ = other.keys_;
    return *this;
}

void AnimationCurve::Drop(Keys* keys) {
    if (keys == nullptr || --keys->refs > 0) return;
    keys->~Keys();
    ::operator delete(keys);
}

AnimationCurve::Keys* AnimationCurve::Make(std::span<const Keyframe> keys) {
    if (keys.empty()) return nullptr;
    // Header and keys share one allocation, so Drop frees both with a single delete.
    void* memory = ::operator new(sizeof(Keys) + keys.size() * sizeof(Keyframe));
    // The count starts at 1 for the curve that receives the block, so Assign doesn't call Hold.
    auto* block = new (memory) Keys{1, static_cast<uint32_t>(keys.size())};
    std::uninitialized_copy(keys.begin(), keys.end(), block->at());
    return block;
}

void AnimationCurve::Assign(const std::vector<Keyframe>& keys) {
    // Made before the old block is dropped, so if the allocation throws, the curve keeps its keys.
    Keys* made = Make(keys);
    Drop(keys_);
    keys_ = made;
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd,
                                      float valueEnd) {
    if (timeStart == timeEnd) return AnimationCurve{{timeStart, valueStart, 0, 0}};
    // Ends given in reverse order yield the same slope, and Sorted puts them in order. Equal times
    // were handled above, as they would divide by zero.
    const float slope = (valueEnd - valueStart) / (timeEnd - timeStart);
    return AnimationCurve{{timeStart, valueStart, slope, slope}, {timeEnd, valueEnd, slope, slope}};
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd,
                                         float valueEnd) {
    if (timeStart == timeEnd) return AnimationCurve{{timeStart, valueStart, 0, 0}};
    // Zero tangents flatten both ends: from 0 to 1, a quarter of the way gives 0.15625 and halfway
    // gives 0.5.
    return AnimationCurve{{timeStart, valueStart, 0, 0}, {timeEnd, valueEnd, 0, 0}};
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
    return EaseInOut(timeStart, value, timeEnd, value);
}

int AnimationCurve::AddKey(const Keyframe& key) {
    // Never in place: other copies may share the keys.
    std::vector<Keyframe> keys(this->keys().begin(), this->keys().end());
    const int index = InsertKey(keys, key);
    // On a duplicate time the curve keeps its present block and the caller gets -1.
    if (index >= 0) Assign(keys);
    return index;
}

float AnimationCurve::Evaluate(float time) const {
    const std::span<const Keyframe> keys = this->keys();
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
    // An infinite tangent on either side makes a step: the left value holds until the next key.
    // The formula below would multiply infinity by 0 at the start of the segment and give NaN.
    if (std::isinf(k0.outTangent) || std::isinf(k1.inTangent)) return k0.value;

    const float dt = k1.time - k0.time;
    // Runs from 0 at the left key towards 1 at the right one; dt is positive because no two keys
    // share a time.
    const float s = (time - k0.time) / dt;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2 * s3 - 3 * s2 + 1;
    const float h10 = s3 - 2 * s2 + s;
    const float h01 = -2 * s3 + 3 * s2;
    const float h11 = s3 - s2;
    // Tangents are slopes per unit of time, so dt scales them to the segment. For Linear(0, 1, 2,
    // 5) at time 1, slope and dt are both 2 and the terms are 0.5, 0.5, 2.5 and -0.5, which add up
    // to 3.
    return h00 * k0.value + h10 * k0.outTangent * dt + h01 * k1.value + h11 * k1.inTangent * dt;
}

bool AnimationCurve::SameKeys(const AnimationCurve& other) const {
    // Copies share their keys: a position run asks this of two axes every frame, and most runs
    // copy one curve to all three.
    if (keys_ == other.keys_) return true;
    const std::span<const Keyframe> mine = keys();
    const std::span<const Keyframe> theirs = other.keys();
    if (mine.size() != theirs.size()) return false;
    // A key is its four floats and nothing else, so its two halves compare their bits.
    static_assert(sizeof(Keyframe) == 2 * sizeof(uint64_t));
    for (size_t i = 0; i < mine.size(); ++i) {
        uint64_t a[2];
        uint64_t b[2];
        std::memcpy(a, &mine[i], sizeof a);
        std::memcpy(b, &theirs[i], sizeof b);
        // Comparing bits is stricter than comparing floats: 0 and -0 count as different, while
        // NaNs with the same bits count as equal.
        if (a[0] != b[0] || a[1] != b[1]) return false;
    }
    return true;
}

std::function<float(float)> AnimationCurve::AsEasing() const {
    // The lambda owns a copy, so it outlives this curve and is not affected by a later AddKey on
    // it.
    return [curve = *this](float t) { return curve.Evaluate(t); };
}

std::function<float(float)> AnimationCurve::AsEasing(std::shared_ptr<const AnimationCurve> curve) {
    if (!curve) {
        Debug::LogError("An easing was asked of a missing curve; it eases linearly");
        // Unlike a curve, which holds its end values, this fallback does not limit t to a range.
        return [](float t) { return t; };
    }
    return [curve = std::move(curve)](float t) { return curve->Evaluate(t); };
}

} // namespace engine
