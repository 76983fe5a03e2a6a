#pragma once

#include "engine/Component.h"

class GameState;
class IKillable;

// Its object dies, not as a kill, at the next change of game state.
class KillOnChangeState : public engine::Component {
public:
    IKillable* life = nullptr;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void OnStateChanged(GameState* previous, GameState* current);
    bool listening_ = false;
};
