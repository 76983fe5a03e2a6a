#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <ranges>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Random.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/Time.h"
#include "services/Log.h"

namespace engine {
class Camera;
class Canvas;
class GameObject;
class Renderer;
class Template;
} // namespace engine

// A real-time wait: ends once the real-time clock, read at each check, reaches its end.
class WaitForUnscaledSeconds : public engine::CustomYieldInstruction {
public:
    explicit WaitForUnscaledSeconds(float seconds)
        : endTime(engine::Time::realtimeSinceStartup() + seconds) {}
    bool keepWaiting() override { return endTime > engine::Time::realtimeSinceStartup(); }

    float endTime;
};

// Small helpers shared by every subsystem.
class Utils {
public:
    static constexpr float TAU = 6.2831855f;
    static constexpr float PI = 3.1415927f;

    // Started by the caller on one of its components; scaled time halts at time scale 0.
    static engine::Routine DelayedExecute(std::function<void()> action, float delay,
                                          bool scaledTime = true);
    // Counts the frames' unscaled clock from its first step.
    static engine::Routine WaitUnscaledTime(float time);

    static bool IsVisible(const engine::Camera* camera, const engine::GameObject* sceneObject);
    static bool IsVisible(const engine::Camera* camera,
                          const std::vector<engine::Renderer*>& renderers);

    static int32_t Median(std::span<const int32_t> values);
    template <std::ranges::input_range R>
    requires(!std::is_convertible_v<const R&, std::span<const int32_t>>) static int32_t
        Median(const R& values) {
        std::vector<int32_t> copy(std::ranges::begin(values), std::ranges::end(values));
        return Median(std::span<const int32_t>(copy));
    }

    // Into [-π, π) and [0, 2π).
    static float WrapToPi(float theta);
    static float WrapTo2Pi(float theta);

    static float RndRange(float min, float max, engine::RandomGenerator* rnd = nullptr);
    static float RndSign(engine::RandomGenerator* rnd = nullptr);

    // None, or an object that died (it compares equal to none).
    template <class T>
    static bool IsOrEqualsNull(const engine::Ref<T>& obj) {
        return obj == nullptr;
    }
    static bool IsOrEqualsNull(const engine::Object* obj) {
        return obj == nullptr || obj->liveness()->target == nullptr;
    }

    static engine::Vector3 WorldToCanvas(engine::Vector3 worldPoint, const engine::Canvas* canvas);

    // Shuffles [from, to) in place; a negative `to` means the end. The range is clamped to the
    // array so a bad bound cannot write outside it.
    template <class T>
    static void KnuthShuffle(std::span<T> array, int from = 0, int to = -1) {
        const int length = static_cast<int>(array.size());
        if (to < 0 || to > length) to = length;
        from = std::max(from, 0);
        // A fresh generator per call, seeded from the game's random source rather than the clock,
        // so a seeded run deals its clouds to the same slots every time.
        engine::RandomGenerator rnd;
        for (int i = from; i < to; ++i) {
            const int j = rnd.Next(i, to);
            std::swap(array[static_cast<size_t>(i)], array[static_cast<size_t>(j)]);
        }
    }
    template <class T>
    static void KnuthShuffle(std::vector<T>& array, int from = 0, int to = -1) {
        KnuthShuffle(std::span<T>(array), from, to);
    }

    // The default value, logged, for an empty array.
    template <class T>
    static T RndArrayItem(std::span<const T> candidates) {
        if (candidates.empty()) {
            MarrowgateUtils::Log::w("RndArrayItem called with no candidates");
            return T{};
        }
        return candidates[static_cast<size_t>(
            engine::Random::Range(0, static_cast<int>(candidates.size())))];
    }
    template <class T>
    static T RndArrayItem(const std::vector<T>& candidates) {
        return RndArrayItem(std::span<const T>(candidates));
    }

    template <class T>
    static void Swap(T& lhs, T& rhs) {
        std::swap(lhs, rhs);
    }

    // A roulette over the five rarities (weights renormalised over the rarities that have
    // candidates), then a uniform pick within the rarity drawn. None without candidates.
    static const engine::Template*
    SelectAvatarByRarity(const std::vector<const engine::Template*>& avatars, float basicW,
                         float commonW, float rareW, float epicW, float legendaryW);
    // A uniform pick among the candidates of that rarity, falling back to lower rarities; none
    // (logged) when no rarity at or below it has a candidate.
    static const engine::Template*
    GetRandomAvatarOfRarity(const std::vector<const engine::Template*>& candidates, int32_t rarity);

    // Appends hh:mm:ss; nothing without a builder.
    static void AddTimeToStringBuilder(std::string* builder, int hours, int minutes, int seconds);

private:
    // One rarity's weight and its candidates (avatar templates).
    struct ProbAvatarList {
        float prob = 0;
        std::vector<const engine::Template*> avatars;
    };

    static int32_t SortedMedian(std::span<const int32_t> sortedArray);
};
