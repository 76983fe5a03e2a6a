/*
 * Shows one full bar per application run. The first Start claims the shared flag, sets the labels
 * and starts a routine that keeps the canvas group transparent until the language table is ready.
 * A later bar finds the flag set and deactivates its own object.
 */
#include "ui/BundlesLoadingBar.h"

#include "engine/GameObject.h"
#include "engine/UICanvasGroup.h"
#include "engine/UIGraphics.h"
#include "services/I18NSupport.h"
#include "services/Services.h"
#include "ui/Localize.h"

using MarrowgateUtils::Services;

namespace {
constexpr float POLL_TIME = 0.1f;
} // namespace

void BundlesLoadingBar::Start() {
    if (alreadyLoaded) {
        gameObject()->SetActive(false);
        return;
    }
    alreadyLoaded = true;
    // Zero holds only until Update, which sets the fill to 1 each frame.
    if (slider != nullptr) slider->SetFillAmount(0);
    if (downloadingBundlesDescription != nullptr) downloadingBundlesDescription->SetActive(false);
    if (loadingBundlesDescription != nullptr) loadingBundlesDescription->SetActive(true);
    if (percentageLabel != nullptr) percentageLabel->SetText("100%");
    UpdateDownloadSpeed();
    StartRoutine(ShowWhenLocalised());
}

engine::Routine BundlesLoadingBar::ShowWhenLocalised() {
    if (cg != nullptr) cg->SetAlpha(0);
    while (!Services::GetInstance().L10NReady()) co_await engine::WaitForSeconds(POLL_TIME);
    if (auto* i18n = Services::GetInstance().GetI18NSupport())
        i18n->LocalizeGameObject(gameObject());
    if (auto* localize = GetComponent<Localize>()) localize->SetEnabled(true);
    // The texts are replaced while the bar is still transparent; it turns visible a frame later.
    co_await engine::NextFrame{};
    if (cg != nullptr) cg->SetAlpha(1);
}

void BundlesLoadingBar::Update() {
    if (slider != nullptr) slider->SetFillAmount(1);
}

void BundlesLoadingBar::UpdateDownloadSpeed() {
    if (downloadSpeedLabel != nullptr) downloadSpeedLabel->SetText("");
}
