#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/SystemLanguage.h"

namespace engine {
class GameObject;
class Text;
class TextRenderer;
} // namespace engine

namespace MarrowgateUtils {

class IGameSettings;

// Every text the player reads is looked up by its id in the table of the current language.
class II18NSupport {
public:
    virtual ~II18NSupport() = default;
    // Makes `lang` current, keeps it in the setting "lang" and loads its table.
    virtual void SetCurrentLanguage(const std::string& lang) = 0;
    virtual std::string GetCurrentLanguage() = 0;
    // The id's text; the id itself when the table has none.
    virtual std::string LocalizeString(const std::string& id) = 0;
    // Localises every text below the object, inactive ones included, and remembers them so that
    // a change of language can redo them.
    virtual void LocalizeGameObject(engine::GameObject* obj) = 0;
    virtual void RelocalizeAllGameObjects() = 0;
    // The same look-up under its shorter name.
    std::string GetString(const std::string& id) { return LocalizeString(id); }
};

// Gives a label its text id whatever text it shows.
class LocalizationKeyOverride : public engine::Component {
public:
    std::string l10nKey;
};

class I18NSupport final : public II18NSupport {
public:
    static constexpr const char* SETTING_KEY = "lang";
    static constexpr const char* DEFAULT_LANGUAGE = "en";
    static constexpr const char* TABLE_PREFIX = "l10n_";

    // The device's language → the code of its table.
    static const std::map<engine::SystemLanguage, std::string>& l10nCodes();
    // One of the codes above (the only names a table is looked up by).
    static bool IsKnownCode(const std::string& lang);

    explicit I18NSupport(IGameSettings* settings) : settings_(settings) {}

    // The saved language, else the device's.
    void Init();
    // The code of the device's language; English when it has none in the list.
    static std::string GetDefaultLanguage();
    // Loads the table of `lang` (none: the current language). A language without a usable table
    // falls back to English and English becomes current.
    void LoadL10NTable(const std::string& lang = "");

    void SetCurrentLanguage(const std::string& lang) override;
    std::string GetCurrentLanguage() override { return currentLang_; }
    std::string LocalizeString(const std::string& id) override;
    void LocalizeGameObject(engine::GameObject* obj) override;
    void RelocalizeAllGameObjects() override;

    size_t rememberedTexts() const { return localizedTexts_.size(); }

private:
    struct LocalizedTextsData {
        std::variant<engine::Ref<engine::Text>, engine::Ref<engine::TextRenderer>> textRef;
        std::string id;
    };
    // The table's entries, or none when the resource is missing or not a JSON object.
    static std::optional<std::map<std::string, std::string>> ReadTable(const std::string& lang);
    template <class T>
    void LocalizeText(T* text, std::string id); // the id by value: it may be the text itself

    IGameSettings* settings_;
    std::string currentLang_ = DEFAULT_LANGUAGE;
    std::map<std::string, std::string> l10nTable_;
    std::map<int32_t, LocalizedTextsData> localizedTexts_;
};

} // namespace MarrowgateUtils
