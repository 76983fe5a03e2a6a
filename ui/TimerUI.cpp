/*
 * Adds up scaled frame time while the game state is a DefendState and shows it with two decimals,
 * beside a maximum written to its label once at Start.
 */
#include "ui/TimerUI.h"

#include <algorithm>

#include "core/GameManager.h"
#include "defend/DefendState.h"
#include "engine/Format.h"
#include "engine/Time.h"
#include "engine/UIGraphics.h"

void TimerUI::Start() {
    if (maxTimeUI != nullptr) maxTimeUI->SetText(engine::Format("{0:0.00}", maxTime));
}

void TimerUI::Update() {
    GameManager* manager = GameManager::Instance();
    // In other states the count keeps its value, and it carries on from there afterwards.
    if (manager == nullptr || dynamic_cast<DefendState*>(manager->gameState.get()) == nullptr)
        return;
    currentTime += engine::Time::deltaTime();
    if (currentTimeUI != nullptr) currentTimeUI->SetText(engine::Format("{0:0.00}", currentTime));
}

void TimerUI::OnDestroy() { maxTime = std::max(maxTime, currentTime); }
