#include "ui/TutorialAnimationState.h"

#include "core/GameManager.h"
#include "defend/TutorialDefendState.h"

engine::Routine TutorialAnimationState::OnEnter() {
    AdvanceState();
    co_return;
}

void TutorialAnimationState::AdvanceState() {
    if (GameManager* manager = GameManager::Instance()) manager->ChangeState<TutorialDefendState>();
}
