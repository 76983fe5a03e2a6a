/*
 * Gathers helpers for waiting, visibility, medians, angles, random draws, time text and choosing
 * avatars. A random draw uses the generator passed in, where one is accepted and given, or else
 * the engine's shared source. The avatar pickers read each template's rarity from its settings,
 * group candidates by it, and share one uniform pick inside the chosen group. Missing input mostly
 * yields a neutral result, such as false, 0 or null.
 */
#include "core/Utils.h"

#include <cmath>

#include "avatars/AvatarSettings.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/UICanvas.h"

using MarrowgateUtils::Log;

// The action is taken by value so the suspended routine owns it until it runs; an empty one is
// skipped.
engine::Routine Utils::DelayedExecute(std::function<void()> action, float delay, bool scaledTime) {
    if (scaledTime) {
        co_await engine::WaitForSeconds(delay);
    } else {
        WaitForUnscaledSeconds wait(delay);
        co_await wait;
    }
    if (action) action();
}

engine::Routine Utils::WaitUnscaledTime(float time) {
    const float start = engine::Time::unscaledTime();
    while (engine::Time::unscaledTime() - start < time) co_await engine::NextFrame{};
}

bool Utils::IsVisible(const engine::Camera* camera, const engine::GameObject* sceneObject) {
    if (sceneObject == nullptr) return false;
    return IsVisible(camera, sceneObject->GetComponentsInChildren<engine::Renderer>(false));
}

bool Utils::IsVisible(const engine::Camera* camera,
                      const std::vector<engine::Renderer*>& renderers) {
    if (IsOrEqualsNull(camera)) return false;
    // An orthographic camera sees a box: its view rectangle, along its whole depth.
    const engine::Rect view = camera->ViewBounds();
    for (const engine::Renderer* r : renderers) {
        if (IsOrEqualsNull(r) || !r->enabled()) continue;
        const engine::Bounds b = r->bounds();
        const engine::Vector3 lo = b.min();
        const engine::Vector3 hi = b.max();
        // The comparisons are inclusive: a box that just touches the view's edge counts as
        // visible, and one such renderer is enough.
        if (lo.x <= view.xMax() && hi.x >= view.xMin() && lo.y <= view.yMax() &&
            hi.y >= view.yMin())
            return true;
    }
    return false;
}

int32_t Utils::Median(std::span<const int32_t> values) {
    // Sorts a copy, since the caller's values are read-only and must keep their order.
    std::vector<int32_t> sorted(values.begin(), values.end());
    std::sort(sorted.begin(), sorted.end());
    return SortedMedian(sorted);
}

int32_t Utils::SortedMedian(std::span<const int32_t> sortedArray) {
    const size_t n = sortedArray.size();
    if (n == 0) return 0;
    if (n % 2 == 1) return sortedArray[n / 2];
    // In 64 bits so two large scores cannot overflow the sum.
    const int64_t sum = int64_t{sortedArray[n / 2 - 1]} + int64_t{sortedArray[n / 2]};
    // The half is cut towards zero: 1 and 2 give 1, while -1 and -2 give -1.
    return static_cast<int32_t>(sum / 2);
}

// Takes off whole turns: for 1.5π the floor of 1.25 is 1, which leaves -0.5π. Floor, unlike a
// cast, rounds negatives down, so WrapTo2Pi turns -0.5π into 1.5π.
float Utils::WrapToPi(float theta) { return theta - TAU * std::floor((theta + PI) / TAU); }

float Utils::WrapTo2Pi(float theta) { return theta - TAU * std::floor(theta / TAU); }

float Utils::RndRange(float min, float max, engine::RandomGenerator* rnd) {
    if (rnd != nullptr) return static_cast<float>(min + (max - min) * rnd->NextDouble());
    return engine::Random::Range(min, max);
}

float Utils::RndSign(engine::RandomGenerator* rnd) {
    const double u = rnd != nullptr ? rnd->NextDouble() : engine::Random::value();
    const double d = u - 0.5;
    // A draw of exactly 0.5 gives 0, so a caller can meet a third value.
    return d > 0 ? 1.0f : (d < 0 ? -1.0f : 0.0f);
}

engine::Vector3 Utils::WorldToCanvas(engine::Vector3 worldPoint, const engine::Canvas* canvas) {
    engine::Camera* camera = engine::Camera::main();
    if (camera == nullptr || IsOrEqualsNull(canvas)) {
        Log::w("WorldToCanvas needs a main camera and a canvas");
        return {};
    }
    const engine::Vector3 viewport = camera->WorldToViewportPoint(worldPoint);
    const engine::Rect rect = canvas->pixelRect();
    // Viewport coordinates run from 0 to 1 across the view, so 0.5, 0.5 on a 1920 by 1080 canvas
    // gives 960, 540.
    return {viewport.x * rect.width, viewport.y * rect.height, 0};
}

void Utils::AddTimeToStringBuilder(std::string* builder, int hours, int minutes, int seconds) {
    if (builder == nullptr) return;
    const int parts[] = {hours, minutes, seconds};
    for (int i = 0; i < 3; ++i) {
        if (i > 0) builder->push_back(':');
        // Pads to two digits without carrying or cutting: 1, 5, 75 gives 01:05:75, and 100 hours
        // stay 100.
        if (parts[i] <= 9) builder->push_back('0');
        builder->append(std::to_string(parts[i]));
    }
}

namespace {
int32_t RarityOf(const engine::Template* avatarTemplate) {
    const AvatarSettings* settings = AvatarSettings::GetSettings(avatarTemplate);
    return settings != nullptr ? static_cast<int32_t>(settings->rarity) : -1;
}

// The group must not be empty, which both callers check first.
const engine::Template* PickUniform(const std::vector<const engine::Template*>& group) {
    return group[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(group.size())))];
}
} // namespace

const engine::Template*
Utils::SelectAvatarByRarity(const std::vector<const engine::Template*>& avatars, float basicW,
                            float commonW, float rareW, float epicW, float legendaryW) {
    constexpr int RARITIES = static_cast<int>(Avatar::AvatarRarity::Length);
    const float weights[RARITIES] = {basicW, commonW, rareW, epicW, legendaryW};
    std::vector<const engine::Template*> groups[RARITIES];
    for (const engine::Template* avatar : avatars) {
        int32_t rarity = RarityOf(avatar);
        if (rarity >= 0 && rarity < RARITIES) groups[rarity].push_back(avatar);
    }
    // Only filled groups share the odds. With just basic at 60 and rare at 20 filled, the sum is
    // 80 and the shares are 0.75 and 0.25; a draw of 0.9 passes basic, leaves 0.15 and stops at
    // rare.
    float sum = 0;
    for (int i = 0; i < RARITIES; ++i) {
        if (!groups[i].empty()) sum += weights[i];
    }
    // All weights of the filled groups 0: the probabilities are not numbers, and the walk stops
    // at the first filled group. The walk only ever stops on a filled group; should rounding
    // carry it past the end, the last filled group is taken.
    float u = engine::Random::value();
    int chosen = -1;
    for (int i = 0; i < RARITIES; ++i) {
        if (groups[i].empty()) continue;
        chosen = i;
        float probability = weights[i] / sum;
        if (!(u > probability)) break;
        u -= probability;
    }
    if (chosen < 0) return nullptr;
    return PickUniform(groups[chosen]);
}

const engine::Template*
Utils::GetRandomAvatarOfRarity(const std::vector<const engine::Template*>& candidates,
                               int32_t rarity) {
    // Ends because the rarity drops by one each round until a group is filled or Basic has been
    // tried.
    while (true) {
        std::vector<const engine::Template*> group;
        for (const engine::Template* avatar : candidates) {
            if (RarityOf(avatar) == rarity) group.push_back(avatar);
        }
        if (!group.empty()) return PickUniform(group);
        if (rarity <= static_cast<int32_t>(Avatar::AvatarRarity::Basic)) {
            MarrowgateUtils::Log::w("No avatar of any rarity available to give.");
            return nullptr;
        }
        --rarity;
    }
}
