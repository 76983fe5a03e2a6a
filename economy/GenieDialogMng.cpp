#include "economy/GenieDialogMng.h"

#include "economy/Genie.h"
#include "engine/GameObject.h"
#include "engine/Template.h"
#include "engine/Time.h"
#include "services/Log.h"
#include "ui/DialogLabel.h"

void GenieDialogMng::ShowDialog(const std::string& text, float delay) {
    dialogQueu.push_back({text, delay, engine::Time::time(), dialogPrefab});
}

void GenieDialogMng::SwitchDialogText(const std::string& text) {
    if (currentDialog == nullptr) return;
    SpeakGenie();
    currentDialog->SwitchText(text);
}

void GenieDialogMng::ResetToOriginalDialogText() {
    if (currentDialog != nullptr && !originalDialogText.empty())
        SwitchDialogText(originalDialogText);
}

void GenieDialogMng::SiwtchTextOrShowDialog(DialogTypes /*type*/, const std::string& text,
                                            float delay) {
    if (currentDialog != nullptr) {
        SwitchDialogText(text);
    } else {
        ShowDialog(text, delay);
    }
}

void GenieDialogMng::ClearDialog() {
    originalDialogText.clear();
    dialogQueu.clear();
    StopAllRoutines();
    openDialogCoroutine = {};
    if (currentDialog != nullptr) StartRoutine(CloseDialog());
}

void GenieDialogMng::SpeakGenie() {
    if (Genie* genie = Genie::currentGenie.get()) genie->Speak();
}

void GenieDialogMng::Update() {
    if (dialogQueu.empty() || openDialogCoroutine.IsRunning()) return;
    const DialogInfo& head = dialogQueu.front();
    if (engine::Time::time() - head.time < head.delay) return;
    DialogInfo info = head;
    dialogQueu.pop_front();
    openDialogCoroutine = StartRoutine(OpenDialog(std::move(info)));
}

engine::Routine GenieDialogMng::OpenDialog(DialogInfo info) {
    if (currentDialog != nullptr) co_await StartRoutine(CloseDialog());
    // The delay is waited again here, so a bubble opens about twice its delay after it was
    // queued; the timing the players know.
    if (info.delay > 0) co_await engine::WaitForSeconds(info.delay);
    if (info.dialogPrefab == nullptr) {
        MarrowgateUtils::Log::e("GenieDialogMng: no bubble template");
        co_return;
    }
    auto* bubble = info.dialogPrefab->Instantiate()->GetComponent<DialogLabel>();
    if (bubble == nullptr) co_return;
    currentDialog = bubble;
    originalDialogText = info.text;
    bubble->SetText(info.text);
    bubble->transform()->SetParent(transform(), false);
    if (Genie* genie = Genie::currentGenie.get())
        bubble->SetFollowTarget(genie->dialogFollowTarget.get());
    bubble->Open();
    SpeakGenie();
    openDialogCoroutine = {};
}

engine::Routine GenieDialogMng::CloseDialog() {
    if (currentDialog == nullptr) co_return;
    // The bubble disposes of itself once closed.
    currentDialog->Close();
    currentDialog.Reset();
    co_await engine::WaitForSeconds(CLOSE_DIALOG_TIME);
}
