/*
 * Answers a tap with a spoken line in place of an opening, then restores the earlier dialog text.
 */
#include "economy/GhostVase.h"

#include "core/Utils.h"
#include "economy/GenieDialogMng.h"
#include "services/I18NSupport.h"
#include "services/Services.h"

void GhostVase::Open() {
    // While a line is still showing, further calls are ignored, so the wait is not restarted.
    if (dialogCoroutine.IsRunning() || genieDialogMng == nullptr) return;
    auto* i18n = MarrowgateUtils::Services::GetInstance().GetI18NSupport();
    genieDialogMng->SiwtchTextOrShowDialog(
        GenieDialogMng::DialogTypes::Standard,
        i18n != nullptr ? i18n->LocalizeString(GHOST_VASE_DIALOG) : GHOST_VASE_DIALOG, 0);
    dialogCoroutine = StartRoutine(RestoreDialog(genieDialogMng));
}

engine::Routine GhostVase::RestoreDialog(engine::Ref<GenieDialogMng> dialog) {
    // Counts unscaled time, so a changed time scale does not stretch the line.
    co_await Utils::WaitUnscaledTime(DIALOG_TIME);
    if (dialog != nullptr) dialog->ResetToOriginalDialogText();
    dialogCoroutine.Reset();
}
