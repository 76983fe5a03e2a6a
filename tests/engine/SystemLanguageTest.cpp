/*
 * Checks the mapping from locale names to languages with a table, then the names given for two of
 * the languages.
 */
#include <gtest/gtest.h>

#include "engine/SystemLanguage.h"

using engine::SystemLanguage;

TEST(SystemLanguageTest, ALocaleNameGivesItsLanguage) {
    struct Case {
        const char* locale;
        SystemLanguage language;
    };
    // The region decides only where a row shows it: TW and HK against CN, while a bare zh stays
    // plain Chinese. Names that state no language give Unknown; a language without its own value
    // gives Other.
    const Case cases[] = {
        {"en_GB.UTF-8", SystemLanguage::English},
        {"pt_BR", SystemLanguage::Portuguese},
        {"de", SystemLanguage::German},
        {"zh_TW.UTF-8", SystemLanguage::ChineseTraditional},
        {"zh_HK", SystemLanguage::ChineseTraditional},
        {"zh_CN.GB18030", SystemLanguage::ChineseSimplified},
        {"zh", SystemLanguage::Chinese},
        {"nb_NO.UTF-8", SystemLanguage::Norwegian},
        {"sr_RS@latin", SystemLanguage::SerboCroatian},
        {"hr_HR", SystemLanguage::SerboCroatian},
        {"iw_IL", SystemLanguage::Hebrew},
        {"C", SystemLanguage::Unknown},
        {"POSIX", SystemLanguage::Unknown},
        {"", SystemLanguage::Unknown},
        {"ga_IE.UTF-8", SystemLanguage::Other},
        {"english", SystemLanguage::Other},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        EXPECT_EQ(engine::SystemLanguageOf(c.locale), c.language);
    }
    EXPECT_EQ(engine::SystemLanguageName(SystemLanguage::ChineseTraditional), "ChineseTraditional");
    // Other takes its name from the locale, cut before the underscore.
    EXPECT_EQ(engine::SystemLanguageName(SystemLanguage::Other, "ga_IE.UTF-8"), "ga");
}
