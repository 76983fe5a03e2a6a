/*
 * Makes the button a toggle for its store screen, ignoring taps while the screen is locked, a
 * transition runs or another screen is already next.
 */
#include "economy/StoreBtn.h"

#include "core/GameEventDispatcher.h"
#include "engine/GameObject.h"
#include "engine/Trace.h"
#include "engine/UIControls.h"
#include "ui/ScreenCanvas.h"
#include "ui/UIWidgetMaker.h"

void StoreBtn::Start() {
    if (auto* button = GetComponent<engine::Button>()) button->onClick.Add(this, &StoreBtn::OnTap);
}

void StoreBtn::OnTap() {
    UIWidgetMaker* maker = UIWidgetMaker::Instance();
    if (storeScreen == nullptr || (maker != nullptr && maker->IsScreenLocked()) ||
        ScreenCanvas::InTransition() || ScreenCanvas::GetNextScreenCanvas() != nullptr)
        return;
    if (ScreenCanvas::GetCurrentScreenCanvasPrefab() == storeScreen) {
        ScreenCanvas::RemoveScreen();
        return;
    }
    // The trace and the event follow only a screen that was really added, so a refused one isn't
    // reported as opened.
    if (ScreenCanvas::AddScreen(storeScreen) == nullptr) return;
    engine::Trace::Emit("StoreOpened", {{"origin", origin}});
    GameEventDispatcher::OpenStoreScreen(true);
}
