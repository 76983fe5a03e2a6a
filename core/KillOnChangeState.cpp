/*
 * From Start on, answers each state change by calling Die(false) on its IKillable, unless that is
 * missing or already dead.
 */
#include "core/KillOnChangeState.h"

#include "core/GameEventDispatcher.h"
#include "defend/IKillable.h"
#include "engine/GameObject.h"

void KillOnChangeState::Start() {
    GameEventDispatcher::OnStateChanged.Add(this, &KillOnChangeState::OnStateChanged);
    listening_ = true;
}

void KillOnChangeState::OnDestroy() {
    if (listening_)
        GameEventDispatcher::OnStateChanged.Remove(this, &KillOnChangeState::OnStateChanged);
}

void KillOnChangeState::OnStateChanged(GameState*, GameState*) {
    // Looked up only if nothing set it beforehand, then kept.
    if (life == nullptr) life = GetComponent<IKillable>();
    if (life != nullptr && !life->IsDead()) life->Die(false);
}
