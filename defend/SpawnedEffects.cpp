/*
 * Gives projectiles their after-effects and turns their deaths into explosions or fragments. A
 * BulletSpawnedEffect ends by age, by leaving the view or by a call to Die, and tells its
 * listeners whether it was a kill. The triggers listen to the death event of their body, or of a
 * killable above them, and act only on kills, while the per-distance variant ignores deaths and
 * fires as it travels. Copies are taken from the pool, and objects that can be reused must reset
 * their own state.
 */
#include "defend/SpawnedEffects.h"

#include <cmath>
#include <memory>

#include "core/CameraController.h"
#include "core/CameraMovement.h"
#include "core/GameEventDispatcher.h"
#include "defend/EffectDealersController.h"
#include "engine/Audio.h"
#include "engine/GameObject.h"
#include "engine/Physics.h"
#include "engine/Random.h"
#include "engine/Rigidbody.h"
#include "engine/Time.h"

namespace {

// The body's own killable, else the nearest one up from the component's object.
IKillable* KillableOf(const engine::GameObject* body, const engine::Component& self) {
    if (body != nullptr)
        if (auto* k = body->GetComponent<IKillable>()) return k;
    return self.GetComponentInParent<IKillable>();
}

// Does nothing when the body has no controller or the pool gave no copy, so callers can pass on a
// spawn result without checking it.
void LinkIntoChain(const engine::GameObject* body, engine::GameObject* spawned) {
    if (body == nullptr || spawned == nullptr) return;
    if (auto* controller = body->GetComponent<EffectDealersController>())
        controller->LinkDealers(spawned);
}

} // namespace

// ---- BulletSpawnedEffect

void BulletSpawnedEffect::Awake() {
    for (auto* c : gameObject()->GetComponents<engine::Collider>()) myColliders.emplace_back(c);
}

void BulletSpawnedEffect::PoolAwake(bool firstTime) {
    isDead_ = false;
    t = 0;
    if (firstTime || visibility == nullptr) visibility = GetComponent<Visibility>();
    // The last death switched these off, so a reused object would otherwise come back unable to
    // collide.
    for (const auto& c : myColliders)
        if (c != nullptr) c->SetEnabled(true);
}

// Counted in flight by the defeat rule from here to its death.
void BulletSpawnedEffect::PoolStart(bool /*firstTime*/) {
    GameEventDispatcher::BulletSpawn(gameObject());
}

void BulletSpawnedEffect::Update() {
    if (isDead_) return;
    if (checkVisibilityForDie && visibility != nullptr && !visibility->TestVisibility()) {
        // Leaving the view, like running out of time below, is not a kill, so it sets off neither
        // the on-die template nor the triggers that wait for one.
        Die(false);
        return;
    }
    // With no time limit the clock stays at zero.
    if (lifetime <= 0) return;
    t += engine::Time::deltaTime();
    if (t > lifetime) Die(false);
}

// Only the first call in a life has an effect and returns true; later calls return false until
// PoolAwake clears the flag.
bool BulletSpawnedEffect::Die(bool killed) {
    if (isDead_) return false;
    // The object lingers for destroyDelay after its death and must not go on colliding during that
    // time.
    for (const auto& c : myColliders)
        if (c != nullptr) c->SetEnabled(false);
    // Set before the events are raised, so a listener that calls Die again is turned away at the
    // top.
    isDead_ = true;
    OnDeath.Raise(gameObject(), killed);
    onDieEvet.Raise();
    if (killed && spawnOnDieTemplate != nullptr)
        Pool::Instantiate(*spawnOnDieTemplate, transform()->position(),
                          engine::Quaternion::identity());
    // The guard at the top lets this go out once per life, pairing it with the BulletSpawn sent
    // from PoolStart.
    GameEventDispatcher::BulletDeath(gameObject());
    if (!soundEventOnDie.empty()) engine::Audio::PostEvent(soundEventOnDie, gameObject());
    StartRoutine(ReturnRoutine());
    return true;
}

engine::Routine BulletSpawnedEffect::ReturnRoutine() {
    if (destroyDelay > 0) co_await engine::WaitForSeconds(destroyDelay);
    Pool::Destroy(gameObject());
}

// ---- ExplosionTrigger

void ExplosionTrigger::Awake() {
    // Listening from Awake registers once for the object's whole existence, not once per reuse.
    if (IKillable* k = KillableOf(body.get(), *this))
        k->RegisterToOnDeathEvent(
            [this](engine::GameObject* o, bool killed) { OnDeath(o, killed); }, this);
}

void ExplosionTrigger::OnDeath(engine::GameObject* /*object*/, bool killed) {
    if (killed) Explode();
}

// Has no kill check of its own; a direct call sets off the explosion at once, whatever state the
// body is in.
void ExplosionTrigger::Explode() {
    const engine::Vector3 at = transform()->position();
    if (bulletExplosionTemplate != nullptr) {
        engine::GameObject* explosion =
            Pool::Instantiate(*bulletExplosionTemplate, at, engine::Quaternion::identity());
        LinkIntoChain(body.get(), explosion);
    }
    if (visualEffect != nullptr)
        Pool::Instantiate(*visualEffect, at, engine::Quaternion::identity());
    auto shake = std::make_unique<CameraShake>(cameraShakeAmp, cameraShakeFreq, cameraShakeDecay);
    // A template without a shake leaves the camera alone.
    if (CameraController* rig = CameraController::Instance(); rig != nullptr && shake->IsValid())
        rig->AddModifier(std::move(shake));
}

// ---- Explosion

void Explosion::PoolAwake(bool /*firstTime*/) {
    t = 0;
    // Starts at nothing so that a reused explosion does not show its last size before the first
    // Update.
    transform()->SetLocalScale(engine::Vector3::zero());
}

void Explosion::PoolOnDestroy() {
    t = 0;
    transform()->SetLocalScale(engine::Vector3::zero());
}

void Explosion::Update() {
    // This also keeps the division below from dividing by zero.
    if (duration <= 0) return;
    t += engine::Time::deltaTime();
    // The last frame samples a little past the end of the curve: with duration 0.5 and t 0.52 it
    // evaluates at 1.04.
    transform()->SetLocalScale(engine::Vector3::one() * shockWaveCurve.Evaluate(t / duration));
    if (t <= duration) return;
    // A killable ends through Die, so its death events and delay still run. Until it is back in
    // the pool this is called again each frame, which BulletSpawnedEffect ignores.
    if (auto* killable = GetComponent<IKillable>()) {
        killable->Die(false);
    } else {
        Pool::Destroy(gameObject());
    }
}

// ---- FragmentationTrigger

void FragmentationTrigger::Awake() {
    if (body != nullptr) bulletRB = body->GetComponent<engine::Rigidbody>();
}

void FragmentationTrigger::Start() {
    if (IKillable* k = KillableOf(body.get(), *this))
        k->RegisterToOnDeathEvent(
            [this](engine::GameObject* o, bool killed) { OnDeath(o, killed); }, this);
}

void FragmentationTrigger::FixedUpdate() {
    if (bulletRB == nullptr) return;
    velocities.push_back(bulletRB->velocity());
    // Keeps a sliding window of the latest steps, so a single velocity changed by the impact does
    // not set the direction alone.
    if (velocities.size() > KEPT_VELOCITIES) velocities.pop_front();
}

void FragmentationTrigger::OnDeath(engine::GameObject* /*object*/, bool killed) {
    if (killed) Fragment();
}

// A sum is enough because normalizing removes the length; faster steps weigh more. Emptying the
// queue keeps one flight, or one burst, from steering the next.
engine::Vector3 FragmentationTrigger::GetImpactDirection() {
    engine::Vector3 sum = engine::Vector3::zero();
    for (const auto& v : velocities) sum += v;
    velocities.clear();
    return sum.normalized();
}

// Splits the fan into equal steps and shifts the whole fan by a random part of one step. With 90
// degrees, 3 fragments and flight along +x, the step is 30; a shift of 10 gives -35, -5 and 25,
// and no shift leaves the range -45 to 45. At 360 degrees the fragments form an even ring, with no
// two on the same heading.
void FragmentationTrigger::Fragment() {
    if (bulletFragmentTemplate == nullptr || fragments <= 0) return;
    const engine::Vector3 direction = GetImpactDirection();
    const float a = fragmentationAmplitude * engine::Mathf::Deg2Rad;
    const float step = a / static_cast<float>(fragments);
    // The zero direction counts as +x.
    float angle = std::atan2(direction.y, direction.x) - a / 2 + engine::Random::Range(0.0f, step);
    const engine::Vector3 counter = engine::PhysicsWorld::Get().gravity() * -gravityCounterFactor;
    // The angle advances in the loop header, so a copy the pool could not give leaves a gap and
    // the others keep their headings.
    for (int32_t i = 0; i < fragments; ++i, angle += step) {
        engine::GameObject* fragment = Pool::Instantiate(*bulletFragmentTemplate);
        if (fragment == nullptr) continue;
        LinkIntoChain(body.get(), fragment);
        fragment->transform()->SetPosition(transform()->position());
        if (auto* rb = fragment->GetComponent<engine::Rigidbody>()) {
            // A fragment reused from the pool starts from rest.
            rb->SetVelocity(engine::Vector3::zero());
            rb->AddForce(engine::Vector3{std::cos(angle), std::sin(angle), 0} * fragmentationForce,
                         engine::ForceMode::Impulse);
            rb->AddForce(counter, engine::ForceMode::Acceleration);
        }
        if (copyRotation && body != nullptr)
            fragment->transform()->SetRotation(body->transform()->rotation());
    }
}

// ---- FragmentationContinuousPerDistance

void FragmentationContinuousPerDistance::PoolStart(bool /*firstTime*/) {
    // The delay is a distance, not a time: with startDelay 2 and fragmentsDistance 1 the first
    // burst comes after 3 units of travel.
    dist = -startDelay;
    // Without this the jump from where the object last lay to its new place would count as
    // distance travelled.
    lastPos = transform()->position();
}

void FragmentationContinuousPerDistance::Update() {
    const engine::Vector3 now = transform()->position();
    dist += (now - lastPos).magnitude();
    // One burst a frame at most; what is left over comes out in the next frames.
    if (dist >= fragmentsDistance) {
        // Subtracting rather than zeroing keeps the spacing true: 2.5 units at a spacing of 1
        // leave 1.5, enough for another burst next frame.
        dist -= fragmentsDistance;
        Fragment();
    }
    lastPos = now;
}
