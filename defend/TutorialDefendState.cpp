/*
 * Runs a tutorial phase whose entry moves the camera, resets the defeat condition and makes seated
 * avatars defend, then waits for the zoom before it switches on spawners and input. The exit
 * raises a flag that a still waiting entry checks, and switches both off a frame later.
 * AdvanceState asks the manager for the next state; the entry calls it itself when it finds no
 * spawners.
 */
#include "defend/TutorialDefendState.h"

#include <memory>

#include "avatars/Avatar.h"
#include "avatars/AvatarSlot.h"
#include "core/BuildTimeManager.h"
#include "core/CameraController.h"
#include "core/GameManager.h"
#include "defend/ConditionOfDefeat.h"
#include "defend/DefendInputController.h"
#include "defend/DefendReferences.h"
#include "defend/DefendState.h"
#include "defend/PoopEffects.h"
#include "defend/SpawnLogic.h"
#include "economy/TutorialGenieState.h"
#include "engine/GameObject.h"

namespace {
constexpr float CAMERA_MOVE_TIME = 1;
// The entry goes on once the zoom is done to within this tolerance, without waiting for the last
// of the smoothing.
constexpr float ENTRY_ZOOM_TOLERANCE = 2;

void SetInputEnabled(bool enabled) {
    // Looked up even if inactive, so that a controller that is switched off can still be found and
    // switched on.
    if (auto* input = DefendInputController::InstanceEvenIfInactive()) input->SetEnabled(enabled);
}

bool HasSpawners(const DefendReferences* refs) {
    return refs != nullptr && refs->context != nullptr &&
           !refs->context->gameObject()->GetComponentsInChildren<SpawnLogic>(true).empty();
}

const DefendReferences* TutorialReferences() {
    GameManager* manager = GameManager::Instance();
    return manager != nullptr ? manager->tutorialDefendReferences.get() : nullptr;
}
} // namespace

engine::Routine TutorialDefendState::OnEnter() {
    GameManager* manager = GameManager::Instance();
    const DefendReferences* refs = TutorialReferences();
    CameraController* rig = CameraController::Instance();
    if (rig != nullptr && refs != nullptr) {
        if (refs->cameraReference != nullptr) {
            rig->SetPosition(refs->cameraReference->position(),
                             std::make_unique<CameraSmoothPositioning>(CAMERA_MOVE_TIME));
        }
        // The entry waits on this zoom further down; the camera's move is given the same time but
        // is not checked.
        rig->SetZoom(refs->cameraZoom, std::make_unique<CameraSmoothZoom>(CAMERA_MOVE_TIME));
    }
    if (manager != nullptr) {
        if (ConditionOfDefeat* defeat = manager->GameOverCondition()) defeat->Reset();
        for (const engine::Ref<AvatarSlot>& slot : manager->avatarSlots) {
            // Free slots have no avatar to change, so they are passed over.
            if (slot != nullptr && !slot->IsFree()) slot->Avatar()->ChangeState<AvatarDefend>();
        }
    }
    while (rig != nullptr && !rig->ZoomIsDone(ENTRY_ZOOM_TOLERANCE)) co_await engine::NextFrame{};
    // Moved on while the camera was still coming: the exit switches nothing on.
    if (exiting_) co_return;
    DefendState::SetSpawners(refs, true);
    // The jar's bird comes from a spawner under the phase; a scene without one could never
    // bring the jar, so the phase moves on at once rather than wait for ever.
    if (!HasSpawners(refs)) {
        AdvanceState();
        co_return;
    }
    if (BuildTimeManager* time = BuildTimeManager::Instance()) time->SetIdleMode();
    SetInputEnabled(true);
}

engine::Routine TutorialDefendState::OnExit() {
    // Set before the wait: an entry that resumes during that frame must already see it, or it
    // would switch spawners and input on in the middle of the exit.
    exiting_ = true;
    co_await engine::NextFrame{};
    if (GameManager* manager = GameManager::Instance();
        manager != nullptr && !manager->avatarSlots.empty() && manager->avatarSlots[0] != nullptr &&
        !manager->avatarSlots[0]->IsFree()) {
        // Only the avatar in the first slot is looked at; if it has a poop remover, that stops
        // being wipeable when the phase ends.
        if (auto* poop = manager->avatarSlots[0]->Avatar()->GetComponent<PoopEffectReceiver>();
            poop != nullptr && poop->remover != nullptr)
            poop->remover->SetWipeable(false);
    }
    SetInputEnabled(false);
    DefendState::SetSpawners(TutorialReferences(), false);
}

void TutorialDefendState::AdvanceState() {
    if (GameManager* manager = GameManager::Instance()) manager->ChangeState<TutorialGenieState>();
}
