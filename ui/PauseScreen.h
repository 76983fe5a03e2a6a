#pragma once

#include "engine/Ref.h"
#include "ui/SimpleScreenCanvas.h"

class PostPauseCountdownScreen;
class UIObjectTransitionGroup;

// The pause page. It leaves the stack once the game is unpaused, and when the game state asks
// for it the resume goes through the countdown first.
class PauseScreen final : public SimpleScreenCanvas {
public:
    engine::Ref<PostPauseCountdownScreen> countdownScreen;
    // The page's content, which slides away when the countdown starts.
    engine::Ref<UIObjectTransitionGroup> axisTransitions;

    // The pause page that entered last and has not exited, or none.
    static PauseScreen* CurrentPauseScreen() { return current_.get(); }
    // Clears the page and starts the countdown, which unpauses the game when it ends.
    void ExitWithCountdown();

protected:
    void OnEnter(engine::Vector2 transitionDir) override;
    void OnExit(engine::Vector2 transitionDir) override;
    void OnFocus() override;
    void OnDestroy() override;

private:
    void OnGameUnpaused();
    void Leave();

    static inline engine::Ref<PauseScreen> current_;
};
