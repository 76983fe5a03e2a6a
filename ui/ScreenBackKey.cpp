/*
 * Passes device back presses to a screen's own action while that screen has the focus and no
 * screen lock is held.
 */
#include "ui/ScreenBackKey.h"

#include "ui/SimpleScreenCanvas.h"
#include "ui/UIWidgetMaker.h"

void ScreenBackKey::Bind(SimpleScreenCanvas& screen) {
    screen.onFocus.AddListener([this] { Take(); }, this);
    screen.onUnfocus.AddListener([this] { Release(); }, this);
}

void ScreenBackKey::Take() {
    // A Ref lets the stored callback notice that this component is gone.
    engine::Ref<ScreenBackKey> self(this);
    hold_.Take([self] {
        if (self != nullptr) self->OnBack();
    });
}

void ScreenBackKey::OnBack() {
    UIWidgetMaker* maker = UIWidgetMaker::Instance();
    if (maker != nullptr && maker->IsScreenLocked()) return;
    if (onBack) onBack();
}
