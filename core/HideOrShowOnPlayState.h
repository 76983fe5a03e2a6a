#pragma once

#include <cstdint>

#include "engine/Component.h"

class GameState;

// Shows or hides its object at every change of game state, by whether play has begun from the
// genie. A hidden object keeps listening, so it can come back.
class HideOrShowOnPlayState : public engine::Component {
public:
    enum class HideOrShow : int32_t { Hide = 0, Show = 1, Nothing = 2 };

    HideOrShow mode = HideOrShow::Nothing;
    // The value of the game manager's playStarted that makes the rule act.
    bool checkPlaying = true;

    void Check();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void OnStateChanged(GameState* previous, GameState* current);
    bool listening_ = false;
};
