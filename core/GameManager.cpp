/*
 * Drives the game scene from start-up to teardown by running one GameState object at a time and
 * turning game events into changes of shared run data. Awake sets the engine up, looks up the
 * scene's holders and subscribes the handlers; Start then waits for the services, loads progress
 * and enters IntroState. A later change goes through BeginChange into ChangeStateRoutine, which
 * runs the old state's exit, announces and saves the change, and then runs the new state's entry.
 * Update passes each frame to the current state. OnDestroy must undo Awake's subscriptions and
 * restore the time scale.
 */
#include "core/GameManager.h"

#include <algorithm>

#include "avatars/AvatarSettings.h"
#include "avatars/AvatarSlot.h"
#include "avatars/GalleryReferences.h"
#include "core/BuildReferences.h"
#include "core/BuildState.h"
#include "core/BuildingInputController.h"
#include "core/ContinueReferences.h"
#include "core/GameEventDispatcher.h"
#include "core/GameOverReferences.h"
#include "core/GameOverState.h"
#include "core/GamePlayStats.h"
#include "core/IntroReferences.h"
#include "core/IntroState.h"
#include "core/LevelController.h"
#include "core/Tower.h"
#include "core/Utils.h"
#include "defend/BossReferences.h"
#include "defend/ConditionOfDefeat.h"
#include "defend/DefendInputController.h"
#include "defend/DefendReferences.h"
#include "defend/DefendState.h"
#include "economy/CoinsVase.h"
#include "economy/GenieReferences.h"
#include "economy/RewardAppearState.h"
#include "economy/RewardVaseChooseState.h"
#include "economy/TutorialGenieReferences.h"
#include "economy/UnlockGem.h"
#include "economy/UnlockManager.h"
#include "economy/UnlockReferences.h"
#include "economy/VaseDropReferences.h"
#include "economy/VaseOpenedReferences.h"
#include "engine/Application.h"
#include "engine/Audio.h"
#include "engine/Camera.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Physics.h"
#include "engine/PhysicsRaycaster.h"
#include "engine/SpriteRenderer.h"
#include "engine/Time.h"
#include "engine/Trace.h"
#include "monetisation/Store.h"
#include "services/IPersistentStorage.h"
#include "services/RemoteGameDesign.h"
#include "services/Services.h"
#include "ui/PauseScreen.h"
#include "ui/ScreenCanvas.h"
#include "ui/TutorialAnimationReferences.h"
#include "ui/UIWidgetMaker.h"

using MarrowgateUtils::IGameTimer;
using MarrowgateUtils::IStore;
using MarrowgateUtils::Services;

namespace {
// Looked up afresh on each call. The result can be null, and the callers here test it before use.
IStore* Store() { return Services::GetInstance().GetStore(); }
} // namespace

// The return value exists so that Awake can call this from a static initialiser, which runs once
// per process however often the scene is reloaded.
bool GameManager::RegisterParams() {
    MarrowgateUtils::RemoteGameDesign::ProcessStaticParams<GameManager>();
    return true;
}

void GameManager::Awake() {
    Singleton::Awake();
    // A duplicate stops here, before it subscribes to events or touches engine settings. Start and
    // OnDestroy make the same test, and the three have to stay in step.
    if (IsDuplicate()) return;
    // Runs before frameRate and gravityY are read below, because both are declared as design
    // parameters and any value the registration supplies must already be in place.
    static const bool registered = RegisterParams();
    (void)registered;

    engine::Application::SetTargetFrameRate(frameRate);
    // Only the vertical part is replaced; x and z keep what the physics settings already held.
    engine::Vector3 gravity = engine::Physics::gravity();
    engine::Physics::SetGravity({gravity.x, gravityY, gravity.z});

    playStarted = false;
    Paused = false;
    FirstFight = true;
    waitables.clear();
    gameplayStats = GetComponent<GamePlayStats>();
    FindReferences();
    // Searched with false, unlike the holders in FindReferences, so an inactive tower is not
    // picked up.
    tower = engine::FindObjectOfType<Tower>(false);

    // These subscriptions are mirrored one for one by the Remove calls in OnDestroy. A handler
    // added here needs its partner there.
    GameEventDispatcher::OnGameRestart.Add(this, &GameManager::HandleGameRestart);
    GameEventDispatcher::OnGameOver.Add(this, &GameManager::HandleGameOver);
    GameEventDispatcher::OnContinueOver.Add(this, &GameManager::HandleContinueOver);
    GameEventDispatcher::OnAvatarSentToLimbo.Add(this, &GameManager::HandleAvatarSentToLimbo);
    GameEventDispatcher::OnBirdSpawn.Add(this, &GameManager::HandleBirdSpawn);
    GameEventDispatcher::OnBirdDeath.Add(this, &GameManager::HandleBirdDeath);
    GameEventDispatcher::OnAvatarSwapped.Add(this, &GameManager::HandleAvatarSwapped);
}

void GameManager::FindReferences() {
    // Inactive holders count: their objects may be switched off until their state needs them.
    tutorialAnimationReferences = engine::FindObjectOfType<TutorialAnimationReferences>(true);
    introReferences = engine::FindObjectOfType<IntroReferences>(true);
    buildReferences = engine::FindObjectOfType<BuildReferences>(true);
    // Holders of this one type serve two fields, so a single lookup cannot tell them apart and
    // defendKind decides. If two shared a kind, the last one found would win; any other kind is
    // passed over.
    for (DefendReferences* holder : engine::FindObjectsOfType<DefendReferences>(true)) {
        if (holder->defendKind == DefendReferences::DefendKind::Generic) {
            defendReferences = holder;
        } else if (holder->defendKind == DefendReferences::DefendKind::Tutorial) {
            tutorialDefendReferences = holder;
        }
    }
    genieReferences = engine::FindObjectOfType<GenieReferences>(true);
    vaseOpenedReferences = engine::FindObjectOfType<VaseOpenedReferences>(true);
    vaseDropReferences = engine::FindObjectOfType<VaseDropReferences>(true);
    bossReferences = engine::FindObjectOfType<BossReferences>(true);
    continueReferences = engine::FindObjectOfType<ContinueReferences>(true);
    gameOverReferences = engine::FindObjectOfType<GameOverReferences>(true);
    tutorialGenieReferences = engine::FindObjectOfType<TutorialGenieReferences>(true);
    unlockReferences = engine::FindObjectOfType<UnlockReferences>(true);
    galleryReferences = engine::FindObjectOfType<GalleryReferences>(true);
}

void GameManager::Start() {
    if (IsDuplicate()) return;
    StartRoutine(StartupRoutine());
}

engine::Routine GameManager::StartupRoutine() {
    // The loading scene opens the game scene only once the hub is ready, so normally the whole
    // start-up runs at once, inside the start step.
    if (!Services::GetInstance().InitReady()) {
        engine::RoutineHandle wait = Services::WaitForInit();
        // A handle that is not running is not awaited; control falls straight through to the
        // polling loop.
        if (wait.IsRunning()) co_await wait;
        // Without the hub's scene object there is nothing to wait on: keep polling.
        while (!Services::GetInstance().InitReady()) co_await engine::WaitForSeconds(0.1f);
    }

    if (gameplayStats != nullptr) gameplayStats->Initialize();
    // Assigned again because the member's own initialiser ran at construction, before Awake had
    // registered the design parameters.
    difficultyLevel = difficultyInit;
    // Both input controllers are switched off before the first state is entered. The lookups
    // include inactive objects, which would otherwise keep whatever enabled flag they had.
    if (auto* input = DefendInputController::InstanceEvenIfInactive()) input->SetEnabled(false);
    if (auto* input = engine::FindObjectOfType<BuildingInputController>(true)) {
        input->SetEnabled(false);
    }
    std::vector<AvatarSettings*> settings;
    gameObject()->GetComponentsInChildren(settings, false);
    for (AvatarSettings* avatarSettings : settings) avatarSettings->Load();
    if (LevelController* levels = LevelController::Instance()) levels->Initialize();
    if (UnlockManager* unlocks = UnlockManager::Instance()) unlocks->Initialize();
    // Sent only after the stats, avatar settings, levels and unlocks have been set up, so a
    // listener can read them at once. IntroState is entered last for the same reason.
    GameEventDispatcher::ProgressLoaded();
    // Publishes the opening balance, with 0 standing in when there is no store.
    GameEventDispatcher::CoinsChanged(Store() != nullptr ? Store()->GetVCCount("coins") : 0);
    ChangeState<IntroState>();
}

// A change that is replaced during the old state's exit has not yet assigned gameState, so the
// replacement starts from that same old state and calls its OnExit too.
void GameManager::BeginChange(std::shared_ptr<GameState> next) {
    // Only the change routine stops; entry and exit routines it started run on.
    if (changeStateRoutine_.IsRunning()) StopRoutine(changeStateRoutine_);
    // The routine's first step runs inside StartRoutine; a change requested from there finds no
    // routine recorded yet and stops nothing.
    engine::RoutineHandle routine = StartRoutine(ChangeStateRoutine(std::move(next)));
    changeStateRoutine_ = routine;
}

// While the exit runs, gameState still points at the old state, so Update and IsPlaying go on
// answering for it. The new state takes over only when the exit is done, and its entry starts
// after the event and the save.
engine::Routine GameManager::ChangeStateRoutine(std::shared_ptr<GameState> next) {
    prevGameState = gameState;
    if (prevGameState != nullptr) co_await StartRoutine(prevGameState->OnExit());

    // Exactly the defend phase: the tutorial's and the boss's are other classes.
    const GameState* prev = prevGameState.get();
    if (prev != nullptr && typeid(*prev) == typeid(DefendState)) {
        // Avatars still in their slots when the fight ends are marked here. FirstFight then stays
        // false until Awake of a new manager sets it again.
        ChangeAvatarOrigin(Avatar::Origin::orangeVase);
        FirstFight = false;
    }
    gameState = next;
    engine::Trace::Emit(
        "StateChanged",
        {{"from", prevGameState != nullptr ? prevGameState->Name() : ""}, {"to", next->Name()}});
    // Listeners already find the new state in gameState. On the very first change the old state
    // they receive is null.
    GameEventDispatcher::StateChanged(prevGameState.get(), next.get());
    // Every change of state is a save point (the earnings were handed over on the event above),
    // so a process killed at any moment loses at most what the current state added. Records
    // that did not change write nothing.
    Services::GetInstance().GetPersistentStorage().SaveAll();
    co_await StartRoutine(next->OnEnter());
    // An OnEnter that waits over several frames keeps IsChangingState true until this point.
    changeStateRoutine_ = engine::RoutineHandle{};
}

void GameManager::Update() {
    // Held here: the update may change the state.
    if (std::shared_ptr<GameState> current = gameState) current->OnUpdate();
}

bool GameManager::IsPlaying() const { return gameState != nullptr && gameState->IsPlaying(); }

// With no state yet, the time left is endless rather than 0, so a caller comparing it with a limit
// does not take the time for run out.
float GameManager::StateRemainingTime() const {
    return gameState != nullptr ? gameState->RemainingTime()
                                : std::numeric_limits<float>::infinity();
}

void GameManager::SetRaycasterEnabled(bool enabled) {
    engine::Camera* camera = engine::Camera::main();
    if (camera == nullptr) return;
    if (auto* raycaster = camera->GetComponent<engine::PhysicsRaycaster>()) {
        raycaster->SetEnabled(enabled);
    }
}

// A real pause needs a state that counts as playing and no pause already in force. Otherwise a
// screen passed in is still shown, but time, sound and input stay as they are, and a null screen
// does nothing.
void GameManager::Pause(const engine::Template* screen) {
    if (IsPlaying() && !Paused) {
        engine::Audio::SetState(PAUSE_SOUND_GROUP, PAUSE_ON_SOUND_STATE);
        SetRaycasterEnabled(false);
        // Must be read before the zero goes in. The Paused test above protects it: a second pause
        // would store 0 here, and Unpause would then restore 0 and leave the game frozen.
        timeScaleOrig = engine::Time::timeScale();
        engine::Time::SetTimeScale(0);
        Paused = true;
        ScreenCanvas::AddScreen(screen != nullptr ? screen : pauseScreen);
        GameEventDispatcher::GamePaused();
    } else if (screen != nullptr) {
        ScreenCanvas::AddScreen(screen);
    }
}

void GameManager::Unpause() {
    // Without this test a stray call would write timeScaleOrig over whatever time scale is in
    // force.
    if (!Paused) return;
    SetRaycasterEnabled(true);
    engine::Time::SetTimeScale(timeScaleOrig);
    engine::Audio::SetState(PAUSE_SOUND_GROUP, PAUSE_OFF_SOUND_STATE);
    // Cleared before the event goes out, so listeners already see the game as running. The screen
    // that Pause added is not closed here.
    Paused = false;
    GameEventDispatcher::GameUnpaused();
}

void GameManager::UnpauseWithCoundown() {
    if (!Paused) return;
    PauseScreen* pauseScreenShown = PauseScreen::CurrentPauseScreen();
    // The countdown needs both a state that asks for it and a pause screen on show. In that case
    // Paused is not cleared here and the screen takes over; otherwise play resumes at once.
    if (gameState != nullptr && gameState->UnpauseWithTimer() && pauseScreenShown != nullptr) {
        pauseScreenShown->ExitWithCountdown();
    } else {
        Unpause();
    }
}

void GameManager::IncreaseDifficultyLevel(float diffLvlInc) {
    difficultyLevel += diffLvlInc;
    DifficultyChanged(static_cast<int>(diffLvlInc));
}

void GameManager::DecreaseDifficultyLevel(float diffLvlDec) {
    // Caps the step so the level cannot fall below 0: at level 2 a decrease of 5 becomes 2,
    // leaving 0 and reporting -2. At level 0, or for a step of 0 or less, nothing changes and no
    // event is sent.
    float decrement = std::min(diffLvlDec, difficultyLevel);
    if (decrement <= 0) return;
    difficultyLevel -= decrement;
    DifficultyChanged(-static_cast<int>(decrement));
}

void GameManager::DifficultyChanged(int change) {
    // Listeners receive whole numbers, while difficultyLevel keeps its fraction: a level of 2.5 is
    // reported as 2.
    GameEventDispatcher::DifficultyChanged(static_cast<int>(difficultyLevel), change);
    // The sound parameter is held between 1 and 15, so level 0 sends 1 and level 20 sends 15. The
    // event above carries the unclamped level.
    engine::Audio::SetRTPCValue(DIFFICULTY_SOUND_RTPC,
                                static_cast<float>(std::clamp(DifficultyLevel(), 1, 15)));
}

int32_t GameManager::GetAvatarAmount() const {
    return static_cast<int32_t>(std::count_if(
        avatarSlots.begin(), avatarSlots.end(),
        [](const engine::Ref<AvatarSlot>& slot) { return slot != nullptr && !slot->IsFree(); }));
}

// One captured avatar is enough for false. Empty slots are ignored, so a tower with nobody on it
// counts as ready.
bool GameManager::AvatarsReady() const {
    for (const engine::Ref<AvatarSlot>& slot : avatarSlots) {
        if (slot == nullptr || slot->IsFree()) continue;
        if (slot->Avatar()->avatarDefend.Captured()) return false;
    }
    return true;
}

void GameManager::ChangeAvatarOrigin(Avatar::Origin origin) {
    for (const engine::Ref<AvatarSlot>& slot : avatarSlots) {
        if (slot != nullptr && !slot->IsFree()) slot->Avatar()->origin = origin;
    }
}

// Gives -1 for null and for an avatar that is in no slot. The callers here test for that before
// they use the result as an index.
int32_t GameManager::GetAvatarSlotIndex(const Avatar* avatar) const {
    if (avatar == nullptr) return -1;
    for (size_t i = 0; i < avatarSlots.size(); ++i) {
        const engine::Ref<AvatarSlot>& slot = avatarSlots[i];
        if (slot != nullptr && !slot->IsFree() && slot->Avatar() == avatar) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

// Gathers the free slots first and then draws one at random, so the choice does not favour low
// slot numbers. Null means that no slot is free.
AvatarSlot* GameManager::GetFreeAvatarSlot() const {
    std::vector<AvatarSlot*> free;
    for (const engine::Ref<AvatarSlot>& slot : avatarSlots) {
        if (slot != nullptr && slot->IsFree()) free.push_back(slot.get());
    }
    if (free.empty()) return nullptr;
    return free[engine::Random::Range(0, static_cast<int>(free.size()))];
}

// Avatars at heights 1, 5 and 3 are sorted to 5, 3, 1 and get orders 0, 1 and 2. The stable sort
// keeps slot order for equal heights, so such avatars do not trade places between calls.
void GameManager::UpdateAvatarsZOrder() {
    std::vector<Avatar*> avatars;
    for (const engine::Ref<AvatarSlot>& slot : avatarSlots) {
        if (slot != nullptr && !slot->IsFree()) avatars.push_back(slot->Avatar());
    }
    // Highest first, so lower avatars are drawn in front.
    std::stable_sort(avatars.begin(), avatars.end(), [](const Avatar* a, const Avatar* b) {
        return a->transform()->position().y > b->transform()->position().y;
    });
    for (size_t i = 0; i < avatars.size(); ++i) {
        // An avatar without art or a renderer still uses up its number. That leaves a gap but does
        // not disturb the order of the others.
        if (avatars[i]->art == nullptr) continue;
        if (auto* renderer = avatars[i]->art->GetComponent<engine::SpriteRenderer>()) {
            renderer->SetSortingOrder(static_cast<int>(i));
        }
    }
}

namespace {
// Group names count from one: order 0 gives "char1" and order 3 gives "char4".
std::string CharSoundGroup(int32_t order) { return "char" + std::to_string(order + 1); }
} // namespace

void GameManager::UpdateAvatarsSoundState() {
    // Slots beyond the end of avatarSoundOrder have no sound group and are left out. With the
    // default order 2, 3, 0, 1, slot 0 drives "char3" and slot 2 drives "char1".
    size_t count = std::min(avatarSlots.size(), avatarSoundOrder.size());
    for (size_t i = 0; i < count; ++i) {
        const engine::Ref<AvatarSlot>& slot = avatarSlots[i];
        bool free = slot == nullptr || slot->IsFree();
        engine::Audio::SetState(CharSoundGroup(avatarSoundOrder[i]),
                                free ? std::string("off") : slot->Avatar()->soundStateName);
    }
}

// Works only while the avatar is still in its slot. Once the slot is emptied the index is -1 and
// nothing is switched off, so call this before removing the avatar.
void GameManager::AvatarOffSoundState(const Avatar* avatar) {
    int32_t i = GetAvatarSlotIndex(avatar);
    if (i < 0 || i >= static_cast<int32_t>(avatarSoundOrder.size())) return;
    engine::Audio::SetState(CharSoundGroup(avatarSoundOrder[i]), "off");
}

void GameManager::ConsumeGameOver() {
    IStore* store = Store();
    if (store == nullptr) return;
    IGameTimer* timer = store->GetTimer("gameOver");
    // A missing or already waiting timer ends the call before the coins level is touched.
    if (timer == nullptr || timer->IsWaitting()) return;
    GameState* current = gameState.get();
    // A run counts if it is in play and has started, or if one of the three states named below is
    // current. The dynamic casts also accept derived classes, unlike the exact type test in
    // ChangeStateRoutine, and give null when there is no state.
    bool counts = (IsPlaying() && playStarted) ||
                  dynamic_cast<GameOverState*>(current) != nullptr ||
                  dynamic_cast<RewardAppearState*>(current) != nullptr ||
                  dynamic_cast<RewardVaseChooseState*>(current) != nullptr;
    if (!counts) return;
    SetCoinsLevel(store->GetProductPriceFactor(CONTINUE_VASE_SKU));
    timer->ConsumeRound();
}

void GameManager::ReloadScene(bool withTransition) { StartRoutine(ReloadRoutine(withTransition)); }

engine::Routine GameManager::ReloadRoutine(bool withTransition) {
    if (withTransition) {
        if (UIWidgetMaker* widgets = UIWidgetMaker::Instance()) {
            widgets->LockScreen(true);
            widgets->MakeTransition();
        }
        // Waits in unscaled time because a reload can be requested during a pause, when the time
        // scale is 0 and a scaled wait would not end.
        co_await Utils::WaitUnscaledTime(1.2f);
        // Fetched again, since the widget maker found before the wait may be gone by now.
        if (UIWidgetMaker* widgets = UIWidgetMaker::Instance()) widgets->LockScreen(false);
    }
    // Puts the sound state, raycaster and listeners right if the game was paused. It also restores
    // the saved time scale, so the forced 1 has to come after it; timeScaleOrig is set as well
    // because OnDestroy writes it back.
    Unpause();
    timeScaleOrig = 1;
    engine::Time::SetTimeScale(1);
    ScreenCanvas::ResetAll();
    Services::ReloadActiveScene();
    GameEventDispatcher::GameRestart();
}

void GameManager::ResetTimers() {
    MarrowgateUtils::Log::d("CHEAT - RESETING GAME PROGRESS!");
    if (gameplayStats != nullptr) gameplayStats->SetHeight(0);
    difficultyLevel = difficultyInit;
    if (LevelController* levels = LevelController::Instance()) levels->ResetTimers();
}

ConditionOfDefeat* GameManager::GameOverCondition() {
    // A component that was not found is searched for again on the next call, so the result can
    // still be null.
    if (gameOverCondition_ == nullptr) gameOverCondition_ = GetComponent<ConditionOfDefeat>();
    return gameOverCondition_.get();
}

// The reward and coins values live in GamePlayStats. Without that component these getters answer
// false, 0 and 1, and the setters do nothing.
bool GameManager::rewardAvailable() const {
    return gameplayStats != nullptr && gameplayStats->rewardAvailable();
}
void GameManager::SetRewardAvailable(bool value) {
    if (gameplayStats != nullptr) gameplayStats->SetRewardAvailable(value);
}
int32_t GameManager::rewardLevel() const {
    return gameplayStats != nullptr ? gameplayStats->rewardLevel() : 0;
}
void GameManager::SetRewardLevel(int32_t value) {
    if (gameplayStats != nullptr) gameplayStats->SetRewardLevel(value);
}
float GameManager::coinsLevel() const {
    return gameplayStats != nullptr ? gameplayStats->coinsLevel() : 1.0f;
}
void GameManager::SetCoinsLevel(float value) {
    if (gameplayStats != nullptr) gameplayStats->SetCoinsLevel(value);
}

void GameManager::HandleGameRestart() {
    playStarted = false;
    // This flag and the openings count below are static, so they outlive a scene reload and have
    // to be reset by hand.
    BuildState::firstBuild = true;
    CoinsVase::gameOverOpenings = 1;
    ConsumeGameOver();
}

// The defeat rule watches in every state: a crew lost in a round outside the fight (the build
// phase, say) ends the run there and then. Outside a round there is no run to end.
void GameManager::HandleGameOver() {
    // A state can keep the defeat to itself through HandlesGameOver. The null test covers an event
    // that arrives before the first state is set.
    if (gameState == nullptr || !gameState->IsPlaying() || gameState->HandlesGameOver()) return;
    ChangeState<GameOverState>();
}

void GameManager::HandleContinueOver() {
    BuildState::firstBuild = true;
    playStarted = false;
    CoinsVase::gameOverOpenings = GAMEOVER_OPENINGS_START;
    // Assigned directly, so no DifficultyChanged event goes out from here.
    difficultyLevel = difficultyInit;
}

void GameManager::HandleAvatarSentToLimbo(Avatar* avatar, BirdLife* /*bird*/) {
    int32_t i = GetAvatarSlotIndex(avatar);
    // An index of 0 or more means the slot is not null, because GetAvatarSlotIndex skips null
    // ones. The slot itself stays in the list and only its avatar is cleared.
    if (i >= 0) avatarSlots[i]->Avatar(nullptr);
}

void GameManager::HandleBirdSpawn(engine::GameObject* bird) {
    if (bird == nullptr) return;
    // The insert reports whether the id was new, so a repeated spawn event for the same bird adds
    // no second entry.
    if (listedBirds_.insert(bird->GetInstanceID()).second) birdsInGame.push_back(bird);
}

void GameManager::HandleBirdDeath(engine::GameObject* bird, bool /*killed*/) {
    // The id set and birdsInGame have to change together. An id left behind would keep a bird that
    // spawns again under it out of the list.
    if (bird != nullptr) listedBirds_.erase(bird->GetInstanceID());
    // For a null bird this matches the first entry whose reference is null, if there is one.
    auto it =
        std::find_if(birdsInGame.begin(), birdsInGame.end(),
                     [bird](const engine::Ref<engine::GameObject>& b) { return b.get() == bird; });
    if (it != birdsInGame.end()) birdsInGame.erase(it);
}

void GameManager::HandleAvatarSwapped(Avatar* /*avatarIn*/, Avatar* /*avatarOut*/) {
    UpdateAvatarsZOrder();
}

void GameManager::OnApplicationFocus(bool hasFocus) {
    if (!hasFocus && IsPlaying() && !skipNextPause) Pause(nullptr);
    // Any focus event uses the flag up, whether focus was lost or gained. OnApplicationPause reads
    // it but does not clear it.
    skipNextPause = false;
}

// A minimised window may keep its focus on a desktop; it pauses the run as focus loss does.
void GameManager::OnApplicationPause(bool paused) {
    // Minimising may also report a focus loss. Whichever comes second finds Paused set and, having
    // no screen of its own, does nothing.
    if (paused && IsPlaying() && !skipNextPause) Pause(nullptr);
}

void GameManager::OnApplicationQuit() {
    ConsumeGameOver();
    if (dynamic_cast<RewardAppearState*>(gameState.get()) != nullptr) {
        if (IStore* store = Store()) {
            // Quitting while the reward is appearing uses up a round of that level's timer; level
            // 3 looks for "reward3".
            IGameTimer* timer = store->GetTimer(engine::Format("reward{0}", rewardLevel()));
            if (timer != nullptr && !timer->IsWaitting()) timer->ConsumeRound();
        }
    }
    // A run still in play is lost at quit; the gem's push back belongs in this save.
    if (UnlockManager* unlocks = UnlockManager::Instance()) {
        if (UnlockGem* gem = unlocks->GetUnlockGem()) gem->OnQuit();
    }
    // Comes last so that the consumed rounds and the gem's change are part of what is written.
    Services::GetInstance().GetPersistentStorage().SaveAll();
}

void GameManager::OnDestroy() {
    // A duplicate subscribed to nothing. Going further would clear the shared dispatcher and cut
    // off the manager that is still in use.
    if (IsDuplicate()) {
        Singleton::OnDestroy();
        return;
    }
    // The time scale belongs to the engine, not the scene, so a manager destroyed during a pause
    // would otherwise leave it at 0.
    engine::Time::SetTimeScale(timeScaleOrig);
    GameEventDispatcher::OnGameRestart.Remove(this, &GameManager::HandleGameRestart);
    GameEventDispatcher::OnGameOver.Remove(this, &GameManager::HandleGameOver);
    GameEventDispatcher::OnContinueOver.Remove(this, &GameManager::HandleContinueOver);
    GameEventDispatcher::OnAvatarSentToLimbo.Remove(this, &GameManager::HandleAvatarSentToLimbo);
    GameEventDispatcher::OnBirdSpawn.Remove(this, &GameManager::HandleBirdSpawn);
    GameEventDispatcher::OnBirdDeath.Remove(this, &GameManager::HandleBirdDeath);
    GameEventDispatcher::OnAvatarSwapped.Remove(this, &GameManager::HandleAvatarSwapped);
    // Drops listeners that other objects added as well, so none of them receives events after this
    // teardown.
    GameEventDispatcher::ClearAll();
    ScreenCanvas::ResetAll();
    Singleton::OnDestroy();
}
