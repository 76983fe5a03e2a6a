/*
 * Lets a vortex catch birds, pull them to its core and kill them there, and lets a crow's kill
 * leave such a vortex behind. The vortex's dealer hands itself to the target's receiver, which
 * pauses the mover and pulls in Update, or in FixedUpdate by force when the body is not kinematic.
 * A held bird dies at the core or when the dealer raises OnExploit, and its kill is counted in the
 * dealer's chain. StopSuck or the pool callbacks put drag and capturer back.
 */
#include "defend/VortexEffects.h"

#include "avatars/AvatarCapturer.h"
#include "core/GameEventDispatcher.h"
#include "defend/DefendTrace.h"
#include "defend/FreezeEffects.h"
#include "defend/Life.h"
#include "defend/Mover.h"
#include "defend/RedBirdLife.h"
#include "engine/Animator.h"
#include "engine/Collider.h"
#include "engine/GameObject.h"
#include "engine/Rigidbody.h"
#include "engine/Time.h"

engine::WorldSprite PictureOf(const engine::SpriteRenderer& renderer) {
    engine::WorldSprite picture;
    picture.shape = renderer.shape();
    picture.size = renderer.size();
    picture.color = renderer.color();
    picture.cornerRadius = renderer.cornerRadius();
    picture.polygon = renderer.polygon();
    picture.imagePath = renderer.imagePath();
    return picture;
}

bool KillWhole(IKillable& killable, bool killed) {
    // RedBirdLife is picked out by its type because it is killed through InstantDie; other
    // killables take the usual Die.
    if (auto* red = dynamic_cast<RedBirdLife*>(&killable)) return red->InstantDie(killed);
    return killable.Die(killed);
}

// ---- Vortex

void Vortex::Awake() { animator = GetComponent<engine::Animator>(); }

void Vortex::PoolStart(bool /*firstTime*/) {
    workingLifeTime = lifeTime;
    GameEventDispatcher::OnStateChanged.Add(this, &Vortex::OnStateChanged);
    // Remembers the registration, so that PoolOnDestroy removes the handler only when it was
    // added.
    listening_ = true;
    GameEventDispatcher::BulletSpawn(gameObject());
}

void Vortex::Update() {
    workingLifeTime -= engine::Time::deltaTime();
    if (workingLifeTime <= 0) Die(false);
}

void Vortex::Shoot(engine::Vector3 velocity) {
    if (auto* rb = GetComponent<engine::Rigidbody>()) rb->SetVelocity(velocity);
}

void Vortex::SetCenterSprite(const engine::WorldSprite& sprite) {
    if (centerSprite != nullptr) centerSprite->SetSprite(sprite);
}

void Vortex::SetColliders(bool on) {
    for (auto* c : gameObject()->GetComponentsInChildren<engine::Collider>()) c->SetEnabled(on);
}

bool Vortex::Die(bool killed) {
    // The enabled flag doubles as the sign of life: the first call clears it, so a second one
    // during the death animation returns false and raises no event again.
    if (!enabled()) return false;
    SetEnabled(false);
    // A dying vortex must not touch further birds while its animation still plays.
    SetColliders(false);
    OnDeath.Raise(gameObject(), killed);
    GameEventDispatcher::BulletDeath(gameObject());
    // With an animator the object stays until EndDeath is called; without one it goes at once.
    if (animator != nullptr) {
        animator->SetTrigger("Die");
    } else {
        EndDeath();
    }
    return true;
}

void Vortex::EndDeath() { Pool::Destroy(gameObject()); }

void Vortex::PoolOnDestroy() {
    if (listening_) GameEventDispatcher::OnStateChanged.Remove(this, &Vortex::OnStateChanged);
    listening_ = false;
    workingLifeTime = lifeTime;
    // Undoes what Die switched off, since the next use of this object needs its Update and its
    // colliders.
    SetEnabled(true);
    SetColliders(true);
}

// ---- VortexEffectDealer

void VortexEffectDealer::Awake() {
    EffectDealer::Awake();
    // The death of this object raises OnExploit, which reaches the receivers that subscribed in
    // SuckTowards, so birds still held die along with it.
    if (auto* killable = GetComponent<IKillable>())
        killable->RegisterToOnDeathEvent(
            [this](engine::GameObject*, bool) { OnExploit.Raise(explosionForce); }, this);
}

bool VortexEffectDealer::DealEffect(engine::GameObject* target) {
    if (IFreezeReceiver* ice = FirstFreezeReceiver(*target);
        ice != nullptr && ice->IsEnabled() && ice->IsFreezed())
        ice->Unfreeze();
    std::vector<IVortexReceiver*> receivers;
    EnabledReceivers(*target, receivers);
    for (auto* r : receivers) r->SuckTowards(transform(), this, suckingStregth);
    // True means that an enabled receiver was found, not that it let itself be caught: the results
    // of SuckTowards are not looked at.
    return !receivers.empty();
}

float VortexEffectDealer::EvaluateAtraction(engine::Vector3 position) const {
    const auto* sphere = GetComponent<engine::SphereCollider>();
    if (sphere == nullptr || sphere->radius() <= 0) return suckingStregth;
    const float distance = (position - transform()->position()).magnitude();
    // The curve is read at the distance as a share of the radius: 1.5 from the centre of a sphere
    // of radius 3 reads it at 0.5. Without a sphere or a positive radius the full strength holds
    // at any distance.
    return atractionCurve.Evaluate(distance / sphere->radius()) * suckingStregth;
}

bool VortexEffectDealer::CheckForCore(engine::Vector3 position) const {
    return (position - transform()->position()).magnitude() <= CORE_RADIO;
}

// ---- VortexEffectReceiver

void VortexEffectReceiver::Awake() {
    life = GetComponent<Life>();
    avCapturer = GetComponent<AvatarCapturer>();
    FindParts();
}

void VortexEffectReceiver::FindParts() {
    mover = GetComponent<Mover>();
    transformToMove = mover != nullptr ? mover->transform() : transform();
    rigidBody = transformToMove->gameObject()->GetComponentInChildren<engine::Rigidbody>();
}

void VortexEffectReceiver::PoolAwake(bool /*firstTime*/) {
    FindParts();
    speed = engine::Vector3::zero();
    sucked = false;
    // dragPreVortex is taken only when a hold begins, so without the flag a drag that was never
    // read from the body could be written to it.
    if (dragChanged_ && rigidBody != nullptr) rigidBody->SetDrag(dragPreVortex);
    dragChanged_ = false;
}

void VortexEffectReceiver::PoolOnDestroy() {
    SetEnabled(true);
    // Must come before the dealer is cleared, because StopListening needs it to remove the
    // handler.
    StopListening();
    vortexDealer = nullptr;
    RestoreCapturer();
}

bool VortexEffectReceiver::SuckTowards(engine::Transform* vortex, VortexEffectDealer* dealer,
                                       float /*strength*/) {
    // Refusing a second hold keeps the bird with its first vortex and keeps dragPreVortex from
    // being overwritten with dragOverride.
    if (!enabled() || sucked || mover == nullptr) return false;
    vortexDealer = dealer;
    exploitHandler_ = dealer->OnExploit.AddListener([this](float) { Kill(); }, this);
    suckingTransform = vortex;
    if (rigidBody != nullptr) {
        dragPreVortex = rigidBody->drag();
        rigidBody->SetDrag(dragOverride);
        dragChanged_ = true;
    }
    // A held bird receives no other effect until it is next taken from the pool.
    for (const auto& c : gameObject()->components())
        if (auto* r = dynamic_cast<IEffectReceiver*>(c.get()); r != nullptr && r != this)
            r->SetEnabled(false);
    // The bird's own motion carries over into the pull. `speed` is a displacement per frame, not
    // per second: 3 units per second at a frame of 0.02 seconds gives 0.06.
    const engine::Vector3 v = mover->Velocity();
    speed = engine::Vector3{v.x, v.y, 0} * engine::Time::deltaTime();
    sucked = true;
    // Both steps put themselves to sleep while nothing holds the bird, so both are woken; the kind
    // of body decides which one pulls.
    WakeStep(engine::FrameStep::Update);
    WakeStep(engine::FrameStep::Fixed);
    mover->PauseMove();
    // A capturer that already has an avatar is left on; only an empty one is switched off and
    // marked for RestoreCapturer.
    if (avCapturer != nullptr && avCapturer->enabled() && avCapturer->GetAvatar() == nullptr) {
        avCapturer->SetEnabled(false);
        capturerOff_ = true;
    }
    return true;
}

void VortexEffectReceiver::Update() {
    // Not held, it has nothing to do in either step: it sleeps in both until a vortex takes it.
    if (!sucked) {
        SleepStep(engine::FrameStep::Update);
        return;
    }
    if (mover == nullptr) return;
    // Such a body is pulled by force in FixedUpdate; moving it here as well would pull it twice.
    if (rigidBody != nullptr && !rigidBody->isKinematic()) return;
    // With the vortex gone the bird is let go and its own move resumes.
    if (suckingTransform == nullptr) {
        StopSuck();
        return;
    }
    const float dt = engine::Time::deltaTime();
    const engine::Vector3 dir =
        (suckingTransform->position() - transformToMove->position()).normalized();
    // This drag takes off a fixed amount per second along the direction of travel, however fast
    // the bird is.
    speed -= speed.normalized() * dragOverride * dt;
    const float a =
        vortexDealer != nullptr ? vortexDealer->EvaluateAtraction(transformToMove->position()) : 0;
    speed += dir * a * strengthMultiplier * dt;
    // No frame time here, as `speed` already holds one frame's displacement.
    transformToMove->SetPosition(transformToMove->position() + speed);
    if (vortexDealer != nullptr && vortexDealer->CheckForCore(transform()->position())) Kill();
}

void VortexEffectReceiver::FixedUpdate() {
    if (!sucked) {
        SleepStep(engine::FrameStep::Fixed);
        return;
    }
    if (rigidBody == nullptr || rigidBody->isKinematic()) return;
    if (suckingTransform == nullptr) {
        StopSuck();
        return;
    }
    if (vortexDealer == nullptr || transformToMove == nullptr) return;
    const float a = vortexDealer->EvaluateAtraction(transformToMove->position());
    // The offset is not normalised, so the force also grows with the distance, unlike the pull in
    // Update, which takes only the direction.
    rigidBody->AddForce((suckingTransform->position() - transformToMove->position()) * a *
                        strengthMultiplier);
    if (vortexDealer->CheckForCore(transform()->position())) Kill();
}

void VortexEffectReceiver::Kill() {
    // The core check and OnExploit can both ask for the same bird's death; this lets it count
    // once.
    if (life == nullptr || life->isDead()) return;
    KillWhole(*life, true);
    if (vortexDealer == nullptr) return;
    // Taken by reference, so that the increment outlasts this call.
    auto& chain = vortexDealer->KillChain();
    ++chain.kills;
    DefendTrace::EffectKill("Vortex", chain);
    if (auto* controller = vortexDealer->dealersController())
        controller->MakeKillLabel(gameObject());
    StopListening();
}

void VortexEffectReceiver::StopListening() {
    // An id of 0 stands for no handler, so a repeated call removes nothing.
    if (vortexDealer != nullptr && exploitHandler_ != 0)
        vortexDealer->OnExploit.RemoveListener(exploitHandler_);
    exploitHandler_ = 0;
}

void VortexEffectReceiver::StopSuck() {
    if (!sucked) return;
    sucked = false;
    // The bird flies on alive, but the other effect receivers that SuckTowards switched off are
    // not switched on here.
    if (mover != nullptr) mover->ResumeMove();
    if (rigidBody != nullptr) rigidBody->SetDrag(dragPreVortex);
    dragChanged_ = false;
    StopListening();
    RestoreCapturer();
}

// Only what the vortex switched off: the flight's strategy keeps the capturer off between
// attacks.
void VortexEffectReceiver::RestoreCapturer() {
    if (capturerOff_ && avCapturer != nullptr) avCapturer->SetEnabled(true);
    capturerOff_ = false;
}

// ---- CrowEffectDealer

bool CrowEffectDealer::DealEffect(engine::GameObject* target) {
    // A frozen target's ice may take the hit: if its receiver accepts the crow, the effect counts
    // as dealt and the bird is not killed here.
    if (IFreezeReceiver* ice = FirstFreezeReceiver(*target); ice != nullptr && ice->IsEnabled() &&
                                                             ice->IsFreezed() &&
                                                             ice->ReceiveOtherEffectDealer(this))
        return true;
    auto* crow = target->GetComponent<ICrowReceiver>();
    if (crow == nullptr) return false;
    std::optional<engine::WorldSprite> sprite;
    // A bird that does not die, such as one already dead, still counts as dealt with, but adds no
    // kill and leaves no vortex.
    if (!crow->Die(true, sprite)) return true;
    auto& chain = Chain();
    ++chain.kills;
    DefendTrace::EffectKill("Crow", chain);
    if (dealersController() != nullptr) dealersController()->MakeKillLabel(gameObject());
    if (vortexTemplate == nullptr) return true;
    engine::GameObject* vortex = Pool::Instantiate(*vortexTemplate, target->transform()->position(),
                                                   engine::Quaternion::identity());
    if (vortex == nullptr) return true;
    if (dealersController() != nullptr) dealersController()->LinkDealers(vortex);
    if (auto* v = vortex->GetComponent<Vortex>()) {
        // Zero velocity keeps the vortex where the bird died and clears what its body may still
        // have from an earlier use.
        v->Shoot(engine::Vector3::zero());
        if (sprite) v->SetCenterSprite(*sprite);
    }
    return true;
}

// ---- CrowEffectReceiver

void CrowEffectReceiver::Awake() {
    life = GetComponent<IKillable>();
    // The life may sit on a parent, so the search goes upward when this object has none.
    if (life == nullptr) life = GetComponentInParent<IKillable>();
}

bool CrowEffectReceiver::Die(bool killed, std::optional<engine::WorldSprite>& sprite) {
    // Cleared first, so that a refused kill cannot leave an older picture with the caller.
    sprite.reset();
    if (life == nullptr || life->IsDead()) return false;
    // The picture is taken before the kill, which could change what the renderer shows.
    if (auto* renderer = GetComponentInChildren<engine::SpriteRenderer>())
        sprite = PictureOf(*renderer);
    return KillWhole(*life, killed);
}
