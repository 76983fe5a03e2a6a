/*
 * Turns the result of the defend phase into build time through a small mode machine driven from
 * outside. Filling raises the bar on kills and lowers it on combo misses, draining copies the
 * current state's remaining seconds into the bar, and converting runs the rest down while coins
 * fly. The bar's value is the stored amount: GetCurrentTime and BarValueFor translate between it
 * and seconds. Each setter ignores a call for the mode already active, so repeating one doesn't
 * restart it.
 */
#include "core/BuildTimeManager.h"

#include <algorithm>
#include <cmath>

#include "core/BuildTimeBar.h"
#include "core/GameEventDispatcher.h"
#include "core/GameManager.h"
#include "defend/DefendReferences.h"
#include "defend/SpawnController.h"
#include "engine/Audio.h"
#include "engine/GameObject.h"
#include "engine/Time.h"

namespace {
constexpr const char* CONVERT_SOUND = "sfx_ui_flying_coins";

// Never undefined, whatever the tuned bounds: the upper bound wins.
float ClampTo(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }
} // namespace

void BuildTimeManager::Awake() {
    Singleton::Awake();
    // A duplicate stays without a bar and without spawners; the lookups below are for the one
    // instance in use.
    if (IsDuplicate()) return;
    buildTimeBar = engine::FindObjectOfType<BuildTimeBar>(true);
    // Only the defend phase's own spawners count; the tutorial's fight is not the one to come.
    spawnControllers.clear();
    for (DefendReferences* references : engine::FindObjectsOfType<DefendReferences>(true)) {
        if (references->defendKind != DefendReferences::DefendKind::Generic ||
            references->context == nullptr)
            continue;
        for (SpawnController* controller :
             references->context->gameObject()->GetComponentsInChildren<SpawnController>(true))
            spawnControllers.emplace_back(controller);
        // The first generic set of references with a context is enough; adding another would
        // inflate the expected kill count.
        break;
    }
    mode = Mode::idle;
}

void BuildTimeManager::Start() {
    if (buildTimeBar != nullptr) {
        buildTimeBar->buildTime = maxBuildTime;
        // Full at the start, so building before any defend phase gets the whole maxBuildTime.
        buildTimeBar->SetValue(1, false);
    }
    GameEventDispatcher::OnBirdDeath.Add(this, &BuildTimeManager::OnBirdDeath);
    GameEventDispatcher::OnComboMiss.Add(this, &BuildTimeManager::OnComboMiss);
}

void BuildTimeManager::OnDestroy() {
    GameEventDispatcher::OnBirdDeath.Remove(this, &BuildTimeManager::OnBirdDeath);
    GameEventDispatcher::OnComboMiss.Remove(this, &BuildTimeManager::OnComboMiss);
    Singleton::OnDestroy();
}

float BuildTimeManager::BarValue() const {
    return buildTimeBar != nullptr ? buildTimeBar->GetValue() : 0;
}

void BuildTimeManager::SetBar(float newValue, bool smooth) {
    if (buildTimeBar != nullptr) buildTimeBar->SetValue(newValue, smooth);
}

float BuildTimeManager::GetCurrentTime() const {
    // The minimum is applied on reading, not stored: a bar at 0.05 with the defaults counts as 0.2
    // of 10, or 2 seconds. The outer max keeps a negative tuned maxBuildTime from giving negative
    // time.
    return std::max(0.0f, ClampTo(BarValue(), minHitRate, maxHitRate) * maxBuildTime);
}

float BuildTimeManager::BarValueFor(float seconds) const {
    // A full bar of no time has no share to show.
    if (!(maxBuildTime > 0)) return 0;
    // Unlike GetCurrentTime this applies no minHitRate, so the bar can drain down to empty.
    return std::clamp(seconds / maxBuildTime, 0.0f, 1.0f);
}

int32_t BuildTimeManager::GetTotalRewardCoins() const {
    // No time per coin would be a division by zero: such a tuning pays nothing.
    if (!(secondsPerCoin > 0)) return 0;
    // Whole coins are counted before their worth is applied: 2 seconds at 0.3 per coin is 6.67, so
    // 6 coins, times coinValue. The result depends on the bar, so it shrinks once converting has
    // begun to lower it.
    return static_cast<int32_t>(std::floor(GetCurrentTime() / secondsPerCoin)) * coinValue;
}

void BuildTimeManager::SetFillingMode() {
    if (mode == Mode::filling) return;
    mode = Mode::filling;
    // The expected kills are summed anew for each defend phase, as they set how much of the bar
    // one kill is worth.
    maxHitCount = 0;
    for (const engine::Ref<SpawnController>& controller : spawnControllers) {
        if (controller != nullptr) maxHitCount += controller->EstimateSpawnCount();
    }
    SetBar(0, false);
}

void BuildTimeManager::SetDrainingMode() {
    if (mode == Mode::draining) return;
    mode = Mode::draining;
    // A snapshot only: while draining, Update follows the state's remaining time and leaves this
    // value alone.
    time = GetCurrentTime();
}

void BuildTimeManager::SetConvertMode() {
    if (mode == Mode::converting) return;
    // Starting nextCoin level with time makes the first converting Update send a coin at once.
    time = nextCoin = GetCurrentTime();
    mode = Mode::converting;
    engine::Audio::PostEvent(CONVERT_SOUND, gameObject());
}

void BuildTimeManager::OnBirdDeath(engine::GameObject*, bool killed) {
    if (mode != Mode::filling || !killed) return;
    // A float share: with no bird expected one kill fills the bar.
    const float share = 1.0f / static_cast<float>(maxHitCount);
    // The old value is lifted to minHitRate before the share is added, so the first kill already
    // shows. With 10 birds expected and a minimum of 0.2, it takes the bar from 0 to 0.3, and the
    // eighth kill fills it.
    SetBar(ClampTo(ClampTo(BarValue(), minHitRate, maxHitRate) + share, minHitRate, maxHitRate),
           true);
}

void BuildTimeManager::OnComboMiss(int) {
    // Below the minimum a miss changes nothing; otherwise the clamp would raise an empty bar to
    // minHitRate as if a miss were a gain.
    if (mode != Mode::filling || BarValue() < minHitRate) return;
    const float share = missHitRateDec / static_cast<float>(maxHitCount);
    // With missHitRateDec 1 and 10 birds a miss takes 0.1: 0.5 falls to 0.4, while 0.25 stops at
    // 0.2.
    SetBar(ClampTo(BarValue() - share, minHitRate, maxHitRate), true);
}

void BuildTimeManager::Update() {
    switch (mode) {
    case Mode::idle:
    case Mode::filling:
        return;
    case Mode::draining: {
        GameManager* manager = GameManager::Instance();
        // Snapped without smoothing, because the value is refreshed every frame and a smooth
        // change would be restarted each time.
        if (manager != nullptr) SetBar(BarValueFor(manager->StateRemainingTime()), false);
        return;
    }
    case Mode::converting:
        // Build time runs faster than real time here: at speed 5, 2 seconds are used up in 0.4.
        time -= engine::Time::deltaTime() * timeToCoinsConvertSpeed;
        SetBar(BarValueFor(time), false);
        // Without time per coin nothing is paid, so no coin flies either.
        if (secondsPerCoin > 0 && time <= nextCoin) {
            // The next coin is due secondsPerCoin of build time later, measured from the current
            // time. At most one coin leaves per frame, however long the frame was.
            nextCoin = time - secondsPerCoin;
            if (buildTimeBar != nullptr) buildTimeBar->InstantiateCoin(1);
        }
        // BarValueFor has already clamped the bar to 0, so converting ends with it empty.
        if (time <= 0) mode = Mode::idle;
        return;
    }
}
