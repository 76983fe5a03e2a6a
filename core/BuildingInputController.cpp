/*
 * Collects touches and timed ticks, and turns them into build sequences that walk a ring of
 * builder entries. Update feeds CheckTouches, which throttles input and calls BuildTick; that
 * starts BuildSequence, a coroutine guarded by building_ so that only one advances the turn at a
 * time. Within it the entries build, take a rock or jump, and the two indexes move on at the end.
 * The times of the floors laid are kept for the cadence that the zoom reads.
 */
#include "core/BuildingInputController.h"

#include <algorithm>

#include "avatars/Avatar.h"
#include "avatars/AvatarSlot.h"
#include "core/AvatarBuilder.h"
#include "core/GameEventDispatcher.h"
#include "core/GameManager.h"
#include "core/Tower.h"
#include "engine/Audio.h"
#include "engine/Input.h"
#include "engine/Time.h"
#include "engine/Trace.h"
#include "services/RemoteGameDesign.h"

namespace {
constexpr const char* BUILD_SOUND = "sfx_char_build";
constexpr int SECONDARY_BUTTON = 1;
} // namespace

void BuildingInputController::Awake() {
    Singleton::Awake();
    // A duplicate instance must stop here, before it loads the static parameters or subscribes a
    // second time.
    if (IsDuplicate()) return;
    MarrowgateUtils::RemoteGameDesign::ProcessStaticParams<BuildingInputController>();
    GameEventDispatcher::OnGamePaused.Add(this, &BuildingInputController::OnGamePaused);
}

void BuildingInputController::OnDestroy() {
    GameEventDispatcher::OnGamePaused.Remove(this, &BuildingInputController::OnGamePaused);
    Singleton::OnDestroy();
}

void BuildingInputController::OnEnable() {
    // No entry matches -1, so the first sequence lays no floor: entry 0 takes a rock and the
    // others jump. The indexes then become 0 and 1, and the second sequence builds with entry 0.
    indexBuild = -1;
    indexRock = 0;
    buildTimes = {};
    CalculateAvatarBuilders();
}

void BuildingInputController::CalculateAvatarBuilders() {
    GameManager* manager = GameManager::Instance();
    const size_t slotCount = manager != nullptr ? manager->avatarSlots.size() : 0;
    builderSlots.assign(slotCount, engine::Ref<Avatar>{});
    std::vector<Avatar*> builders;
    for (size_t i = 0; i < slotCount; ++i) {
        const engine::Ref<AvatarSlot>& slot = manager->avatarSlots[i];
        if (slot != nullptr && !slot->IsFree()) builders.push_back(slot->Avatar());
    }
    // Builders spread over the four turns so that the floors come evenly.
    static constexpr int32_t PLACES[5][4] = {
        {-1, -1, -1, -1}, {0, -1, -1, -1}, {0, -1, 1, -1}, {0, 1, 2, -1}, {0, 1, 2, 3}};
    // Leaves the entries assigned above empty when the table has no row for the count or there are
    // fewer than four turns to fill.
    if (builders.empty() || builders.size() > 4 || slotCount < 4) return;
    for (size_t i = 0; i < 4; ++i) {
        const int32_t b = PLACES[builders.size()][i];
        if (b >= 0) builderSlots[i] = builders[static_cast<size_t>(b)];
    }
}

// Returns null for an index outside the ring, an empty entry, a disabled builder or a captured
// avatar. Callers rely on this to skip a turn without checks of their own.
AvatarBuilder* BuildingInputController::BuilderAt(int32_t index) const {
    if (index < 0 || index >= static_cast<int32_t>(builderSlots.size())) return nullptr;
    Avatar* avatar = builderSlots[static_cast<size_t>(index)].get();
    if (avatar == nullptr || !avatar->avatarBuilder.enabled) return nullptr;
    // A bird holds it: it lays nothing until it is back on the tower.
    if (avatar->avatarDefend.Captured()) return nullptr;
    return &avatar->avatarBuilder;
}

void BuildingInputController::Update() {
    GameManager* manager = GameManager::Instance();
    if (manager != nullptr && manager->Paused) return;
    CheckTouches();
}

void BuildingInputController::CheckTouches() {
    const float now = engine::Time::time();
    // The gap applies to automatic ticks as well as touches, and it counts from the last BuildTick
    // call even if that tick was dropped by a running sequence.
    if (now - lastBuildTick < buildTickIgnoreTime) return;
    for (const engine::Touch& touch : engine::Input::touches()) {
        if (touch.phase != engine::TouchPhase::Began) continue;
        GameEventDispatcher::BuildClick();
        BuildTick();
        // One new touch is enough for a frame; the rest are ignored, and so is the automatic tick.
        return;
    }
    if (autoFastBuilding) {
        // At 3 ticks a second the automatic ticks are more than 1/3 s apart. The rate is tested
        // above zero first because it is a divisor.
        BuildTick();
    } else if (autoBuilder && autoBuildTicksPerSecond > 0 &&
               now - lastAutoBuildTickTime > 1 / autoBuildTicksPerSecond) {
        lastAutoBuildTickTime = now;
        BuildTick();
    }
}

void BuildingInputController::CheckMouse() {
    if (engine::Time::time() - lastBuildTick < buildTickIgnoreTime) return;
    if (engine::Input::touchCount() > 0) return;
    if (engine::Input::GetMouseButtonDown(0)) {
        GameEventDispatcher::BuildClick();
        BuildTick();
    } else if (engine::Input::GetMouseButtonDown(SECONDARY_BUTTON)) {
        const bool shift = engine::Input::GetKey(engine::KeyCode::LeftShift) ||
                           engine::Input::GetKey(engine::KeyCode::RightShift);
        // The burst calls BuildTick directly, so the ignore time checked above holds back only its
        // start and not the ticks within it.
        StartRoutine(InternalBuildTickBurst2(shift ? BURST_TICKS_SHIFT : BURST_TICKS));
    }
}

void BuildingInputController::BuildTick() {
    lastBuildTick = engine::Time::time();
    StartRoutine(BuildSequence(buildBurst_));
}

// Lays as many floors as the current builder's buildTicks says, waiting its tick time after each
// one. With three ticks the builder lays a floor and takes its own rock, does so again, then lays
// the third while the next entry takes a rock. In the first two rounds that next entry jumps like
// the others.
engine::Routine BuildingInputController::BuildSequence(bool burst) {
    // A dropped tick leaves before touching the indexes, so it costs no builder its turn.
    if (building_) co_return;
    building_ = true;
    int32_t count = 1;
    float duration = 0;
    if (AvatarBuilder* builder = BuilderAt(indexBuild)) {
        count = builder->buildTicks();
        duration = builder->buildTickTime();
    }
    const int32_t entries = static_cast<int32_t>(builderSlots.size());
    for (int32_t i = 0; i < count; ++i) {
        int32_t rockTaker = -1;
        for (int32_t j = 0; j < entries; ++j) {
            if (j == indexBuild) {
                Build(j);
                if (i < count - 1) rockTaker = j;
            } else if (j == indexRock && i == count - 1) {
                TakeRock(j);
            } else {
                Jump(j);
            }
        }
        if (!enabled()) break;
        // A burst skips the wait, so its sequence has no suspension point and is over before
        // another tick can find building_ set.
        if (!burst) co_await engine::WaitForSeconds(duration);
        // Switched off meanwhile: the phase is ending, and a floor laid now would reach a jar
        // point or a level's end that the phase no longer answers.
        if (!enabled()) break;
        if (rockTaker >= 0) TakeRock(rockTaker);
    }
    if (entries > 0) {
        // Both indexes advance together, which keeps the rock taker one ahead of the builder: with
        // four entries, 2 and 3 become 3 and 0. An early break also gets here, so the turn still
        // passes and building_ is cleared.
        indexBuild = (indexBuild + 1) % entries;
        indexRock = (indexRock + 1) % entries;
    }
    building_ = false;
}

void BuildingInputController::Build(int32_t index) {
    AvatarBuilder* builder = BuilderAt(index);
    if (builder == nullptr) return;
    builder->Build();
    if (tower != nullptr) {
        tower->AddSection(false);
        engine::Trace::Emit("FloorBuilt",
                            {{"height", tower->Height()}, {"avatar", builder->avatar->avatarName}});
        if (tower->towerTop != nullptr) {
            engine::Audio::PostEvent(BUILD_SOUND, tower->towerTop->gameObject());
        }
    }
    // Recorded only after a builder was found, so empty turns do not raise the cadence.
    buildTimes.push_back(engine::Time::time());
}

void BuildingInputController::TakeRock(int32_t index) {
    if (AvatarBuilder* builder = BuilderAt(index)) builder->TakeRock();
}

void BuildingInputController::Jump(int32_t index) {
    if (AvatarBuilder* builder = BuilderAt(index)) builder->Jump();
}

// Drops times older than the window, then divides the floors left by the time since the oldest.
// Floors at 9.2, 9.5 and 9.8 read at 10.0 give 3 / 0.8 = 3.75 a second. A lone floor counts as 0.
float BuildingInputController::GetBuildCadence() {
    const float now = engine::Time::time();
    while (!buildTimes.empty() && now - buildTimes.front() > measureTime) buildTimes.pop_front();
    if (buildTimes.size() < 2) return 0;
    return static_cast<float>(buildTimes.size()) / (now - buildTimes.front());
}

engine::Routine BuildingInputController::InternalBuildTickBurst(int32_t ticks) {
    while (ticks-- > 0 && enabled()) {
        buildBurst_ = true;
        BuildTick();
        buildBurst_ = false;
        co_await engine::WaitForSeconds(SLOW_BURST_INTERVAL);
    }
}

engine::Routine BuildingInputController::InternalBuildTickBurst2(int32_t ticks) {
    const float interval = BURST_TIME / static_cast<float>(ticks);
    while (ticks > 0 && enabled()) {
        // As many ticks as fit in this frame's time.
        float spent = 0;
        // Eight ticks are 0.025 s apart, so a frame of 0.0167 s fits one. A hundred are 0.002 s
        // apart, and the same frame fits nine.
        while (ticks > 0 && spent <= engine::Time::deltaTime()) {
            // Raised only around the call, which passes it on by value, so touch ticks between
            // frames keep their normal waits.
            buildBurst_ = true;
            BuildTick();
            buildBurst_ = false;
            --ticks;
            spent += interval;
        }
        co_await engine::NextFrame{};
    }
}
