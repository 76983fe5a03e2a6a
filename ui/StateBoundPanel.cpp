/*
 * Remembers the name of the first game state it sees and deactivates its own object once the
 * current name differs.
 */
#include "ui/StateBoundPanel.h"

#include "core/GameManager.h"
#include "core/GameState.h"
#include "engine/GameObject.h"

void StateBoundPanel::Update() {
    GameManager* manager = GameManager::Instance();
    if (manager == nullptr || manager->gameState == nullptr) return;
    const std::string current(manager->gameState->Name());
    if (state_.empty()) state_ = current;
    if (current != state_) gameObject()->SetActive(false);
}
