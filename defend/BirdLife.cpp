/*
 * Passes a bird's spawn and death on to the game-wide dispatcher and rolls the reward for a kill.
 * The listeners are added in Start and taken off in OnDestroy by the ids kept between the two. A
 * death that is no kill is still reported, but goes no further: no roll and no sound.
 */
#include "defend/BirdLife.h"

#include "core/GameEventDispatcher.h"
#include "economy/CoinGiver.h"
#include "engine/Audio.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "services/RemoteGameDesign.h"

BirdLife::BirdLife() {
    static const bool registered =
        (MarrowgateUtils::RemoteGameDesign::ProcessStaticParams<BirdLife>(), true);
    (void)registered;
}

// Added on the first frame, so they run after the handlers registered before.
void BirdLife::Start() {
    spawnHandler_ = OnSpawn.AddListener([this](engine::GameObject* b) { HandleSpawn(b); }, this);
    deathHandler_ =
        OnDeath.AddListener([this](engine::GameObject* b, bool k) { HandleDeath(b, k); }, this);
}

void BirdLife::OnDestroy() {
    OnSpawn.RemoveListener(spawnHandler_);
    OnDeath.RemoveListener(deathHandler_);
}

void BirdLife::HandleSpawn(engine::GameObject* bird) { GameEventDispatcher::BirdSpawn(bird); }

// With the default rates a kill gives a gem in 1.6% of cases and a coin in 0.984 * 0.75, about
// 73.8%. A missing wallet changes neither the rolls nor the sound.
void BirdLife::HandleDeath(engine::GameObject* bird, bool killed) {
    GameEventDispatcher::BirdDeath(bird, killed);
    if (!killed) return;
    const engine::Vector3 at = transform()->position();
    CoinGiver* wallet = CoinGiver::Instance();
    // The second number is drawn only when no gem dropped.
    if (engine::Random::value() <= gemProbability) {
        if (wallet != nullptr) wallet->GiveGems(at, 1, "sfx_misc_coin_bird");
    } else if (engine::Random::value() <= coinProbability) {
        if (wallet != nullptr) wallet->GiveCoins(at, 1, "sfx_misc_coin_bird");
    }
    engine::Audio::PostEvent("sfx_bird_hurt", gameObject());
}
