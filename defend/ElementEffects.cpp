/*
 * Carries fire, thunder and bubble hits from a dealer to the birds it touches. DealEffect gathers
 * the target's enabled receivers of its element and passes the hit to each; the receiver then acts
 * on its own object. Fire and bubbles may spawn a further dealer linked to the first one's
 * controller, and add their kills to a shared chain that decides on labels and multi-kill events.
 * Thunder leaves a charge on the bird and strikes after a delay. Objects are pooled, so per-use
 * state such as timers, scales and colliders is put back in OnReset and the Pool methods.
 */
#include "defend/ElementEffects.h"

#include <cmath>

#include "avatars/AvatarCapturer.h"
#include "core/GameEventDispatcher.h"
#include "defend/BasicEffectReceivers.h"
#include "defend/DefendTrace.h"
#include "defend/FollowObject.h"
#include "defend/FreezeEffects.h"
#include "defend/Life.h"
#include "defend/Mover.h"
#include "defend/SimpleRotation.h"
#include "engine/Animator.h"
#include "engine/Collider.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Rigidbody.h"
#include "engine/SpriteRenderer.h"
#include "engine/Time.h"

namespace {

// The receiver interfaces are separate from Component, so this casts across to the concrete
// object's other base. The result is null when the receiver is no component.
engine::GameObject* ObjectOf(IEffectReceiver* receiver) {
    auto* c = dynamic_cast<engine::Component*>(receiver);
    return c != nullptr ? c->gameObject() : nullptr;
}

// Slow start, fast end: 0 gives 0, 0.5 gives about 0.29, 1 gives 1. Callers clamp t to 1, as the
// curve does not stop there by itself.
float EaseInSine(float t) { return 1 - std::cos(t * engine::Mathf::PI / 2); }

} // namespace

// ---- FireEffectDealer

bool FireEffectDealer::DealEffect(engine::GameObject* target) {
    std::vector<IFireReceiver*> found;
    EnabledReceivers(*target, found);
    // Held by reference, so kills continue from the chain's earlier hits instead of starting at 0
    // for each target.
    auto& chain = Chain();
    bool delivered = false;
    for (auto* r : found) {
        bool killed = false;
        // A refused burn is neither remembered nor counted.
        if (!r->Burn(killed, this)) continue;
        delivered = true;
        receivers.insert(r);
        if (!killed) continue;
        ++chain.kills;
        DefendTrace::EffectKill("Fire", chain);
        // With the threshold at 3, kills 2 and 3 of a chain only make a label; kill 4 also sends
        // the multi-kill event, and so does each later one with the new total.
        if (chain.kills >= 2 && dealersController() != nullptr)
            dealersController()->MakeKillLabel(ObjectOf(r));
        if (chain.kills > PHOTO_THRESHOLD) GameEventDispatcher::MultiKill(chain.kills);
    }
    return delivered;
}

void FireEffectDealer::SetSprite(const engine::SpriteRenderer& renderer, engine::Vector3 scale,
                                 engine::Vector3 rotation) {
    if (spriteRenderer == nullptr) return;
    spriteRenderer->SetShape(renderer.shape());
    spriteRenderer->SetSize(renderer.size());
    spriteRenderer->SetCornerRadius(renderer.cornerRadius());
    spriteRenderer->SetPolygon(renderer.polygon());
    spriteRenderer->SetFlipX(renderer.flipX());
    spriteRenderer->transform()->SetLocalScale(scale);
    spriteRenderer->transform()->SetLocalEulerAngles(rotation);
}

void FireEffectDealer::Update() { timer += engine::Time::deltaTime(); }

void FireEffectDealer::OnReset() {
    timer = 0;
    // Every receiver burned in this use is told before the set is emptied; afterwards the dealer
    // no longer knows them.
    for (auto* r : receivers) r->ResetDealer(this);
    receivers.clear();
}

// ---- FireEffectReceiver

void FireEffectReceiver::Awake() {
    if (spriteRenderer == nullptr)
        spriteRenderer = GetComponentInChildren<engine::SpriteRenderer>();
}

// The return value and killed agree: both true for a burned bird, both false when there is no life
// or it is already dead. That refusal keeps a dead bird from yielding a second copy or a second
// kill.
bool FireEffectReceiver::Burn(bool& killed, FireEffectDealer* dealer) {
    killed = false;
    auto* life = GetComponent<IKillable>();
    if (life == nullptr || life->IsDead()) return false;
    const engine::Vector3 at = transform()->position();
    // The copy is placed and dressed before Die below, while the bird still has the position and
    // look it was hit with.
    if (fireEffect != nullptr) {
        engine::GameObject* copy =
            Pool::Instantiate(*fireEffect, at, engine::Quaternion::identity());
        if (copy != nullptr) {
            copy->transform()->SetPosition(at);
            // The copy's kills count with the shot's.
            if (dealer != nullptr && dealer->dealersController() != nullptr)
                dealer->dealersController()->LinkDealers(copy);
            if (auto* copyDealer = copy->GetComponent<FireEffectDealer>();
                copyDealer != nullptr && spriteRenderer != nullptr)
                copyDealer->SetSprite(*spriteRenderer, spriteRenderer->transform()->localScale(),
                                      spriteRenderer->transform()->eulerAngles());
        }
    }
    killed = true;
    life->Die(true);
    return true;
}

// ---- ThunderEffectDealer

bool ThunderEffectDealer::DealEffect(engine::GameObject* target) {
    std::vector<IThunderReceiver*> found;
    EnabledReceivers(*target, found);
    for (auto* r : found) r->Static(staticDuration);
    // True as soon as one enabled receiver exists, even if it already carried a charge, because
    // Static reports nothing back.
    return !found.empty();
}

// ---- ThunderEffectReceiver

void ThunderEffectReceiver::Awake() { life = GetComponent<Life>(); }

void ThunderEffectReceiver::Static(float amount) {
    // Registers once per life of the bird, however many charges arrive; the flag is cleared again
    // on death and on return to the pool.
    if (!listening_ && life != nullptr) {
        deathHandler_ = life->RegisterToOnDeathEvent(
            [this](engine::GameObject* b, bool k) { OnLifeDeath(b, k); }, this);
        listening_ = true;
    }
    // The first charge's strike time stands.
    if (effect != nullptr) return;
    if (staticEffect != nullptr) {
        effect = Pool::Instantiate(*staticEffect, transform()->position(),
                                   engine::Quaternion::identity());
        if (auto* follow = effect->GetComponent<FollowObject>()) follow->toFollow = gameObject();
    }
    // On the life, so the bird's death (which switches this receiver off) does not stop it; the
    // strike goes with the bird when it returns to the pool.
    if (life != nullptr) {
        life->StartRoutine(Strike(amount));
    } else {
        StartRoutine(Strike(amount));
    }
}

// The position is read after the wait, so the bolt appears where the bird is by then, not where it
// was charged.
engine::Routine ThunderEffectReceiver::Strike(float delay) {
    co_await engine::WaitForSeconds(delay);
    if (thunder != nullptr)
        Pool::Instantiate(*thunder, transform()->position(), engine::Quaternion::identity());
    RemoveCharge();
}

void ThunderEffectReceiver::RemoveCharge() {
    // May be called again with no charge left: the strike, the death and the return to the pool
    // all end here.
    if (effect != nullptr) Pool::Destroy(effect.get());
    effect = nullptr;
}

void ThunderEffectReceiver::OnLifeDeath(engine::GameObject* /*bird*/, bool /*killed*/) {
    if (listening_ && life != nullptr) life->UnregisterToOnDeathEvent(deathHandler_);
    listening_ = false;
    // A dead bird takes no new charge; PoolAwake switches the receiver on again.
    SetEnabled(false);
    RemoveCharge();
}

void ThunderEffectReceiver::PoolOnDestroy() {
    if (listening_ && life != nullptr) life->UnregisterToOnDeathEvent(deathHandler_);
    listening_ = false;
    // Strike was started on the life, so it has to be stopped there. This ends the other routines
    // running on that component too.
    if (life != nullptr) life->StopAllRoutines();
    RemoveCharge();
}

// ---- BubbleEffectDealer

void BubbleEffectDealer::Awake() {
    EffectDealer::Awake();
    sphereCollider = GetComponent<engine::SphereCollider>();
    if (sphereCollider != nullptr) {
        originalColliderRadius = sphereCollider->radius();
        // Radius gained per unit of picture scale. With a radius of 1 and a start scale of 2 the
        // ratio is 0.5, so a growth of 0.05 widens the reach by 0.025.
        colliderGrouthRatio = originalColliderRadius / startScale;
    }
    // Only the bubble itself can be popped; a projectile needs no death handler.
    if (!isBubble) return;
    life = GetComponent<IKillable>();
    if (life != nullptr)
        life->RegisterToOnDeathEvent([this](engine::GameObject*, bool killed) { Pop(killed); },
                                     this);
}

void BubbleEffectDealer::PoolStart(bool /*firstTime*/) {
    if (!isBubble) return;
    if (auto* rb = GetComponentInChildren<engine::Rigidbody>()) rb->SetVelocity({0, 1, 0});
    if (artTransform != nullptr) artTransform->SetLocalScale(engine::Vector3::one() * startScale);
}

bool BubbleEffectDealer::DealEffect(engine::GameObject* target) {
    IFreezeReceiver* ice = FirstFreezeReceiver(*target);
    const bool frozen = ice != nullptr && ice->IsEnabled() && ice->IsFreezed();
    // A bubble thaws a frozen bird and goes on to trap it. A projectile first offers itself to the
    // ice, and if the ice takes it no bubble is dealt.
    if (isBubble) {
        if (frozen) ice->Unfreeze();
    } else if (frozen && ice->ReceiveOtherEffectDealer(this)) {
        // The frozen bird shattered instead.
        return true;
    }
    std::vector<IBubbleReceiver*> found;
    EnabledReceivers(*target, found);
    for (auto* r : found)
        if (r->BubbleUp(this)) effectDealt = true;
    // The flag lasts until OnReset, so this tells whether the dealer has trapped anything since
    // then, not just on this target.
    return effectDealt;
}

void BubbleEffectDealer::BubbleUp(engine::GameObject* bird) {
    if (bird == nullptr) return;
    if (artTransform != nullptr)
        artTransform->SetLocalScale(artTransform->localScale() +
                                    engine::Vector3::one() * scaleGrouth);
    // The reach grows with the picture.
    if (sphereCollider != nullptr)
        sphereCollider->SetRadius(sphereCollider->radius() + scaleGrouth * colliderGrouthRatio);
    // Parented with the world pose kept, so the bird does not jump and SettleIn can read its
    // offset from the bubble's centre as its local position.
    bird->transform()->SetParent(transform(), true);
    const float tilt = static_cast<float>(engine::Random::Range(-35, 35));
    // The share of the offset that remains: a bird 1 unit from the centre ends 0.2 to 0.6 away.
    const float pull = engine::Random::Range(0.2f, 0.6f);
    StartRoutine(SettleIn(bird->transform(), tilt, pull));
}

engine::Routine BubbleEffectDealer::SettleIn(engine::Ref<engine::Transform> bird, float tilt,
                                             float pull) {
    constexpr float TILT_TIME = 0.08f;
    constexpr float PULL_TIME = 0.05f;
    float fromTilt = bird->localEulerAngles().z;
    // Angles come as 0 to 360. Taking 350 as -10 makes the way to a tilt of 20 a turn of 30
    // degrees, not of 330 the other way round.
    if (fromTilt > 180) fromTilt -= 360;
    const engine::Vector3 fromPosition = bird->localPosition();
    const engine::Vector3 toPosition = fromPosition * pull;
    float elapsed = 0;
    // Ends early once the bird is gone or has left this bubble, as Pop makes it do; otherwise it
    // would go on overwriting the pose of a freed bird.
    while (bird != nullptr && bird->parent() == transform()) {
        elapsed += engine::Time::deltaTime();
        const float r = EaseInSine(std::min(elapsed / TILT_TIME, 1.0f));
        const float p = EaseInSine(std::min(elapsed / PULL_TIME, 1.0f));
        bird->SetLocalRotation(
            engine::Quaternion::Euler(0, 0, engine::Mathf::Lerp(fromTilt, tilt, r)));
        bird->SetLocalPosition(engine::Vector3::Lerp(fromPosition, toPosition, p));
        // The tilt takes longer than the pull, so both have reached their end here. Leaving after
        // the writes makes the last pose exact.
        if (elapsed >= TILT_TIME) break;
        co_await engine::NextFrame{};
    }
}

// Runs on the bubble's death and passes its killed flag on to every bird inside. With false the
// birds still die, but nothing is counted, labelled or sent.
void BubbleEffectDealer::Pop(bool killed) {
    auto& chain = Chain();
    for (auto* trapped : gameObject()->GetComponentsInChildren<BubbleEffectReceiver>()) {
        engine::GameObject* bird = trapped->gameObject();
        // Detached before it dies, so the bird no longer hangs on the bubble when its own death is
        // handled.
        bird->transform()->SetParent(nullptr, true);
        auto* birdLife = bird->GetComponent<IKillable>();
        if (birdLife != nullptr) birdLife->Die(killed);
        if (!killed) continue;
        ++chain.kills;
        DefendTrace::EffectKill("Bubble", chain);
    }
    if (!killed) return;
    if (dealersController() != nullptr) dealersController()->MakeKillLabel(gameObject());
    // Sent once after the loop with the final count, so three birds in a fresh chain give one
    // event with 3. A lone first kill stays at the threshold of 1 and sends none.
    if (chain.kills > PHOTO_THRESHOLD) GameEventDispatcher::MultiKill(chain.kills);
}

void BubbleEffectDealer::OnReset() {
    // A reused projectile or bubble traps anew.
    effectDealt = false;
    if (artTransform != nullptr) artTransform->SetLocalScale(engine::Vector3::one() * startScale);
    if (sphereCollider != nullptr) sphereCollider->SetRadius(originalColliderRadius);
}

// ---- BubbleEffectReceiver

void BubbleEffectReceiver::Awake() {
    mover = GetComponent<Mover>();
    for (auto* c : gameObject()->GetComponentsInChildren<engine::Collider>())
        colliders.emplace_back(c);
    rotationMovement = GetComponent<SimpleRotation>();
    capturer = GetComponent<AvatarCapturer>();
    animator = GetComponent<engine::Animator>();
}

void BubbleEffectReceiver::PoolAwake(bool /*firstTime*/) {
    for (const auto& c : colliders)
        if (c != nullptr) c->SetEnabled(true);
    // Only what the bubble switched off: the flight's strategy keeps the capturer off between
    // attacks.
    if (capturerOff_ && capturer != nullptr) capturer->SetEnabled(true);
    capturerOff_ = false;
    effect = nullptr;
    SetEnabled(true);
    appliedEffect = false;
    if (mover != nullptr) mover->ResumeMove();
}

bool BubbleEffectReceiver::BubbleUp(BubbleEffectDealer* dealer) {
    // Such a bird gets no bubble; it dies or goes back to the pool at once, and the dealer still
    // counts the hit as dealt.
    if (dieOnContact) {
        if (auto* death = GetComponent<DeathEffectReceiver>()) {
            death->Die(true);
        } else {
            Pool::Destroy(gameObject());
        }
        return true;
    }
    for (const auto& c : colliders)
        if (c != nullptr) c->SetEnabled(false);
    if (mover != nullptr) mover->PauseMove();
    if (useSimpleRotation) {
        if (rotationMovement == nullptr)
            rotationMovement = gameObject()->AddComponent<SimpleRotation>();
        rotationMovement->SetEnabled(true);
    }
    if (capturer != nullptr) {
        // The avatar is let go before the capturer is switched off.
        capturer->ReleaseAvatar();
        // Once noted, this stays true: a second hit finds the capturer already off, and without
        // the "or" it would erase the note and PoolAwake would leave the capturer off.
        capturerOff_ = capturerOff_ || capturer->enabled();
        capturer->SetEnabled(false);
    }
    // A bird already in a bubble is not wrapped again. Otherwise a touching bubble takes it in
    // itself, while a projectile makes a new bubble around it.
    if (effect == nullptr && dealer != nullptr) {
        if (dealer->isBubble) {
            dealer->BubbleUp(gameObject());
            effect = dealer->gameObject();
        } else if (bubbleTemplate != nullptr) {
            engine::GameObject* bubble = Pool::Instantiate(*bubbleTemplate, transform()->position(),
                                                           engine::Quaternion::identity());
            effect = bubble;
            // The bubble's kills count with the shot's.
            if (dealer->dealersController() != nullptr)
                dealer->dealersController()->LinkDealers(bubble);
            if (auto* bubbleDealer = bubble->GetComponent<BubbleEffectDealer>())
                bubbleDealer->BubbleUp(gameObject());
        }
    }
    // Keeps the animation's root motion from moving the bird against the bubble that carries it.
    if (animator != nullptr) animator->SetApplyRootMotion(false);
    appliedEffect = true;
    return true;
}
