/*
 * Flies a boss to the defend context and, on its animation's event, starts a coroutine that spawns
 * birds one after another and gives each a path of two points. Start sets off the flight on the
 * first use and PoolStart on later ones, so it begins once per use. The context's position is the
 * flight's target, the base of each path's end and the fallback when no avatar is found; it is
 * looked up afresh each time.
 */
#include "defend/SpitterMediumBossStrategy.h"

#include "avatars/Avatar.h"
#include "core/GameManager.h"
#include "defend/AreaSpawner.h"
#include "defend/DefendReferences.h"
#include "defend/IKillable.h"
#include "defend/PathMove.h"
#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/Random.h"

engine::Vector3 SpitterMediumBossStrategy::DefendContext() const {
    const GameManager* manager = GameManager::Instance();
    const DefendReferences* refs = manager != nullptr ? manager->defendReferences.get() : nullptr;
    return refs != nullptr && refs->context != nullptr ? refs->context->position()
                                                       : transform()->position();
}

void SpitterMediumBossStrategy::Start() { FlyToContext(); }

void SpitterMediumBossStrategy::PoolStart(bool firstTime) {
    if (!firstTime) FlyToContext();
}

void SpitterMediumBossStrategy::FlyToContext() {
    if (animatedObjective == nullptr) return;
    animatedObjective->SetTargetPosition(DefendContext(), nullptr);
    animatedObjective->Activate(-1);
}

engine::Vector3 SpitterMediumBossStrategy::FindAvatarPosition() {
    if (Avatar* avatar = GetRandomAvatar()) return avatar->transform()->position();
    return DefendContext();
}

void SpitterMediumBossStrategy::Shoot() { StartRoutine(SpitBurst()); }

void SpitterMediumBossStrategy::OnAnimationEvent(const engine::AnimationEvent& event) {
    if (event.functionName == "Shoot") Shoot();
}

engine::Routine SpitterMediumBossStrategy::SpitBurst() {
    for (int32_t i = 0; i < spawnCount; ++i) {
        // A missing spawner or template yields no bird, but the loop still runs through its waits.
        engine::GameObject* child = spawner != nullptr && childTemplate != nullptr
                                        ? spawner->Spawn(childTemplate, false)
                                        : nullptr;
        if (child != nullptr) {
            if (auto* path = child->GetComponentInChildren<PathMove>(true)) {
                // Distance and side are drawn separately, so no path ends within 3 units of the
                // context's x: draws of 5.5 and -0.4 give -5.5.
                const float side = engine::Random::Range(3.0f, 8.0f) *
                                   engine::Mathf::Sign(engine::Random::Range(-1.0f, 1.0f));
                // The avatar is drawn anew for each bird, so one burst can spread over several
                // avatars.
                path->Path = {FindAvatarPosition(), DefendContext() + engine::Vector3{side, 0, 0}};
                // A bird the pool hands out again has flown its last path to the end: the new
                // one starts from its first point.
                path->currentTargetIndex = 0;
                path->OnActivated();
            }
            if (auto* animator = child->GetComponentInChildren<engine::Animator>(true)) {
                // Random speed, offset and an even chance of mirroring keep the birds of a burst
                // from animating in step.
                animator->SetFloat("Speed", engine::Random::Range(0.8f, 1.2f));
                animator->SetFloat("Offset", engine::Random::Range(-0.2f, 0.2f));
                animator->SetBool("Mirror", engine::Random::Range(0.0f, 1.0f) > 0.5f);
            }
        }
        // The wait follows the last bird too: by default a burst takes about 10 × 0.07 = 0.7
        // seconds.
        co_await engine::WaitForSeconds(spawnInterval);
    }
}

void SpitterMediumBossStrategy::Abort() {
    if (auto* life = GetComponent<IKillable>()) life->Die(false);
}
