#include "ui/TutorialAnimationState.h"

#include "core/GameManager.h"
#include "defend/TutorialDefendState.h"

engine::Routine TutorialAnimationState::OnEnter() {
    // A frame for the starting crew to take their places, as the animation would.
    co_await engine::NextFrame{};
    AdvanceState();
}

void TutorialAnimationState::AdvanceState() {
    if (GameManager* manager = GameManager::Instance()) manager->ChangeState<TutorialDefendState>();
}
