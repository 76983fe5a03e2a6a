/*
 * Guards the way from the main menu into fusion. When the main screen finishes entering, CheckLock
 * updates the animator and, if fusion is available but its unlock is not yet recorded, starts
 * UnlockFlow, which locks the screen, plays the unlock and arms the gift. A click passes through
 * OnClick's checks to GoToFusionScene, which either starts the camera transition and records the
 * entry or shows the locked message. The saved memento is static, so the static queries work
 * without a button instance.
 */
#include "avatars/GoToFussionScreenButton.h"

#include "avatars/AvatarSettings.h"
#include "avatars/FusionSceneTransition.h"
#include "core/GameEventDispatcher.h"
#include "core/Utils.h"
#include "economy/GenieDialogMng.h"
#include "economy/UnlockManager.h"
#include "engine/Animator.h"
#include "engine/Audio.h"
#include "engine/GameObject.h"
#include "engine/Trace.h"
#include "engine/UIControls.h"
#include "services/I18NSupport.h"
#include "services/IPersistentStorage.h"
#include "services/RemoteGameDesign.h"
#include "services/Services.h"
#include "ui/ScreenCanvas.h"
#include "ui/TutorialHandManager.h"
#include "ui/UIWidgetMaker.h"

using MarrowgateUtils::Services;

namespace {

constexpr float LOCK_TIME = 2;
constexpr float UNLOCK_WAIT = 1;
constexpr float UNLOCK_SHOW = 2;
constexpr float LOCKED_MESSAGE_TIME = 2;

std::string Localize(const std::string& key) {
    auto* i18n = Services::GetInstance().GetI18NSupport();
    return i18n != nullptr ? i18n->LocalizeString(key) : key;
}

// GoToFusionScene starts this on the widget maker, not on the button, so the screen is still
// released if the button is disabled during the wait.
engine::Routine LockFor(float seconds) {
    UIWidgetMaker* maker = UIWidgetMaker::Instance();
    if (maker != nullptr) maker->LockScreen(true);
    co_await engine::WaitForSeconds(seconds);
    if (maker != nullptr) maker->LockScreen(false);
}

} // namespace

void GoToFussionScreenButton::ApplyParams() {
    // The static initialiser runs once per process, so later calls do not process the parameters
    // again.
    static const bool applied = [] {
        MarrowgateUtils::RemoteGameDesign::ProcessStaticParams<GoToFussionScreenButton>();
        return true;
    }();
    (void)applied;
}

bool GoToFussionScreenButton::fusionAvailable() {
    ApplyParams();
    const UnlockManager* unlocks = UnlockManager::Instance();
    // The cast keeps the comparison signed, so a negative requirement passes instead of turning
    // into a huge unsigned number. With the default of 1, no avatars gives 0 >= 1, which is false,
    // and one avatar is enough.
    return unlocks != nullptr &&
           static_cast<int>(unlocks->GetAvailableAvatars().size()) >= fusionAvatarsRequired;
}

bool GoToFussionScreenButton::requiredFusionTutorial() {
    return fusionAvailable() && !memento().unlockedShown;
}

bool GoToFussionScreenButton::freeFuse() { return !memento().freeFuseUsed; }

// The record stores "used", the opposite of "free", so its default of false means that a new save
// still has the free fusion.
void GoToFussionScreenButton::SetFreeFuse(bool value) { memento().freeFuseUsed = !value; }

void GoToFussionScreenButton::GiftBunnies() {
    ApplyParams();
    if (AvatarSettings* white = AvatarSettings::GetSettings(std::string("white")))
        white->SetStock(white->stock() + fusionTutorialWhitesGift);
}

void GoToFussionScreenButton::Awake() {
    if (btnAnimator == nullptr) btnAnimator = GetComponent<engine::Animator>();
    if (button == nullptr) button = GetComponent<engine::Button>();
    if (button != nullptr) button->onClick.Add(this, &GoToFussionScreenButton::OnClick);
    GameEventDispatcher::OnEndEnterScreenCanvas.Add(
        this, &GoToFussionScreenButton::OnEndEnterScreenCanvas);
    subscribed_ = true;
}

void GoToFussionScreenButton::Start() { StartRoutine(FirstFrame()); }

void GoToFussionScreenButton::OnDisable() { ReleaseUnlockLock(); }

// A flow cut short (the menu hidden or left) ends with its host: its lock must not outlive it.
void GoToFussionScreenButton::ReleaseUnlockLock() {
    // Both the end of UnlockFlow and OnDisable come here. The flag makes the flow's lock be
    // released once, and disabling the button with no flow running releases nothing.
    if (!unlocking_) return;
    unlocking_ = false;
    if (UIWidgetMaker* maker = UIWidgetMaker::Instance()) maker->LockScreen(false);
}

void GoToFussionScreenButton::OnDestroy() {
    if (subscribed_)
        GameEventDispatcher::OnEndEnterScreenCanvas.Remove(
            this, &GoToFussionScreenButton::OnEndEnterScreenCanvas);
    subscribed_ = false;
}

engine::Routine GoToFussionScreenButton::FirstFrame() {
    if (!Services::FullInitReady())
        co_await engine::WaitUntil([] { return Services::FullInitReady(); });
    // The saved flags are read only once the services are ready; an unlock recorded earlier then
    // goes straight to its idle state without replaying.
    if (memento().unlockedShown && fusionAvailable() && btnAnimator != nullptr)
        btnAnimator->Play(unlockIdleHash);
}

void GoToFussionScreenButton::OnEndEnterScreenCanvas(ScreenCanvas* screen) {
    if (screen != nullptr && mainScreen != nullptr && screen->prefab() == mainScreen) CheckLock();
}

void GoToFussionScreenButton::CheckLock() {
    if (!Services::FullInitReady()) return;
    if (btnAnimator != nullptr) {
        btnAnimator->SetBool(availableHash, fusionAvailable());
        btnAnimator->SetBool(unlockShownHash, memento().unlockedShown);
    }
    // Arriving again while the flow runs must not start a second one, which would take the lock
    // again.
    if (requiredFusionTutorial() && !unlocking_) StartRoutine(UnlockFlow());
}

engine::Routine GoToFussionScreenButton::UnlockFlow() {
    unlocking_ = true;
    engine::Audio::PostEvent(UNLOCK_SFX, gameObject());
    if (UIWidgetMaker* maker = UIWidgetMaker::Instance()) maker->LockScreen(true);
    co_await engine::WaitForSeconds(UNLOCK_WAIT);
    if (btnAnimator != nullptr) btnAnimator->SetTrigger(unlockHash);
    giveBunnies = true;
    co_await engine::WaitForSeconds(UNLOCK_SHOW);
    if (TutorialHandManager* hands = TutorialHandManager::Instance()) hands->EnableTapToFussion();
    ReleaseUnlockLock();
    engine::Trace::Emit("FusionUnlocked");
}

void GoToFussionScreenButton::OnPointerDown(engine::PointerEventData& /*data*/) {
    if (fusionAvailable()) engine::Audio::PostEvent(BUTTON_SFX, gameObject());
}

void GoToFussionScreenButton::OnClick() {
    UIWidgetMaker* maker = UIWidgetMaker::Instance();
    // While the screen is locked, as it is for 2 seconds after an accepted click, further clicks
    // are dropped.
    if (maker != nullptr && maker->IsScreenLocked()) return;
    if (ScreenCanvas::GetCurrentScreenCanvasPrefab() != mainScreen) return;
    if (ScreenCanvas::GetNextScreenCanvas() != nullptr) return;
    GoToFusionScene();
}

void GoToFussionScreenButton::GoToFusionScene() {
    if (UIWidgetMaker* maker = UIWidgetMaker::Instance()) maker->StartRoutine(LockFor(LOCK_TIME));
    if (!fusionAvailable()) {
        engine::Audio::PostEvent(LOCKED_SFX, gameObject());
        StartRoutine(LockedMessage());
        return;
    }
    if (FusionSceneTransition* transition = FusionSceneTransition::Instance())
        transition->In(pauseGame);
    if (TutorialHandManager* hands = TutorialHandManager::Instance()) hands->DisableTapToFussion();
    // Clearing the flag ties the gift to an unlock flow, so later visits do not bring it again.
    if (giveBunnies) {
        giveBunnies = false;
        GiftBunnies();
    }
    // Recording the entry here ends the repeated unlock, since requiredFusionTutorial is false
    // from now on.
    if (requiredFusionTutorial()) memento().unlockedShown = true;
}

engine::Routine GoToFussionScreenButton::LockedMessage() {
    GenieDialogMng* dialog = GenieDialogMng::Instance();
    if (dialog == nullptr) co_return;
    dialog->SiwtchTextOrShowDialog(GenieDialogMng::DialogTypes::Standard, Localize(FUSION_LOCKED),
                                   0);
    // The reference is checked after the wait because the dialog may be destroyed in the meantime.
    engine::Ref<GenieDialogMng> held(dialog);
    co_await engine::WaitForSeconds(LOCKED_MESSAGE_TIME);
    if (held != nullptr) held->ResetToOriginalDialogText();
}
