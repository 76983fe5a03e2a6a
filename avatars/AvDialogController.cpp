/*
 * Shows one avatar's speech bubbles and passes the component's lifecycle on to its dialog kinds.
 * Awake binds the kinds to this controller, and OnEnable and OnDisable start and end their event
 * subscriptions. SpawnDialog replaces the current bubble and starts a routine that clears it after
 * the kind's lifetime. That timer, a capture, a tower height change and disabling all end a bubble
 * through ClearDialog.
 */
#include "avatars/AvDialogController.h"

#include "avatars/Avatar.h"
#include "core/GameEventDispatcher.h"
#include "core/GameManager.h"
#include "core/Pool.h"
#include "core/TimeAutoKill.h"
#include "engine/Audio.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"

namespace {
constexpr const char* EMOTE_SOUND = "sfx_char_emote";
} // namespace

void AvDialogController::Awake() {
    avatar_ = GetComponent<Avatar>();
    avDialogs = {&killsChainDialog, &otherAvCapturedDialog, &avClimbedDialog};
    for (AvDialog* dialog : avDialogs) dialog->Initialize(this);
}

void AvDialogController::OnEnable() {
    for (AvDialog* dialog : avDialogs) dialog->OnStart();
    GameEventDispatcher::OnAvatarCaptured.Add(this, &AvDialogController::OnAvatarCaptured);
    GameEventDispatcher::OnTowerHeightChanged.Add(this, &AvDialogController::OnTowerHeightChanged);
    listening_ = true;
}

void AvDialogController::Update() {
    for (AvDialog* dialog : avDialogs) dialog->OnUpdate();
}

void AvDialogController::OnDisable() {
    ClearDialog();
    for (AvDialog* dialog : avDialogs) dialog->OnFinish();
    StopAllRoutines();
    if (!listening_) return;
    GameEventDispatcher::OnAvatarCaptured.Remove(this, &AvDialogController::OnAvatarCaptured);
    GameEventDispatcher::OnTowerHeightChanged.Remove(this,
                                                     &AvDialogController::OnTowerHeightChanged);
    listening_ = false;
}

void AvDialogController::SpawnDialog(AvDialog* dialog) {
    if (GameManager* manager = GameManager::Instance())
        engine::Audio::PostEvent(EMOTE_SOUND, manager->gameObject());
    // This also stops the previous bubble's timer. Otherwise a 1 s bubble replaced after 0.6 s
    // would take its successor down 0.4 s later.
    ClearDialog();
    currentDialog = dialog;
    // A kind without a template shows nothing but still counts as the current dialog until its
    // lifetime ends.
    if (dialog->bubbleTemplate != nullptr)
        currentDialogGO = Pool::Instantiate(*dialog->bubbleTemplate, transform()->position(),
                                            engine::Quaternion::identity());
    clearRoutine_ = StartRoutine(ClearAfter(dialog->lifeTime));
}

engine::Routine AvDialogController::ClearAfter(float seconds) {
    co_await engine::WaitForSeconds(seconds);
    // The handle is emptied first so that ClearDialog doesn't try to stop the very routine that is
    // calling it.
    clearRoutine_ = {};
    ClearDialog();
}

void AvDialogController::ClearDialog() {
    currentDialog = nullptr;
    if (currentDialogGO != nullptr) {
        if (auto* kill = currentDialogGO->GetComponent<TimeAutoKill>()) {
            kill->ForceKill();
        } else {
            Pool::Destroy(currentDialogGO.get());
        }
        currentDialogGO.Reset();
    }
    StopRoutine(clearRoutine_);
    clearRoutine_ = {};
}

void AvDialogController::OnAvatarCaptured(Avatar* captured, engine::GameObject*) {
    if (captured == avatar_.get()) ClearDialog();
}

void AvDialogController::OnTowerHeightChanged(Tower*) { ClearDialog(); }
