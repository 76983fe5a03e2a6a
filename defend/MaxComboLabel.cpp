/*
 * Writes the maximum combo from the statistics into the text on its own object, first once the
 * services are ready and then after each combo hit.
 */
#include "defend/MaxComboLabel.h"

#include <string>

#include "core/GameEventDispatcher.h"
#include "core/GamePlayStats.h"
#include "engine/GameObject.h"
#include "engine/UIGraphics.h"
#include "services/Services.h"

using MarrowgateUtils::Services;

void MaxComboLabel::Start() {
    gamePlayStats = GamePlayStats::Instance();
    maxComboLabel = GetComponent<engine::Text>();
    StartRoutine(StartUp());
    GameEventDispatcher::OnComboHit.Add(this, &MaxComboLabel::HandleComboHit);
}

void MaxComboLabel::OnDestroy() {
    GameEventDispatcher::OnComboHit.Remove(this, &MaxComboLabel::HandleComboHit);
}

engine::Routine MaxComboLabel::StartUp() {
    if (!Services::GetInstance().InitReady()) {
        // Waits only if the handle is still running; otherwise it goes straight on to the next
        // frame.
        engine::RoutineHandle wait = Services::WaitForInit();
        if (wait.IsRunning()) co_await wait;
    }
    co_await engine::NextFrame{};
    StartRoutine(Refresh());
}

engine::Routine MaxComboLabel::Refresh() {
    co_await engine::NextFrame{};
    // Checked after the wait, as either object may be missing or gone by then.
    if (maxComboLabel != nullptr && gamePlayStats != nullptr)
        maxComboLabel->SetText(std::to_string(gamePlayStats->MaxCombo()));
}

void MaxComboLabel::HandleComboHit(int /*combo*/) { StartRoutine(Refresh()); }
