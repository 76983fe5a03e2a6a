/*
 * Maps a POSIX locale name to a SystemLanguage and gives a language a printable name. A locale is
 * cut at its first separator into a lower-case language code and a remainder; the code is looked
 * up in a table by linear scan, and the remainder matters only for Chinese, where it decides
 * between the written forms. The user's locale is read from the environment at each call, and no
 * state is kept between calls.
 */
#include "engine/SystemLanguage.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <utility>

namespace engine {

namespace {

using L = SystemLanguage;

// ISO 639 codes, with the older and sibling codes the C library still uses.
constexpr std::array<std::pair<std::string_view, SystemLanguage>, 48> CODES{{
    {"af", L::Afrikaans},     {"ar", L::Arabic},        {"eu", L::Basque},
    {"be", L::Belarusian},    {"bg", L::Bulgarian},     {"ca", L::Catalan},
    {"cs", L::Czech},         {"da", L::Danish},        {"nl", L::Dutch},
    {"en", L::English},       {"et", L::Estonian},      {"fo", L::Faroese},
    {"fi", L::Finnish},       {"fr", L::French},        {"de", L::German},
    {"el", L::Greek},         {"he", L::Hebrew},        {"iw", L::Hebrew},
    {"hu", L::Hungarian},     {"is", L::Icelandic},     {"id", L::Indonesian},
    {"in", L::Indonesian},    {"it", L::Italian},       {"ja", L::Japanese},
    {"ko", L::Korean},        {"lv", L::Latvian},       {"lt", L::Lithuanian},
    {"no", L::Norwegian},     {"nb", L::Norwegian},     {"nn", L::Norwegian},
    {"pl", L::Polish},        {"pt", L::Portuguese},    {"ro", L::Romanian},
    {"ru", L::Russian},       {"sh", L::SerboCroatian}, {"sr", L::SerboCroatian},
    {"hr", L::SerboCroatian}, {"bs", L::SerboCroatian}, {"sk", L::Slovak},
    {"sl", L::Slovenian},     {"es", L::Spanish},       {"sv", L::Swedish},
    {"th", L::Thai},          {"tr", L::Turkish},       {"uk", L::Ukrainian},
    {"vi", L::Vietnamese},    {"zh", L::Chinese},       {"yue", L::Chinese},
}};

// Indexed by the enumerator's value, so the order must match SystemLanguage exactly: Chinese is 6
// in both. An enumerator added or moved there needs the same change here.
constexpr std::array<std::string_view, 44> NAMES{
    "Afrikaans",
    "Arabic",
    "Basque",
    "Belarusian",
    "Bulgarian",
    "Catalan",
    "Chinese",
    "ChineseSimplified",
    "ChineseTraditional",
    "Czech",
    "Danish",
    "Dutch",
    "English",
    "Estonian",
    "Faroese",
    "Finnish",
    "French",
    "German",
    "Greek",
    "Hebrew",
    "Hungarian",
    "Icelandic",
    "Indonesian",
    "Italian",
    "Japanese",
    "Korean",
    "Latvian",
    "Lithuanian",
    "Norwegian",
    "Polish",
    "Portuguese",
    "Romanian",
    "Russian",
    "SerboCroatian",
    "Slovak",
    "Slovenian",
    "Spanish",
    "Swedish",
    "Thai",
    "Turkish",
    "Ukrainian",
    "Vietnamese",
    "Unknown",
    "Other",
};

std::string Lower(std::string_view s) {
    std::string out(s);
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // a plain char above 127 can be.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// "zh_TW.UTF-8@euro" -> language "zh", the rest "tw.utf-8@euro" (lower case).
std::pair<std::string, std::string> Split(std::string_view locale) {
    const size_t end = locale.find_first_of("_-.@");
    const std::string_view language = locale.substr(0, end);
    // Without the npos test, end + 1 would wrap to 0 and a bare "zh" would get itself as its rest.
    const std::string_view rest = end == std::string_view::npos ? "" : locale.substr(end + 1);
    return {Lower(language), Lower(rest)};
}

// Compares prefixes because an encoding or territory may follow: "zh_Hant_HK" arrives as
// "hant_hk", and "zh_Hans_HK" as "hans_hk", which is simplified despite its territory.
SystemLanguage ChineseOf(const std::string& rest) {
    for (std::string_view traditional : {"tw", "hk", "mo", "hant"})
        if (rest.starts_with(traditional)) return L::ChineseTraditional;
    for (std::string_view simplified : {"cn", "sg", "hans"})
        if (rest.starts_with(simplified)) return L::ChineseSimplified;
    return L::Chinese;
}

} // namespace

SystemLanguage SystemLanguageOf(std::string_view locale) {
    const auto [language, rest] = Split(locale);
    // The encoding is already cut off, so "C.UTF-8" ends up here as "c".
    if (language.empty() || language == "c" || language == "posix") return L::Unknown;
    for (const auto& [code, lang] : CODES) {
        if (code != language) continue;
        return lang == L::Chinese ? ChineseOf(rest) : lang;
    }
    return L::Other;
}

std::string SystemLocale() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // A variable set to an empty string counts as unset, and the next one is tried.
        if (value != nullptr && *value != '\0') return value;
    }
    return {};
}

SystemLanguage CurrentSystemLanguage() { return SystemLanguageOf(SystemLocale()); }

std::string SystemLanguageName(SystemLanguage language, std::string_view locale) {
    // For "cy_GB.UTF-8" this gives "cy"; without a locale, Other falls through to its own table
    // name.
    if (language == L::Other && !locale.empty()) return Split(locale).first;
    return std::string(NAMES[static_cast<size_t>(language)]);
}

} // namespace engine
