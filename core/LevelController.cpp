/*
 * Runs the sequence of levels from tower height events. Initialize sets the tower to the saved
 * height and makes the first level; after that each event reports the items passed, and on
 * reaching the level's end raises the counter and makes the next level there. Random levels get
 * their vase drop and waves from chances that grow with the counter. CurrentArea is a plain
 * pointer into CurrentLevel's items, so it must be cleared whenever the level is replaced. The end
 * of a continue offer restarts the sequence from the saved height.
 */
#include "core/LevelController.h"

#include <algorithm>
#include <vector>

#include "core/FixedLevel.h"
#include "core/GameColor.h"
#include "core/GameEventDispatcher.h"
#include "core/GameManager.h"
#include "core/GamePlayStats.h"
#include "core/Tower.h"
#include "core/Utils.h"
#include "engine/Math.h"
#include "engine/Random.h"
#include "services/Log.h"
#include "services/RemoteGameDesign.h"

using MarrowgateUtils::Log;

namespace {

int32_t SavedHeight() {
    GamePlayStats* stats = GamePlayStats::Instance();
    return stats != nullptr ? stats->Height() : 0;
}

// Where a chance grows from `low` at `minLevel` to `high` at `maxLevel`.
float Ramp(int32_t counter, int32_t minLevel, int32_t maxLevel, float low, float high) {
    // The ends must differ, which CheckedMaxLevel sees to. With the vase defaults, levels 1 to 9
    // and chances 0.1 to 0.5, counter 5 gives t = 4/8 and a chance of 0.3. Outside the range the
    // nearer end holds.
    float t = static_cast<float>(counter - minLevel) / static_cast<float>(maxLevel - minLevel);
    return low + (high - low) * std::clamp(t, 0.0f, 1.0f);
}

// Equal ends leave no range to ramp over; the next level up is the nearest that works.
int32_t CheckedMaxLevel(const char* what, int32_t minLevel, int32_t maxLevel) {
    if (maxLevel != minLevel) return maxLevel;
    Log::w("{0} max level equals its min level {1}; using {2}", what, minLevel, minLevel + 1);
    return minLevel + 1;
}

} // namespace

bool LevelController::RegisterParams() {
    MarrowgateUtils::RemoteGameDesign::ProcessStaticParams<LevelController>();
    return true;
}

void LevelController::Awake() {
    Singleton::Awake();
    if (IsDuplicate()) return;
    // A function static runs its initialiser once per process, so a controller made later does not
    // register the parameters again.
    static const bool registered = RegisterParams();
    (void)registered;
    GameEventDispatcher::OnTowerHeightChanged.Add(this, &LevelController::HandleTowerHeightChanged);
    GameEventDispatcher::OnContinueOver.Add(this, &LevelController::HandleContinueOver);
}

void LevelController::OnDestroy() {
    // A duplicate left Awake before subscribing, so it has no handlers to remove.
    if (!IsDuplicate()) {
        GameEventDispatcher::OnTowerHeightChanged.Remove(
            this, &LevelController::HandleTowerHeightChanged);
        GameEventDispatcher::OnContinueOver.Remove(this, &LevelController::HandleContinueOver);
    }
    Singleton::OnDestroy();
}

Tower* LevelController::TheTower() {
    if (tower == nullptr) {
        // Fetched on first need and then kept, since the manager may have no tower yet when this
        // object wakes.
        if (GameManager* manager = GameManager::Instance()) tower = manager->tower;
    }
    return tower.get();
}

void LevelController::Initialize() {
    levelCounter = 0;
    const int32_t saved = SavedHeight();
    if (Tower* t = TheTower()) t->SetInitialHeight(saved);
    // Stays fixed for the run; AddWaves reads it, so it must be set before NewLevel.
    firstGame = saved <= 0;
    NewLevel();
}

void LevelController::NewLevel() {
    // Levels join end to end: the next starts where the last one ended, and only without a level
    // does the saved height serve.
    const int32_t start = CurrentLevel != nullptr ? CurrentLevel->EndHeight : SavedHeight();
    // Cleared before the assignment below destroys the old level and the area this points to.
    CurrentArea = nullptr;
    if (forcedFixedLevel != nullptr) {
        CurrentLevel = forcedFixedLevel->GetLevel(start);
    } else {
        int32_t perStep = levelsForLengthIncrement;
        if (perStep <= 0) {
            Log::w("levelsForLengthIncrement {0} is not a count of levels; using 1", perStep);
            perStep = 1;
        }
        // The division is whole, so levels share a length in groups of perStep. The defaults give
        // 10, 55 and 100 for counters 0, 1 and 2; with perStep 2 they would give 10, 10 and 55.
        const int32_t length = levelLength + levelLengthIncrement * (levelCounter / perStep);
        CurrentLevel = GenerateRndLevel(start, start + length);
    }
    UpdateZoneColor();
    GameEventDispatcher::NewLevel(CurrentLevel.get());
}

std::unique_ptr<Level> LevelController::GenerateRndLevel(int32_t startHeight, int32_t endHeight) {
    auto level = std::make_unique<Level>(startHeight, endHeight);
    Level::Items items;
    AddVaseDrop(*level, items);
    AddWaves(*level, items);
    level->SetLevelItems(items);
    // The vase drop is added before the waves whatever its height, so the list needs sorting
    // before ChangeHeight can scan it.
    level->Sort();
    return level;
}

void LevelController::AddVaseDrop(const Level& level, Level::Items& items) {
    if (levelCounter < vaseDropMinLevel) return;
    const float r = engine::Random::Range(vaseDropMinHeight, vaseDropMaxHeight);
    // The drawn share becomes floors above the level's start: 0.4 of a 55-floor level that starts
    // at 10 gives offset 22, height 32.
    const int32_t offset = engine::Mathf::RoundToInt(r * static_cast<float>(level.GetLength()));
    Tower* t = TheTower();
    // A point the tower has already grown past is given up, not moved.
    if (t != nullptr && level.StartHeight + offset < t->Height()) return;
    const int32_t maxLevel = CheckedMaxLevel("Vase drop", vaseDropMinLevel, vaseDropMaxLevel);
    const float p =
        Ramp(levelCounter, vaseDropMinLevel, maxLevel, vaseDropMinProb, vaseDropMaxProb);
    if (engine::Random::value() < p) {
        items.push_back(
            std::make_shared<LevelItem>(LevelItem::Type::VaseDrop, level.StartHeight + offset));
    }
}

void LevelController::AddWaves(const Level& level, Level::Items& items) {
    // The number of draws, not of waves: the defaults give 0, 1, 1 and 2 draws for counters 0 to
    // 3, and each draw below may or may not add a wave.
    const auto chances = static_cast<int32_t>(
        std::floor(StartWavesChances + WavesChancesIncr * static_cast<float>(levelCounter)));
    int32_t waves = 0;
    if (!(firstGame && FirstGameWithoutWaves)) {
        const int32_t maxLevel = CheckedMaxLevel("Wave", WaveMinLvl, WaveMaxLvl);
        const float q = Ramp(levelCounter, WaveMinLvl, maxLevel, WaveMinProb, WaveMaxProb);
        for (int32_t i = 0; i < chances; ++i) {
            if (engine::Random::value() <= q) ++waves;
        }
    }
    const int32_t length = level.GetLength();
    if (waves * WaveLength > length) Log::w("waves legth > level legth");
    static const std::vector<LevelItem::Type> kinds{
        LevelItem::Type::WaveYellow, LevelItem::Type::WavePurple, LevelItem::Type::WaveRed};
    for (int32_t j = 0; j < waves; ++j) {
        // Each wave gets an equal slot of the level. The division is never by zero, since the loop
        // does not run without waves.
        const int32_t segment = length / waves;
        const float spread =
            static_cast<float>(length) / static_cast<float>(waves) - static_cast<float>(WaveLength);
        // The jitter is half the slot's spare room either way, which keeps a wave that fits inside
        // its slot. Two waves of 30 in 145 floors have slots of 72 and a spread of 42.5, so the
        // first starts between 0 and 42 floors above the level's start and ends by 72.
        const float jitter = engine::Random::Range(-spread / 2, spread / 2);
        const LevelItem::Type type = Utils::RndArrayItem(kinds);
        const int32_t height = level.StartHeight + segment * j + segment / 2 +
                               static_cast<int32_t>(jitter) - WaveLength / 2;
        items.push_back(std::make_shared<LevelArea>(type, height, WaveLength));
    }
}

void LevelController::ClearArea() {
    // The level keeps its own current area, so the next height change inside that stretch sets
    // this one again.
    CurrentArea = nullptr;
    UpdateZoneColor();
}

void LevelController::UpdateZoneColor() {
    GameColor* colors = GameColor::Instance();
    if (colors == nullptr) return;
    switch (CurrentArea != nullptr ? CurrentArea->Id : LevelItem::Type::None) {
    case LevelItem::Type::WaveYellow:
        colors->UpdateZoneColor(0);
        break;
    case LevelItem::Type::WaveRed:
        colors->UpdateZoneColor(1);
        break;
    case LevelItem::Type::WavePurple:
        colors->UpdateZoneColor(2);
        break;
    default:
        colors->UpdateZoneColor();
        break;
    }
}

float LevelController::LevelCompletionRatio(float height) const {
    if (CurrentLevel == nullptr || CurrentLevel->GetLength() == 0) return 0;
    // Not clamped: heights outside the level give values below 0 or above 1.
    return (height - static_cast<float>(CurrentLevel->StartHeight)) /
           static_cast<float>(CurrentLevel->GetLength());
}

float LevelController::GetCurrenLevelCompletionRatio() const {
    // Being const, this reads the stored tower and cannot fetch it as TheTower does; until one is
    // stored the ratio is 0.
    if (tower == nullptr) return 0;
    return LevelCompletionRatio(static_cast<float>(tower->Height()));
}

LevelController::Zone LevelController::GetLevelZone() const {
    if (CurrentArea == nullptr) return Zone::Normal;
    return LevelItem::IsWave(CurrentArea->Id) ? Zone::Wave : Zone::Boss;
}

void LevelController::CheckLvlItemsHeight() {
    // The pointers belong to CurrentLevel's items, so the level must stay in place until the loop
    // ends.
    for (LevelItem* item : CurrentLevel->ChangeHeight(tower->Height())) {
        GameEventDispatcher::LevelItemReached(item);
    }
}

void LevelController::HandleTowerHeightChanged(Tower* changed) {
    if (tower == nullptr) tower = changed;
    LevelArea* found = nullptr;
    if (CurrentLevel != nullptr && tower != nullptr) {
        // Must come before the end check, so that items up to the old level's end are reported
        // before that level is replaced.
        CheckLvlItemsHeight();
        if (tower->Height() >= CurrentLevel->EndHeight) {
            // Raised before the event and before NewLevel, so listeners read the new count and the
            // next level's length and chances use it.
            ++levelCounter;
            GameEventDispatcher::LevelCompleted(levelCounter);
            NewLevel();
            // The new level may hold items at or below the present height, which would otherwise
            // wait for the next height change. One event completes at most one level.
            CheckLvlItemsHeight();
        }
        found = CurrentLevel->GetCurrenArea();
    }
    // Recolours only when the area changes, not on each floor.
    if (found != CurrentArea) {
        CurrentArea = found;
        UpdateZoneColor();
    }
}

void LevelController::HandleContinueOver() {
    levelCounter = 0;
    // Without a level, NewLevel starts from the saved height instead of the old level's end.
    CurrentLevel.reset();
    NewLevel();
    Tower* t = TheTower();
    if (t == nullptr) return;
    t->SetInitialHeight(CurrentLevel->StartHeight);
    // Raised by hand so that height listeners, this controller among them, take up the restored
    // height.
    GameEventDispatcher::TowerHeightChanged(t);
}

void LevelController::ResetTimers() { HandleContinueOver(); }
