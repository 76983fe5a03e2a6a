#include "defend/Mover.h"

#include "core/GameManager.h"
#include "defend/AnimatedMove.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"

void BaseMove::Awake() { mover = GetComponentInParent<Mover>(); }

namespace {

// What `move`'s Move resolves to, as a plain function taking the move first (GCC gives it for a
// virtual member and an object, with an adjusting thunk where the class needs one); none where
// the compiler has no such thing. A move's class never changes while it lives.
Mover::MoveCall CallOf(BaseMove& move) {
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpmf-conversions"
#pragma GCC diagnostic ignored "-Wpedantic"
    constexpr auto kMove =
        static_cast<engine::Vector3 (BaseMove::*)(const engine::Transform&, float, float)>(
            &BaseMove::Move);
    return reinterpret_cast<Mover::MoveCall>(move.*kMove);
#pragma GCC diagnostic pop
#else
    (void)move;
    return nullptr;
#endif
}

} // namespace

const engine::Transform& BaseMove::Moved() const {
    const Mover* m = mover.get();
    return m != nullptr ? *m->transform() : *transform();
}

engine::Vector3 BaseMove::Position() const { return Moved().position(); }

float BaseMove::SpeedFactor() const {
    const Mover* m = mover.get();
    return m != nullptr ? m->GetSpeedFactor() : 1.0f;
}

float Mover::GetSpeedFactor() const {
    const GameManager* manager = GameManager::Instance();
    const int32_t level = manager != nullptr ? manager->DifficultyLevel() : 1;
    return initialSpeed + speedIncrement * static_cast<float>(level - 1);
}

void Mover::SetMoves(std::span<const engine::Ref<BaseMove>> newMoves, float blend) {
    for (const MoveEntry& entry : moves) {
        const engine::Ref<BaseMove>& move = entry.move;
        if (move == nullptr) continue;
        move->OnDeactivated();
        move->SetEnabled(false);
    }
    // A bird's few moves are held in the mover itself, so the frame's step follows no second
    // pointer to find them.
    engine::SmallVector<MoveEntry, 2> entries;
    entries.resize(newMoves.size());
    for (size_t i = 0; i < newMoves.size(); ++i) {
        entries[i].move = newMoves[i];
        if (BaseMove* move = newMoves[i].get()) entries[i].call = CallOf(*move);
    }
    moves = entries;
    ownMoves_ = 0;
    for (size_t i = 0; i < moves.size() && i < kMarkedMoves; ++i)
        if (const BaseMove* move = moves[i].move.get();
            move != nullptr && move->mover.get() == this)
            ownMoves_ |= static_cast<uint8_t>(1u << i);
    animatedMove.Reset();
    for (const MoveEntry& entry : moves) {
        const engine::Ref<BaseMove>& move = entry.move;
        if (move == nullptr) continue;
        if (auto* animated = dynamic_cast<AnimatedMove*>(move.get())) animatedMove = animated;
        move->SetSpeed(Speed);
        move->OnActivated();
        move->SetEnabled(true);
    }
    blendTime = blend;
    lastVelChange = velocity;
    blending = 1;
}

void Mover::ResetMoverToPosition(engine::Vector3 worldPos) {
    transform()->SetPosition(worldPos);
    pPosition = worldPos;
    initialized = true;
}

void Mover::SetSeed(std::optional<int32_t> seed) {
    random = seed.has_value() ? engine::RandomGenerator(*seed) : engine::RandomGenerator();
}

void Mover::OnDeath(engine::GameObject* /*object*/, bool /*killed*/) {
    if (stopOnDiying) pausedMove = true;
}

void Mover::PoolAwake(bool /*firstTime*/) {
    initialized = false;
    pausedMove = false;
    moves.clear();
    ownMoves_ = 0;
    blendTime = 0;
    velocity = engine::Vector3::zero();
    const auto u = static_cast<float>(random.NextDouble());
    Speed = (minSpeed + (maxSpeed - minSpeed) * u) * GetSpeedFactor();
}

void Mover::PoolStart(bool /*firstTime*/) { ResetMoverToPosition(transform()->position()); }

void Mover::Update() { Step(engine::Time::deltaTime()); }

void Mover::Step(float deltaTime) {
    if (pausedMove) return;
    engine::Transform* t = moved_;
    if (AnimatedMove* animated = animatedMove.get()) {
        // The clip places the object itself; nothing else of the set runs meanwhile.
        animated->Move(*t, deltaTime, 0);
        return;
    }
    if (blendTime <= 0) blending = 0;
    // In a crowd the moves and the placement are out of the caches by the time the mover steps:
    // asking for all of them first lets their lines come in together, not one move after the
    // other. Only a hint: nothing is read from them here. A move called through its kept call is
    // not read on its first line, which holds only what the engine reads of it.
    t->PrefetchPlacement();
    for (const MoveEntry& entry : moves)
        if (const BaseMove* m = entry.move.get()) {
            const char* p = reinterpret_cast<const char*>(m);
            for (int line = 1; line <= kMoveLines; ++line) __builtin_prefetch(p + 64 * line);
        }
    // Each move is handed the transform it moves: this one's for its own moves, which then need
    // not find it through their reference to this mover (a look at its liveness slot, a line).
    // Each is called through the call SetMoves kept for it, where it has one (see MoveCall).
    engine::Vector3 sum;
    unsigned own = ownMoves_; // bit 0: the move at hand
    for (const MoveEntry& entry : moves) {
        if (BaseMove* m = entry.move.get()) {
            const engine::Transform& moved = (own & 1) != 0 ? *t : m->Moved();
            sum += entry.call != nullptr ? entry.call(m, moved, deltaTime, blending)
                                         : m->Move(moved, deltaTime, blending);
        }
        own >>= 1;
    }
    if (blending > 0 && blendTime > 0) {
        // Faster birds turn faster too: the blend shortens with the speed factor.
        blending = engine::Mathf::Clamp01(blending - deltaTime / (blendTime / GetSpeedFactor()));
        sum = sum * (1 - blending) + lastVelChange * blending * deltaTime;
    } else {
        blending = 0;
    }
    t->SetPosition(t->position() + sum);
}

void Mover::LateUpdate() {
    if (!initialized) return;
    const engine::Vector3 position = placed_->position();
    const float deltaTime = engine::Time::deltaTime();
    // A paused frame (time scale 0) keeps the last velocity: a change of moves copies it, so it
    // must stay finite.
    if (deltaTime > 0) velocity = (position - pPosition) / deltaTime;
    pPosition = position;
}
