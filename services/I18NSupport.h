#pragma once

#include <string>

namespace MarrowgateUtils {

class IGameSettings;

// Localised strings by key and the current language.
class II18NSupport {
public:
    virtual ~II18NSupport() = default;
    virtual std::string GetString(const std::string& key) = 0;
    virtual std::string GetCurrentLanguage() = 0;
};

// Until the localisation tables are loaded a text is its own key, in English.
class I18NSupport final : public II18NSupport {
public:
    explicit I18NSupport(IGameSettings* settings) : settings_(settings) {}
    void Init() {}
    // No language: the current one.
    void LoadL10NTable(const std::string& /*language*/ = "") {}
    std::string GetString(const std::string& key) override { return key; }
    std::string GetCurrentLanguage() override { return "en"; }

private:
    [[maybe_unused]] IGameSettings* settings_;
};

} // namespace MarrowgateUtils
