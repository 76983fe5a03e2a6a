/*
 * Runs the tutorial's hands. StartUp waits for the services, loads the record, subscribes to pause
 * and store events and initialises the hints, which Update then ticks. A timed hint counts from
 * Enable to waitTime and shows its root until Disable, while the build hint follows the game state
 * instead. Hiding them all is a separate layer: hideCounter sets the alpha of the shared canvas
 * group and leaves each root's active state and timer alone, so hints keep counting while hidden.
 */
#include "ui/TutorialHandManager.h"

#include "core/BuildState.h"
#include "core/GameEventDispatcher.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Trace.h"
#include "engine/UICanvasGroup.h"
#include "services/IPersistentStorage.h"
#include "services/Services.h"

using MarrowgateUtils::Services;

void TutorialHandMoment::SetShown(engine::GameObject* root, bool shown) const {
    // An unchanged state returns before the trace, so callers may repeat the same request every
    // frame without flooding it.
    if (root == nullptr || root->activeSelf() == shown) return;
    root->SetActive(shown);
    engine::Trace::Emit(shown ? "HintShown" : "HintHidden", {{"hint", name}});
}

// --- Simple hint ---

void THSimpleTuto::Init(TutorialHandManager* manager) { TutorialHandMoment::Init(manager); }

void THSimpleTuto::Update() {
    if (!counting) return;
    timer += engine::Time::unscaledDeltaTime();
    // With a waitTime of 2 and frames of 0.5 seconds the hand appears on the fourth update.
    // Activate clears counting, so this happens once per arming.
    if (timer >= waitTime) Activate();
}

// Arming again restarts the wait but does not hide a hand that is already showing.
void THSimpleTuto::Enable() {
    timer = 0;
    counting = true;
}

void THSimpleTuto::Disable() {
    SetShown(root.get(), false);
    counting = false;
}

void THSimpleTuto::Activate() {
    counting = false;
    SetShown(root.get(), true);
}

void THTapAvatarStats::Enable() {
    // The flag is read only when arming. A hand already counting or showing needs Disable, which
    // is why EnterAvatarStatsScreen calls it as well as setting the flag.
    if (tutorialHandManager != nullptr && tutorialHandManager->memento->shownStatsHand) return;
    THSimpleTuto::Enable();
}

// --- Drag to fuse ---

void THDragToFuse::Init(TutorialHandManager* manager) { TutorialHandMoment::Init(manager); }

void THDragToFuse::OnDestroy() {
    // Both Disable and the manager's OnDestroy come through here, so a second call must do
    // nothing.
    if (!subscribed_) return;
    GameEventDispatcher::OnAvatarSwapped.Remove(this, &THDragToFuse::OnAvatarSwapped);
    subscribed_ = false;
}

void THDragToFuse::Update() {
    if (!counting) return;
    timer += engine::Time::unscaledDeltaTime();
    // counting stays true, so this repeats each frame until Disable and relies on SetShown
    // ignoring a root that is already active.
    if (timer >= waitTime) SetShown(root.get(), true);
}

void THDragToFuse::Enable() {
    timer = 0;
    counting = true;
    // Armed again while armed: still one handler.
    if (subscribed_) return;
    GameEventDispatcher::OnAvatarSwapped.Add(this, &THDragToFuse::OnAvatarSwapped);
    subscribed_ = true;
}

void THDragToFuse::Disable() {
    timer = 0;
    counting = false;
    SetShown(root.get(), false);
    // Used here only to unsubscribe; the hint stays usable and the next Enable subscribes again.
    // After a swap this removes the handler from within its own call.
    OnDestroy();
}

void THDragToFuse::OnAvatarSwapped(Avatar* /*avatarIn*/, Avatar* /*avatarOut*/) { Disable(); }

// --- Tap to build ---

void THTapToBuild::Init(TutorialHandManager* manager) {
    TutorialHandMoment::Init(manager);
    // Subscribed from Init until OnDestroy, because this hint has no Enable and must hear each
    // state change.
    if (subscribed_) return;
    GameEventDispatcher::OnStateChanged.Add(this, &THTapToBuild::OnStateChanged);
    subscribed_ = true;
}

void THTapToBuild::OnDestroy() {
    if (!subscribed_) return;
    GameEventDispatcher::OnStateChanged.Remove(this, &THTapToBuild::OnStateChanged);
    subscribed_ = false;
}

void THTapToBuild::OnStateChanged(GameState* /*prevState*/, GameState* currState) {
    // A null currState also hides the hand, since dynamic_cast of a null pointer gives null.
    SetShown(root.get(), dynamic_cast<BuildState*>(currState) != nullptr);
}

// --- Manager ---

TutorialHandManager::TutorialHandManager()
    : tutoHands{&shootToVase,    &tapToOpenIntroJar, &dragToTower,   &tapToBuild,
                &tapToGetReward, &tapRewardJar,      &tapTapCristal, &dragNewAvatar,
                &tapAvatarStats, &dragToFuse,        &tapFussionBtn} {
    static constexpr std::array<const char*, HINT_COUNT> NAMES{
        "shootToVase",    "tapToOpenIntroJar", "dragToTower",   "tapToBuild",
        "tapToGetReward", "tapRewardJar",      "tapTapCristal", "dragNewAvatar",
        "tapAvatarStats", "dragToFuse",        "tapFussionBtn"};
    // Names and hints are paired by index alone, so both lists must keep the same order and
    // length. A missing name would be a null pointer assigned to a std::string.
    for (size_t i = 0; i < HINT_COUNT; ++i) tutoHands[i]->name = NAMES[i];
}

void TutorialHandManager::Awake() {
    Singleton::Awake();
    if (IsDuplicate()) return;
    canvasGroup = GetComponent<engine::CanvasGroup>();
}

void TutorialHandManager::Start() { StartRoutine(StartUp()); }

engine::Routine TutorialHandManager::StartUp() {
    if (!Services::GetInstance().InitReady()) {
        engine::RoutineHandle wait = Services::WaitForInit();
        if (wait.IsRunning()) co_await wait;
    }
    // Replaces the default record made with the object, which lets the stats hint read its flag
    // before the services are ready.
    LoadRecord();
    GameEventDispatcher::OnGamePaused.Add(this, &TutorialHandManager::OnGamePaused);
    GameEventDispatcher::OnGameUnpaused.Add(this, &TutorialHandManager::OnGameUnpaused);
    GameEventDispatcher::OnOpenStoreScreen.Add(this, &TutorialHandManager::OnOpenStoreScreen);
    GameEventDispatcher::OnCloseStoreScreen.Add(this, &TutorialHandManager::OnCloseStoreScreen);
    for (TutorialHandMoment* hint : tutoHands) hint->Init(this);
    initialized_ = true;
}

void TutorialHandManager::LoadRecord() {
    MarrowgateUtils::IPersistentStorage& storage = Services::GetInstance().GetPersistentStorage();
    if (storage.HasKey(SAVE_KEY) && storage.GetKeyVersion(SAVE_KEY) == SAVE_VERSION) {
        if (auto loaded = storage.Load<Memento>(SAVE_KEY, false)) {
            memento = std::move(loaded);
            return;
        }
    }
    memento = std::make_shared<Memento>();
    storage.Register(SAVE_KEY, memento, SAVE_VERSION, false);
}

void TutorialHandManager::Update() {
    for (TutorialHandMoment* hint : tutoHands) hint->Update();
}

void TutorialHandManager::OnDestroy() {
    if (!IsDuplicate()) {
        GameEventDispatcher::OnGamePaused.Remove(this, &TutorialHandManager::OnGamePaused);
        GameEventDispatcher::OnGameUnpaused.Remove(this, &TutorialHandManager::OnGameUnpaused);
        GameEventDispatcher::OnOpenStoreScreen.Remove(this,
                                                      &TutorialHandManager::OnOpenStoreScreen);
        GameEventDispatcher::OnCloseStoreScreen.Remove(this,
                                                       &TutorialHandManager::OnCloseStoreScreen);
        for (TutorialHandMoment* hint : tutoHands) hint->OnDestroy();
    }
    Singleton::OnDestroy();
}

void TutorialHandManager::EnterAvatarStatsScreen() {
    tapAvatarStats.Disable();
    memento->shownStatsHand = true;
}

void TutorialHandManager::HideTutorialHand() {
    // A count rather than a flag, because requests overlap: pausing and then opening the store
    // gives 2, closing the store gives 1 and the hands stay hidden, and unpausing gives 0 and
    // shows them.
    ++hideCounter;
    ApplyAlpha();
}

void TutorialHandManager::ShowTutorialHand() {
    // Stops at zero, or an unmatched show would cancel the next hide.
    if (hideCounter > 0) --hideCounter;
    ApplyAlpha();
}

void TutorialHandManager::ApplyAlpha() {
    if (canvasGroup != nullptr) canvasGroup->SetAlpha(hideCounter > 0 ? 0.0f : 1.0f);
}
