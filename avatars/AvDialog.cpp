/*
 * Decides when an avatar's speech bubble is due and leaves the showing to AvDialogController. The
 * kinds that listen add a handler for one game event in OnStart and remove it in OnFinish, so the
 * two calls must stay paired. A handler first narrows the event to its own avatar, then asks for a
 * bubble through SpawnDialog. The kills chain waits in a routine until its count stops rising,
 * while a capture is answered through another avatar's controller.
 */
#include "avatars/AvDialog.h"

#include "avatars/AvDialogController.h"
#include "avatars/Avatar.h"
#include "avatars/AvatarSlot.h"
#include "core/GameEventDispatcher.h"
#include "core/GameManager.h"
#include "defend/Bullet.h"
#include "defend/DefendState.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"

namespace {
// A chain counts as settled once it has gained no kill for this long.
constexpr float SETTLE_TIME = 1;

// Whether `origin` is the avatar's object or one below it (its weapon, say).
bool IsOn(const engine::GameObject* origin, const Avatar* avatar) {
    if (origin == nullptr || avatar == nullptr) return false;
    for (const engine::Transform* t = origin->transform(); t != nullptr; t = t->parent())
        if (t == avatar->transform()) return true;
    return false;
}
} // namespace

bool AvDialog::CanSpawnDialog() {
    if (controller == nullptr) return true;
    Avatar* avatar = controller->avatar();
    return avatar != nullptr && avatar->AvDefend().currentState == AvatarDefend::States::Normal;
}

// --- Kills chain ---

void AvDialogKillsChain::OnStart() {
    // The best count starts over whenever the controller is enabled, since OnEnable calls this.
    maxKills = 0;
    GameEventDispatcher::OnBulletDeath.Add(this, &AvDialogKillsChain::OnBulletDeath);
}

void AvDialogKillsChain::OnFinish() {
    GameEventDispatcher::OnBulletDeath.Remove(this, &AvDialogKillsChain::OnBulletDeath);
}

void AvDialogKillsChain::OnBulletDeath(engine::GameObject* bullet) {
    if (bullet == nullptr || controller == nullptr) return;
    // Whose shot it was first: every avatar hears every death, and most were another's.
    auto* dealers = bullet->GetComponent<EffectDealersController>();
    if (dealers == nullptr || dealers->effectChain == nullptr) return;
    if (!IsOn(dealers->effectChain->origin.get(), controller->avatar())) return;
    if (bullet->GetComponent<Bullet>() == nullptr) return;
    // Each matching bullet starts its own watcher, so several can follow one chain. The first to
    // settle raises maxKills, and the strict comparison in WatchChain then keeps the others quiet
    // at the same count. The routine's shared_ptr keeps the chain readable after the bullet is
    // gone.
    controller->StartRoutine(WatchChain(dealers->effectChain));
}

engine::Routine
AvDialogKillsChain::WatchChain(std::shared_ptr<EffectDealersController::EffectChain> chain) {
    int32_t count = chain->kills;
    float timer = 0;
    // Every new kill restarts the wait: with a last kill 0.9 s in, the chain settles about 1.9 s
    // after the watch began.
    while (timer < SETTLE_TIME) {
        co_await engine::NextFrame{};
        timer += engine::Time::deltaTime();
        if (chain->kills != count) {
            count = chain->kills;
            timer = 0;
        }
    }
    // With `kills` at 3, settled chains of 3, 3 and 5 cheer at the first and the last. A chain
    // that settles while the avatar can't speak leaves maxKills alone, so a later one of the same
    // size can still cheer.
    if (count >= kills && count > maxKills && CanSpawnDialog()) {
        maxKills = count;
        controller->SpawnDialog(this);
    }
}

// --- Another avatar captured ---

void AvDialogOtherAvCaptured::OnStart() {
    GameEventDispatcher::OnAvatarCaptured.Add(this, &AvDialogOtherAvCaptured::OnAvatarCaptured);
}

void AvDialogOtherAvCaptured::OnFinish() {
    GameEventDispatcher::OnAvatarCaptured.Remove(this, &AvDialogOtherAvCaptured::OnAvatarCaptured);
}

void AvDialogOtherAvCaptured::OnAvatarCaptured(Avatar* captured, engine::GameObject*) {
    // Only the captured avatar's own kind looks for someone to speak.
    if (controller == nullptr || captured == nullptr || captured != controller->avatar()) return;
    GameManager* manager = GameManager::Instance();
    if (manager == nullptr) return;
    AvDialogController* nearest = nullptr;
    float best = 0;
    const engine::Vector3 at = captured->transform()->position();
    for (const engine::Ref<AvatarSlot>& slot : manager->avatarSlots) {
        if (slot == nullptr || slot->IsFree()) continue;
        Avatar* other = slot->Avatar();
        if (other == captured || other->AvDefend().currentState != AvatarDefend::States::Normal)
            continue;
        auto* dialogs = other->GetComponent<AvDialogController>();
        // An avatar already speaking is passed over, because SpawnDialog would cut its current
        // bubble short.
        if (dialogs == nullptr || dialogs->GetCurrentDialog() != nullptr ||
            !dialogs->otherAvCapturedDialog.CanSpawnDialog())
            continue;
        const float distance = (other->transform()->position() - at).sqrMagnitude();
        // Ties go to the earlier slot.
        if (nearest == nullptr || distance < best) {
            nearest = dialogs;
            best = distance;
        }
    }
    // The speaker's own dialog is passed, not `this`, so the template and lifetime come from the
    // avatar that talks.
    if (nearest != nullptr) nearest->SpawnDialog(&nearest->otherAvCapturedDialog);
}

// --- Climbed back ---

void AvDialogAvClimbed::OnStart() {
    GameEventDispatcher::OnAvatarClimbed.Add(this, &AvDialogAvClimbed::OnAvatarClimbed);
}

void AvDialogAvClimbed::OnFinish() {
    GameEventDispatcher::OnAvatarClimbed.Remove(this, &AvDialogAvClimbed::OnAvatarClimbed);
}

void AvDialogAvClimbed::OnAvatarClimbed(Avatar* avatar) {
    if (controller == nullptr || avatar != controller->avatar()) return;
    GameManager* manager = GameManager::Instance();
    if (manager == nullptr || dynamic_cast<DefendState*>(manager->gameState.get()) == nullptr)
        return;
    controller->SpawnDialog(this);
}
