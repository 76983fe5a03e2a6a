/*
 * Shows or hides the placeholder by recomputing everything in Refresh, whichever event caused it.
 * Start subscribes to changes of the slot's avatar and of the game state, and both handlers ignore
 * their arguments and read the current values instead.
 */
#include "avatars/AvatarSlotGhost.h"

#include "avatars/AvatarSlot.h"
#include "core/GameEventDispatcher.h"
#include "core/GameManager.h"
#include "economy/TutorialGenieState.h"
#include "economy/UnlockState.h"
#include "economy/VaseOpenedState.h"

namespace {
// The states in which avatars are brought onto the slots.
bool FillsSlots(const GameState* state) {
    // A dynamic_cast of a null pointer gives null, so having no current state counts as not
    // filling slots.
    return dynamic_cast<const VaseOpenedState*>(state) != nullptr ||
           dynamic_cast<const TutorialGenieState*>(state) != nullptr ||
           dynamic_cast<const UnlockState*>(state) != nullptr;
}
} // namespace

AvatarSlot* AvatarSlotGhost::Slot() {
    if (avatarSlot == nullptr) avatarSlot = GetComponentInParent<AvatarSlot>();
    return avatarSlot.get();
}

void AvatarSlotGhost::Refresh() {
    GameManager* manager = GameManager::Instance();
    inState_ = manager != nullptr && FillsSlots(manager->gameState.get());
    AvatarSlot* slot = Slot();
    freeSlot_ = slot != nullptr && slot->IsFree();
    // With checkState off, a free slot is enough; with it on, the state must fit too. An occupied
    // slot hides the ghost either way.
    if (root != nullptr) root->SetActive(freeSlot_ && (!checkState || inState_));
}

void AvatarSlotGhost::Start() {
    // The events report only later changes, so the starting look is set here.
    Refresh();
    if (AvatarSlot* slot = Slot())
        slot->onAvatarChanged.Add(this, &AvatarSlotGhost::HandleAvatarChanged);
    GameEventDispatcher::OnStateChanged.Add(this, &AvatarSlotGhost::HandleStateChanged);
}

void AvatarSlotGhost::OnDestroy() {
    // The dispatcher's event is static and outlives this component, so the handler must be taken
    // off.
    GameEventDispatcher::OnStateChanged.Remove(this, &AvatarSlotGhost::HandleStateChanged);
}

void AvatarSlotGhost::HandleAvatarChanged(Avatar* /*avatar*/) { Refresh(); }

void AvatarSlotGhost::HandleStateChanged(GameState* /*from*/, GameState* /*to*/) { Refresh(); }
