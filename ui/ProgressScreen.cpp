/*
 * Fills the progress page's labels from the tower, the unlock manager and the gameplay stats, then
 * runs the base class's entry. A label whose source is missing keeps the text it had.
 */
#include "ui/ProgressScreen.h"

#include <string>

#include "core/GameManager.h"
#include "core/GamePlayStats.h"
#include "core/Tower.h"
#include "economy/UnlockManager.h"
#include "engine/UIGraphics.h"

void ProgressScreen::OnEnter(engine::Vector2 transitionDir) {
    GameManager* manager = GameManager::Instance();
    if (towerHeight != nullptr && manager != nullptr && manager->tower != nullptr)
        towerHeight->SetText(std::to_string(manager->tower->Height()));
    if (charUnlocks != nullptr) {
        // Written as a fraction: 3 listed avatars out of 20 read "3/20".
        if (UnlockManager* unlocks = UnlockManager::Instance())
            charUnlocks->SetText(std::to_string(unlocks->GetUnlockedAvatarsButNotActive().size()) +
                                 "/" + std::to_string(unlocks->GetAvatarCount()));
    }
    if (bestScore != nullptr && manager != nullptr && manager->gameplayStats != nullptr)
        bestScore->SetText(std::to_string(manager->gameplayStats->BestScore()));
    SimpleScreenCanvas::OnEnter(transitionDir);
}
