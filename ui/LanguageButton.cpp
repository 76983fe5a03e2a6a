/*
 * Shows the current language on a button and switches to the next one on a press. Start runs a
 * routine that waits for the services before it reads the language; until then currentIdLang keeps
 * its default. A press picks the next entry, hands it to the localisation service and refreshes
 * the label.
 */
#include "ui/LanguageButton.h"

#include "engine/UIGraphics.h"
#include "services/I18NSupport.h"
#include "services/Services.h"

using MarrowgateUtils::Services;

void LanguageButton::Start() { StartRoutine(ShowWhenReady()); }

engine::Routine LanguageButton::ShowWhenReady() {
    engine::RoutineHandle wait = Services::WaitForInit();
    if (wait.IsRunning()) co_await wait;
    while (!Services::FullInitReady()) co_await engine::WaitForSeconds(0.1f);
    if (auto* i18n = Services::GetInstance().GetI18NSupport())
        currentIdLang = i18n->GetCurrentLanguage();
    UpdateLabel();
}

void LanguageButton::Change() {
    AdvanceToNextLang();
    SetCurrentLangInSystem();
}

int LanguageButton::CurrentLangIndex() const {
    // The whole code must match, so "pt-BR" is not found as "pt" and gives -1.
    for (size_t i = 0; i < LANGUAGES.size(); ++i)
        if (currentIdLang == LANGUAGES[i].id) return static_cast<int>(i);
    return -1;
}

void LanguageButton::AdvanceToNextLang() {
    // A language outside the list (-1) moves to the first.
    const size_t next = static_cast<size_t>(CurrentLangIndex() + 1) % LANGUAGES.size();
    currentIdLang = LANGUAGES[next].id;
}

void LanguageButton::SetCurrentLangInSystem() {
    if (auto* i18n = Services::GetInstance().GetI18NSupport()) {
        // Set before relocalizing, so that the texts are redone in the new language.
        i18n->SetCurrentLanguage(currentIdLang);
        i18n->RelocalizeAllGameObjects();
    }
    UpdateLabel();
}

void LanguageButton::UpdateLabel() {
    if (label == nullptr) return;
    const int index = CurrentLangIndex();
    // A device language outside the three (French, say) shows its code until the first press.
    label->SetText(index >= 0 ? LANGUAGES[static_cast<size_t>(index)].language : currentIdLang);
}
