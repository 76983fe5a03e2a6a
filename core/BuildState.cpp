/*
 * Runs the build phase as two coroutines around a per-frame countdown. OnEnter prepares sound,
 * camera, avatars and timer, waits out a start delay, then switches on spawners and input and sets
 * initialized, which lets OnUpdate work. Tower, level and power-up events arrive between
 * SubscribeHandlers and UnsubscribeHandlers. The countdown and the events that end the phase go
 * through LeaveTo, which records the frame of leaving in leaveFrame_; OnExit then stops input,
 * waits for building to finish and undoes the setup. Static flags carry facts between phases, so
 * OnEnter reads them before it clears them.
 */
#include "core/BuildState.h"

#include "avatars/Avatar.h"
#include "avatars/AvatarIdle.h"
#include "avatars/AvatarSlot.h"
#include "core/AvatarBuilder.h"
#include "core/BuildReferences.h"
#include "core/BuildTimeManager.h"
#include "core/BuildUIPanel.h"
#include "core/BuildZoomController.h"
#include "core/BuildingInputController.h"
#include "core/CameraController.h"
#include "core/GameColor.h"
#include "core/GameEventDispatcher.h"
#include "core/GameManager.h"
#include "core/Level.h"
#include "core/LevelController.h"
#include "core/Tower.h"
#include "defend/DefendInputController.h"
#include "defend/DefendState.h"
#include "defend/SpawnLogic.h"
#include "economy/GenieState.h"
#include "economy/UnlockManager.h"
#include "economy/VaseDropState.h"
#include "engine/Audio.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Trace.h"
#include "services/RemoteGameDesign.h"
#include "ui/UIWidgetMaker.h"

namespace {
constexpr const char* BUILD_SOUND = "sfx_misc_build";
constexpr const char* CLOCK_TICKING_SOUND = "sfx_misc_clock_ticking";
constexpr const char* CLOCK_STOP_SOUND = "sfx_misc_clock_stop";
constexpr float CAMERA_ZOOM_TIME = 0.5f;

// With no UnlockManager nothing counts as pending, and the phase ends on its other conditions
// alone.
bool UnlockPending() {
    UnlockManager* unlocks = UnlockManager::Instance();
    return unlocks != nullptr && unlocks->AreUnlocksAvailable();
}

// Null both without a manager and without scene data; callers either return or fall back to zeros.
BuildReferences* References(GameManager* manager) {
    return manager != nullptr ? manager->buildReferences.get() : nullptr;
}

template <class T>
void ChangeSlottedAvatars(GameManager& manager) {
    // Empty slots are skipped before Avatar() is dereferenced.
    for (const engine::Ref<AvatarSlot>& slot : manager.avatarSlots) {
        if (slot != nullptr && !slot->IsFree()) slot->Avatar()->ChangeState<T>();
    }
}

std::vector<std::shared_ptr<LevelItem>> VaseDropsOf(const Level* level) {
    if (level == nullptr) return {};
    return level->GetItemsOfType(LevelItem::Type::VaseDrop);
}
} // namespace

BuildState::BuildState() {
    // A function-local static is initialised once, so the tuned statics are processed when the
    // first BuildState is built and not again for later phases.
    static const bool registered = [] {
        MarrowgateUtils::RemoteGameDesign::ProcessStaticParams<BuildState>();
        return true;
    }();
    (void)registered;
}

template <class T>
void BuildState::LeaveTo() {
    const int64_t frame = engine::Time::frameCount();
    // Two requests in frame 120 both pass and the later one is the last to reach the manager; a
    // request in frame 121 stops here.
    if (leaveFrame_ >= 0 && leaveFrame_ != frame) return;
    leaveFrame_ = frame;
    if (GameManager* manager = GameManager::Instance()) manager->ChangeState<T>();
}

// Each Add here needs its Remove in UnsubscribeHandlers, since the dispatcher is static and is
// given this object's pointer.
void BuildState::SubscribeHandlers() {
    GameEventDispatcher::OnTowerHeightChanged.Add(this, &BuildState::OnTowerHeightChanged);
    GameEventDispatcher::OnLevelCompleted.Add(this, &BuildState::OnLevelCompleted);
    GameEventDispatcher::OnBuildCloudPowerup.Add(this, &BuildState::OnBuildCloudPowerup);
    GameEventDispatcher::OnNewLevel.Add(this, &BuildState::OnNewLevel);
}

void BuildState::UnsubscribeHandlers() {
    GameEventDispatcher::OnTowerHeightChanged.Remove(this, &BuildState::OnTowerHeightChanged);
    GameEventDispatcher::OnLevelCompleted.Remove(this, &BuildState::OnLevelCompleted);
    GameEventDispatcher::OnBuildCloudPowerup.Remove(this, &BuildState::OnBuildCloudPowerup);
    GameEventDispatcher::OnNewLevel.Remove(this, &BuildState::OnNewLevel);
}

void BuildState::SetSpawners(bool on) {
    BuildReferences* refs = References(GameManager::Instance());
    if (refs == nullptr || refs->context == nullptr) return;
    for (SpawnLogic* spawner :
         refs->context->gameObject()->GetComponentsInChildren<SpawnLogic>(true)) {
        spawner->SetSpawning(on);
    }
}

engine::Routine BuildState::OnEnter() {
    GameManager* manager = GameManager::Instance();
    if (manager == nullptr) co_return;
    BuildReferences* refs = References(manager);

    if (UIWidgetMaker* widgets = UIWidgetMaker::Instance()) {
        if (engine::GameObject* screen = widgets->MakeBuildingScreen()) {
            uiPanel = screen->GetComponentInChildren<BuildUIPanel>(true);
        }
    }
    // Difficulty rises on an ordinary return to building, not after an unlock, a continue or a
    // completed level. This must run before the three flags are cleared further down.
    if (!avatarJustUnlocked && !firstBuildAfterContinue && !lastBuildLvlCompleted) {
        manager->IncreaseDifficultyLevel(difficultyBuildIncrement);
    }
    BuildTimeManager* time = BuildTimeManager::Instance();
    if (time != nullptr) time->SetDrainingMode();

    engine::Audio::SetState(GAMEPLAY_SOUND_GROUP, BUILD_SOUND_STATE);
    engine::Audio::PostEvent(BUILD_SOUND, manager->gameObject());

    tower = manager->tower.get();
    // Subscribed before the start delay, so a floor or a completed level during the delay can
    // already end the phase.
    SubscribeHandlers();

    CameraController* rig = CameraController::Instance();
    if (rig != nullptr && refs != nullptr) {
        rig->SetTransform(refs->cameraReference.get(),
                          std::make_unique<CameraSpringFollowing>(refs->cameraSpringStiffness,
                                                                  refs->cameraSpringDamping,
                                                                  refs->cameraSpringLength));
        rig->SetZoom(refs->cameraZoom, std::make_unique<CameraSmoothDampZoom>(CAMERA_ZOOM_TIME));
    }

    preChangeStateEventCalled = false;
    if (auto* defendInput = DefendInputController::InstanceEvenIfInactive()) {
        defendInput->SetEnabled(false);
    }
    buildingInputController = BuildingInputController::Instance();

    ChangeSlottedAvatars<AvatarBuilder>(*manager);

    // Taken from the bar: with the default tuning between 2 and 10 seconds. No co_await lies
    // between the switch to draining mode and this read, so the time manager's Update can't redraw
    // the bar in between.
    timer = time != nullptr ? time->GetCurrentTime() : 0;
    timerTriggered = false;

    // The flags have served their purpose for this entry; left set, they would also hold back the
    // difficulty step of the next build phase.
    lastBuildLvlCompleted = false;
    firstBuildAfterContinue = false;
    avatarJustUnlocked = false;
    dropVase = false;

    vaseDrops.clear();
    LevelController* levels = LevelController::Instance();
    const int32_t height = tower != nullptr ? tower->Height() : 0;
    for (std::shared_ptr<LevelItem>& item :
         VaseDropsOf(levels != nullptr ? levels->CurrentLevel.get() : nullptr)) {
        // Strictly above: at height 40 a point at 40 counts as already passed and one at 60 is
        // kept. OnTowerHeightChanged fires at equal height, so a point that was just reached
        // doesn't fire again on re-entry. The vector is a local copy, so moving its pointers out
        // leaves the level's own items alone.
        if (item->Height > height) vaseDrops.push_back(std::move(item));
    }

    co_await engine::WaitForSeconds(refs != nullptr ? refs->stateBeginDelay : 0);
    // The phase may have ended during the delay (a floor from elsewhere, an advance).
    if (Leaving()) co_return;

    // From here on the phase is live. A phase that left during the delay never gets this far, so
    // its spawners, input and zoom controller are not started.
    SetSpawners(true);
    if (buildingInputController != nullptr) {
        buildingInputController->SetEnabled(true);
        buildingInputController->BuildTick();
    }
    buildZoomController = BuildZoomController::Create(buildingInputController.get(),
                                                      refs != nullptr ? refs->maxZoom : 0,
                                                      refs != nullptr ? refs->maxCadence : 0);
    buildZoomController->SetEnabled(true);
    // Set last, so OnUpdate can't drain the timer during the delay or before the zoom controller
    // exists.
    initialized = true;
}

void BuildState::OnUpdate() {
    if (!initialized) return;
    BuildReferences* refs = References(GameManager::Instance());
    const int32_t minSections = refs != nullptr ? refs->minSections : 0;
    // The countdown stands still until the tower has minSections floors: with the default 4, a
    // tower of 3 loses no time.
    if (tower == nullptr || tower->Height() < minSections) return;
    if (!timerTriggered) {
        timerTriggered = true;
        if (GameManager* manager = GameManager::Instance()) {
            engine::Audio::PostEvent(CLOCK_TICKING_SOUND, manager->gameObject());
        }
    }
    // Only a phase already on its way out stops here: one given no build time at all ends now.
    if (Leaving()) return;
    if (buildZoomController != nullptr) buildZoomController->UpdateZoom();
    // Only the subtraction depends on the power-up cloud; the zoom and the checks below go on
    // while the timer is held.
    if (draining) timer -= engine::Time::deltaTime();
    // Tested before the end of the timer, so a long frame that takes it from 1.2 straight to below
    // 0 still announces the end before asking for the change.
    if (timer <= preChangeStateTime && !preChangeStateEventCalled) RaisePreStateChanged();
    if (timer <= 0) {
        // Brings an overshoot such as -0.01 back to zero before the state is left.
        timer = 0;
        const bool unlock = UnlockPending();
        engine::Trace::Emit("BuildTimeOver", {{"next", unlock ? "GenieState" : "DefendState"}});
        if (unlock) {
            LeaveTo<GenieState>();
        } else {
            LeaveTo<DefendState>();
        }
    }
    // Comes after the exit request so that it also runs in the frame that ends the phase; later
    // frames return early at the Leaving test.
    if (timer < zoomInTime && buildZoomController != nullptr) {
        buildZoomController->SetEnabled(false);
    }
}

void BuildState::RaisePreStateChanged() {
    // Set before the dispatch, so a handler that leads into OnExit finds the notice already given
    // and doesn't cause a second one.
    preChangeStateEventCalled = true;
    GameEventDispatcher::PreStateChanged(this);
}

void BuildState::AddFloorShake() {
    CameraController* rig = CameraController::Instance();
    BuildReferences* refs = References(GameManager::Instance());
    if (rig == nullptr || refs == nullptr) return;
    // A fast build would otherwise keep the rig at its bound, dropping shakes as it adds them.
    if (rig->modifierCount() >= CameraController::MAX_LIVE_SHAKES) return;
    rig->AddModifier(std::make_unique<CameraShake>(refs->cameraShakeAmp, refs->cameraShakeFreq,
                                                   refs->cameraShakeDecay));
}

void BuildState::OnTowerHeightChanged(Tower* changed) {
    // A null tower counts as height 0, which reaches no point above the ground.
    const int32_t height = changed != nullptr ? changed->Height() : 0;
    // Once a point has been passed, later floors of this phase don't ask for the vase again;
    // OnEnter and OnNewLevel clear the flag.
    if (!dropVase) {
        for (const std::shared_ptr<LevelItem>& item : vaseDrops) {
            if (height < item->Height) continue;
            dropVase = true;
            if (GameColor* colors = GameColor::Instance()) colors->EnterVase();
            timer = 0;
            LeaveTo<VaseDropState>();
        }
    }
    if (UnlockPending()) {
        timer = 0;
        LeaveTo<DefendState>();
    }
    AddFloorShake();
}

void BuildState::OnLevelCompleted(int) {
    // Outlives this object: AdvanceState picks GenieState by it, and the next OnEnter skips the
    // difficulty step. The timer is left as it stands, so RemainingTime still reports the unused
    // seconds.
    lastBuildLvlCompleted = true;
    LeaveTo<GenieState>();
}

void BuildState::OnNewLevel(Level* level) {
    // A vase point belongs to its level, so the passed mark and the old list are dropped together.
    dropVase = false;
    vaseDrops = VaseDropsOf(level);
}

// The event's start holds the timer and its end releases it, hence the negation.
void BuildState::OnBuildCloudPowerup(bool start) { draining = !start; }

void BuildState::AdvanceState() {
    timer = 0;
    // Order decides when several reasons hold: a completed level or an unlock comes before the
    // vase, and defending is what remains.
    if (lastBuildLvlCompleted || UnlockPending()) {
        LeaveTo<GenieState>();
    } else if (dropVase) {
        LeaveTo<VaseDropState>();
    } else {
        LeaveTo<DefendState>();
    }
}

engine::Routine BuildState::OnExit() {
    // A change that replaced another in the frame the exit began waits for that exit instead of
    // running it again.
    if (exitStarted_) {
        while (!exitDone_) co_await engine::NextFrame{};
        co_return;
    }
    exitStarted_ = true;
    // An exit that didn't come through LeaveTo has no frame yet. Marking it here makes Leaving
    // true, so requests from later frames are dropped while this coroutine waits.
    if (leaveFrame_ < 0) leaveFrame_ = engine::Time::frameCount();
    GameManager* manager = GameManager::Instance();

    firstBuild = false;
    // A phase cut short, by a vase point for example, may end before the timer reaches
    // preChangeStateTime; the notice is made up for here.
    if (!preChangeStateEventCalled) RaisePreStateChanged();
    SetSpawners(false);
    if (buildingInputController != nullptr) buildingInputController->SetEnabled(false);
    // Input is off, so this waits only for building already under way. The handlers are still
    // subscribed, so a floor finished now still shakes the camera. The pointer is tested again on
    // each pass because frames go by between them.
    while (buildingInputController != nullptr && buildingInputController->Building()) {
        co_await engine::NextFrame{};
    }
    if (BuildTimeManager* time = BuildTimeManager::Instance()) time->SetIdleMode();
    UnsubscribeHandlers();
    if (uiPanel != nullptr) uiPanel->Destroy();
    if (manager != nullptr) {
        engine::Audio::PostEvent(CLOCK_STOP_SOUND, manager->gameObject());
        ChangeSlottedAvatars<AvatarIdle>(*manager);
    }
    while (ExitDelay()) co_await engine::NextFrame{};
    // Releases a second OnExit that is waiting in the loop at the top.
    exitDone_ = true;
}
