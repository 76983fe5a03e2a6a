/*
 * Turns birds killed during the defend phase into coin rings, and projectile crossings into coins.
 * The spawner filters each bird death and keeps the live rings until their OnDeath tells it to let
 * go. A ring grows, then listens to its two side triggers; an exit from one side counts as a pass
 * when the other side still remembers the projectile. Running out of coins or time, leaving the
 * view and a state change all end in Destroy, which shrinks the ring and hands it to the pool.
 */
#include "defend/CoinRing.h"

#include <algorithm>

#include "core/GameEventDispatcher.h"
#include "defend/Bullet.h"
#include "defend/ComboController.h"
#include "defend/DefendState.h"
#include "economy/CoinGiver.h"
#include "engine/Audio.h"
#include "engine/Camera.h"
#include "engine/Collider.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/Trace.h"

// ---- CoinRingSpawner

void CoinRingSpawner::Start() {
    spawner_ = Spawner(gameObject(), ringTemplate);
    GameEventDispatcher::OnStateChanged.Add(this, &CoinRingSpawner::OnStateChanged);
    GameEventDispatcher::OnLevelCompleted.Add(this, &CoinRingSpawner::OnLevelCompleted);
    GameEventDispatcher::OnBirdDeath.Add(this, &CoinRingSpawner::OnBirdDeath);
    listening_ = true;
}

void CoinRingSpawner::OnDestroy() {
    // Nothing was subscribed unless Start ran.
    if (!listening_) return;
    GameEventDispatcher::OnStateChanged.Remove(this, &CoinRingSpawner::OnStateChanged);
    GameEventDispatcher::OnLevelCompleted.Remove(this, &CoinRingSpawner::OnLevelCompleted);
    GameEventDispatcher::OnBirdDeath.Remove(this, &CoinRingSpawner::OnBirdDeath);
}

void CoinRingSpawner::OnStateChanged(GameState* /*prev*/, GameState* curr) {
    // The cast gives null for any other state, so leaving the defend phase stops spawning and
    // drops the pointer together.
    state = dynamic_cast<DefendState*>(curr);
    spawning = state != nullptr;
}

void CoinRingSpawner::OnBirdDeath(engine::GameObject* bird, bool killed) {
    if (!spawning || state == nullptr || state->unlockDefend || ringCounter >= maxRingsPerLevel ||
        !killed || bird == nullptr)
        return;
    const engine::Vector3 at = bird->transform()->position();
    const engine::Camera* camera = engine::Camera::main();
    if (camera == nullptr) return;
    const float v = camera->WorldToViewportPoint(at).y;
    if (v <= viewportVPosLowerLimit || v >= viewportVPosUpperLimit) return;
    // A bird without a Visibility component passes; one that has it must be in view.
    if (const auto* view = bird->GetComponent<Visibility>();
        view != nullptr && !view->TestVisibility())
        return;
    if (engine::Random::value() >= spawnProb) return;
    if (AbleToSpawn(at)) Spawn(at);
}

bool CoinRingSpawner::AbleToSpawn(engine::Vector3 position) const {
    int32_t live = 0;
    for (const auto& ring : activeCoinRings) {
        // Dead references neither use up the cap nor block a place. With minCoinRingDistance 1, a
        // live ring 0.8 away refuses the spot, while one exactly 1 away does not.
        if (ring == nullptr) continue;
        ++live;
        if ((ring->transform()->position() - position).magnitude() < minCoinRingDistance)
            return false;
    }
    return live < maxCoinRingsActive;
}

void CoinRingSpawner::Spawn(engine::Vector3 position) {
    engine::GameObject* ring = spawner_.Spawn(position);
    if (ring == nullptr) return;
    ++ringCounter;
    std::erase_if(activeCoinRings, [](const auto& r) { return r == nullptr; });
    activeCoinRings.emplace_back(ring);
    if (auto* coinRing = ring->GetComponent<CoinRing>())
        coinRing->OnDeath.AddListener(
            [this](engine::GameObject* gone) {
                std::erase_if(activeCoinRings,
                              [gone](const auto& r) { return r == nullptr || r.get() == gone; });
            },
            this);
}

// ---- CoinRingTrigger

void CoinRingTrigger::OnTriggerEnter(engine::Collider* other) {
    auto* bullet = other != nullptr ? other->GetComponent<Bullet>() : nullptr;
    if (bullet == nullptr) return;
    // The set doesn't own the projectiles; their addresses serve as keys.
    bullets.insert(bullet);
    OnBulletEnter.Raise(bullet);
}

void CoinRingTrigger::OnTriggerExit(engine::Collider* other) {
    auto* bullet = other != nullptr ? other->GetComponent<Bullet>() : nullptr;
    if (bullet == nullptr) return;
    // Listeners run while the projectile is still in this side's set. It then stays for
    // bulletRemovalTime, so when the sides don't overlap, a shot that leaves the bottom and exits
    // the top within 0.25 s is still found at the bottom and counts as a pass.
    OnBulletExit.Raise(bullet);
    RemoveBullet(bullet, bulletRemovalTime);
}

void CoinRingTrigger::RemoveBullet(const Bullet* bullet, float seconds) {
    StartRoutine(Forget(bullet, seconds));
}

engine::Routine CoinRingTrigger::Forget(const Bullet* bullet, float seconds) {
    if (seconds > 0) {
        co_await engine::WaitForSeconds(seconds);
    } else {
        // Even without a delay the entry outlives the current call by a frame. Erasing a
        // projectile that Pass has already taken out does nothing.
        co_await engine::NextFrame{};
    }
    bullets.erase(bullet);
}

// ---- CoinRing

void CoinRing::Awake() { visibility = GetComponent<Visibility>(); }

void CoinRing::PoolAwake(bool /*firstTime*/) {
    // The object is reused, so whatever the last life left behind is reset before the new one
    // starts.
    wasShown = false;
    remainingCoins = coins;
    live_ = false;
    disappearing_ = false;
}

void CoinRing::PoolStart(bool /*firstTime*/) {
    StartRoutine(StartUp());
    GameEventDispatcher::OnStateChanged.Add(this, &CoinRing::OnStateChanged);
    listeningState_ = true;
    OnSpawn.Raise(gameObject());
    engine::Audio::PostEvent("sfx_misc_ring", gameObject());
}

engine::Routine CoinRing::StartUp() {
    co_await ScaleTo(engine::Vector3::one(), scaleDuration);
    // Destroy may have been called while the ring was growing; it must then not start listening or
    // become live.
    if (disappearing_) co_return;
    Listen(true);
    live_ = true;
    StartRoutine(LifeTimer());
}

engine::Routine CoinRing::LifeTimer() {
    // Each tick lasts 1 s by default and the last one destroys the ring: 100 gives 100 s counted
    // from the end of growth, 900 is cut to 600. A duration of 1 or less sets no time limit.
    const int32_t seconds = std::min(duration, MAX_DURATION);
    if (seconds <= 1) co_return;
    std::vector<TimerTickParam> ticks(static_cast<size_t>(seconds));
    ticks.back().tickDelegate = [this] { Destroy(); };
    for (const TimerTickParam& tick : ticks) {
        co_await engine::WaitForSeconds(tick.tickTime);
        tick.tickDelegate();
    }
}

void CoinRing::Update() {
    if (visibility == nullptr) return;
    if (visibility->TestVisibility()) {
        // A ring that starts out of view is kept until it has been seen once.
        wasShown = true;
    } else if (wasShown) {
        Destroy();
    }
}

void CoinRing::Listen(bool on) {
    // Makes repeated calls harmless: both Disappear and PoolOnDestroy switch listening off, and
    // the second finds nothing to do.
    if (on == listeningSides_) return;
    listeningSides_ = on;
    if (on) {
        if (bottomTrigger != nullptr)
            bottomHandler_ = bottomTrigger->OnBulletExit.AddListener(
                [this](Bullet* b) { OnBottomTriggerExit(b); }, this);
        if (topTrigger != nullptr)
            topHandler_ = topTrigger->OnBulletExit.AddListener(
                [this](Bullet* b) { OnTopTriggerExit(b); }, this);
        return;
    }
    if (bottomTrigger != nullptr) bottomTrigger->OnBulletExit.RemoveListener(bottomHandler_);
    if (topTrigger != nullptr) topTrigger->OnBulletExit.RemoveListener(topHandler_);
}

void CoinRing::OnBottomTriggerExit(Bullet* bullet) {
    // A projectile that leaves by the side it entered, without touching the other, is not a pass.
    if (topTrigger == nullptr || !topTrigger->HasBullet(bullet)) return;
    Pass(bullet);
}

void CoinRing::OnTopTriggerExit(Bullet* bullet) {
    if (bottomTrigger == nullptr || !bottomTrigger->HasBullet(bullet)) return;
    Pass(bullet);
}

void CoinRing::Pass(Bullet* bullet) {
    BulletHit(bullet);
    // Counted once: both sides forget it at once, since a fast shot leaves the other side in
    // the same physics step or the next, before a routine would run.
    if (bottomTrigger != nullptr) bottomTrigger->bullets.erase(bullet);
    if (topTrigger != nullptr) topTrigger->bullets.erase(bullet);
}

int32_t CoinRing::NextPayment() const {
    // With 5 per hit and 3 left this gives 3. The inner max keeps the upper bound from falling
    // below 0, which std::clamp requires.
    return std::clamp(coinsPerHit, 0, std::max(remainingCoins, 0));
}

void CoinRing::BulletHit(Bullet* bullet) {
    GameEventDispatcher::RingHit(gameObject());
    if (remainingCoins >= 1) {
        // The pass that empties the ring pays what is left, whatever coinsPerHit says.
        const int32_t paid = NextPayment();
        const engine::Vector3 at = transform()->position();
        CoinGiver* giver = CoinGiver::Instance();
        if (giver != nullptr) giver->GiveCoins(at, paid, "sfx_misc_coin_ring");
        remainingCoins -= paid;
        int32_t bonus = 0;
        // The payment never exceeds the balance, so it lands on exactly 0: by default 50 coins at
        // 5 per pass run out on the tenth, which adds the bonus of 50.
        if (remainingCoins == 0) {
            bonus = bonusCoins;
            if (giver != nullptr) giver->GiveCoins(bonus);
            Destroy();
            if (coinBonusFX != nullptr)
                Pool::Instantiate(*coinBonusFX, at, engine::Quaternion::identity());
        } else {
            // A quick second pass replaces the running pulse, since two at once would both write
            // the scale.
            if (pulse_) StopRoutine(pulse_);
            pulse_ = StartRoutine(Pulse());
        }
        if (engine::Trace::IsOpen())
            engine::Trace::Emit("CoinRingPaid", {{"coins", paid}, {"bonus", bonus}});
    }
    // Outside the payment block, so a projectile crossing an already emptied ring is spared the
    // miss too.
    if (ComboController* combo = ComboController::Instance(); combo != nullptr && bullet != nullptr)
        combo->IgnoreMiss(bullet->gameObject());
}

engine::Routine CoinRing::Pulse() {
    co_await ScaleTo(engine::Vector3::one() * scaleFXFactor, scaleUpFXTime);
    co_await ScaleTo(engine::Vector3::one(), scaleDownFXTime);
}

engine::Routine CoinRing::ScaleTo(engine::Vector3 target, float seconds) {
    // Starts from the current scale, so an interrupted pulse continues without a jump. The start
    // is kept in a member, so two of these running together would overwrite each other's.
    scaleFrom = transform()->localScale();
    float elapsed = 0;
    while (elapsed < seconds) {
        elapsed += engine::Time::deltaTime();
        transform()->SetLocalScale(scaleFrom + (target - scaleFrom) *
                                                   engine::Mathf::Clamp01(elapsed / seconds));
        co_await engine::NextFrame{};
    }
    // Lands exactly on the target; with zero seconds the loop is skipped and this alone sets the
    // scale.
    transform()->SetLocalScale(target);
}

void CoinRing::Destroy() {
    // Several causes can ask for the end, even in the same frame; the first one starts the single
    // shrink.
    if (disappearing_) return;
    disappearing_ = true;
    live_ = false;
    StartRoutine(Disappear());
}

engine::Routine CoinRing::Disappear() {
    // The pulse would otherwise keep pulling the scale back towards one during the shrink.
    if (pulse_) StopRoutine(pulse_);
    co_await ScaleTo(engine::Vector3::zero(), scaleDuration);
    Listen(false);
    Pool::Destroy(gameObject());
}

void CoinRing::PoolOnDestroy() {
    if (listeningState_)
        GameEventDispatcher::OnStateChanged.Remove(this, &CoinRing::OnStateChanged);
    listeningState_ = false;
    Listen(false);
    // The spawner forgets it.
    OnDeath.Raise(gameObject());
    // Comes after the raise, so listeners hear of the death first. Clearing them keeps the next
    // use of this pooled ring from calling the spawner's old listener as well as its new one.
    OnDeath.Reset();
}
