/*
 * Takes a pickup through its life. PoolAwake subscribes it to the state events, Update returns it
 * once the tower top has risen past it, and an avatar's touch pays out and returns it. A state
 * event can start the escape instead, after which Update slides it sideways along the curve and
 * returns it at the end.
 */
#include "core/BuildCoin.h"

#include <cmath>

#include "avatars/Avatar.h"
#include "core/BuildState.h"
#include "core/GameEventDispatcher.h"
#include "core/GameManager.h"
#include "core/Tower.h"
#include "economy/CoinGiver.h"
#include "engine/Audio.h"
#include "engine/Collider.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Trace.h"
#include "engine/Transform.h"

void BuildCoin::PoolAwake(bool /*firstTime*/) {
    escaping = false;
    if (!listening_) {
        GameEventDispatcher::OnPreStateChanged.Add(this, &BuildCoin::OnPreStateChanged);
        GameEventDispatcher::OnStateChanged.Add(this, &BuildCoin::OnStateChanged);
        listening_ = true;
    }
}

void BuildCoin::PoolOnDestroy() {
    escaping = false;
    RemoveHandlers();
}

void BuildCoin::RemoveHandlers() {
    if (!listening_) return;
    GameEventDispatcher::OnPreStateChanged.Remove(this, &BuildCoin::OnPreStateChanged);
    GameEventDispatcher::OnStateChanged.Remove(this, &BuildCoin::OnStateChanged);
    listening_ = false;
}

void BuildCoin::OnPreStateChanged(GameState* current) {
    if (dynamic_cast<BuildState*>(current) != nullptr) StartEscape();
}

void BuildCoin::OnStateChanged(GameState* previous, GameState* /*current*/) {
    // The `escaping` check keeps this from restarting an escape that OnPreStateChanged has begun,
    // which would take a new start position and delay.
    if (!escaping && dynamic_cast<BuildState*>(previous) != nullptr) StartEscape();
}

void BuildCoin::StartEscape() {
    escaping = true;
    // The start position sets both the path and the delay: with escapeOffset 4, a coin at x = 3
    // waits (4 - 3) / 4 = 0.25 seconds and one at x = 1 waits 0.75.
    originalPosition = transform()->position();
    // The far ones go first; one at the centre waits a second.
    escapeTime =
        engine::Time::time() + (escapeOffset - std::fabs(originalPosition.x)) / escapeOffset;
}

void BuildCoin::Update() {
    if (!escaping) {
        GameManager* manager = GameManager::Instance();
        Tower* tower = manager != nullptr ? manager->tower.get() : nullptr;
        if (tower != nullptr && tower->towerTop != nullptr &&
            transform()->position().y < tower->towerTop->position().y + towerTopOffset)
            Pool::Destroy(gameObject());
        return;
    }
    // Negative until the coin's own delay is over.
    const float elapsed = engine::Time::time() - escapeTime;
    // A coin at exactly x = 0 goes right.
    const float side = originalPosition.x < 0 ? -1.0f : 1.0f;
    transform()->SetPosition(originalPosition +
                             engine::Vector3(side, 0, 0) *
                                 (escapeCurve.Evaluate(elapsed / escapeDuration) * escapeOffset));
    if (elapsed >= escapeDuration) Pool::Destroy(gameObject());
}

void BuildCoin::OnTriggerEnter(engine::Collider* other) {
    if (other == nullptr || other->gameObject()->GetComponent<Avatar>() == nullptr) return;
    CoinGiver* wallet = CoinGiver::Instance();
    const engine::Vector3 at = transform()->position();
    const bool gem = currency == Currency::Gems;
    // Without a wallet the pickup is still used up, with its sound and trace, but pays nothing.
    if (wallet != nullptr) {
        if (gem) {
            wallet->GiveGems(at, 1, "");
        } else {
            wallet->GiveCoins(at, 1, "");
        }
    }
    engine::Audio::PostEvent(gem ? GEM_SOUND : COIN_SOUND, gameObject());
    engine::Trace::Emit("PickupCollected", {{"kind", gem ? "gem" : "coin"}, {"amount", 1}});
    Pool::Destroy(gameObject());
}
