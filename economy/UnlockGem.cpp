/*
 * Moves the unlock gem above the tower and keeps its state in a saved record. Load or
 * ResetUnlockGem must supply that record before the other methods use it, and SetupNew sets the
 * height for a new gem. Each Update moves the gem for its stage, then CheckPosistion compares it
 * with the tower: it waits, sinks as the tower nears, rises away when the tower is closer still,
 * and is captured once the tower reaches it. A defeat or leaving a run in progress pushes it
 * higher over real time.
 */
#include "economy/UnlockGem.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/ContinueState.h"
#include "core/GameEventDispatcher.h"
#include "core/GameManager.h"
#include "core/GameOverState.h"
#include "core/GamePlayStats.h"
#include "core/LevelController.h"
#include "core/Tower.h"
#include "core/Utils.h"
#include "economy/RewardAppearState.h"
#include "economy/RewardVaseChooseState.h"
#include "economy/UnlockManager.h"
#include "economy/VaseOpenedState.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "services/IPersistentStorage.h"
#include "services/Log.h"
#include "services/RemoteGameDesign.h"
#include "services/SavedBounds.h"
#include "services/Services.h"
#include "services/TimeKeeper.h"

using MarrowgateUtils::BoundSaved;
using MarrowgateUtils::BoundSavedFloat;
using MarrowgateUtils::IPersistentStorage;
using MarrowgateUtils::Log;
using MarrowgateUtils::MAX_SAVED_COUNT;
using MarrowgateUtils::Services;
using MarrowgateUtils::TimeKeeper;
using Rarity = Avatar::AvatarRarity;

namespace {

constexpr float PUSH_BACK_AFTER_DEFEAT_DELAY = 0.75f;

// The fraction is held within 0 to 1, so a late push back or a very long frame cannot overshoot
// the target.
float Lerp(float a, float b, float u) { return a + (b - a) * std::clamp(u, 0.0f, 1.0f); }

float TowerHeight() {
    Tower* tower = UnlockManager::GetTower();
    return tower != nullptr ? static_cast<float>(tower->Height()) : 0.0f;
}

} // namespace

bool UnlockGem::RegisterParams() {
    MarrowgateUtils::RemoteGameDesign::ProcessStaticParams<UnlockGem>();
    return true;
}

void UnlockGem::Awake() {
    // A function static is set up once, so the parameters are processed for the first gem only,
    // however many wake later.
    static const bool registered = RegisterParams();
    (void)registered;
    GameEventDispatcher::OnStateChanged.Add(this, &UnlockGem::OnStateChanged);
    GameEventDispatcher::OnGameRestart.Add(this, &UnlockGem::OnGameRestart);
}

void UnlockGem::OnDestroy() {
    GameEventDispatcher::OnStateChanged.Remove(this, &UnlockGem::OnStateChanged);
    GameEventDispatcher::OnGameRestart.Remove(this, &UnlockGem::OnGameRestart);
}

bool UnlockGem::Load() { return Load(Services::GetInstance().GetPersistentStorage()); }

bool UnlockGem::Load(IPersistentStorage& storage) {
    persistentName = PERSISTENT_KEY;
    bool loaded = storage.HasKey(persistentName) &&
                  storage.GetKeyVersion(persistentName) == PERSISTENT_VERSION;
    if (loaded) {
        persistentState = storage.Load<Persistent>(persistentName, false);
        // Ranges are checked before the record is registered or used, since the stage and rarity
        // are cast straight to enums elsewhere.
        CheckRanges(*persistentState);
    } else {
        // A record of another version is dropped, never converted.
        persistentState = std::make_shared<Persistent>();
    }
    storage.Register(persistentName, persistentState, PERSISTENT_VERSION, false);
    heightOffset = 0;
    waitingTime = 0;
    currentAscendingSpeed = 0;
    // A fresh record waits for SetupNew, which switches the step on.
    stepEnabled_ = loaded;
    return loaded;
}

void UnlockGem::CheckRanges(Persistent& record) {
    // Values past either end go to the nearest stage: -3 becomes 0, and anything above Captured
    // becomes Captured.
    int32_t stage = std::clamp(record.stage, 0, static_cast<int32_t>(Stage::Captured));
    if (stage != record.stage) {
        Log::w("Saved unlock gem stage {0} is out of range, using {1}", record.stage, stage);
        record.stage = stage;
    }
    int32_t rarity = std::clamp(record.avatarRarity, 0, static_cast<int32_t>(Rarity::Legendary));
    if (rarity != record.avatarRarity) {
        Log::w("Saved unlock gem rarity {0} is out of range, using {1}", record.avatarRarity,
               rarity);
        record.avatarRarity = rarity;
    }
    const int32_t owed = record.owedAvatar;
    // Unlike the stage and rarity this is not moved to the nearest value, which would owe the
    // player some other avatar. -1 stands for none.
    if (owed < -1 || owed >= static_cast<int32_t>(Avatar::AvatarId::Lenght)) {
        Log::w("Saved owed unlock {0} names no avatar; none is owed", owed);
        record.owedAvatar = -1;
    }
    record.unlocksCount = BoundSaved("unlock count", record.unlocksCount, 0, MAX_SAVED_COUNT);
    // Heights and distances that are no number would leave the gem where no tower reaches it; a
    // fresh record's 0 stands in for them.
    const float lowest = std::numeric_limits<float>::lowest();
    record.anchorHeight = BoundSavedFloat("unlock gem height", record.anchorHeight, lowest, 0.0f);
    record.unlockDistance = BoundSavedFloat("unlock distance", record.unlockDistance, lowest, 0.0f);
    record.pushBackStartHeight =
        BoundSavedFloat("push back start", record.pushBackStartHeight, lowest, 0.0f);
    record.pushBackEndHeight =
        BoundSavedFloat("push back end", record.pushBackEndHeight, lowest, 0.0f);
    record.pushBackDistance =
        BoundSavedFloat("push back distance", record.pushBackDistance, lowest, 0.0f);
    // The time since the push back began is taken from now in milliseconds.
    record.pushBackStartTime = BoundSaved("push back time", record.pushBackStartTime,
                                          TimeKeeper::MIN_MILLIS, TimeKeeper::MAX_MILLIS);
}

Rarity UnlockGem::avatarRarity() const {
    return static_cast<Rarity>(persistentState->avatarRarity);
}

void UnlockGem::SetupNew(Rarity rarity) {
    SetStage(Stage::Waiting);
    // Only real rarities reach the record; anything else would index past the gem art.
    int32_t value = static_cast<int32_t>(rarity);
    persistentState->avatarRarity = std::clamp(value, 0, static_cast<int32_t>(Rarity::Legendary));
    // Forced, so a new gem never takes over the distance of the one before. A tower of 40 and a
    // distance of 25 put it at 65.
    persistentState->anchorHeight = TowerHeight() + GetUnlockDistance(true);
    stepEnabled_ = true;
}

float UnlockGem::GetUnlockDistance(bool force) {
    // The distance can be random, so it is drawn once and kept in the record; later calls get the
    // same value until one is forced.
    if (!force && persistentState->unlockDistanceCalculated) return persistentState->unlockDistance;
    persistentState->unlockDistance = CalculateUnlockDistance();
    persistentState->unlockDistanceCalculated = true;
    // Every new gem starts its push backs afresh.
    persistentState->pushBackDistance =
        std::max(persistentState->unlockDistance, minPushBackDistance);
    return persistentState->unlockDistance;
}

// A forced distance beats everything. Otherwise the first four unlocks have fixed distances, and
// later ones scale with the player's median score.
float UnlockGem::CalculateUnlockDistance() const {
    if (forcedDistance) return fixedDistance;
    switch (persistentState->unlocksCount) {
    case 0:
        return firstUnlockHeight;
    case 1:
        return secondUnlockHeight;
    case 2:
        return thirdUnlockHeight;
    case 3:
        return fourthUnlockHeight;
    default:
        break;
    }
    Rarity rarity = avatarRarity();
    float f = engine::Random::Range(GetMinUnlockFactorByRarity(rarity),
                                    GetMaxUnlockFactorByRarity(rarity));
    GamePlayStats* stats = GamePlayStats::Instance();
    float median = stats != nullptr ? static_cast<float>(stats->GetScoreMedian()) : 0.0f;
    // A factor of 1.2 and a median of 50 give 60, unless the minimum is higher. Without stats, or
    // for a rarity whose factors are 0, the product is 0 and the minimum decides.
    return std::max(f * median, minUnlockDistance);
}

float UnlockGem::GetMinUnlockFactorByRarity(Rarity rarity) {
    switch (rarity) {
    case Rarity::Common:
        return minUnlockFactorForCommon;
    case Rarity::Rare:
        return minUnlockFactorForRare;
    case Rarity::Epic:
        return minUnlockFactorForEpic;
    case Rarity::Legendary:
        return minUnlockFactorForLegendary;
    default:
        return 0;
    }
}

float UnlockGem::GetMaxUnlockFactorByRarity(Rarity rarity) {
    switch (rarity) {
    case Rarity::Common:
        return maxUnlockFactorForCommon;
    case Rarity::Rare:
        return maxUnlockFactorForRare;
    case Rarity::Epic:
        return maxUnlockFactorForEpic;
    case Rarity::Legendary:
        return maxUnlockFactorForLegendary;
    default:
        return 0;
    }
}

float UnlockGem::GetPushBackDecrementByRarity(Rarity rarity) {
    switch (rarity) {
    case Rarity::Common:
        return pushBackDecrementForCommon;
    case Rarity::Rare:
        return pushBackDecrementForRare;
    case Rarity::Epic:
        return pushBackDecrementForEpic;
    case Rarity::Legendary:
        return pushBackDecrementForLegendary;
    default:
        return 0;
    }
}

void UnlockGem::PushBackOnGameOver() {
    Persistent& s = *persistentState;
    SetStage(Stage::PushingBack);
    s.pushBackStartHeight = s.anchorHeight;
    // The cap limits this push only: from 100 with a distance of 30 and a cap of 20, the gem ends
    // at 120.
    s.pushBackEndHeight = std::min(s.pushBackStartHeight + s.pushBackDistance,
                                   s.pushBackStartHeight + pushOnGameOverCap);
    s.pushBackStartTime = TimeKeeper::ToMillis(TimeKeeper::LocalNow());
    // Shrinks the next push, working from the uncapped distance: 30 with a decrement of 0.1
    // becomes 27. It never falls below the minimum, so repeated defeats move the gem less and less
    // but do not stop moving it.
    s.pushBackDistance =
        std::max(s.pushBackDistance * (1 - GetPushBackDecrementByRarity(avatarRarity())),
                 minPushBackDistance);
}

void UnlockGem::ResetUnlockGem() { ResetUnlockGem(Services::GetInstance().GetPersistentStorage()); }

void UnlockGem::ResetUnlockGem(IPersistentStorage& storage) {
    persistentState = std::make_shared<Persistent>();
    // With the count back at 0 this is the rarity of the first fixed unlock.
    UnlockManager* manager = UnlockManager::Instance();
    SetupNew(manager != nullptr ? manager->CalculateNextAvatarRarity() : Rarity::Basic);
    LevelController* levels = LevelController::Instance();
    // Replaces the height SetupNew has just set from the tower, so it must come after that call. A
    // first unlock height of 30 and a level length of 50 put the gem at 80.
    persistentState->anchorHeight =
        firstUnlockHeight + static_cast<float>(levels != nullptr ? levels->levelLength : 0);
    persistentName = PERSISTENT_KEY;
    // persistentState now points to a new record, so that one is registered under the same key.
    storage.Register(persistentName, persistentState, PERSISTENT_VERSION, false);
    heightOffset = 0;
    waitingTime = 0;
    stepEnabled_ = true;
}

void UnlockGem::Update() {
    // A time scale of 0 stops every stage. A push back is measured by the clock, so it catches up
    // on the first step afterwards.
    if (!stepEnabled_ || engine::Time::timeScale() == 0) return;
    float dt = engine::Time::deltaTime();
    switch (stage()) {
    case Stage::Waiting:
        UpdateWaiting(dt);
        break;
    case Stage::Descending:
        UpdateDescending(dt);
        break;
    case Stage::Ascending:
        UpdateAscending(dt);
        break;
    case Stage::PushingBack:
        UpdatePushingBack(dt);
        break;
    case Stage::Captured:
        // A captured gem neither moves nor has its position checked again.
        return;
    }
    CheckPosistion();
}

void UnlockGem::UpdateWaiting(float dt) {
    waitingTime += dt;
    // Swings by half the amplitude to each side. With a frequency of 1 and an amplitude of 4, the
    // offset runs between -2 and 2 and takes two seconds for a full swing.
    heightOffset =
        std::sin(waitingTime * waitingOscillationFrequency * Utils::PI) * waitingAmplitude * 0.5f;
}

void UnlockGem::UpdateDescending(float dt) {
    // Takes away a share of the offset equal to the frame time, so the swing fades instead of
    // snapping: at 0.1 seconds an offset of 2 becomes 1.8.
    heightOffset = Lerp(heightOffset, 0, dt);
    persistentState->anchorHeight -= descendingSpeed * dt;
}

void UnlockGem::UpdateAscending(float dt) {
    heightOffset = Lerp(heightOffset, 0, dt);
    persistentState->anchorHeight += currentAscendingSpeed * dt;
    // The stage ends only when the speed has dropped to MINIMUM_ASCENDING_SPEED, so the climb
    // relies on a negative acceleration to finish.
    currentAscendingSpeed += ascendingAcceleration * dt;
}

void UnlockGem::UpdatePushingBack(float dt) {
    Persistent& s = *persistentState;
    heightOffset = Lerp(heightOffset, 0, dt);
    // Measured from the saved start time and not summed over frames, so the push back also
    // advances while the game is closed.
    int64_t elapsedMs = TimeKeeper::ToMillis(TimeKeeper::LocalNow()) - s.pushBackStartTime;
    float t = static_cast<float>(static_cast<double>(elapsedMs) / 1000.0 / pushBackTime);
    // A clock set back gives a negative t: the gem waits at the start until it catches up.
    float curve = t > 0 ? std::pow(t, pushBackNonLinearity) : 0.0f;
    s.anchorHeight = Lerp(s.pushBackStartHeight, s.pushBackEndHeight, curve);
    if (t >= 1) SetStage(Stage::Waiting);
}

// The tests are separate and run in order, so one call can take the gem through several stages: if
// the tower jumps close enough, a waiting gem starts to sink and turns to rise in the same frame.
// Capture comes first and rules out the rest.
void UnlockGem::CheckPosistion() {
    float h = TowerHeight();
    float g = unlockHeight();
    if (stage() != Stage::Captured && g <= h) SetStage(Stage::Captured);
    // With a distanceToDescend of 5, a tower at 20 sets off a gem at 25 or lower.
    if (stage() == Stage::Waiting && h + distanceToDescend >= g) SetStage(Stage::Descending);
    if (stage() == Stage::Descending && h + distanceToAscend >= g) {
        currentAscendingSpeed = ascendingInitialSpeed;
        SetStage(Stage::Ascending);
    }
    if (stage() == Stage::Ascending && currentAscendingSpeed <= MINIMUM_ASCENDING_SPEED) {
        // The swing restarts at the zero point of its sine, so it begins at the anchor height.
        waitingTime = 0;
        SetStage(Stage::Waiting);
    }
}

void UnlockGem::PushBackIfPlaying() {
    GameManager* manager = GameManager::Instance();
    UnlockManager* unlocks = UnlockManager::Instance();
    if (manager == nullptr || manager->gameState == nullptr || unlocks == nullptr) return;
    // Leaving a run counts as a defeat only if the tower's height changed, so opening and closing
    // the game does not move the gem.
    if (manager->IsPlaying() && unlocks->towerHeightChanged) PushBackOnGameOver();
}

void UnlockGem::OnQuit() { PushBackIfPlaying(); }

void UnlockGem::OnStateChanged(GameState* previous, GameState* current) {
    // A cast of a null state gives null, so a missing previous or current state simply matches
    // nothing.
    bool afterDefeat = dynamic_cast<GameOverState*>(previous) != nullptr ||
                       dynamic_cast<RewardAppearState*>(previous) != nullptr ||
                       dynamic_cast<RewardVaseChooseState*>(previous) != nullptr;
    if (dynamic_cast<ContinueState*>(current) != nullptr && afterDefeat) {
        // The gem may be destroyed during the delay, so the action checks a reference instead of
        // using this directly.
        engine::Ref<UnlockGem> self(this);
        StartRoutine(Utils::DelayedExecute(
            [self] {
                if (self != nullptr) self->PushBackOnGameOver();
            },
            PUSH_BACK_AFTER_DEFEAT_DELAY, true));
    }
    // A new run begins: a push back still under way stops where it is.
    if (dynamic_cast<VaseOpenedState*>(current) != nullptr && stage() == Stage::PushingBack)
        SetStage(Stage::Waiting);
}
