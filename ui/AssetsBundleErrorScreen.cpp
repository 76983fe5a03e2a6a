/*
 * Keeps the notice transparent and deaf to input from the start, and holds its texts back: Awake
 * switches the Localize off, and a routine begun in Start polls the services and switches it on
 * once they are all up.
 */
#include "ui/AssetsBundleErrorScreen.h"

#include "engine/Application.h"
#include "engine/UICanvasGroup.h"
#include "services/Services.h"
#include "ui/Localize.h"

using MarrowgateUtils::Services;

namespace {
constexpr float POLL_TIME = 0.1f;
} // namespace

// Its texts wait for the hub: the language table is not there yet.
void AssetsBundleErrorScreen::Awake() {
    if (auto* localize = GetComponent<Localize>()) localize->SetEnabled(false);
}

void AssetsBundleErrorScreen::Start() {
    // Without a canvas group the texts are still localised.
    if (cg != nullptr) {
        cg->SetAlpha(0);
        cg->SetInteractable(false);
    }
    StartRoutine(LocalizeWhenReady());
}

engine::Routine AssetsBundleErrorScreen::LocalizeWhenReady() {
    while (!Services::GetInstance().AllInitReady()) co_await engine::WaitForSeconds(POLL_TIME);
    if (auto* localize = GetComponent<Localize>()) localize->SetEnabled(true);
}

void AssetsBundleErrorScreen::CloseApp() { engine::Application::Quit(); }
