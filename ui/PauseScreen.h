#pragma once

#include "ui/ScreenCanvas.h"

// The pause page.
class PauseScreen : public ScreenCanvas {
public:
    // The pause page that entered last and has not exited, or none.
    static PauseScreen* CurrentPauseScreen() { return current_.get(); }
    // Leaves the page and runs the resume countdown, which unpauses when it ends.
    void ExitWithCountdown();

protected:
    void OnEnable() override { current_ = this; }
    void OnDestroy() override {
        if (current_.get() == this) current_.Reset();
    }

private:
    static inline engine::Ref<PauseScreen> current_;
};
