/*
 * Steers the boss from point to point, fires at the points it reaches and keeps a list of the
 * birds that spawn while it lives. PoolStart begins the roaming and the listening, and
 * PoolOnDestroy ends the listening and kills the listed birds. One flag, shared by the entrance
 * and ShootingPause, holds back the shots at waypoints.
 */
#include "defend/BossStrategy.h"

#include <algorithm>

#include "avatars/AvatarCapturer.h"
#include "core/GameEventDispatcher.h"
#include "defend/EnemiesFlightArea.h"
#include "defend/IKillable.h"
#include "defend/Life.h"
#include "defend/Mover.h"
#include "defend/SpawnLogic.h"

// The death listener is added here and not in PoolStart, so that reuse from the pool does not add
// it a second time.
void BossStrategy::Awake() {
    life = GetComponent<Life>();
    weapon = GetComponentInChildren<IShooter>(true);
    mover = GetComponentInChildren<Mover>(true);
    if (life != nullptr)
        life->RegisterToOnDeathEvent(
            [this](engine::GameObject* boss, bool killed) { OnOwnDeath(boss, killed); }, this);
}

void BossStrategy::PoolStart(bool /*firstTime*/) {
    shooting = false;
    // Drops references from an earlier life before the spawn listener can add new ones.
    birds.clear();
    StartRoutine(Intro());
    SetAnimatorFloat("VisualSpeed", 0.5f);
    GameEventDispatcher::OnBirdSpawn.Add(this, &BossStrategy::OnBirdSpawn);
    GameEventDispatcher::OnBirdDeath.Add(this, &BossStrategy::OnBirdDeath);
    enemiesFlighArea = EnemiesFlightArea::Instance();
    FlyToRandomPoint();
    if (flyAreaObjective != nullptr) flyAreaObjective->Activate(-1);
}

// Raises the flag without firing: waypoints reached in these 4 seconds are passed without a shot.
engine::Routine BossStrategy::Intro() {
    shooting = true;
    co_await engine::WaitForSeconds(INTRO_TIME);
    shooting = false;
}

bool BossStrategy::Alive() const { return life != nullptr && !life->isDead(); }

// Passes OnWaypointReached as the arrival callback, which calls this again; that loop keeps the
// boss moving. Without an objective or an area the loop does not start.
void BossStrategy::FlyToRandomPoint() {
    if (flyAreaObjective == nullptr || enemiesFlighArea == nullptr) return;
    flyAreaObjective->SetTargetPosition(enemiesFlighArea->GetRndAreaPosition(random),
                                        [this] { OnWaypointReached(); });
}

// The next point is chosen whether or not a shot was fired, so a weapon that is not ready does not
// stop the flight.
void BossStrategy::OnWaypointReached() {
    if (Alive() && !shooting && weapon != nullptr && weapon->CanShoot()) weapon->Shoot();
    FlyToRandomPoint();
}

// Holds still for 3 seconds in all, with the shot after the first. The flag stays up throughout,
// so no waypoint shot falls in between.
engine::Routine BossStrategy::ShootingPause() {
    shooting = true;
    if (mover != nullptr) mover->PauseMove();
    co_await engine::WaitForSeconds(1);
    if (weapon != nullptr) weapon->Shoot();
    co_await engine::WaitForSeconds(2);
    if (mover != nullptr) mover->ResumeMove();
    shooting = false;
}

void BossStrategy::OnBirdSpawn(engine::GameObject* bird) {
    // Only the birds of its own life; a bird reused from the pool is listed once.
    if (!Alive() || bird == nullptr || bird == gameObject()) return;
    const bool listed =
        std::any_of(birds.begin(), birds.end(), [bird](const auto& b) { return b.get() == bird; });
    if (!listed) birds.emplace_back(bird);
}

void BossStrategy::OnBirdDeath(engine::GameObject* bird, bool /*killed*/) {
    // Clears out references to destroyed birds on the same pass, so the list does not gather dead
    // entries.
    std::erase_if(birds, [bird](const auto& b) { return b == nullptr || b.get() == bird; });
}

// Stops the births for any death, a kill or an abort, so the boss leaves no running spawner
// behind.
void BossStrategy::OnOwnDeath(engine::GameObject* /*boss*/, bool /*killed*/) {
    if (auto* spawner = GetComponentInChildren<SpawnLogic>(true)) spawner->SetSpawning(false);
}

void BossStrategy::Abort() {
    if (life != nullptr) life->Die(false);
}

// Stops listening first, so that the deaths it causes below do not call this strategy's own
// handlers through the dispatcher.
void BossStrategy::PoolOnDestroy() {
    GameEventDispatcher::OnBirdSpawn.Remove(this, &BossStrategy::OnBirdSpawn);
    GameEventDispatcher::OnBirdDeath.Remove(this, &BossStrategy::OnBirdDeath);
    // The list is taken first: every death below is reported back to this strategy.
    const std::vector<engine::Ref<engine::GameObject>> taken = std::move(birds);
    birds.clear();
    for (const engine::Ref<engine::GameObject>& bird : taken) {
        if (bird == nullptr) continue;
        // A carried avatar is let go before its bird dies.
        if (auto* capturer = bird->GetComponentInChildren<AvatarCapturer>(true))
            capturer->ReleaseAvatar();
        // Each killable part is told, not just the first one found. False marks the death as no
        // kill, the case for which BirdLife gives no reward.
        for (IKillable* killable : bird->GetComponentsInChildren<IKillable>(true))
            killable->Die(false);
    }
}
