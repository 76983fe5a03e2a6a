#include "ui/SwitchScreenCanvasBtnInMain.h"

#include "core/GameManager.h"
#include "engine/GameObject.h"
#include "engine/UIControls.h"
#include "ui/ScreenCanvas.h"
#include "ui/UIWidgetMaker.h"

void SwitchScreenCanvasBtnInMain::Start() {
    if (auto* button = GetComponent<engine::Button>())
        button->onClick.Add(this, &SwitchScreenCanvasBtnInMain::OnClick);
}

void SwitchScreenCanvasBtnInMain::OnClick() {
    UIWidgetMaker* maker = UIWidgetMaker::Instance();
    if (maker != nullptr && maker->IsScreenLocked()) return;
    if (ScreenCanvas::GetCurrentScreenCanvasPrefab() != mainScreenPrefab) return;
    if (ScreenCanvas::GetNextScreenCanvas() != nullptr) return;
    GameManager* manager = GameManager::Instance();
    if (pauseGame && manager != nullptr && manager->IsPlaying()) {
        manager->Pause(screen);
    } else {
        ScreenCanvas::AddScreen(screen);
    }
}
