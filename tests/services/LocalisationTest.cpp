/*
 * Follows localisation from the choice of a language to the text on screen. The fixture writes
 * small tables into a temporary folder and starts a localisation service over in-memory settings
 * and a forced system locale; tests then look up ids, switch languages and localise object trees.
 * A switch changes later look-ups at once, while texts already on screen wait for
 * RelocalizeAllGameObjects, which relies on the ids remembered by an earlier LocalizeGameObject.
 * The last test starts the full game to check that the language button joins these steps.
 */
#include <gtest/gtest.h>

#include "tests/services/SignedAssets.h"

#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/TextRenderer.h"
#include "engine/UIGraphics.h"
#include "services/I18NSupport.h"
#include "services/IGameSettings.h"
#include "services/PlatformServices.h"
#include "services/Services.h"
#include "ui/LanguageButton.h"

using namespace MarrowgateUtils;

namespace {

// Settings in memory: only strings are needed here.
struct MemorySettings final : IGameSettings {
    // Open to the tests, which plant a saved language here and read back what the service stored.
    std::map<std::string, std::string> strings;
    void SetFloat(const std::string&, float) override {}
    float GetFloat(const std::string&, float d) const override { return d; }
    void SetString(const std::string& k, const std::string& v) override { strings[k] = v; }
    std::string GetString(const std::string& k, const std::string& d) const override {
        // A look-up that adds nothing: a missing key gives the caller's default, and reading never
        // makes a setting appear saved.
        auto it = strings.find(k);
        return it != strings.end() ? it->second : d;
    }
    void SetInt(const std::string&, int) override {}
    int GetInt(const std::string&, int d) const override { return d; }
    void SetBool(const std::string&, bool) override {}
    bool GetBool(const std::string&, bool d) const override { return d; }
    void DeleteAll() override { strings.clear(); }
};

// The user's locale for one test, put back afterwards.
class ScopedLocale {
public:
    // Clears all three variables before setting LANG, since LC_ALL and LC_MESSAGES take precedence
    // over it and a value from the host would decide the test. Without a lang the process has no
    // locale set at all.
    explicit ScopedLocale(const std::optional<std::string>& lang) {
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
            const char* v = std::getenv(name);
            // Copied at once, because later changes to the environment may invalidate the pointer
            // from getenv. An unset variable is kept as nullopt, apart from one that is set but
            // empty.
            saved_.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
            ::unsetenv(name);
        }
        if (lang) ::setenv("LANG", lang->c_str(), 1);
    }
    // A variable that was unset before is removed again, not left behind as an empty string.
    ~ScopedLocale() {
        for (const auto& [name, value] : saved_) {
            if (value)
                ::setenv(name, value->c_str(), 1);
            else
                ::unsetenv(name);
        }
    }

private:
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

// The services made by Started() work on the address of settings, so they must not outlive the
// fixture.
struct LocalisationFixture : ::testing::Test {
    SignedAssets assets;
    engine::Engine engine;
    MemorySettings settings;
    std::vector<std::string> errors;
    engine::Debug::Sink previousSink;

    void SetUp() override {
        engine::Application::SetStreamingAssetsPath(assets.dir.string());
        engine::Application::SetPersistentDataPath(assets.dir.string());
        // Errors alone are kept; ordinary log lines don't matter to these tests.
        previousSink = engine::Debug::SetSink([this](engine::LogType t, std::string_view m) {
            if (t == engine::LogType::Error) errors.emplace_back(m);
        });
        // "NOTHING" and "COUNT" hold a null and a number, to test entries that are not text. There
        // is deliberately a table for four languages and none for French.
        Table("en", R"({"COINS_STORE_MESSAGE": "Get more coins", "HELLO": "Hello",
                        "NOTHING": null, "COUNT": 3})");
        Table("es", R"({"COINS_STORE_MESSAGE": "Consigue monedas", "HELLO": "Hola"})");
        Table("pt", R"({"COINS_STORE_MESSAGE": "Mais moedas", "HELLO": "Olá"})");
        Table("zh-Hant", R"({"HELLO": "你好"})");
    }
    void TearDown() override {
        engine.Shutdown();
        Services::DestroyInstance();
        engine::Debug::SetSink(std::move(previousSink));
    }
    // The stream is a temporary, so the table is written and closed before the call returns.
    void Table(const std::string& code, const std::string& json) const {
        std::ofstream(assets.dir / ("l10n_" + code + ".json")) << json;
    }
    // A localisation service started the way the hub starts it.
    std::unique_ptr<I18NSupport> Started(const std::optional<std::string>& lang) {
        // The forced locale lasts for this call and is put back on return, so the service has to
        // read the system language during these steps.
        ScopedLocale locale(lang);
        auto i18n = std::make_unique<I18NSupport>(&settings);
        i18n->Init();
        i18n->LoadL10NTable();
        return i18n;
    }
    // A null parent makes a label that stands alone, outside any screen that gets localised.
    engine::Text* Label(engine::GameObject* parent, const std::string& text) {
        auto* go = engine::GameObject::Create("Label");
        if (parent != nullptr) go->transform()->SetParent(parent->transform(), false);
        auto* label = go->AddComponent<engine::Text>();
        label->SetText(text);
        return label;
    }
};

} // namespace

TEST_F(LocalisationFixture, TheLanguageComesFromTheSavedSettingElseTheSystemLanguage) {
    struct Case {
        const char* name;
        std::optional<std::string> saved;
        std::optional<std::string> lang; // LANG
        const char* current;
        const char* hello; // "HELLO" in the loaded table
        bool unmappedError;
    };
    // The rows separate two fallbacks to English: a language outside the list also logs an error,
    // while a listed one without a table does not. The region matters for Chinese, where zh_TW
    // leads to zh-Hant. Saved codes must match the list exactly, so "ES" is passed over and the
    // device decides.
    const Case cases[] = {
        {"traditional Chinese device", {}, "zh_TW.UTF-8", "zh-Hant", "你好", false},
        {"Brazilian device", {}, "pt_BR.UTF-8", "pt", "Olá", false},
        {"Spanish device", {}, "es_ES.UTF-8", "es", "Hola", false},
        {"no locale at all", {}, {}, "en", "Hello", false},
        {"the C locale", {}, "C.UTF-8", "en", "Hello", false},
        {"a language outside the list", {}, "ga_IE.UTF-8", "en", "Hello", true},
        // Listed, but the game ships no French table: English is loaded and becomes current.
        {"a language without a table", {}, "fr_FR.UTF-8", "en", "Hello", false},
        {"a saved choice beats the device", "es", "pt_BR.UTF-8", "es", "Hola", false},
        // A hand-edited setting must not name the resource to load.
        {"a saved code outside the list", "../../settings", "pt_BR.UTF-8", "pt", "Olá", false},
        {"a saved code of another case", "ES", "en_GB.UTF-8", "en", "Hello", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All rows share one fixture; a leftover "es" or an old error would decide the rows after
        // it.
        settings.strings.clear();
        errors.clear();
        // Written straight into the map, as if left by an earlier run, so the check in
        // SetCurrentLanguage can't reject it first.
        if (c.saved) settings.strings[I18NSupport::SETTING_KEY] = *c.saved;
        auto i18n = Started(c.lang);
        EXPECT_EQ(i18n->GetCurrentLanguage(), c.current);
        EXPECT_EQ(i18n->LocalizeString("HELLO"), c.hello);
        // Searches for the exact message instead of expecting an empty list, so other errors don't
        // affect the result.
        const bool unmapped =
            std::find(errors.begin(), errors.end(),
                      "Unmapped language 'ga', falling back to en.") != errors.end();
        EXPECT_EQ(unmapped, c.unmappedError);
    }
}

TEST_F(LocalisationFixture, LookUpsGiveTheTextTheIdWhenMissingAndNothingForANullText) {
    auto i18n = Started("en_US.UTF-8");
    EXPECT_EQ(i18n->LocalizeString("COINS_STORE_MESSAGE"), "Get more coins");
    EXPECT_EQ(i18n->LocalizeString("NO_SUCH_ID"), "NO_SUCH_ID");
    // A null entry is present but has no text, so it shows as blank, unlike a missing id, which
    // shows itself.
    EXPECT_EQ(i18n->LocalizeString("NOTHING"), "");
    EXPECT_EQ(i18n->LocalizeString("COUNT"), "COUNT"); // not a text: skipped
    EXPECT_EQ(i18n->LocalizeString(""), "");
}

TEST_F(LocalisationFixture, ChangingTheLanguageKeepsItOnlyWhenItIsOneOfTheList) {
    auto i18n = Started("en_US.UTF-8");
    // One call changes the current code, the stored setting and the loaded table; the three checks
    // after it cover one part each.
    i18n->SetCurrentLanguage("es");
    EXPECT_EQ(i18n->GetCurrentLanguage(), "es");
    EXPECT_EQ(settings.strings[I18NSupport::SETTING_KEY], "es");
    EXPECT_EQ(i18n->LocalizeString("HELLO"), "Hola");
    // A refused code must leave all three parts as they were, so "es" and its table stay in use.
    i18n->SetCurrentLanguage("../../etc/passwd");
    EXPECT_EQ(i18n->GetCurrentLanguage(), "es");
    EXPECT_EQ(settings.strings[I18NSupport::SETTING_KEY], "es");
    EXPECT_EQ(i18n->LocalizeString("HELLO"), "Hola");
}

TEST_F(LocalisationFixture, ScreensAreLocalisedAndRedoneAfterAChangeOfLanguage) {
    auto i18n = Started("en_US.UTF-8");
    auto* root = engine::GameObject::Create("Screen");
    engine::Text* known = Label(root, "COINS_STORE_MESSAGE");
    // Not an id in the tables, so the text stays as it is and is not remembered.
    engine::Text* unknown = Label(root, "Plain words");
    engine::Text* keyed = Label(root, "whatever it shows");
    // The key on the component wins over the label's own text, which matches no id.
    keyed->gameObject()->AddComponent<LocalizationKeyOverride>()->l10nKey = "HELLO";
    engine::Text* hidden = Label(root, "HELLO");
    // Inactive objects are covered too, so a panel that is opened later already shows the right
    // language.
    hidden->gameObject()->SetActive(false);
    auto* meshGo = engine::GameObject::Create("Mesh");
    meshGo->transform()->SetParent(root->transform(), false);
    auto* mesh = meshGo->AddComponent<engine::TextRenderer>();
    mesh->SetText("HELLO");

    i18n->LocalizeGameObject(root);
    EXPECT_EQ(known->text(), "Get more coins");
    EXPECT_EQ(unknown->text(), "Plain words");
    EXPECT_EQ(keyed->text(), "Hello");
    EXPECT_EQ(hidden->text(), "Hello");
    EXPECT_EQ(mesh->text(), "Hello");
    // Known, keyed, hidden and mesh make four.
    EXPECT_EQ(i18n->rememberedTexts(), 4u);

    // A second pass over texts already in English keeps the ids they were first found by.
    i18n->LocalizeGameObject(root);
    i18n->SetCurrentLanguage("es");
    EXPECT_EQ(known->text(), "Get more coins"); // untouched until the redo
    // Destroyed at once instead of at the end of the frame, so the redo meets a remembered label
    // that no longer exists.
    engine::DestroyImmediate(hidden->gameObject());
    i18n->RelocalizeAllGameObjects();
    // The label showed "Get more coins", which is no id. The Spanish text can be found only
    // through the id remembered from the first pass.
    EXPECT_EQ(known->text(), "Consigue monedas");
    EXPECT_EQ(unknown->text(), "Plain words");
    EXPECT_EQ(keyed->text(), "Hola");
    EXPECT_EQ(mesh->text(), "Hola");
    EXPECT_EQ(i18n->rememberedTexts(), 3u); // the destroyed label is dropped
}

TEST_F(LocalisationFixture, TheLanguageButtonCyclesThroughItsThreeLanguages) {
    // Held for the whole test, because the hub starts its own localisation service during the
    // frames below.
    ScopedLocale locale("en_US.UTF-8");
    assets.Sign("settings", R"({"store": {}, "adnetwork": {}})");
    engine::GameObject::Create(PlatformServices::OBJECT_NAME)->AddComponent<PlatformServices>();
    for (int i = 0; i < 600 && !Services::FullInitReady(); ++i) engine.Step(1.0f / 60);
    ASSERT_TRUE(Services::FullInitReady());

    auto* screen = engine::GameObject::Create("Screen");
    engine::Text* message = Label(screen, "COINS_STORE_MESSAGE");
    // Makes the hub's service remember the message, without which the button's redo would pass it
    // by.
    Services::GetInstance().GetI18NSupport()->LocalizeGameObject(screen);
    auto* button = engine::GameObject::Create("LanguageButton")->AddComponent<LanguageButton>();
    // Assigned before the first frame, so the button has a label to write to when it starts.
    button->label = Label(nullptr, "");
    engine.Step(1.0f / 60);
    engine.Step(1.0f / 60);
    EXPECT_EQ(button->label->text(), "English");

    // Starting from English, three presses go through Spanish and Portuguese and back to English,
    // so the wrap-around is tested as well.
    const char* expected[][3] = {{"es", "Español", "Consigue monedas"},
                                 {"pt", "Português", "Mais moedas"},
                                 {"en", "English", "Get more coins"}};
    for (const auto& [code, name, text] : expected) {
        // No frame runs between the press and the checks: the language, the button's label and the
        // screen text must all change within the call.
        button->Change();
        EXPECT_EQ(Services::GetInstance().GetI18NSupport()->GetCurrentLanguage(), code);
        EXPECT_EQ(button->label->text(), name);
        EXPECT_EQ(message->text(), text);
    }
}
