#include <gtest/gtest.h>

#include "tests/services/SignedAssets.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "content/AvatarTemplates.h"
#include "content/Scenes.h"
#include "content/ScreenTemplates.h"
#include "core/GameEventDispatcher.h"
#include "core/GameManager.h"
#include "economy/RewardVaseInfo.h"
#include "economy/TutorialGenie.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Template.h"
#include "engine/TextRenderer.h"
#include "engine/UIGraphics.h"
#include "services/Services.h"
#include "ui/LanguageButton.h"
#include "ui/MusicButton.h"
#include "ui/SoundButton.h"
#include "ui/UIWidgetMaker.h"

namespace fs = std::filesystem;

namespace {

constexpr float kDt = 1.0f / 60.0f;

nlohmann::json ShippedTable(const std::string& code) {
    std::ifstream in(fs::path(GAME_SOURCE_DIR) / "assets" / ("l10n_" + code + ".json"));
    return nlohmann::json::parse(in, nullptr, false);
}

// Under an empty table every text shows the id it was looked up by, so anything with a letter
// in it is an id (or a text written into the game without one).
void CollectShownIds(std::set<std::string>& ids) {
    std::set<const engine::Text*> languageNames;
    for (auto* button : engine::FindObjectsOfType<LanguageButton>(true))
        languageNames.insert(button->label.get()); // names of languages stay as they are
    // The audio toggles put their caption together from the setting's name and its state.
    for (auto* toggle : engine::FindObjectsOfType<AudioSettingToggle>(true)) {
        languageNames.insert(toggle->label.get());
        ids.insert({SoundButton::SOUND, MusicButton::MUSIC, AudioSettingToggle::ON,
                    AudioSettingToggle::OFF});
    }
    auto note = [&ids](const std::string& text) {
        if (std::any_of(text.begin(), text.end(), [](unsigned char c) { return std::isalpha(c); }))
            ids.insert(text);
    };
    for (auto* label : engine::FindObjectsOfType<engine::Text>(true))
        if (!languageNames.contains(label)) note(label->text());
    for (auto* mesh : engine::FindObjectsOfType<engine::TextRenderer>(true)) note(mesh->text());
}

// Ids the code asks for by name.
std::set<std::string> IdsLookedUpInTheSources() {
    std::set<std::string> ids;
    const std::regex call(R"((?:LocalizeString\(\s*"([^"]+)\")|(?:GetString\(\s*"([^"]+)\"\s*\)))");
    for (const char* folder :
         {"core", "avatars", "defend", "economy", "ui", "services", "monetisation", "content"}) {
        const fs::path dir = fs::path(GAME_SOURCE_DIR) / folder;
        if (!fs::exists(dir)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(dir)) {
            const std::string ext = entry.path().extension().string();
            if (ext != ".cpp" && ext != ".h") continue;
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            const std::string source = text.str();
            for (std::sregex_iterator it(source.begin(), source.end(), call), end; it != end; ++it)
                ids.insert((*it)[1].matched ? (*it)[1].str() : (*it)[2].str());
        }
    }
    return ids;
}

} // namespace

TEST(LocalisationCoverageTest, EveryTextTheGameShowsHasAnEnglishText) {
    const nlohmann::json english = ShippedTable("en");
    ASSERT_TRUE(english.is_object());

    std::set<std::string> ids = IdsLookedUpInTheSources();
    {
        SignedAssets assets;
        assets.Sign("settings", R"({"store": {}, "adnetwork": {}})");
        std::ofstream(assets.dir / "l10n_en.json") << "{}";
        engine::Engine engine;
        engine::Application::SetStreamingAssetsPath(assets.dir.string());
        engine::Application::SetPersistentDataPath(assets.dir.string());
        RegisterContent();
        engine.LoadFirstScene(FIRST_SCENE);
        auto& hub = MarrowgateUtils::Services::GetInstance();
        for (int i = 0; i < 600 && !hub.L10NReady(); ++i) engine.Step(kDt);
        engine.Step(kDt);
        CollectShownIds(ids); // loading
        for (int i = 0; i < 600 && !MarrowgateUtils::Services::FullInitReady(); ++i)
            engine.Step(kDt);
        engine.Step(kDt);
        CollectShownIds(ids); // ready
        for (int i = 0; i < 60 * 12 && GameManager::Instance() == nullptr; ++i) engine.Step(kDt);
        ASSERT_NE(GameManager::Instance(), nullptr) << "the game scene did not open";
        engine.RunFrames(10, kDt);
        CollectShownIds(ids); // the game scene with its interface

        // The screens and dialogs the interface opens on demand.
        UIWidgetMaker* maker = UIWidgetMaker::Instance();
        ASSERT_NE(maker, nullptr);
        for (const char* name : {"SettingsScreen", "AboutScreen", "PauseScreen"}) {
            const engine::Template* screen = engine::Template::Find(name);
            ASSERT_NE(screen, nullptr) << name;
            screen->Instantiate(maker->transform());
        }
        engine::FindObjectOfType<HelpDialogButton>(true)->OnClick();
        maker->MakeNotEnoughCurrencyDialog("coins");
        maker->MakeNotEnoughCurrencyDialog("gems");
        engine.RunFrames(3, kDt);
        CollectShownIds(ids);
        engine.Shutdown();
    }
    GameEventDispatcher::ClearAll();
    MarrowgateUtils::Services::DestroyInstance();

    EXPECT_GT(ids.size(), 10u); // the walk found the interface
    for (const std::string& id : ids)
        EXPECT_TRUE(english.contains(id)) << "no English text: " << id;
}

TEST(LocalisationCoverageTest, EveryShippedLanguageHasEveryEnglishText) {
    const nlohmann::json english = ShippedTable("en");
    ASSERT_TRUE(english.is_object());
    for (const char* code : {"es", "pt"}) {
        const nlohmann::json table = ShippedTable(code);
        ASSERT_TRUE(table.is_object()) << code;
        for (const auto& [id, text] : english.items()) {
            EXPECT_TRUE(table.contains(id)) << code << " lacks " << id;
            EXPECT_TRUE(table.value(id, nlohmann::json()).is_string()) << code << " " << id;
        }
    }
}

TEST(LocalisationCoverageTest, EveryAvatarHasANameAndADescription) {
    const nlohmann::json english = ShippedTable("en");
    ASSERT_TRUE(english.is_object());
    for (const AvatarKind& kind : AvatarKinds()) {
        EXPECT_TRUE(english.contains(std::string("AVATAR_NAME_") + kind.name)) << kind.name;
        EXPECT_TRUE(english.contains(kind.descriptionKey)) << kind.name;
    }
}

// The game-over screen names the reward jar with its format around the jar's own name; the jar
// must read the same there as on the shelf, in every language.
TEST(LocalisationCoverageTest, AJarLevelHasOneNameOnTheGameOverScreenAndOnTheShelf) {
    for (const char* code : {"en", "es", "pt"}) {
        const nlohmann::json table = ShippedTable(code);
        ASSERT_TRUE(table.is_object()) << code;
        const std::string format = table.value("JAR_NAME_FORMAT", "");
        for (const char* key : RewardVaseInfo::jarNames) {
            const std::string name = table.value(key, "");
            EXPECT_FALSE(name.empty()) << code << " " << key;
            EXPECT_EQ(engine::Format(format, name), name) << code << " " << key;
        }
    }
}

// With the crew complete the genie's word comes while the round waits for its ready button, so
// it must send the player to that button, not straight to building.
TEST(LocalisationCoverageTest, TheGeniesWordForAFullCrewNamesTheReadyButton) {
    for (const char* code : {"en", "es", "pt"}) {
        const nlohmann::json table = ShippedTable(code);
        ASSERT_TRUE(table.is_object()) << code;
        std::string ready = table.value("READY_BTN", "");
        std::erase_if(ready, [](char c) { return c == '!' || c == '?'; });
        ready.erase(0, ready.find_first_not_of("\xC2\xA1")); // an opening exclamation mark
        ASSERT_FALSE(ready.empty()) << code;
        EXPECT_NE(table.value(TutorialGenie::TAP_TO_BUILD, "").find(ready), std::string::npos)
            << code << ": " << ready;
    }
}
