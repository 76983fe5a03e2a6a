#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <vector>

namespace engine {

// One key of a curve. Tangents are slopes (value per second); an infinite tangent makes the
// segment it touches hold the left key's value (a step).
struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
};

// A curve through keys, as editors author them for easing and effects: cubic Hermite between
// neighbouring keys, the end values held outside the keyed range. A single key gives its value
// everywhere; no keys give 0.
class AnimationCurve {
public:
    AnimationCurve() = default;
    AnimationCurve(std::initializer_list<Keyframe> keys);
    explicit AnimationCurve(const std::vector<Keyframe>& keys);
    // A copy shares the keys (see Keys). There is no move: a moved-from curve keeps its keys.
    AnimationCurve(const AnimationCurve& other) : keys_(other.keys_) { Hold(keys_); }
    AnimationCurve& operator=(const AnimationCurve& other);
    ~AnimationCurve() { Drop(keys_); }

    // A straight line: both keys take the slope between them.
    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    // Flat at both ends.
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd,
                                    float valueEnd);
    // `value` from timeStart to timeEnd.
    static AnimationCurve Constant(float timeStart, float timeEnd, float value);
    // What a fresh curve field in the game's data holds: 0 to 1 over [0, 1], flat at both ends.
    static AnimationCurve Default() { return EaseInOut(0, 0, 1, 1); }

    // Inserts in time order and returns the key's index; -1 (logged) when a key already sits
    // at that time.
    int AddKey(const Keyframe& key);
    std::span<const Keyframe> keys() const {
        return keys_ != nullptr ? std::span<const Keyframe>(keys_->at(), keys_->count)
                                : std::span<const Keyframe>();
    }
    int length() const { return static_cast<int>(keys().size()); }

    float Evaluate(float time) const;
    float operator()(float time) const { return Evaluate(time); }
    // The same keys bit for bit (-0 is not 0), so the two curves evaluate to the same bits at
    // every time: one curve copied to several axes need be evaluated once.
    bool SameKeys(const AnimationCurve& other) const;

    // The curve as an easing function. The first form takes a copy; the second reads the shared
    // curve on every call, so later edits to it show (a null curve eases linearly, logged).
    std::function<float(float)> AsEasing() const;
    static std::function<float(float)> AsEasing(std::shared_ptr<const AnimationCurve> curve);

private:
    // Keys shared by every copy of a curve, and never changed while shared: a change makes the
    // curve its own block. The crowd's moves copy the same few easings, so their keys stay in
    // the cache for all of them and each move holds a pointer, not the keys. Curves live on the
    // game's thread, so the count is a plain one.
    struct Keys {
        uint32_t refs;
        uint32_t count;
        Keyframe* at() { return reinterpret_cast<Keyframe*>(this + 1); }
        const Keyframe* at() const { return reinterpret_cast<const Keyframe*>(this + 1); }
    };
    static_assert(sizeof(Keys) % alignof(Keyframe) == 0);

    static void Hold(Keys* keys) {
        if (keys != nullptr) ++keys->refs;
    }
    static void Drop(Keys* keys);
    // A fresh block holding `keys` (ascending time, no two at one time); null for none.
    static Keys* Make(std::span<const Keyframe> keys);
    void Assign(const std::vector<Keyframe>& keys);

    // Ascending time, no two at the same time; null with no keys.
    Keys* keys_ = nullptr;
};

} // namespace engine
