#include "ui/ScreenCanvas.h"

#include "engine/GameObject.h"
#include "engine/Template.h"

ScreenCanvas* ScreenCanvas::AddScreen(const engine::Template* screenTemplate) {
    if (screenTemplate == nullptr) return nullptr;
    engine::GameObject* made = screenTemplate->Instantiate();
    ScreenCanvas* screen = made->GetComponent<ScreenCanvas>();
    if (screen == nullptr) return nullptr;
    screen->source_ = screenTemplate;
    currentScreen = screen;
    return screen;
}

void ScreenCanvas::RemoveScreen() {
    if (currentScreen != nullptr) engine::Destroy(currentScreen->gameObject());
    currentScreen.Reset();
}

void ScreenCanvas::ResetAll() {
    currentScreen.Reset();
    nextScreen.Reset();
}
