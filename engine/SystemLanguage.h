#pragma once

#include <string>
#include <string_view>

namespace engine {

// The languages a device can report as its own.
enum class SystemLanguage {
    Afrikaans,
    Arabic,
    Basque,
    Belarusian,
    Bulgarian,
    Catalan,
    Chinese,
    ChineseSimplified,
    ChineseTraditional,
    Czech,
    Danish,
    Dutch,
    English,
    Estonian,
    Faroese,
    Finnish,
    French,
    German,
    Greek,
    Hebrew,
    Hungarian,
    Icelandic,
    Indonesian,
    Italian,
    Japanese,
    Korean,
    Latvian,
    Lithuanian,
    Norwegian,
    Polish,
    Portuguese,
    Romanian,
    Russian,
    SerboCroatian,
    Slovak,
    Slovenian,
    Spanish,
    Swedish,
    Thai,
    Turkish,
    Ukrainian,
    Vietnamese,
    // No language set ("C", "POSIX" or nothing).
    Unknown,
    // A language none of the above names.
    Other,
};

// The language of a POSIX locale name such as "pt_BR.UTF-8" or "zh_TW"; Chinese is simplified or
// traditional by its territory or script when the name gives one.
SystemLanguage SystemLanguageOf(std::string_view locale);

// The user's locale for messages: LC_ALL, else LC_MESSAGES, else LANG (the first one set).
std::string SystemLocale();
SystemLanguage CurrentSystemLanguage();

// The language's English name ("ChineseTraditional"); for Other, the locale's language code.
std::string SystemLanguageName(SystemLanguage language, std::string_view locale = {});

} // namespace engine
