#pragma once

#include <cstdint>
#include <functional>
#include <unordered_set>
#include <vector>

#include "core/Pool.h"
#include "core/Visibility.h"
#include "defend/Spawner.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "services/GameDesignParam.h"

namespace engine {
class Template;
}
class Bullet;
class CoinRing;
class DefendState;
class GameState;

// Makes a coin ring where a bird is shot down high on the screen, a few per level.
class CoinRingSpawner : public engine::Component {
public:
    float spawnProb = 1;
    float viewportVPosLowerLimit = 0.5f;
    float viewportVPosUpperLimit = 0.9f;
    int32_t maxRingsPerLevel = 5;
    float minCoinRingDistance = 1;
    int32_t maxCoinRingsActive = 4;
    const engine::Template* ringTemplate = nullptr;
    int32_t ringCounter = 0;
    bool spawning = false;
    std::vector<engine::Ref<engine::GameObject>> activeCoinRings;
    DefendState* state = nullptr;

    GAME_DESIGN_PARAMS(CoinRingSpawner, GD_FIELD(spawnProb, "DEFEND", ""),
                       GD_FIELD(viewportVPosLowerLimit, "DEFEND", ""),
                       GD_FIELD(viewportVPosUpperLimit, "DEFEND", ""),
                       GD_FIELD(maxRingsPerLevel, "DEFEND", ""));

    bool AbleToSpawn(engine::Vector3 position) const;
    void Spawn(engine::Vector3 position);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void OnStateChanged(GameState* prev, GameState* curr);
    void OnLevelCompleted(int /*newLevel*/) { ringCounter = 0; }
    void OnBirdDeath(engine::GameObject* bird, bool killed);

    Spawner spawner_;
    bool listening_ = false;
};

// One side of a ring: it tells which projectiles are inside it, and keeps one a moment after it
// leaves so a crossing is seen from the other side.
class CoinRingTrigger : public engine::Component, public IPoolable {
public:
    float bulletRemovalTime = 0.25f;
    std::unordered_set<const Bullet*> bullets;
    engine::Event<Bullet*> OnBulletEnter;
    engine::Event<Bullet*> OnBulletExit;

    bool HasBullet(const Bullet* bullet) const { return bullets.contains(bullet); }
    void RemoveBullet(const Bullet* bullet, float seconds);

    void PoolAwake(bool /*firstTime*/) override { bullets.clear(); }
    void PoolStart(bool /*firstTime*/) override {}
    void PoolOnDestroy() override {}

protected:
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;

private:
    engine::Routine Forget(const Bullet* bullet, float seconds);
};

// The rim of a ring; a projectile touching it does nothing.
class CoinRingBorder : public engine::Component {};

// A ring of coins: each projectile that passes through pays a few, the pass that empties it pays
// a bonus and it vanishes. Never outlives its defend phase, nor its time, nor its leaving the view
// once seen. A projectile that passes through is never a combo miss.
class CoinRing : public engine::Component, public IPoolable {
public:
    // Its tick list stays this short whatever the tuning says.
    static constexpr int32_t MAX_DURATION = 600;
    static inline int32_t duration = 100;

    struct TimerTickParam {
        float tickTime = 1;
        std::function<void()> tickDelegate = [] {};
    };

    int32_t coins = 50;
    int32_t coinsPerHit = 5;
    int32_t bonusCoins = 50;
    engine::Ref<CoinRingTrigger> bottomTrigger;
    engine::Ref<CoinRingTrigger> topTrigger;
    float scaleDuration = 0;
    const engine::Template* coinBonusFX = nullptr;
    float scaleFXFactor = 1.2f;
    float scaleUpFXTime = 0.05f;
    float scaleDownFXTime = 0.25f;
    int32_t remainingCoins = 50;
    engine::Ref<Visibility> visibility;
    bool wasShown = false;
    engine::Event<engine::GameObject*> OnSpawn;
    engine::Event<engine::GameObject*> OnDeath;
    engine::Vector3 scaleFrom = engine::Vector3::one();

    GAME_DESIGN_PARAMS(CoinRing, GD_FIELD(coins, "DEFEND", ""), GD_FIELD(coinsPerHit, "DEFEND", ""),
                       GD_FIELD(bonusCoins, "DEFEND", ""), GD_STATIC(duration, "DEFEND", ""));

    // The coins the next pass pays: never more than are left.
    int32_t NextPayment() const;
    void BulletHit(Bullet* bullet);
    void Destroy();
    bool IsLive() const { return live_; }

    void PoolAwake(bool firstTime) override;
    void PoolStart(bool firstTime) override;
    void PoolOnDestroy() override;

protected:
    void Awake() override;
    void Update() override;

private:
    void OnStateChanged(GameState* /*prev*/, GameState* /*curr*/) { Destroy(); }
    void OnBottomTriggerExit(Bullet* bullet);
    void OnTopTriggerExit(Bullet* bullet);
    void Pass(Bullet* bullet);
    void Listen(bool on);
    engine::Routine StartUp();
    engine::Routine LifeTimer();
    engine::Routine Disappear();
    engine::Routine ScaleTo(engine::Vector3 target, float seconds);
    engine::Routine Pulse();

    bool listeningState_ = false;
    bool listeningSides_ = false;
    bool live_ = false;
    bool disappearing_ = false;
    engine::HandlerId bottomHandler_ = 0;
    engine::HandlerId topHandler_ = 0;
    engine::RoutineHandle pulse_;
};
