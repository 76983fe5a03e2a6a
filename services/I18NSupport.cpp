/*
 * Picks the language, loads its text table and puts translated texts into labels. Init chooses the
 * current language but loads nothing, so LoadL10NTable must follow before lookups can succeed.
 * Localising a text also remembers its id by instance, and RelocalizeAllGameObjects uses those ids
 * to redo the texts after the table has changed. Language codes from outside are checked against
 * one fixed list before they are used.
 */
#include "services/I18NSupport.h"

#include <optional>

#include <nlohmann/json.hpp>

#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/TextRenderer.h"
#include "engine/UIGraphics.h"
#include "services/IGameSettings.h"
#include "services/Log.h"

namespace MarrowgateUtils {

using engine::SystemLanguage;

// Two system languages can share a code: Chinese and ChineseSimplified both give "zh-Hans", so a
// code does not lead back to a single language.
const std::map<SystemLanguage, std::string>& I18NSupport::l10nCodes() {
    using L = SystemLanguage;
    // Built once, on the first call, and shared from then on; this is why callers can hold a
    // reference to it.
    static const std::map<SystemLanguage, std::string> codes{
        {L::Afrikaans, "af"},
        {L::Arabic, "ar"},
        {L::Basque, "eu"},
        {L::Belarusian, "be"},
        {L::Bulgarian, "bg"},
        {L::Catalan, "ca"},
        {L::Chinese, "zh-Hans"},
        {L::ChineseSimplified, "zh-Hans"},
        {L::ChineseTraditional, "zh-Hant"},
        {L::Czech, "cs"},
        {L::Danish, "da"},
        {L::Dutch, "nl"},
        {L::English, "en"},
        {L::Estonian, "et"},
        {L::Faroese, "fo"},
        {L::Finnish, "fi"},
        {L::French, "fr"},
        {L::German, "de"},
        {L::Greek, "el"},
        {L::Hebrew, "he"},
        {L::Hungarian, "hu"},
        {L::Icelandic, "is"},
        {L::Indonesian, "id"},
        {L::Italian, "it"},
        {L::Japanese, "ja"},
        {L::Korean, "ko"},
        {L::Latvian, "lv"},
        {L::Lithuanian, "lt"},
        {L::Norwegian, "no"},
        {L::Polish, "pl"},
        {L::Portuguese, "pt"},
        {L::Romanian, "ro"},
        {L::Russian, "ru"},
        {L::SerboCroatian, "sr"},
        {L::Slovak, "sk"},
        {L::Slovenian, "sl"},
        {L::Spanish, "es"},
        {L::Swedish, "sv"},
        {L::Thai, "th"},
        {L::Turkish, "tr"},
        {L::Ukrainian, "uk"},
        {L::Vietnamese, "vi"},
        {L::Unknown, "en"},
    };
    return codes;
}

// The map is keyed by system language, so finding a code means a scan of its values. The match is
// exact: "en" is known, "EN" is not.
bool I18NSupport::IsKnownCode(const std::string& lang) {
    for (const auto& [system, code] : l10nCodes())
        if (code == lang) return true;
    return false;
}

void I18NSupport::Init() {
    const std::string fallback = GetDefaultLanguage();
    // Without a settings object the default language is used and nothing is remembered between
    // runs.
    std::string saved =
        settings_ != nullptr ? settings_->GetString(SETTING_KEY, fallback) : fallback;
    // The setting is the player's file: only a language of the list is taken from it.
    if (!IsKnownCode(saved)) {
        Log::w("Saved language '{0}' is not one of the game's; using {1}", saved, fallback);
        saved = fallback;
    }
    currentLang_ = saved;
}

std::string I18NSupport::GetDefaultLanguage() {
    const std::string locale = engine::SystemLocale();
    const SystemLanguage language = engine::SystemLanguageOf(locale);
    const auto& codes = l10nCodes();
    auto it = codes.find(language);
    // Unknown has an entry of its own and gives "en" quietly; the error below is for a language
    // with no entry at all.
    if (it != codes.end()) return it->second;
    Log::e("Unmapped language '{0}', falling back to en.",
           engine::SystemLanguageName(language, locale));
    return DEFAULT_LANGUAGE;
}

std::optional<std::map<std::string, std::string>> I18NSupport::ReadTable(const std::string& lang) {
    // The resource name is only ever built from a code of the list.
    if (!IsKnownCode(lang) || !engine::Resources::Exists(TABLE_PREFIX + lang)) return std::nullopt;
    std::optional<std::string> text = engine::Resources::LoadText(TABLE_PREFIX + lang);
    if (!text) return std::nullopt;
    // The last argument turns exceptions off: malformed text gives a discarded value, which fails
    // the is_object test below.
    const nlohmann::json parsed = nlohmann::json::parse(*text, nullptr, false);
    if (!parsed.is_object()) {
        Log::e("The table {0}{1} is not a JSON object", TABLE_PREFIX, lang);
        return std::nullopt;
    }
    std::map<std::string, std::string> table;
    for (const auto& [id, value] : parsed.items()) {
        if (value.is_string()) {
            table[id] = value.get<std::string>();
        } else if (value.is_null()) {
            // A null entry is kept as an empty text, so the lookup finds it and shows nothing
            // instead of the id.
            table[id] = std::string(); // no text
        } else {
            Log::w("Text {0} of the table {1}{2} is not a string", id, TABLE_PREFIX, lang);
        }
    }
    return table;
}

// Tries the wanted table, then the default one. If "fr" has no table but "en" has, currentLang_
// becomes "en"; the saved setting is not touched. If neither can be read, the table is emptied, so
// no texts of the previous language remain.
void I18NSupport::LoadL10NTable(const std::string& lang) {
    // A copy is needed: lang may refer to currentLang_ itself, as it does when SetCurrentLanguage
    // calls this.
    std::string wanted = lang.empty() ? currentLang_ : lang;
    std::optional<std::map<std::string, std::string>> table = ReadTable(wanted);
    if (!table && wanted != DEFAULT_LANGUAGE) {
        Log::w("No table for language {0}; falling back to {1}", wanted, DEFAULT_LANGUAGE);
        wanted = DEFAULT_LANGUAGE;
        table = ReadTable(wanted);
    }
    Log::i("Loading table for {0}", wanted);
    if (!table) Log::e("No table for language {0}: texts show their ids", wanted);
    currentLang_ = wanted;
    l10nTable_ = table ? std::move(*table) : std::map<std::string, std::string>{};
}

// The choice is saved before the table is loaded, so it stays in the settings even if the load
// falls back. Texts already on screen change only when RelocalizeAllGameObjects is called.
void I18NSupport::SetCurrentLanguage(const std::string& lang) {
    if (!IsKnownCode(lang)) {
        Log::w("Language '{0}' is not one of the game's; keeping {1}", lang, currentLang_);
        return;
    }
    currentLang_ = lang;
    if (settings_ != nullptr) settings_->SetString(SETTING_KEY, currentLang_);
    LoadL10NTable(currentLang_);
}

std::string I18NSupport::LocalizeString(const std::string& id) {
    auto it = l10nTable_.find(id);
    // A missing entry returns the id itself, which LocalizeText relies on to tell whether a
    // translation was found.
    return it != l10nTable_.end() ? it->second : id;
}

template <class T>
void I18NSupport::LocalizeText(T* text, std::string id) {
    std::string localized = LocalizeString(id);
    const bool found = localized != id;
    text->SetText(std::move(localized));
    // A text already remembered keeps its first id; one without an entry is not redone.
    if (found)
        localizedTexts_.try_emplace(text->GetInstanceID(),
                                    LocalizedTextsData{engine::Ref<T>(text), std::move(id)});
}

// The true argument is passed for both kinds of text. A label's own text serves as its id unless a
// non-empty key override sits beside it; a TextRenderer has no such override.
void I18NSupport::LocalizeGameObject(engine::GameObject* obj) {
    if (obj == nullptr) return;
    for (engine::Text* label : obj->GetComponentsInChildren<engine::Text>(true)) {
        const auto* keyOverride = label->GetComponent<LocalizationKeyOverride>();
        const bool overridden = keyOverride != nullptr && !keyOverride->l10nKey.empty();
        LocalizeText(label, overridden ? keyOverride->l10nKey : label->text());
    }
    for (engine::TextRenderer* mesh : obj->GetComponentsInChildren<engine::TextRenderer>(true))
        LocalizeText(mesh, mesh->text());
}

// Looks up each remembered id in the present table, so call it after the new table is loaded.
void I18NSupport::RelocalizeAllGameObjects() {
    for (auto it = localizedTexts_.begin(); it != localizedTexts_.end();) {
        const std::string text = LocalizeString(it->second.id);
        const bool live = std::visit(
            [&text](const auto& ref) {
                // A reference that compares equal to null has lost its text object; returning
                // false drops its entry.
                if (ref == nullptr) return false;
                ref->SetText(text);
                return true;
            },
            it->second.textRef);
        // erase returns the next valid iterator; advancing the erased one would be undefined.
        it = live ? std::next(it) : localizedTexts_.erase(it);
    }
}

} // namespace MarrowgateUtils
