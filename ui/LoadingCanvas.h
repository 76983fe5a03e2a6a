#pragma once

#include "engine/Component.h"

class GameState;

// The loading picture: it outlives the loading scene and stays over the game until the intro
// cut-scene or the main menu begins.
class LoadingCanvas : public engine::Component {
protected:
    void Start() override;
    void OnDestroy() override;

private:
    void OnStateChanged(GameState* previous, GameState* current);

    bool listening_ = false;
};
