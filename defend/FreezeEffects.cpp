/*
 * Freezes birds on a projectile's hit, then thaws or shatters them. The dealer offers the freeze
 * to the receivers found on its target; a bird's receiver pauses the movement, tints the sprite,
 * puts ice on the bird and starts a timer that Update counts. Game over, the timer or a return to
 * the pool melts the ice, while death shatters it, and both ends share one method that undoes the
 * pause, the tint and the collider size. Part receivers hold no frozen state: they forward calls
 * to the bird's receiver and follow its events for their own ice and colour.
 */
#include "defend/FreezeEffects.h"

#include "avatars/AvatarCapturer.h"
#include "core/GameEventDispatcher.h"
#include "defend/Bullet.h"
#include "defend/Life.h"
#include "defend/Mover.h"
#include "engine/Audio.h"
#include "engine/Collider.h"
#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/Time.h"

IFreezeReceiver* FirstFreezeReceiver(const engine::GameObject& target) {
    return target.GetComponent<IFreezeReceiver>();
}

// ---- FreezeEffectDealer

void FreezeEffectDealer::Awake() {
    EffectDealer::Awake();
    // A bullet assigned beforehand is kept; the lookup only fills a gap.
    if (bullet == nullptr) bullet = GetComponent<Bullet>();
}

// True when at least one receiver accepted the freeze. One that refuses, such as a bird this
// projectile has just frozen, is passed over.
bool FreezeEffectDealer::DealEffect(engine::GameObject* target) {
    std::vector<IFreezeReceiver*> found;
    EnabledReceivers(*target, found);
    bool delivered = false;
    for (auto* r : found) {
        // Fresh for each receiver, so a kill on one does not set off the burst for the next.
        bool killed = false;
        if (!r->Freeze(freezeDuration, killed, this)) continue;
        delivered = true;
        // Remembered so that OnReset can make them forget this projectile.
        receivers.insert(r);
        if (!killed) continue;
        // This hit shattered the bird: the projectile goes with a burst of its own.
        if (destroyParticlesTemplate != nullptr)
            Pool::Instantiate(*destroyParticlesTemplate, transform()->position(),
                              engine::Quaternion::identity());
        if (bullet != nullptr) bullet->Die(true);
    }
    return delivered;
}

void FreezeEffectDealer::OnReset() {
    // A reused projectile may freeze the same birds again.
    for (auto* r : receivers) r->ResetDealer(this);
    receivers.clear();
}

// ---- FreezeEffectReceiver

void FreezeEffectReceiver::Awake() {
    // The collider size and sprite colour are taken here, before any ice changes them; Unfreeze
    // goes back to these values.
    life = GetComponent<Life>();
    mover = GetComponent<Mover>();
    boxCollider = GetComponent<engine::BoxCollider>();
    if (boxCollider != nullptr) normalColliderSize = boxCollider->size();
    spriteRenderer = GetComponentInChildren<engine::SpriteRenderer>();
    if (spriteRenderer != nullptr) oldColor = spriteRenderer->color();
    capturer = GetComponent<AvatarCapturer>();
}

// Clears the state directly and not through Unfreeze, so a reused bird starts without a melting
// sound or an event.
void FreezeEffectReceiver::PoolAwake(bool /*firstTime*/) {
    freezed = false;
    movePaused = false;
    RestoreCapturer();
    effect = nullptr;
    // OnLifeDeath switches the component off, so a bird that died needs this to take part again in
    // its next life.
    SetEnabled(true);
    freezeCounter = 0;
}

// Filters repeats by the dealer's instance id and leaves the work to the overload without a
// dealer. Projectile 7 touching twice in a row is accepted once; if projectile 8 hits in between,
// 7 is accepted again, because only the latest id is kept.
bool FreezeEffectReceiver::Freeze(float amount, bool& killed, EffectDealer* dealer) {
    if (dealer != nullptr) {
        // The same projectile cannot freeze or shatter the same bird twice in a row.
        const int32_t id = dealer->gameObject()->GetInstanceID();
        if (id == lastDealerId) {
            killed = false;
            return false;
        }
        lastDealerId = id;
    } else {
        // A freeze with no dealer forgets the last one, so the next projectile is accepted
        // whichever it is.
        ResetDealer(nullptr);
    }
    Freeze(amount, killed);
    return true;
}

// Starts a freeze, or counts a hit when there is already ice. With freezeCountToDie at 2, the
// first hit in ice only raises the counter to 1 and the second kills.
bool FreezeEffectReceiver::Freeze(float amount, bool& killed) {
    killed = false;
    if (effect != nullptr) {
        // Already in ice: the time is not extended, enough hits shatter it.
        if (++freezeCounter >= freezeCountToDie && life != nullptr) {
            // The death comes back to OnLifeDeath through the handler registered at the freeze,
            // and the ice breaks there.
            life->Die(true);
            killed = true;
        }
        return true;
    }
    freezedTime = amount;
    freezedTimer = 0;
    if (freezed) return true;
    freezed = true;
    if (life != nullptr)
        deathHandler_ = life->RegisterToOnDeathEvent(
            [this](engine::GameObject* b, bool k) { OnLifeDeath(b, k); }, this);
    GameEventDispatcher::OnGameOver.Add(this, &FreezeEffectReceiver::OnGameOver);
    listening_ = true;
    if (mover != nullptr) mover->PauseMove();
    movePaused = true;
    if (capturer != nullptr) {
        capturer->ReleaseAvatar();
        // The flight's strategy may have it off already; only what the ice switched off is
        // switched back on.
        capturerOff_ = capturer->enabled();
        capturer->SetEnabled(false);
    }
    if (freezeEffect != nullptr) {
        effect = Pool::Instantiate(*freezeEffect, transform()->position(),
                                   engine::Quaternion::identity());
        // Update puts itself to sleep while there is no ice, so it has to be woken for the timer
        // to run.
        WakeStep(engine::FrameStep::Update);
        if (auto* sr = effect->GetComponentInChildren<engine::SpriteRenderer>())
            freezeEffectTransform = sr->transform();
    }
    // The tint gets the same length as the freeze; an earlier end stops the routine and restores
    // the colour itself.
    StartRoutine(Tint(amount));
    if (colliderResizing) ResizeCollider(frozenColliderSize);
    engine::Audio::PostEvent(SFX_FREEZE_EVENT, gameObject());
    // Raised last, when the bird is fully frozen; its parts put on their own ice in response.
    onFreezed.Raise();
    return true;
}

engine::Routine FreezeEffectReceiver::Tint(float delay) {
    if (spriteRenderer == nullptr) co_return;
    spriteRenderer->SetColor(freezeColorValue);
    co_await engine::WaitForSeconds(delay);
    // Checked again because the renderer may have gone during the wait.
    if (spriteRenderer != nullptr) spriteRenderer->SetColor(oldColor);
}

void FreezeEffectReceiver::PoolOnDestroy() {
    // The next life starts with no remembered dealer, so the projectile that hit this one can
    // freeze it again.
    ResetDealer(nullptr);
    // A bird that leaves frozen takes its ice with it.
    StopListening();
    Unfreeze(false);
}

void FreezeEffectReceiver::Update() {
    // Out of ice it has nothing to do: it sleeps until the next freeze.
    if (effect == nullptr) {
        SleepStep(engine::FrameStep::Update);
        return;
    }
    freezedTimer += engine::Time::deltaTime();
    // With a freezedTime of 3, the bird thaws on the first update where the summed frame times
    // reach 3.
    if (freezedTime <= freezedTimer && movePaused) {
        Unfreeze(false);
    } else if (freezeEffectTransform != nullptr) {
        // The bird goes where its ice goes.
        transform()->SetPosition(freezeEffectTransform->position());
    }
}

// The flag is cleared before anything else, so a second call, even one made from within this one,
// returns at once and gives no second sound or event.
void FreezeEffectReceiver::Unfreeze(bool killed) {
    if (!freezed) return;
    freezed = false;
    GameEventDispatcher::OnGameOver.Remove(this, &FreezeEffectReceiver::OnGameOver);
    freezeEffectTransform = nullptr;
    if (mover != nullptr) mover->ResumeMove();
    movePaused = false;
    RestoreCapturer();
    if (effect != nullptr) Pool::Destroy(effect.get());
    effect = nullptr;
    freezeCounter = 0;
    freezedTime = 0;
    freezedTimer = 0;
    // Stops a waiting Tint, which would otherwise set the old colour later, perhaps in the middle
    // of a new freeze.
    StopAllRoutines();
    if (spriteRenderer != nullptr) spriteRenderer->SetColor(oldColor);
    if (colliderResizing) ResizeCollider(normalColliderSize);
    if (life != nullptr) life->Heal();
    const engine::Vector3 at = transform()->position();
    if (killed) {
        if (destroyParticlesTemplate != nullptr)
            Pool::Instantiate(*destroyParticlesTemplate, at, engine::Quaternion::identity());
        engine::Audio::PostEvent(SFX_BREAK_EVENT, gameObject());
    } else {
        engine::Audio::PostEvent(SFX_UNFREEZE_EVENT, gameObject());
    }
    // Comes last, so listeners find the bird moving again, with its colour and collider restored.
    onUnfreezed.Raise(killed);
}

// Acts only if the freeze itself switched the capturer off; clearing the flag makes further calls
// do nothing.
void FreezeEffectReceiver::RestoreCapturer() {
    if (capturerOff_ && capturer != nullptr) capturer->SetEnabled(true);
    capturerOff_ = false;
}

// Both death and the return to the pool come here, and the flag lets only the first of them
// unregister.
void FreezeEffectReceiver::StopListening() {
    if (!listening_) return;
    listening_ = false;
    if (life != nullptr) life->UnregisterToOnDeathEvent(deathHandler_);
    GameEventDispatcher::OnGameOver.Remove(this, &FreezeEffectReceiver::OnGameOver);
}

void FreezeEffectReceiver::OnLifeDeath(engine::GameObject* /*bird*/, bool /*killed*/) {
    // Whatever ended it, a frozen bird shatters.
    StopListening();
    // Stays off until PoolAwake, so ReceiveOtherEffectDealer refuses a bird that is already dead.
    SetEnabled(false);
    Unfreeze(true);
}

// Another kind of effect kills a frozen bird outright, whatever the hit count. False means it is
// switched off, not frozen or has no life to end.
bool FreezeEffectReceiver::ReceiveOtherEffectDealer(EffectDealer* /*dealer*/) {
    if (!enabled() || !freezed || life == nullptr) return false;
    life->Die(true);
    return true;
}

// Forgets the dealer only if it was the last one, so a newer projectile's id stays; null forgets
// whichever it was.
void FreezeEffectReceiver::ResetDealer(EffectDealer* dealer) {
    if (dealer == nullptr || dealer->gameObject()->GetInstanceID() == lastDealerId)
        lastDealerId = 0;
}

void FreezeEffectReceiver::ResizeCollider(engine::Vector3 size) {
    if (boxCollider != nullptr) boxCollider->SetSize(size);
}

// ---- FreezePartEffectReceiver

void FreezePartEffectReceiver::Start() {
    // An assigned renderer wins over the first one found. A part with no bird receiver above it
    // registers nothing, and its calls have nowhere to go.
    if (spriteRenderer == nullptr)
        spriteRenderer = GetComponentInChildren<engine::SpriteRenderer>();
    if (spriteRenderer != nullptr) oldColor = spriteRenderer->color();
    freezeReceiver = GetComponentInParent<FreezeEffectReceiver>();
    if (freezeReceiver == nullptr) return;
    freezedHandler_ = freezeReceiver->onFreezed.AddListener([this] { OnFreezed(); }, this);
    unfreezedHandler_ =
        freezeReceiver->onUnfreezed.AddListener([this](bool k) { OnUnfreezed(k); }, this);
}

void FreezePartEffectReceiver::OnDestroy() {
    if (freezeReceiver == nullptr) return;
    freezeReceiver->onFreezed.RemoveListener(freezedHandler_);
    freezeReceiver->onUnfreezed.RemoveListener(unfreezedHandler_);
}

void FreezePartEffectReceiver::OnFreezed() {
    // Ice left from an earlier freeze goes back to the pool first, so the part never wears two.
    if (effect != nullptr) Pool::Destroy(effect.get());
    if (freezeEffect != nullptr)
        effect = Pool::Instantiate(*freezeEffect, transform()->position(),
                                   engine::Quaternion::identity());
    if (spriteRenderer != nullptr) spriteRenderer->SetColor(freezeColorValue);
}

// Melting only takes off the ice and the tint; shattering adds the part's own burst.
void FreezePartEffectReceiver::OnUnfreezed(bool killed) {
    if (effect != nullptr) Pool::Destroy(effect.get());
    if (spriteRenderer != nullptr) spriteRenderer->SetColor(oldColor);
    effect = nullptr;
    if (killed && destroyParticlesTemplate != nullptr)
        Pool::Instantiate(*destroyParticlesTemplate, transform()->position(),
                          engine::Quaternion::identity());
}

// The dealer is passed along, so one projectile touching both body and part counts once, by the id
// the shared receiver keeps. Without a receiver, killed stays as the caller set it.
bool FreezePartEffectReceiver::Freeze(float amount, bool& killed, EffectDealer* dealer) {
    return freezeReceiver != nullptr && freezeReceiver->Freeze(amount, killed, dealer);
}

bool FreezePartEffectReceiver::Freeze(float amount, bool& killed) {
    if (freezeReceiver != nullptr) freezeReceiver->Freeze(amount, killed);
    return true;
}

bool FreezePartEffectReceiver::ReceiveOtherEffectDealer(EffectDealer* dealer) {
    return freezeReceiver != nullptr && freezeReceiver->ReceiveOtherEffectDealer(dealer);
}

void FreezePartEffectReceiver::ResetDealer(EffectDealer* dealer) {
    if (freezeReceiver != nullptr) freezeReceiver->ResetDealer(dealer);
}

void FreezePartEffectReceiver::Unfreeze() {
    if (freezeReceiver != nullptr) freezeReceiver->Unfreeze();
}

// Reads the bird's flag, so body and parts cannot disagree.
bool FreezePartEffectReceiver::IsFreezed() {
    return freezeReceiver != nullptr && freezeReceiver->freezed;
}
