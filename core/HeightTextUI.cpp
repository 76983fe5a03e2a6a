/*
 * Keeps three kinds of HUD label in step with the tower and the level counter through dispatcher
 * events. Handlers are added in Awake and removed in OnDestroy, so the two lists in each class
 * must match. The height and level labels also draw once from Start, after waiting for the service
 * hub, while the partial-height label draws on events alone. Both height labels share one
 * localised formatter. A redraw that lacks its text component or its data source leaves the old
 * text standing.
 */
#include "core/HeightTextUI.h"

#include <string>

#include "core/GameEventDispatcher.h"
#include "core/GameManager.h"
#include "core/GamePlayStats.h"
#include "core/LevelController.h"
#include "core/Tower.h"
#include "engine/Format.h"
#include "engine/UIGraphics.h"
#include "services/I18NSupport.h"
#include "services/Services.h"

using MarrowgateUtils::Services;

namespace {

// Null while there is no manager or it has no tower; callers test for it.
Tower* ManagerTower() {
    GameManager* manager = GameManager::Instance();
    return manager != nullptr ? manager->tower.get() : nullptr;
}

// Waits for the service hub when it is not ready yet.
engine::Routine WaitForHub() {
    if (Services::GetInstance().InitReady()) co_return;
    engine::RoutineHandle wait = Services::WaitForInit();
    // The handle may already have stopped, so it is awaited only while running. The loop after it
    // covers a hub that is still not ready by then, one frame at a time.
    if (wait.IsRunning()) co_await wait;
    while (!Services::GetInstance().InitReady()) co_await engine::NextFrame{};
}

} // namespace

std::string HeightTextUI::DistanceText(int32_t floors) {
    // Starting from the key means that a missing translation service ends in the same bare-number
    // fallback as a missing table entry.
    std::string format = DISTANCE_FORMAT;
    if (auto* i18n = Services::GetInstance().GetI18NSupport()) format = i18n->GetString(format);
    // A table without the format gives back its key: the bare number still reads right.
    if (format == DISTANCE_FORMAT) format = "{0}";
    // With a table entry of "{0} m", 12 floors give "12 m"; with the fallback they give "12".
    return engine::Format(format, floors);
}

void HeightTextUI::Awake() {
    heightText_ = GetComponent<engine::Text>();
    GameEventDispatcher::OnProgressLoaded.Add(this, &HeightTextUI::Refresh);
    GameEventDispatcher::OnTowerHeightChanged.Add(this, &HeightTextUI::OnTowerHeightChanged);
}

void HeightTextUI::Start() { StartRoutine(FirstRefresh()); }

engine::Routine HeightTextUI::FirstRefresh() {
    // The translation service comes from the hub, so drawing earlier could show the bare number
    // instead of the localised text.
    co_await StartRoutine(WaitForHub());
    Refresh();
}

void HeightTextUI::OnDestroy() {
    GameEventDispatcher::OnProgressLoaded.Remove(this, &HeightTextUI::Refresh);
    GameEventDispatcher::OnTowerHeightChanged.Remove(this, &HeightTextUI::OnTowerHeightChanged);
}

// For callers that have no tower at hand, such as the progress event and the two routines; the
// height event passes its own tower straight to RefreshWith.
void HeightTextUI::Refresh() { RefreshWith(ManagerTower()); }

void HeightTextUI::OnTowerHeightChanged(Tower* tower) {
    // The play statistics count the new floor into the best score on the same event, maybe after
    // this label has heard it: the best is read once the frame's handlers have all run.
    if (mode == HeightMode::Best) {
        StartRoutine(RefreshAtEndOfFrame());
        return;
    }
    RefreshWith(tower);
}

engine::Routine HeightTextUI::RefreshAtEndOfFrame() {
    co_await engine::EndOfFrame{};
    Refresh();
}

void HeightTextUI::RefreshWith(Tower* tower) {
    // This also holds in Best mode: without a tower the label is not touched, though the score
    // does not come from it.
    if (tower == nullptr || heightText_ == nullptr) return;
    int32_t floors = tower->Height();
    if (mode == HeightMode::Partial) floors = tower->PartialHeight();
    if (mode == HeightMode::Best) {
        GamePlayStats* stats = GamePlayStats::Instance();
        // No statistics object reads as a best score of 0, so the label still gets a text.
        floors = stats != nullptr ? stats->BestScore() : 0;
    }
    heightText_->SetText(DistanceText(floors));
}

void PartialHeightUI::Awake() {
    GameEventDispatcher::OnProgressLoaded.Add(this, &PartialHeightUI::Refresh);
    GameEventDispatcher::OnTowerHeightChanged.Add(this, &PartialHeightUI::RefreshWith);
}

void PartialHeightUI::OnDestroy() {
    GameEventDispatcher::OnProgressLoaded.Remove(this, &PartialHeightUI::Refresh);
    GameEventDispatcher::OnTowerHeightChanged.Remove(this, &PartialHeightUI::RefreshWith);
}

// Reads the tower afresh each time, so no tower reference is kept between events.
void PartialHeightUI::Refresh() {
    Tower* tower = ManagerTower();
    if (tower == nullptr || partialHeightText == nullptr) return;
    partialHeightText->SetText(HeightTextUI::DistanceText(tower->PartialHeight()));
}

// The game manager's tower is the one shown, whichever tower raised the event.
void PartialHeightUI::RefreshWith(Tower* /*tower*/) { Refresh(); }

void LevelCounterUI::Awake() {
    levelText_ = GetComponent<engine::Text>();
    GameEventDispatcher::OnProgressLoaded.Add(this, &LevelCounterUI::Refresh);
    GameEventDispatcher::OnNewLevel.Add(this, &LevelCounterUI::RefreshWithLevel);
    GameEventDispatcher::OnLevelCompleted.Add(this, &LevelCounterUI::RefreshWithCounter);
}

void LevelCounterUI::Start() { StartRoutine(FirstRefresh()); }

engine::Routine LevelCounterUI::FirstRefresh() {
    co_await StartRoutine(WaitForHub());
    Refresh();
}

void LevelCounterUI::OnDestroy() {
    GameEventDispatcher::OnProgressLoaded.Remove(this, &LevelCounterUI::Refresh);
    GameEventDispatcher::OnNewLevel.Remove(this, &LevelCounterUI::RefreshWithLevel);
    GameEventDispatcher::OnLevelCompleted.Remove(this, &LevelCounterUI::RefreshWithCounter);
}

void LevelCounterUI::Refresh() {
    LevelController* levels = LevelController::Instance();
    if (levels == nullptr || levelText_ == nullptr) return;
    levelText_->SetText(std::to_string(levels->GetLevelCounter()));
}

// The argument is ignored and the counter read from the controller. That agrees with the event,
// because the controller raises its counter before announcing a completed level, and resets it to
// 0 before announcing the first level of a new run.
void LevelCounterUI::RefreshWithCounter(int /*counter*/) { Refresh(); }
void LevelCounterUI::RefreshWithLevel(Level* /*level*/) { Refresh(); }
