/*
 * Runs the defend phase from camera move to clean-up. OnEnter() and OnExit() are routines that
 * wait over several frames, and because an exit can begin while the entry is still waiting,
 * exiting_ tells the entry to stop. OnUpdate() does nothing until the entry sets initialized; it
 * then runs the clock and asks for the next state when time is up. A defeat event or
 * AdvanceToUnlock() can end the phase sooner. Captures start a slow-motion zoom that runs as a
 * routine of its own on the game manager.
 */
#include "defend/DefendState.h"

#include "defend/SpawnLogic.h"

#include <memory>

#include "avatars/Avatar.h"
#include "avatars/AvatarCapturer.h"
#include "avatars/AvatarSettings.h"
#include "avatars/AvatarSlot.h"
#include "core/BuildState.h"
#include "core/BuildTimeManager.h"
#include "core/CameraController.h"
#include "core/GameEventDispatcher.h"
#include "core/GameManager.h"
#include "core/GameOverState.h"
#include "core/LevelController.h"
#include "core/Pool.h"
#include "core/Utils.h"
#include "defend/BaseStrategy.h"
#include "defend/BirdRndAttackStrategy.h"
#include "defend/ConditionOfDefeat.h"
#include "defend/DefendInputController.h"
#include "defend/DefendReferences.h"
#include "defend/DefendUIPanel.h"
#include "defend/SpawnController.h"
#include "economy/UnlockManager.h"
#include "economy/UnlockState.h"
#include "engine/Audio.h"
#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/Time.h"
#include "services/Log.h"
#include "ui/UIWidgetMaker.h"

using MarrowgateUtils::Log;

namespace {
// Seconds the camera takes to reach the defend view.
constexpr float CAMERA_MOVE_TIME = 1;
// The entry goes on once the zoom is this near its target.
constexpr float ENTRY_ZOOM_TOLERANCE = 2;
// Much tighter than the entry tolerance, so each capture zoom practically reaches its target
// before the next step begins.
constexpr float CAPTURE_ZOOM_TOLERANCE = 0.1f;
// The capture zoom moves down and towards the tower; on the flat camera the push towards it
// narrows the view (CameraLensZoom), so the crew stays in sight.
constexpr engine::Vector3 CAPTURE_ZOOM_DIRECTION{0, -1, 1};

ConditionOfDefeat* Defeat() {
    GameManager* manager = GameManager::Instance();
    return manager != nullptr ? manager->GameOverCondition() : nullptr;
}

// Without a defeat condition in the scene this is false, so the phase runs on its clock alone.
bool DefeatFired() {
    ConditionOfDefeat* defeat = Defeat();
    return defeat != nullptr && defeat->gameOver;
}
} // namespace

const DefendReferences* DefendState::References() const {
    GameManager* manager = GameManager::Instance();
    return manager != nullptr ? manager->defendReferences.get() : nullptr;
}

float DefendState::RemainingTime() const {
    const DefendReferences* refs = References();
    const float defendTime = refs != nullptr ? refs->defendTime : 0;
    // With a 30 second phase and the timer at 12.5 this gives 17.5. The clamp matters because the
    // timer can run past the end while OnUpdate() holds the phase open.
    return std::max(defendTime - timer, 0.0f);
}

// The order matters: view and panel first, then avatars, then spawners, input and subscriptions.
// Every wait is followed by a check of exiting_, because OnExit() may have begun in the meantime
// and would not undo anything switched on afterwards.
engine::Routine DefendState::OnEnter() {
    overrideAdvanceToUnlock = false;
    GameManager* manager = GameManager::Instance();
    const DefendReferences* refs = References();
    CameraController* rig = CameraController::Instance();
    if (rig != nullptr && refs != nullptr) {
        if (refs->cameraReference != nullptr) {
            rig->SetPosition(refs->cameraReference->position(),
                             std::make_unique<CameraSmoothPositioning>(CAMERA_MOVE_TIME));
        }
        rig->SetZoom(refs->cameraZoom, std::make_unique<CameraSmoothZoom>(CAMERA_MOVE_TIME));
    }

    if (UIWidgetMaker* widgets = UIWidgetMaker::Instance()) {
        if (engine::GameObject* screen = widgets->MakeDefendScreen())
            uiPanel = screen->GetComponentInChildren<DefendUIPanel>(true);
    }
    while (uiPanel != nullptr && uiPanel->Entering()) co_await engine::NextFrame{};
    if (exiting_) co_return;

    LevelController* levels = LevelController::Instance();
    if (levels != nullptr) {
        // No current area selects the ordinary defend sound and a wave area the wave sound; any
        // other area leaves the sound state as it was.
        if (levels->CurrentArea == nullptr) {
            engine::Audio::SetState(GAMEPLAY_SOUND_GROUP, DEFEND_SOUND_STATE);
        } else if (LevelItem::IsWave(levels->CurrentArea->Id)) {
            engine::Audio::SetState(GAMEPLAY_SOUND_GROUP, DEFENDWAVE_SOUND_STATE);
        }
    }
    if (manager != nullptr) engine::Audio::PostEvent("sfx_misc_defend", manager->gameObject());

    // Clears the result of an earlier defeat; otherwise DefeatFired() would keep OnUpdate() from
    // ever running the clock.
    if (ConditionOfDefeat* defeat = Defeat()) defeat->Reset();
    if (manager != nullptr) {
        for (const engine::Ref<AvatarSlot>& slot : manager->avatarSlots) {
            if (slot == nullptr || slot->IsFree()) continue;
            Avatar* avatar = slot->Avatar();
            avatar->ChangeState<AvatarDefend>();
            if (avatar->settings != nullptr) avatar->settings->SetUsed(true);
        }
    }
    while (rig != nullptr && !rig->ZoomIsDone(ENTRY_ZOOM_TOLERANCE)) co_await engine::NextFrame{};
    // Left while entering (the unlock bird's kill can come that early): the exit has run or is
    // running, so nothing more is switched on or subscribed.
    if (exiting_) co_return;

    // Ends up true only if a gem bird was really sent, not merely because an unlock is available.
    unlockDefend = false;
    if (UnlockManager* unlocks = UnlockManager::Instance();
        unlocks != nullptr && unlocks->AreUnlocksAvailable())
        unlockDefend = SendGemBird();

    SetSpawners(refs, true);
    if (BuildTimeManager* time = BuildTimeManager::Instance()) time->SetFillingMode();
    SetInputEnabled(true);
    // Subscribed after the last wait, so a capture or defeat during the entry does not reach these
    // handlers.
    GameEventDispatcher::OnGameOver.Add(this, &DefendState::OnGameOver);
    GameEventDispatcher::OnAvatarCaptured.Add(this, &DefendState::OnAvatarCaptured);
    timer = 0;
    advancingState = false;
    // Set last, since it is what lets OnUpdate() begin; the timer starts from 0 here and not at
    // the start of the camera move.
    initialized = true;
}

// Returns false when there is no spawner, no prefab or no spawned bird, and the phase then goes on
// as an ordinary one. On success the bird is made harmless and the current area is cleared.
bool DefendState::SendGemBird() {
    GameManager* manager = GameManager::Instance();
    SpawnController* spawns = manager != nullptr ? manager->spawnController.get() : nullptr;
    if (spawns == nullptr || manager->birdWithUnlockgem == nullptr) {
        Log::w("Defend phase: no gem bird to send; the unlock waits");
        return false;
    }
    engine::GameObject* bird = spawns->SpawnBird(*manager->birdWithUnlockgem);
    if (bird == nullptr) return false;
    // It only roams: the player has a while to shoot it before it flies off with the gem.
    if (auto* strategy = bird->GetComponent<BirdRndAttackStrategy>()) {
        strategy->enabledAttack = false;
        strategy->KeepMoving();
    }
    // Its roaming must not carry anyone off either.
    if (auto* capturer = bird->GetComponentInChildren<AvatarCapturer>(true))
        capturer->SetEnabled(false);
    // Out of the wave the gem bird flies alone, under the ordinary sky.
    if (LevelController* levels = LevelController::Instance()) levels->ClearArea();
    return true;
}

void DefendState::OnUpdate() {
    // Once a change of state has been requested the clock stays stopped, so a long exit does not
    // request it again every frame.
    if (!initialized || advancingState || DefeatFired()) return;
    timer += engine::Time::deltaTime();
    const DefendReferences* refs = References();
    const float defendTime = refs != nullptr ? refs->defendTime : 0;
    if (timer < defendTime) return;
    // Not over on time while the defeat rule counts down or every avatar is held by a bird.
    if (ConditionOfDefeat* defeat = Defeat()) {
        // The timer keeps growing while the end is held back, so the phase ends on the first frame
        // on which both conditions allow it. For example, a 30 second phase may end at 31.4 after
        // an avatar is freed.
        if (defeat->gameOverTimer > 0 && defeat->gameOverTimer < defeat->timeToGameOver) return;
        if (!defeat->AnyAvatarInGame()) return;
    }
    AdvanceState();
}

// Requests the next state once time is up, or early through AdvanceToUnlock(). The flag goes up
// before the change so that OnUpdate() is already blocked.
void DefendState::AdvanceState() {
    advancingState = true;
    const DefendReferences* refs = References();
    // Pins the clock to the full length, so RemainingTime() reads 0 even when the phase is ended
    // early.
    timer = refs != nullptr ? refs->defendTime : timer;
    GameManager* manager = GameManager::Instance();
    if (manager == nullptr) return;
    if (overrideAdvanceToUnlock) {
        manager->ChangeState<UnlockState>();
    } else {
        manager->ChangeState<BuildState>();
    }
}

void DefendState::AdvanceToUnlock() {
    // Must be set before AdvanceState(), which reads it to choose UnlockState over BuildState.
    // OnEnter() clears it for the next phase.
    overrideAdvanceToUnlock = true;
    AdvanceState();
}

void DefendState::OnGameOver() {
    // Blocks the timed end, so it cannot replace the game-over state with the build state.
    advancingState = true;
    if (GameManager* manager = GameManager::Instance()) manager->ChangeState<GameOverState>();
}

void DefendState::OnAvatarCaptured(Avatar* /*avatar*/, engine::GameObject* bird) {
    if (bird == nullptr) return;
    // Drawing order is updated even for the last capture, whereas the zoom below is skipped when
    // no free avatar remains.
    ReorderAvatars();
    if (!AnyAvatarInGame()) return;
    GameManager* manager = GameManager::Instance();
    const DefendReferences* refs = References();
    if (manager == nullptr || refs == nullptr) return;
    const AvatarCapturer* capturer = bird->GetComponent<AvatarCapturer>();
    const float factor = capturer != nullptr ? capturer->zoomTimeFactor : 1.0f;
    // Started on the manager and not awaited, so the effect continues independently of this
    // handler, and a second capture can start another one while the first still runs.
    manager->StartRoutine(ZoomFX(refs->captureTimeScale, refs->captureZoomIn,
                                 refs->captureZoomInTime, refs->captureZoomOutTime,
                                 refs->captureZoomInWait, factor));
}

engine::Routine DefendState::OnExit() {
    // Raised before anything else, so an entry still waiting stops at its next check.
    exiting_ = true;
    const DefendReferences* refs = References();
    // Spawning stops before the birds are told to leave; otherwise new ones could join and prolong
    // the wait below.
    SetSpawners(refs, false);
    GameManager* manager = GameManager::Instance();
    // The fight is over: its birds fly off, and the phase ends once they have left the view (a
    // roaming bird would otherwise keep it open for good).
    if (!DefeatFired() && manager != nullptr) BaseStrategy::AbortEvery(manager->birdsInGame);
    // Waits until every avatar can change state and nothing is left in waitables. The defeat is
    // tested again each frame, so a loss during the wait ends it at once, and a phase already lost
    // does not wait at all.
    while (!DefeatFired() && manager != nullptr && (!AllAvatarsOk() || !manager->waitables.empty()))
        co_await engine::NextFrame{};
    if (BuildTimeManager* time = BuildTimeManager::Instance()) time->SetIdleMode();
    SetInputEnabled(false);
    if (uiPanel != nullptr) Pool::Destroy(uiPanel->gameObject());
    uiPanel.Reset();
    // Removed only after the wait, because a capture or a defeat can still happen while the birds
    // are leaving.
    GameEventDispatcher::OnGameOver.Remove(this, &DefendState::OnGameOver);
    GameEventDispatcher::OnAvatarCaptured.Remove(this, &DefendState::OnAvatarCaptured);
    if (manager != nullptr) {
        for (const engine::Ref<AvatarSlot>& slot : manager->avatarSlots) {
            if (slot != nullptr && !slot->IsFree()) slot->Avatar()->SetTargetable(true);
        }
    }
}

void DefendState::SetInputEnabled(bool enabled) {
    // The lookup also covers a controller that has never woken, which Instance() alone would not
    // return.
    if (DefendInputController* input = DefendInputController::InstanceEvenIfInactive())
        input->SetEnabled(enabled);
}

// True when every occupied slot's avatar reports it is ready to change state; free slots do not
// count, and an empty tower is therefore ready.
bool DefendState::AllAvatarsOk() {
    GameManager* manager = GameManager::Instance();
    if (manager == nullptr) return true;
    for (const engine::Ref<AvatarSlot>& slot : manager->avatarSlots) {
        if (slot == nullptr || slot->IsFree()) continue;
        if (!slot->Avatar()->avatarDefend.ReadyToChangeState()) return false;
    }
    return true;
}

bool DefendState::AnyAvatarInGame() {
    GameManager* manager = GameManager::Instance();
    if (manager == nullptr) return false;
    for (const engine::Ref<AvatarSlot>& slot : manager->avatarSlots) {
        if (slot != nullptr && !slot->IsFree() && !slot->Avatar()->avatarDefend.Captured())
            return true;
    }
    return false;
}

void DefendState::ReorderAvatars() {
    GameManager* manager = GameManager::Instance();
    if (manager == nullptr) return;
    // Recomputed for every avatar and not just the captured one, so an avatar freed since the last
    // capture goes back to order 0.
    for (const engine::Ref<AvatarSlot>& slot : manager->avatarSlots) {
        if (slot == nullptr || slot->IsFree()) continue;
        Avatar* avatar = slot->Avatar();
        if (avatar->art == nullptr) continue;
        if (auto* renderer = avatar->art->GetComponent<engine::SpriteRenderer>())
            renderer->SetSortingOrder(avatar->avatarDefend.Captured() ? 1 : 0);
    }
}

void DefendState::SetSpawners(const DefendReferences* references, bool active) {
    if (references == nullptr || references->context == nullptr) return;
    for (SpawnLogic* spawner :
         references->context->gameObject()->GetComponentsInChildren<SpawnLogic>(true))
        spawner->SetSpawning(active);
}

engine::Routine DefendState::ZoomFX(float captureTimeScale, float captureZoomIn,
                                    float captureZoomInTime, float captureZoomOutTime,
                                    float captureZoomInWait, float timeFactor) {
    // Each run takes the next number. If run 2 starts while run 1 is waiting, run 1 later finds 1
    // != 2 and leaves the time scale to run 2.
    const int64_t mine = ++zoomFxStarted;
    engine::Time::SetTimeScale(captureTimeScale);
    CameraController* rig = CameraController::Instance();
    // The zoom runs on scaled time: a span of scaled seconds as long as the real one wanted.
    const float scale = engine::Time::timeScale();
    if (rig != nullptr) {
        rig->SetZoom(captureZoomIn,
                     std::make_unique<CameraLensZoom>(captureZoomInTime * scale * timeFactor),
                     CAPTURE_ZOOM_DIRECTION);
        while (rig != nullptr && !rig->ZoomIsDone(CAPTURE_ZOOM_TOLERANCE)) {
            co_await engine::NextFrame{};
            // Fetched again after every suspension, because the camera controller may have been
            // destroyed between frames.
            rig = CameraController::Instance();
        }
    }
    // Measured in real time, so the slow motion does not lengthen the hold.
    co_await engine::WaitForSecondsRealtime(captureZoomInWait);
    rig = CameraController::Instance();
    if (rig != nullptr) {
        // Returns the zoom to 0 along the same direction, undoing the push towards the tower.
        rig->SetZoom(0, std::make_unique<CameraLensZoom>(captureZoomOutTime * scale * timeFactor),
                     CAPTURE_ZOOM_DIRECTION);
        while (rig != nullptr && !rig->ZoomIsDone(CAPTURE_ZOOM_TOLERANCE)) {
            co_await engine::NextFrame{};
            rig = CameraController::Instance();
        }
    }
    // A later slow motion owns the time scale now.
    if (mine != zoomFxStarted) co_return;
    GameManager* manager = GameManager::Instance();
    // Setting the scale directly during a pause would set the game moving again behind it.
    if (manager != nullptr && manager->Paused) {
        // The pause keeps the scale it stopped; its end gives back normal time instead.
        manager->timeScaleOrig = 1;
        co_return;
    }
    engine::Time::SetTimeScale(1);
}
