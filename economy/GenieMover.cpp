/*
 * Translates the genie's exit, opened jars and changes of game state into this component's own
 * events, and offers Move to glide to a set position. Awake subscribes and places the genie, Start
 * raises the one event that fits the current state, and OnDestroy undoes the subscriptions.
 */
#include "economy/GenieMover.h"

#include <memory>

#include "core/ContinueState.h"
#include "core/GameEventDispatcher.h"
#include "core/GameManager.h"
#include "core/GameOverState.h"
#include "economy/Genie.h"
#include "economy/RewardVase.h"
#include "engine/GameObject.h"
#include "ui/Interpolation.h"
#include "ui/InterpolationController.h"
#include "ui/InterpolationFunctions.h"

void GenieMover::Awake() {
    genie = gameObject()->GetComponent<Genie>();
    if (genie != nullptr) genie->OnExit.Add(this, &GenieMover::OnExitCallback);
    GameEventDispatcher::OnVaseOpened.Add(this, &GenieMover::OnVaseOpenedCallback);
    GameEventDispatcher::OnStateChanged.Add(this, &GenieMover::OnStateChanged);
    GameEventDispatcher::OnPreStateChanged.Add(this, &GenieMover::OnPreStateChanged);
    transform()->SetLocalPosition(initialPosition);
}

void GenieMover::Start() {
    const GameManager* manager = GameManager::Instance();
    GameState* state = manager != nullptr ? manager->gameState.get() : nullptr;
    if (dynamic_cast<ContinueState*>(state) != nullptr) {
        OnContinue.Raise();
    } else if (dynamic_cast<GameOverState*>(state) != nullptr) {
        OnGameOver.Raise();
    } else {
        // Any other state, or no manager at all, counts as a normal arrival.
        OnEnter.Raise();
    }
}

void GenieMover::OnDestroy() {
    // The genie may be gone before its mover, so the reference is checked before unsubscribing.
    if (genie != nullptr) genie->OnExit.Remove(this, &GenieMover::OnExitCallback);
    GameEventDispatcher::OnVaseOpened.Remove(this, &GenieMover::OnVaseOpenedCallback);
    GameEventDispatcher::OnStateChanged.Remove(this, &GenieMover::OnStateChanged);
    GameEventDispatcher::OnPreStateChanged.Remove(this, &GenieMover::OnPreStateChanged);
}

void GenieMover::OnVaseOpenedCallback(Vase* vase) {
    // Reward jars do not move the genie.
    if (dynamic_cast<RewardVase*>(vase) == nullptr) OnVaseOpened.Raise();
}

// Unlike Start, this raises nothing for other states, so the genie stays where it is.
void GenieMover::OnStateChanged(GameState* /*previous*/, GameState* current) {
    if (dynamic_cast<ContinueState*>(current) != nullptr) {
        OnContinue.Raise();
    } else if (dynamic_cast<GameOverState*>(current) != nullptr) {
        OnGameOver.Raise();
    }
}

void GenieMover::OnPreStateChanged(GameState* state) {
    // The defeat screen is about to hand over to the reward jar.
    if (dynamic_cast<GameOverState*>(state) != nullptr) OnRewardAppear.Raise();
}

void GenieMover::Move(const GenieMovement& movement) {
    auto* it = InterpolationController::CreateInterpolation<PositionInterpolation>();
    if (it == nullptr) return;
    // Begins at the present local position, so a movement that interrupts another one continues
    // without a jump. The curve is copied into shared ownership and does not depend on the
    // movement's lifetime.
    it->Init(transform(), transform()->localPosition(), movement.position,
             InterpolationFunctions::CustomInterpolationFunction(
                 std::make_shared<const engine::AnimationCurve>(movement.curve)),
             movement.time, 0, true);
}
