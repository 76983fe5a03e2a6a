/*
 * Writes each dialog text to the log; the variant that takes a dialog type ignores it and forwards
 * to ShowDialog.
 */
#include "economy/GenieDialogMng.h"

#include "services/Log.h"

void GenieDialogMng::ShowDialog(const std::string& text, float /*delay*/) {
    MarrowgateUtils::Log::d("Genie says: {0}", text);
}

void GenieDialogMng::SiwtchTextOrShowDialog(DialogTypes /*type*/, const std::string& text,
                                            float delay) {
    ShowDialog(text, delay);
}
