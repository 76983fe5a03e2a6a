#pragma once

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "services/GameDesignParam.h"

namespace engine {
class Text;
}

// The resume countdown after a pause: whole seconds counted down in real time, then the game
// unpauses. Not a screen of the stack.
class PostPauseCountdownScreen final : public engine::Component {
public:
    static inline float countdownTime = 3.5f;
    // Raised as a countdown starts: the round is on its way back while the game is still paused.
    static inline engine::Event<> OnCountdownStarted;
    GAME_DESIGN_PARAMS(PostPauseCountdownScreen, GD_STATIC(countdownTime, "UI", ""));

    engine::Ref<engine::Text> countdownLabel;
    float timer = 0;
    bool running = false;

    PostPauseCountdownScreen();

    void StartCountdown();

protected:
    void Update() override;

private:
    void Finish();
    void ShowLabel();
};
