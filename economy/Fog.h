#pragma once

#include <cstdint>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {
class GameObject;
class Template;
class Transform;
} // namespace engine

// The gems jar's fog: a grid of dark puffs that gathers out of the jar behind the open picker
// and goes back into it when the jar closes.
class Fog : public engine::Component {
public:
    static constexpr float sourceSinkTime = 0.6f;
    static constexpr float zPosition = 1.0f;
    // How long either transition keeps the jar from opening or closing again.
    static constexpr float TRANSITION_TIME = 1.6f;

    engine::Vector2 size{1, 1};
    engine::Vector2 gridSpacing{0.1f, 0.1f};
    const engine::Template* fogUnitPrefab = nullptr;
    engine::Ref<engine::Transform> sourceSinkPoint;
    std::vector<engine::Ref<engine::GameObject>> fogUnits;
    engine::Vector2 size_2;
    int32_t n = 0;
    int32_t m = 0;
    // Each unit's offset from the fog's position, row by row.
    std::vector<engine::Vector2> grid;
    float minDist = 0;
    float maxDist = 0;

    bool InTransition() const { return inTransition_; }
    void Setup(engine::Transform* source);
    void CreateFogUnits();
    void ShowFog(bool show);

private:
    float Distance(size_t unit) const;
    bool inTransition_ = false;
};

// One puff of the fog, drifting and breathing gently around where it settled.
class FogUnit : public engine::Component {
public:
    struct Vector2Oscillation {
        engine::Vector2 minAmp, maxAmp, minFreq, maxFreq;
        engine::Vector2 amp, angFreq, phase, baseValue;
        float t = 0;

        void Init(engine::Vector2 base);
        engine::Vector2 Update(float dt);
    };

    engine::Ref<engine::Transform> root;
    Vector2Oscillation posOsc;
    Vector2Oscillation scaleOsc;

protected:
    void Start() override;
    void Update() override;
};
