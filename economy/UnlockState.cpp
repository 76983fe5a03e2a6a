/*
 * Runs the stage in which the player breaks a gem cloud, meets the genie and places the new
 * avatar. Entry starts the celebration and takes the unlock cloud; UnlockZoom then builds the
 * panel and moves the camera, OnUpdate ends the dance once the zoom settles, and OnCloseStats
 * brings in the genie. The button's Exit and a game over both go through Leave, which lets only
 * the first of them choose the next state. OnExit then stores the cloud in a jar, waits for that
 * jar to go, and undoes the entry. The handlers share the cloud, panel and genie references, and
 * test them because each can be empty.
 */
#include "economy/UnlockState.h"

#include <memory>
#include <vector>

#include "avatars/Avatar.h"
#include "avatars/AvatarCloudFactory.h"
#include "avatars/AvatarSettings.h"
#include "avatars/AvatarSlot.h"
#include "avatars/UnlockAvatarCloud.h"
#include "core/CameraController.h"
#include "core/CameraMovement.h"
#include "core/GameColor.h"
#include "core/GameEventDispatcher.h"
#include "core/GameManager.h"
#include "core/GameOverState.h"
#include "core/Pool.h"
#include "core/SmoothFollow.h"
#include "defend/BaseStrategy.h"
#include "defend/DefendState.h"
#include "economy/GenieDialogMng.h"
#include "economy/StorageVase.h"
#include "economy/UnlockReferences.h"
#include "economy/UnlockUIPanel.h"
#include "engine/Animator.h"
#include "engine/Audio.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Template.h"
#include "engine/UIControls.h"
#include "engine/UIGraphics.h"
#include "services/I18NSupport.h"
#include "services/Log.h"
#include "services/Services.h"
#include "ui/DialogLabel.h"
#include "ui/OverlayScreen.h"
#include "ui/ScreenCanvas.h"
#include "ui/TutorialHandManager.h"
#include "ui/UIWidgetMaker.h"

using MarrowgateUtils::Log;
using MarrowgateUtils::Services;

namespace {

// Without a translation service the key itself is returned, so labels and dialog lines still get
// some text.
std::string Localize(const std::string& key) {
    auto* i18n = Services::GetInstance().GetI18NSupport();
    return i18n != nullptr ? i18n->LocalizeString(key) : key;
}

engine::GameObject* ManagerObject() {
    GameManager* manager = GameManager::Instance();
    return manager != nullptr ? manager->gameObject() : nullptr;
}

// Applies to the crew standing in slots at the moment of the call. Free slots are skipped because
// their avatar would be dereferenced.
void SetSlottedAvatarsDancing(bool on) {
    GameManager* manager = GameManager::Instance();
    if (manager == nullptr) return;
    for (const engine::Ref<AvatarSlot>& slot : manager->avatarSlots)
        if (slot != nullptr && !slot->IsFree()) slot->Avatar()->SetDance(on);
}

// The fight's birds fly off as the stage begins: the touch input is off until the fight comes
// back, so the crew could not be defended against them.
void SendBirdsAway() {
    GameManager* manager = GameManager::Instance();
    if (manager == nullptr) return;
    BaseStrategy::AbortEvery(manager->birdsInGame);
}

// The world's left, as the unlock's slots step aside.
constexpr engine::Vector3 LEFT{-1, 0, 0};

} // namespace

UnlockReferences* UnlockState::References() {
    GameManager* manager = GameManager::Instance();
    return manager != nullptr ? manager->unlockReferences.get() : nullptr;
}

// A missing reference leaves the camera where it is but still changes the zoom. Both moves take
// CAMERA_TIME, so they run side by side.
void UnlockState::MoveCamera(engine::Transform* reference, float zoom) const {
    CameraController* rig = CameraController::Instance();
    if (rig == nullptr) return;
    if (reference != nullptr)
        rig->SetPosition(reference->position(),
                         std::make_unique<CameraSmoothPositioning>(CAMERA_TIME));
    rig->SetZoom(zoom, std::make_unique<CameraSmoothZoom>(CAMERA_TIME));
}

engine::Routine UnlockState::OnEnter() {
    // Lets the drag hint show once during this stage, however often the stats are closed.
    handShown = false;
    UnlockReferences* refs = References();
    if (refs != nullptr && refs->unlockScreen != nullptr)
        ScreenCanvas::AddScreen(refs->unlockScreen);
    // Both button labels are looked up once here; UpdateButton later picks between them.
    ready = Localize(READY);
    store = Localize(STORE);
    if (AvatarCloudFactory* factory = AvatarCloudFactory::Instance())
        unlockCloud = factory->GetUnlockAvatarCloud();
    StartDance();
    if (GameColor* color = GameColor::Instance()) color->EnterUnlock();
    GameEventDispatcher::OnAvatarSwapped.Add(this, &UnlockState::OnAvatarSwapped);
    GameEventDispatcher::OnAvatarUnlocked.Add(this, &UnlockState::OnAvatarUnlocked);
    GameEventDispatcher::OnGameOver.Add(this, &UnlockState::OnGameOver);
    // Tells OnExit that there are handlers to remove.
    subscribed_ = true;
    SendBirdsAway();
    if (refs != nullptr) MoveCamera(refs->cameraStage0Reference.get(), refs->cameraStage0Zoom);

    // The clouds are made interactable only after this wait, so the opening camera move gets its
    // time before the gem can be tapped.
    co_await engine::WaitForSeconds(ENTRY_WAIT);
    if (AvatarCloudFactory* factory = AvatarCloudFactory::Instance())
        factory->SetCloudsInteractable(true);
    if (unlockCloud != nullptr) unlockCloud->MakeInteractable(true);
    genieGone = false;
    if (TutorialHandManager* hints = TutorialHandManager::Instance()) hints->EnableTapCristal();
}

// The bubble is aimed on every update, but the rest runs only between UnlockZoom and the end of
// the zoom. With no camera rig there is nothing to wait for, and the dance stops on the next
// update.
void UnlockState::OnUpdate() {
    AimBubble();
    if (!unlockZoom) return;
    CameraController* rig = CameraController::Instance();
    if (rig != nullptr && !rig->ZoomIsDone(ZOOM_TOLERANCE)) return;
    StopDance();
    unlockZoom = false;
}

// StopDance must undo each thing switched on here: sound state, colours, effects and the crew's
// dance. The dancing_ flag lets OnExit see whether that is still owed.
void UnlockState::StartDance() {
    dancing_ = true;
    engine::Audio::SetState(GAMEPLAY_SOUND_GROUP, DANCE_WISE_STATE);
    engine::Audio::PostEvent(DANCE_WISE_EVENT, ManagerObject());
    if (GameColor* color = GameColor::Instance()) color->EnterDance();
    if (UnlockReferences* refs = References()) {
        for (const engine::Ref<engine::GameObject>& effect : refs->particles)
            if (effect != nullptr) effect->SetActive(true);
    }
    SetSlottedAvatarsDancing(true);
}

void UnlockState::StopDance() {
    dancing_ = false;
    engine::Audio::SetState(GAMEPLAY_SOUND_GROUP, STOPDANCE_WISE_STATE);
    engine::Audio::PostEvent(STOPDANCE_WISE_EVENT, ManagerObject());
    if (GameColor* color = GameColor::Instance()) color->ExitDance();
    if (UnlockReferences* refs = References()) {
        for (const engine::Ref<engine::GameObject>& effect : refs->particles)
            if (effect != nullptr) effect->SetActive(false);
    }
    SetSlottedAvatarsDancing(false);
}

// Raising unlockZoom hands the end of the dance to OnUpdate, which waits for the camera move
// started at the bottom of this method.
void UnlockState::UnlockZoom() {
    unlockZoom = true;
    if (UIWidgetMaker* maker = UIWidgetMaker::Instance()) {
        if (engine::GameObject* screen = maker->MakeUnlockScreen())
            uiPanel = screen->GetComponentInChildren<UnlockUIPanel>(true);
    }
    if (uiPanel != nullptr) {
        if (auto* button = uiPanel->GetComponentInChildren<engine::Button>(true)) {
            // The panel goes with the state's exit; a press after that finds no state.
            std::weak_ptr<engine::RoutineOwner> self = weak_from_this();
            // The listener holds a weak pointer, so the button does not keep the state alive. The
            // lock gives a strong one for the length of the call, which keeps the state valid
            // while Exit runs.
            button->onClick.AddListener(
                [self] {
                    if (auto state = std::static_pointer_cast<UnlockState>(self.lock()))
                        state->Exit();
                },
                button);
        }
    } else {
        Log::e("UnlockState: the unlock screen has no panel; the unlock cannot be ended");
    }
    if (UnlockReferences* refs = References())
        MoveCamera(refs->cameraStage1Reference.get(), refs->cameraStage1Zoom);
}

void UnlockState::OnAvatarUnlocked(Avatar* /*avatar*/) {
    if (uiPanel != nullptr) uiPanel->SetPreUnlockUI(false);
    if (TutorialHandManager* hints = TutorialHandManager::Instance()) hints->DisableTapCristal();
}

// What follows depends on used(). When it is true, the continue button appears after
// CONTINUE_DELAY and no drag hint is given. When it is false, or there are no settings, the hint
// is shown and the button waits for OnAvatarSwapped.
void UnlockState::OnCloseStats() {
    UnlockReferences* refs = References();
    AvatarSettings* settings =
        unlockCloud != nullptr ? AvatarSettings::GetSettings(unlockCloud->avatarTemplate) : nullptr;
    const bool used = settings != nullptr && settings->used();
    if (!genieGone) {
        if (refs != nullptr) {
            MoveCamera(refs->cameraStage2Reference.get(), refs->cameraStage2Zoom);
            // The null test keeps a second closing of the stats from making a second genie.
            if (refs->unlockGeniePrefab != nullptr && genie == nullptr) {
                genie = refs->unlockGeniePrefab->Instantiate();
                genie->transform()->SetParent(refs->unlockCloudParent.get(), false);
            }
        }
        // A stack of 3 uses the plural line with the number and the name; a stack of 1, or no
        // cloud, uses the line with the name alone.
        const int copies = unlockCloud != nullptr ? unlockCloud->stack : 1;
        const std::string name = settings != nullptr ? settings->avatarName : "";
        const std::string line =
            copies > 1 ? engine::Format(Localize(MULTIPLE_AVATAR_UNLOCK_FORMAT), copies, name)
                       : engine::Format(Localize(UNLOCK_FORMAT), name);
        if (GenieDialogMng* dialogs = GenieDialogMng::Instance()) dialogs->ShowDialog(line, 1);
        if (uiPanel != nullptr) {
            uiPanel->SetPostUnlockUI(false);
            if (used) uiPanel->StartRoutine(ShowContinueButtonWithDelay(uiPanel, CONTINUE_DELAY));
        }
    }
    if (!handShown && !used) {
        if (TutorialHandManager* hints = TutorialHandManager::Instance())
            hints->EnableDragNewAvatar();
        handShown = true;
    }
}

engine::Routine UnlockState::ShowContinueButtonWithDelay(engine::Ref<UnlockUIPanel> panel,
                                                         float seconds) {
    co_await engine::WaitForSecondsRealtime(seconds);
    // The panel may have been destroyed by OnExit during the wait, hence the test after it.
    if (panel != nullptr) panel->SetPostUnlockUI(true);
}

// Any swap counts, whichever avatars are involved. The button shows at once, and its label is
// settled at the end of the frame.
void UnlockState::OnAvatarSwapped(Avatar* /*avatarIn*/, Avatar* /*avatarOut*/) {
    if (uiPanel != nullptr) uiPanel->SetPostUnlockUI(true);
    if (GameManager* manager = GameManager::Instance()) manager->StartRoutine(UpdateButton());
    if (TutorialHandManager* hints = TutorialHandManager::Instance()) hints->DisableDragNewAvatar();
}

engine::Routine UnlockState::UpdateButton() {
    co_await engine::EndOfFrame{};
    if (uiPanel == nullptr || uiPanel->buttonText == nullptr) co_return;
    // The cloud that placed its last copy is on its way out at the end of this frame.
    const bool copiesLeft =
        unlockCloud != nullptr && !unlockCloud->gameObject()->IsDestroyRequested();
    uiPanel->buttonText->SetText(copiesLeft ? store : ready);
}

// Called on every update because a bubble can appear after the genie does. A bubble that already
// has a target is left alone, so each is aimed once; without a BubblePoint child it follows the
// genie's root.
void UnlockState::AimBubble() const {
    if (genie == nullptr) return;
    GenieDialogMng* dialogs = GenieDialogMng::Instance();
    DialogLabel* bubble = dialogs != nullptr ? dialogs->GetCurrentDialog() : nullptr;
    if (bubble == nullptr || bubble->followTarget != nullptr) return;
    engine::Transform* point = genie->transform()->Find("BubblePoint");
    bubble->SetFollowTarget(point != nullptr ? point : genie->transform());
}

void UnlockState::Exit() {
    if (!Leave()) return;
    if (AvatarCloudFactory* factory = AvatarCloudFactory::Instance()) factory->AllCloudsWave();
    if (GameManager* manager = GameManager::Instance()) manager->ChangeState<DefendState>();
}

void UnlockState::OnGameOver() {
    // The defeat rule watches in every state: a crew lost during the stage (a bird that had
    // already taken the last avatar) ends the run here as it would in the fight.
    if (!Leave()) return;
    if (GameManager* manager = GameManager::Instance()) manager->ChangeState<GameOverState>();
}

// Returns true to the first caller only. Exit and OnGameOver change state only on true, so a
// button press and a defeat close together cannot cause two changes.
bool UnlockState::Leave() {
    if (exiting_) return false;
    exiting_ = true;
    if (genie != nullptr) {
        if (auto* animator = genie->GetComponentInChildren<engine::Animator>())
            animator->SetTrigger(GENIE_EXIT_TRIGGER);
        if (GenieDialogMng* dialogs = GenieDialogMng::Instance()) dialogs->ClearDialog();
        genieGone = true;
        // The genie is not destroyed here: it has its exit trigger and only the reference is
        // dropped, which also stops AimBubble.
        genie.Reset();
    }
    ScreenCanvas::RemoveScreen();
    return true;
}

engine::Routine UnlockState::OnExit() {
    // Left before the gem broke (not through the button): the celebration ends all the same.
    if (dancing_) StopDance();
    // Keeps OnUpdate from stopping the dance a second time.
    unlockZoom = false;
    if (uiPanel != nullptr) Pool::Destroy(uiPanel->gameObject());
    // The event handlers stay attached through the waits below; with the panel reference empty
    // they skip their panel work.
    uiPanel.Reset();
    if (TutorialHandManager* hints = TutorialHandManager::Instance()) hints->DisableDragNewAvatar();
    if (GameColor* color = GameColor::Instance()) color->ExitUnlock();
    UnlockReferences* refs = References();

    engine::Ref<engine::GameObject> jar;
    if (unlockCloud != nullptr && refs != nullptr) {
        // The cloud must let go of its follow target before the jar takes it, as the slots are
        // shifted just below.
        if (unlockCloud->smoothFollow != nullptr) unlockCloud->smoothFollow->SetTarget(nullptr);
        engine::Transform* place = refs->unlockInventoryVaseParent.get();
        StorageVase* storage = nullptr;
        if (refs->unlockInventoryVasePrefab != nullptr && place != nullptr) {
            jar = refs->unlockInventoryVasePrefab->Instantiate();
            jar->transform()->SetParent(place, false);
            jar->transform()->SetLocalPosition(engine::Vector3::zero());
            storage = jar->GetComponentInChildren<StorageVase>(true);
        }
        if (storage != nullptr) {
            if (OverlayScreen* overlay = OverlayScreen::Instance()) {
                overlay->Add(jar.get());
                overlay->Add(unlockCloud->gameObject());
            }
            // The jar gives the lock back when it has stored the cloud.
            if (UIWidgetMaker* maker = UIWidgetMaker::Instance()) maker->LockScreen(true);
            storage->Store({unlockCloud->gameObject()});
        } else {
            // Without a jar the copies left are still in the stock, unseen.
            Log::w("UnlockState: no inventory jar; the copies left go to stock unseen");
            if (jar != nullptr) engine::Destroy(jar.get());
            // Clearing the reference lets the wait for the jar end at once when nothing is being
            // stored.
            jar.Reset();
        }
    }
    // With a shift of 5, slots at x = 2 go to -3 and return to 2 after the waits. Both steps are
    // relative to the current position, so they must use the same amount.
    if (refs != nullptr && refs->unlockSlots != nullptr)
        refs->unlockSlots->SetPosition(refs->unlockSlots->position() + LEFT * SLOTS_SHIFT);

    // Nothing reassigns jar during the loop, so the exit finishes only when the jar object is
    // destroyed and its reference reads as null.
    co_await engine::WaitForSeconds(EXIT_WAIT);
    while (jar != nullptr) co_await engine::NextFrame{};

    // Must come after the wait, since the jar works on the unlock cloud until it has stored it.
    if (AvatarCloudFactory* factory = AvatarCloudFactory::Instance()) factory->DestroyClouds();
    // Looked up again because the scene data may have gone during the waits.
    refs = References();
    if (refs != nullptr && refs->unlockSlots != nullptr)
        refs->unlockSlots->SetPosition(refs->unlockSlots->position() - LEFT * SLOTS_SHIFT);
    if (subscribed_) {
        GameEventDispatcher::OnAvatarSwapped.Remove(this, &UnlockState::OnAvatarSwapped);
        GameEventDispatcher::OnAvatarUnlocked.Remove(this, &UnlockState::OnAvatarUnlocked);
        GameEventDispatcher::OnGameOver.Remove(this, &UnlockState::OnGameOver);
        subscribed_ = false;
    }
}
