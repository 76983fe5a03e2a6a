/*
 * Passes a click on the button on to the game event dispatcher.
 */
#pragma once

#include "core/GameEventDispatcher.h"
#include "engine/Component.h"

class PlayGameBtn final : public engine::Component {
public:
    void OnClick() { GameEventDispatcher::PlayGameButton(); }
};
