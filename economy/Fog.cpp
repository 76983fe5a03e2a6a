/*
 * Fills a rectangle with staggered rows of puffs that fly out of a source point and back into it.
 * Setup computes the grid offsets and the nearest and farthest distances, then creates one unit
 * per offset, waiting at the source. ShowFog starts scale, colour and move interpolations whose
 * delays come from those distances, so Setup has to run first. FogUnit works apart from this and
 * sways its root's position and scale on sine waves.
 */
#include "economy/Fog.h"

#include <cmath>
#include <limits>
#include <numbers>

#include "core/Utils.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/SpriteRenderer.h"
#include "engine/Template.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "ui/Interpolation.h"
#include "ui/InterpolationController.h"

namespace {

constexpr float TWO_PI = 2 * std::numbers::pi_v<float>;

// Tells how far value lies on the way from a to b, held to 0..1. The ends may be reversed: from 5
// to 1, the value 4 gives 0.25. Equal ends, as with a single puff, give 0 instead of a division by
// zero.
float InverseLerp(float a, float b, float value) {
    return a == b ? 0 : std::clamp((value - a) / (b - a), 0.0f, 1.0f);
}

} // namespace

void Fog::Setup(engine::Transform* source) {
    sourceSinkPoint = source;
    inTransition_ = false;
    const float half = gridSpacing.x / 2;
    // Rounded up, so a partial cell gets a puff too: a width of 1 with a spacing of 0.3 makes 4
    // columns. The spacing must not be zero.
    n = static_cast<int32_t>(std::ceil(size.x / gridSpacing.x));
    m = static_cast<int32_t>(std::ceil(size.y / gridSpacing.y));
    // Half the extent, with the odd rows' shift included. For 4 columns 0.25 apart it is (0.125 +
    // 0.75) / 2 = 0.4375, so even rows run from -0.4375 to 0.3125 and odd rows from -0.3125 to
    // 0.4375.
    size_2 = {(half + gridSpacing.x * static_cast<float>(n - 1)) / 2,
              gridSpacing.y * static_cast<float>(m - 1) / 2};
    grid.clear();
    // Starting from infinity and 0 lets the first puff set both bounds.
    minDist = std::numeric_limits<float>::infinity();
    maxDist = 0;
    const engine::Vector3 source3 =
        source != nullptr ? source->position() : transform()->position();
    for (int32_t i = 0; i < m; ++i) {
        for (int32_t j = 0; j < n; ++j) {
            // Odd rows shift by half a spacing; the grid is centred on the fog.
            const engine::Vector2 offset{(i % 2 == 1 ? half : 0) +
                                             gridSpacing.x * static_cast<float>(j) - size_2.x,
                                         gridSpacing.y * static_cast<float>(i) - size_2.y};
            grid.push_back(offset);
            const engine::Vector3 at =
                transform()->position() + engine::Vector3{offset.x, offset.y, 0};
            const float d = (at - source3).magnitude();
            minDist = std::min(minDist, d);
            maxDist = std::max(maxDist, d);
        }
    }
    CreateFogUnits();
}

void Fog::CreateFogUnits() {
    if (fogUnitPrefab == nullptr) return;
    const engine::Vector3 source =
        sourceSinkPoint != nullptr ? sourceSinkPoint->position() : transform()->position();
    // Units are made in grid order, so index k means the same puff in fogUnits and in grid.
    for (size_t k = 0; k < grid.size(); ++k) {
        engine::GameObject* unit = fogUnitPrefab->Instantiate();
        unit->transform()->SetParent(transform(), false);
        unit->transform()->SetPosition(source);
        // A zero scale hides the puff in the source until ShowFog(true) grows it.
        unit->transform()->SetLocalScale({0, 0, 0});
        fogUnits.emplace_back(unit);
    }
}

// Measures from where the source is now, while minDist and maxDist date from Setup. If the source
// has moved since, the clamp in InverseLerp keeps the delay in range.
float Fog::Distance(size_t unit) const {
    const engine::Vector3 source =
        sourceSinkPoint != nullptr ? sourceSinkPoint->position() : transform()->position();
    const engine::Vector3 at =
        transform()->position() + engine::Vector3{grid[unit].x, grid[unit].y, 0};
    return (at - source).magnitude();
}

void Fog::ShowFog(bool show) {
    inTransition_ = true;
    // The callback checks this reference, because the fog may be gone before the time is up.
    engine::Ref<Fog> self(this);
    StartRoutine(Utils::DelayedExecute(
        [self] {
            if (self != nullptr) self->inTransition_ = false;
        },
        TRANSITION_TIME, false));
    if (show) {
        // Has to happen before the places below are computed, since they take their depth from the
        // fog's position.
        const engine::Vector3 p = transform()->position();
        transform()->SetPosition({p.x, p.y, zPosition});
    }
    const engine::Vector3 source =
        sourceSinkPoint != nullptr ? sourceSinkPoint->position() : transform()->position();
    for (size_t k = 0; k < fogUnits.size() && k < grid.size(); ++k) {
        engine::GameObject* unit = fogUnits[k].get();
        if (unit == nullptr) continue;
        const float d = Distance(k);
        // Gathering, the far puffs set off first; returning, the near ones.
        const float t = show ? InverseLerp(maxDist, minDist, d) : InverseLerp(minDist, maxDist, d);
        // Delays run from 0 to 0.6 s and each move lasts 0.6 s, so the last puff arrives by 1.2 s,
        // within the 1.6 s of TRANSITION_TIME.
        const float delay = sourceSinkTime * t;
        const auto ease =
            show ? InterpolationFunctions::EaseInQuad : InterpolationFunctions::EaseOutQuad;
        const engine::Vector3 place =
            transform()->position() + engine::Vector3{grid[k].x, grid[k].y, 0};
        auto* scale = InterpolationController::CreateInterpolation<ScaleInterpolation>();
        scale->Init(unit->transform(), show ? engine::Vector3{1, 1, 1} : engine::Vector3{0, 0, 0},
                    ease, sourceSinkTime, delay);
        if (auto* sprite = unit->GetComponentInChildren<engine::SpriteRenderer>()) {
            auto* color = InterpolationController::CreateInterpolation<ColorInterpolation>();
            if (show)
                color->Init(sprite, engine::Color{0, 0, 0, 0}, engine::Color::black(), ease,
                            sourceSinkTime, delay);
            else
                color->Init(sprite, engine::Color{0, 0, 0, 0}, ease, sourceSinkTime, delay);
        }
        auto* move = InterpolationController::CreateInterpolation<PositionInterpolation>();
        if (show)
            move->Init(unit->transform(), source, place, ease, sourceSinkTime, delay, false);
        else
            move->Init(unit->transform(), source, ease, sourceSinkTime, delay, false);
    }
}

// Draws an amplitude, frequency and phase for each axis, so puffs do not sway in step. The
// frequency limits are in cycles per second and become radians through TWO_PI.
void FogUnit::Vector2Oscillation::Init(engine::Vector2 base) {
    amp.x = engine::Random::Range(minAmp.x, maxAmp.x);
    amp.y = engine::Random::Range(minAmp.y, maxAmp.y);
    angFreq.x = engine::Random::Range(minFreq.x, maxFreq.x) * TWO_PI;
    angFreq.y = engine::Random::Range(minFreq.y, maxFreq.y) * TWO_PI;
    phase.x = engine::Random::Range(0.0f, TWO_PI);
    phase.y = engine::Random::Range(0.0f, TWO_PI);
    baseValue = base;
    t = 0;
}

engine::Vector2 FogUnit::Vector2Oscillation::Update(float dt) {
    // The result is computed from baseValue and the total time, not from the last result, so it
    // stays within amp of the base and does not drift.
    t += dt;
    return {baseValue.x + amp.x * std::sin(angFreq.x * t + phase.x),
            baseValue.y + amp.y * std::sin(angFreq.y * t + phase.y)};
}

void FogUnit::Start() {
    if (root == nullptr) return;
    const engine::Vector3 p = root->localPosition();
    const engine::Vector3 s = root->localScale();
    // The pose found at the start becomes the centre of the sway. Only x and y are kept; Update
    // writes a depth of 0 and a depth scale of 1.
    posOsc.Init({p.x, p.y});
    scaleOsc.Init({s.x, s.y});
}

void FogUnit::Update() {
    if (root == nullptr) return;
    const float dt = engine::Time::deltaTime();
    const engine::Vector2 p = posOsc.Update(dt);
    const engine::Vector2 s = scaleOsc.Update(dt);
    root->SetLocalPosition({p.x, p.y, 0});
    root->SetLocalScale({s.x, s.y, 1});
}
