#pragma once

#include <cstdint>

#include "core/Pool.h"
#include "engine/AnimationCurve.h"
#include "engine/Component.h"
#include "engine/Math.h"

class GameState;

// A coin or gem laid above the tower in the build phase: the crew collects it by touching it,
// it goes once the tower top has passed it, and it slips away sideways as the phase ends.
class BuildCoin : public engine::Component, public IPoolable {
public:
    enum class Currency : int32_t { Coins = 0, Gems = 1 };

    static constexpr const char* COIN_SOUND = "sfx_misc_coin_build";
    static constexpr const char* GEM_SOUND = "sfx_misc_gem_build";

    Currency currency = Currency::Coins;
    float towerTopOffset = 0;
    // Sideways displacement, in units of escapeOffset, by normalised escape time.
    engine::AnimationCurve escapeCurve = engine::AnimationCurve::Default();
    float escapeDuration = 1;
    float escapeOffset = 1;
    bool escaping = false;
    engine::Vector3 originalPosition;
    float escapeTime = 0;

    void PoolAwake(bool firstTime) override;
    void PoolStart(bool /*firstTime*/) override {}
    void PoolOnDestroy() override;

protected:
    void Update() override;
    void OnTriggerEnter(engine::Collider* other) override;

private:
    void OnPreStateChanged(GameState* current);
    void OnStateChanged(GameState* previous, GameState* current);
    void StartEscape();
    void RemoveHandlers();

    bool listening_ = false;
};
