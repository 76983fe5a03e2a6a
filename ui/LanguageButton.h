#pragma once

#include <array>
#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"

namespace engine {
class Text;
}

// The settings' language button: each press moves to the next of the game's languages and
// redoes every text on screen.
class LanguageButton : public engine::Component {
public:
    struct LangId {
        const char* id;
        const char* language;
    };
    static constexpr std::array<LangId, 3> LANGUAGES{
        {{"en", "English"}, {"es", "Español"}, {"pt", "Português"}}};

    std::string currentIdLang = "en";
    engine::Ref<engine::Text> label;

    // Bound to the button's click.
    void Change();

protected:
    void Start() override;

private:
    engine::Routine ShowWhenReady();
    // The place of the current language in the list; -1 when it is not there.
    int CurrentLangIndex() const;
    void AdvanceToNextLang();
    void SetCurrentLangInSystem();
    void UpdateLabel();
};
