#include "defend/MoveObjective.h"

#include "engine/GameObject.h"

void MoveObjective::PoolAwake(bool /*firstTime*/) {
    mover = GetComponentInParent<Mover>();
    if (mover == nullptr) {
        engine::Destroy(gameObject());
        return;
    }
    moves.clear();
    for (BaseMove* move : gameObject()->GetComponents<BaseMove>()) {
        move->SetEnabled(false);
        moves.emplace_back(move);
    }
}

void MoveObjective::Activate(float blendOverride) {
    if (mover == nullptr) return;
    mover->SetMoves(moves, blendOverride < 0 ? blendTime : blendOverride);
}

bool MoveObjective::IsActive() const {
    for (const auto& move : moves)
        if (move != nullptr && move->enabled()) return true;
    return false;
}

void TargetedMoveObjective::Awake() {
    targetableMoves.clear();
    for (ITargetableMove* move : gameObject()->GetComponents<ITargetableMove>())
        targetableMoves.emplace_back(move);
}

void TargetedMoveObjective::SetTargetPosition(engine::Vector3 target,
                                              std::function<void()> onTargetReached) {
    onTargetReachedCallback = std::move(onTargetReached);
    WakeStep(engine::FrameStep::Update);
    for (const auto& move : targetableMoves)
        if (move != nullptr) move->SetTargetPosition(target);
}

bool TargetedMoveObjective::CheckTargetReached() {
    // Without a callback there is nothing to tell, and asking the moves first (which only read)
    // would cost a diving bird's idle objective three cache misses a frame.
    if (!onTargetReachedCallback) return false;
    // The moves only read, so the order of the two questions changes no answer: most frames a
    // roaming bird's move is still on its way, and asking that first leaves the objective's list
    // of all its moves unread.
    for (const auto& move : targetableMoves)
        if (move != nullptr && !move->TargetReached()) return false;
    if (!IsActive()) return false;
    // A copy: the callback usually sets the next target, replacing itself.
    const std::function<void()> callback = onTargetReachedCallback;
    callback();
    return true;
}

void TargetedMoveObjective::Update() {
    // Without a callback it has nothing to tell: it sleeps until a target comes with one.
    if (!onTargetReachedCallback) {
        SleepStep(engine::FrameStep::Update);
        return;
    }
    CheckTargetReached();
}

void LoopeableMoveObjective::Activate(float /*blendOverride*/) {
    looping = true;
    MoveObjective::Activate(-1);
}

void LoopeableMoveObjective::Update() {
    if (CheckTargetReached() && looping) Activate(-1);
}
