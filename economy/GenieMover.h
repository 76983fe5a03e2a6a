#pragma once

#include "engine/AnimationCurve.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Ref.h"

class Genie;
class GameState;
class Vase;

// Moves the genie along set curves as it comes, leaves, opens a jar, and as the game reaches
// the main menu, a defeat or the reward; each moment raises an event of its own, to which the
// genie's scene data binds the movement of the same name.
class GenieMover : public engine::Component {
public:
    struct GenieMovement {
        engine::Vector3 position;
        engine::AnimationCurve curve = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
        float time = 1;
    };

    engine::Vector3 initialPosition;
    GenieMovement enterMovement, exitMovement, vaseOpenedMovement, continueMovement,
        gameOverMovement, rewardAppearMovement;
    engine::Event<> OnEnter, OnExit, OnVaseOpened, OnContinue, OnGameOver, OnRewardAppear;
    engine::Ref<Genie> genie;

    void DoEnterMovement() { Move(enterMovement); }
    void DoExitMovement() { Move(exitMovement); }
    void DoVaseOpenedMovement() { Move(vaseOpenedMovement); }
    void DoContinueMovement() { Move(continueMovement); }
    void DoGameOverMovement() { Move(gameOverMovement); }
    void DoRewardAppearMovement() { Move(rewardAppearMovement); }
    void Move(const GenieMovement& movement);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void OnExitCallback() { OnExit.Raise(); }
    void OnVaseOpenedCallback(Vase* vase);
    void OnStateChanged(GameState* previous, GameState* current);
    void OnPreStateChanged(GameState* state);
};
