/*
 * Scripts the tutorial's visit to the genie. Start frames the camera and launches EntryRoutine,
 * which speaks its lines on a timer and adds the tutorial jar; from there, opening a jar and
 * swapping avatars bring the next lines. An avatar count of four both triggers the last prompt and
 * makes the configuration valid.
 */
#include "economy/TutorialGenie.h"

#include "core/BuildState.h"
#include "core/GameColor.h"
#include "core/GameManager.h"
#include "defend/Levitation.h"
#include "economy/GenieDialogMng.h"
#include "economy/TutorialGenieReferences.h"
#include "economy/Vases.h"
#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "services/I18NSupport.h"
#include "services/Services.h"

namespace {

void Say(const char* key, float delay) {
    // The key itself is the fallback text when no translation service is present.
    std::string text = key;
    if (auto* i18n = MarrowgateUtils::Services::GetInstance().GetI18NSupport())
        text = i18n->GetString(key);
    if (GenieDialogMng* dialogs = GenieDialogMng::Instance()) dialogs->ShowDialog(text, delay);
}

GameManager* Manager() { return GameManager::Instance(); }

} // namespace

void TutorialGenie::MoveToAnchor() const {
    GameManager* manager = Manager();
    TutorialGenieReferences* refs =
        manager != nullptr ? manager->tutorialGenieReferences.get() : nullptr;
    if (refs != nullptr) MoveCameraTo(refs->cameraReference.get(), refs->cameraZoom);
}

void TutorialGenie::Start() {
    Genie::Start();
    MoveToAnchor();
    UpdateCloseButton(true);
    StartRoutine(EntryRoutine());
}

engine::Routine TutorialGenie::EntryRoutine() {
    // A normalizedTime of 0.5 means half played and 1 a finished first pass, so the loop ends
    // there. Without an animator it is skipped.
    engine::Animator* animator = gameObject()->GetComponentInChildren<engine::Animator>();
    // The entry animation plays once.
    while (animator != nullptr && animator->GetCurrentAnimatorStateInfo(0).normalizedTime < 1)
        co_await engine::NextFrame{};
    // Hovering is enabled only after the entry animation, so the two don't move the genie at once.
    if (auto* hover = gameObject()->GetComponentInChildren<Levitation>(true))
        hover->SetEnabled(true);
    Say(THANKS, 0);
    co_await engine::WaitForSeconds(2);
    Say(OPEN_JAR, 0);
    if (vases != nullptr) vases->AddTutorialVase();
    co_await engine::WaitForSeconds(WAIT_TIME);
    UpdateCloseButton(false);
}

void TutorialGenie::Exit() {
    Genie::Exit();
    ClearDialog();
    if (GameColor* color = GameColor::Instance()) color->ExitGenie();
    if (GameManager* manager = Manager()) manager->ChangeState<BuildState>();
}

void TutorialGenie::OnVaseOpened(Vase* /*vase*/) {
    ClearDialog();
    Say(DRAG_THEM, 0);
    // Applies the same framing as Start again, whatever the camera has done since.
    MoveToAnchor();
}

void TutorialGenie::OnAvatarSwapped(Avatar* avatarIn, Avatar* avatarOut) {
    Genie::OnAvatarSwapped(avatarIn, avatarOut);
    ClearDialog();
    const GameManager* manager = Manager();
    // The match is exact: a count of 3 or 5 clears the old line and says nothing new.
    if (manager != nullptr && manager->GetAvatarAmount() == 4) Say(TAP_TO_BUILD, 0);
}

bool TutorialGenie::IsConfigurationValid() const {
    const GameManager* manager = Manager();
    // A missing manager counts as not valid.
    return manager != nullptr && manager->GetAvatarAmount() == 4;
}
