/*
 * Plays the whole interface as a returning player would, on a hub booted from signed settings, and
 * checks which page is on top, whether the round is paused and what was saved. SetUp boots the
 * hub, stores a save, and only then builds the interface and the game manager, because the
 * manager's stats are meant to start from that save. Most tests choose a game state, add a first
 * screen, let it settle for 60 frames and then send taps, swipes or keys through Do. The tap
 * positions are tied to the layout, so moving a control means changing them here. Screens, events,
 * services and the time scale are shared by the whole process, and TearDown resets them.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "content/ScreenTemplates.h"
#include "core/BuildState.h"
#include "core/ContinueState.h"
#include "core/GameEventDispatcher.h"
#include "core/GameManager.h"
#include "core/GamePlayStats.h"
#include "economy/SpecialOfferScreen.h"
#include "engine/Application.h"
#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/InputScript.h"
#include "engine/Template.h"
#include "engine/Time.h"
#include "engine/UIControls.h"
#include "engine/UIGraphics.h"
#include "monetisation/IStore.h"
#include "platform/UrlOpener.h"
#include "services/I18NSupport.h"
#include "services/IPersistentStorage.h"
#include "services/PersistentSettings.h"
#include "services/PlatformServices.h"
#include "services/Services.h"
#include "tests/services/SignedAssets.h"
#include "ui/CloudToggle.h"
#include "ui/DialogScreen.h"
#include "ui/GeneralUI.h"
#include "ui/MoreGamesButtom.h"
#include "ui/NotificationsButton.h"
#include "ui/OpenLocalizedUrlButton.h"
#include "ui/ResetGameButton.h"
#include "ui/ScreenCanvas.h"
#include "ui/ScreenMenu.h"
#include "ui/SoundButton.h"
#include "ui/UIWidgetMaker.h"

using engine::GameObject;
using MarrowgateUtils::Services;

namespace {

constexpr float DT = 1.0f / 60.0f;

// The shipped interface on a booted hub, played with taps and keys at window coordinates.
class InterfaceFlow : public testing::Test {
protected:
    SignedAssets assets;
    engine::Engine engine;
    GameManager* manager = nullptr;
    InterfaceTemplates screens;
    // Kept in the fixture because the engine is given a pointer to it and goes on running frames
    // after Do has returned.
    std::optional<engine::InputScript> script;

    void SetUp() override {
        // The screen stack is static, so whatever an earlier test left on it is dropped before
        // anything is built.
        ScreenCanvas::ResetAll();
        engine::Application::SetStreamingAssetsPath(assets.dir.string());
        engine::Application::SetPersistentDataPath(assets.dir.string());
        assets.Sign("settings", R"({"store": {}, "adnetwork": {}})");
        engine.BuildBatch([&] {
            GameObject::Create(MarrowgateUtils::PlatformServices::OBJECT_NAME)
                ->AddComponent<MarrowgateUtils::PlatformServices>();
        });
        // Booting takes a number of frames; the limit of 1000, about 17 seconds of game time,
        // makes a hub that never gets ready fail the assertion below.
        for (int i = 0; i < 1000 && !Services::FullInitReady(); ++i) engine.Step(DT);
        ASSERT_TRUE(Services::FullInitReady());
        // A returning player: the game starts in the main menu, not in the tutorial.
        auto saved = std::make_shared<GamePlayStats::Memento>();
        // The reset test looks for this same height to show that the progress was left alone.
        saved->height = 5;
        auto& storage = Services::GetInstance().GetPersistentStorage();
        storage.Register(GamePlayStats::SAVE_KEY, saved, GamePlayStats::SAVE_VERSION, false);
        // The save is written before the stats component is created below, so the component can
        // start from it.
        storage.SaveAll();
        engine.BuildBatch([&] {
            screens = BuildInterface();
            GameObject* managerGo = GameObject::Create("GameManager");
            managerGo->AddComponent<GamePlayStats>();
            manager = managerGo->AddComponent<GameManager>();
        });
        engine.Step(DT);
        manager->pauseScreen = screens.pauseScreen;
        manager->gameplayScreen = screens.gameplayScreen;
    }
    void TearDown() override {
        // The engine goes down first, while the services and the dispatcher still exist for
        // objects that use them as they are destroyed.
        engine.Shutdown();
        ScreenCanvas::ResetAll();
        GameEventDispatcher::ClearAll();
        Services::DestroyInstance();
        // A test may end while paused, with the time scale at 0, which would freeze the tests
        // after it.
        engine::Time::SetTimeScale(1);
    }
    // Plays one line of input on the next frame, then runs `seconds`.
    void Do(const std::string& line, float seconds = 1.5f) {
        std::string error;
        // The line is stamped with the coming frame: at frame count 100, "tap 75 60" becomes "101
        // tap 75 60".
        std::string text = std::to_string(engine::Time::frameCount() + 1) + " " + line + "\n";
        if (line.starts_with("swipe")) {
            // "swipe x0 x1 y": a quick flick over a few frames.
            int x0 = 0, x1 = 0, y = 0;
            std::sscanf(line.c_str(), "swipe %d %d %d", &x0, &x1, &y);
            int64_t f = engine::Time::frameCount() + 1;
            // At frame count 100, "swipe 420 250 500" becomes down at 420 on frame 101, move to
            // the midpoint 335 on 103 and up at 250 on 105, all at height 500. Four frames from
            // down to up keep it quick enough for a flick.
            text = std::to_string(f) + " down " + std::to_string(x0) + " " + std::to_string(y) +
                   "\n" + std::to_string(f + 2) + " move " + std::to_string((x0 + x1) / 2) + " " +
                   std::to_string(y) + "\n" + std::to_string(f + 4) + " up " + std::to_string(x1) +
                   " " + std::to_string(y) + "\n";
        }
        script = engine::InputScript::Parse(text, error);
        // A failed assertion in a helper leaves only the helper, so the test itself would carry on
        // after a bad script.
        ASSERT_TRUE(script) << error;
        engine.SetInputSource(&*script);
        // The division is cut to whole frames, so the default 1.5 seconds gives about 90; leave
        // some slack when timing a check closely.
        engine.RunFrames(static_cast<int>(seconds / DT), DT);
    }
    // The main menu's options tab, then its settings page.
    void OpenSettings() {
        manager->gameState = std::make_shared<ContinueState>();
        ScreenCanvas::AddScreen(screens.mainScreen);
        engine.RunFrames(60, DT);
        auto* menu = engine::FindObjectOfType<ScreenMenu>(false);
        ASSERT_NE(menu, nullptr);
        // The bar is switched on by hand, since these tests set the game state directly and skip
        // the manager's own first change.
        menu->Activate(true);
        Do("tap 75 60");
        Do("tap 270 495");
        ASSERT_EQ(Current(), "SettingsScreen");
    }
    std::string Current() const {
        const engine::Template* t = ScreenCanvas::GetCurrentScreenCanvasPrefab();
        // With no current screen this gives an empty name, so a comparison fails with a readable
        // message instead of reading through null.
        return t != nullptr ? t->name() : "";
    }
};

} // namespace

TEST_F(InterfaceFlow, TabsDialogPagesAndTheWayBackInTheMainMenu) {
    manager->gameState = std::make_shared<ContinueState>();
    ScreenCanvas::AddScreen(screens.mainScreen);
    engine.RunFrames(60, DT);
    ASSERT_EQ(Current(), "ContinueScreen");
    auto* menu = engine::FindObjectOfType<ScreenMenu>(false);
    ASSERT_NE(menu, nullptr);
    menu->Activate(true); // as the manager's first state change does in the game

    Do("tap 335 60"); // the shop tab's button
    EXPECT_EQ(menu->currentTab, 2);
    // The finger travels 170 to the left, which moves one tab up, from 2 to 3; the 180 to the
    // right below undoes it.
    Do("swipe 420 250 500"); // a flick to the left: the next tab
    EXPECT_EQ(menu->currentTab, 3);
    Do("swipe 150 330 500");
    EXPECT_EQ(menu->currentTab, 2);
    Do("tap 75 60");
    EXPECT_EQ(menu->currentTab, 0);

    Do("tap 270 423"); // help
    auto* dialog = engine::FindObjectOfType<DialogScreen>(false);
    ASSERT_NE(dialog, nullptr);
    // Help only informs, so its dialog has no cancel button; the reset dialog, which asks a
    // question, shows one.
    EXPECT_FALSE(dialog->cancelButton->activeSelf());
    Do("tap 270 350"); // OK, alone in the middle
    EXPECT_EQ(engine::FindObjectOfType<DialogScreen>(false), nullptr);

    Do("tap 270 495"); // settings, from the options tab
    EXPECT_EQ(Current(), "SettingsScreen");
    Do("tap 270 520"); // about
    EXPECT_EQ(Current(), "AboutScreen");
    // Each press leaves just one page: about, then settings, then the main menu.
    Do("key escape");
    EXPECT_EQ(Current(), "SettingsScreen");
    Do("key escape");
    EXPECT_EQ(Current(), "ContinueScreen");
}

TEST_F(InterfaceFlow, PauseAndResumeThroughTheCountdown) {
    manager->gameState = std::make_shared<BuildState>();
    ScreenCanvas::AddScreen(screens.gameplayScreen);
    engine.RunFrames(60, DT);
    ASSERT_EQ(Current(), "GameplayScreen");

    Do("tap 490 912"); // the HUD's pause button
    EXPECT_TRUE(manager->Paused);
    EXPECT_EQ(Current(), "PauseScreen");
    Do("tap 270 460", 3.0f); // resume: still counting
    EXPECT_TRUE(manager->Paused);
    // Scaled time stands still during the count, so the countdown has to advance without it.
    EXPECT_EQ(engine::Time::timeScale(), 0);
    // 40 frames add about 0.67 seconds to the 3 already run, so the count must end between roughly
    // 3 and 3.7 seconds after the tap. Changing the countdown's length means changing both waits.
    engine.RunFrames(40, DT);
    EXPECT_FALSE(manager->Paused);
    engine.RunFrames(60, DT);
    EXPECT_EQ(Current(), "GameplayScreen");
}

TEST_F(InterfaceFlow, TheBackKeyPausesAPlayedRoundAndResumesItOnceThroughTheCountdown) {
    manager->gameState = std::make_shared<BuildState>();
    ScreenCanvas::AddScreen(screens.gameplayScreen);
    engine.RunFrames(60, DT);
    ASSERT_EQ(Current(), "GameplayScreen");

    Do("key escape");
    EXPECT_TRUE(manager->Paused);
    EXPECT_EQ(Current(), "PauseScreen");
    Do("key escape", 1.0f); // resume: the countdown starts
    EXPECT_TRUE(manager->Paused);
    Do("key escape", 1.0f); // a second press while counting starts nothing over
    // About 3.7 seconds have passed since the first press but only 2.7 since the second. The count
    // takes over 3 seconds, so had the second press restarted it, the round would still be paused
    // here.
    engine.RunFrames(100, DT);
    EXPECT_FALSE(manager->Paused);
    engine.RunFrames(60, DT);
    EXPECT_EQ(Current(), "GameplayScreen");

    Do("key escape"); // the key is the round's again
    EXPECT_TRUE(manager->Paused);
}

TEST_F(InterfaceFlow, TheBackKeyClosesADialogBeforeThePageUnderIt) {
    manager->gameState = std::make_shared<ContinueState>();
    ScreenCanvas::AddScreen(screens.mainScreen);
    engine.RunFrames(60, DT);
    auto* menu = engine::FindObjectOfType<ScreenMenu>(false);
    ASSERT_NE(menu, nullptr);
    menu->Activate(true);

    Do("tap 75 60");   // the options tab
    Do("tap 270 423"); // help
    ASSERT_NE(engine::FindObjectOfType<DialogScreen>(false), nullptr);
    // The dialog takes this press alone, and the page under it must still be on top afterwards.
    Do("key escape");
    EXPECT_EQ(engine::FindObjectOfType<DialogScreen>(false), nullptr);
    EXPECT_EQ(Current(), "ContinueScreen");

    Do("tap 270 495"); // settings
    ASSERT_EQ(Current(), "SettingsScreen");
    Do("tap 270 420"); // the settings page's help
    ASSERT_NE(engine::FindObjectOfType<DialogScreen>(false), nullptr);
    // The same order must hold one level deeper, where the page below would itself react to the
    // key: the first press takes the dialog, the second the settings page.
    Do("key escape");
    EXPECT_EQ(engine::FindObjectOfType<DialogScreen>(false), nullptr);
    EXPECT_EQ(Current(), "SettingsScreen");
    Do("key escape");
    EXPECT_EQ(Current(), "ContinueScreen");
}

TEST_F(InterfaceFlow, ThePausedHudOffersTheGemsStoreThroughThePlusBesideTheCounters) {
    manager->gameState = std::make_shared<BuildState>();
    ScreenCanvas::AddScreen(screens.gameplayScreen);
    engine.RunFrames(60, DT);
    Do("tap 490 912"); // pause: the currency shows in detail, with its plus
    ASSERT_TRUE(manager->Paused);
    Do("tap 406 912");
    EXPECT_EQ(Current(), "StoreScreen");
    Do("tap 406 912"); // the plus closes the store it opened
    // Only the store's absence is checked, not which page takes its place.
    EXPECT_NE(Current(), "StoreScreen");
}

TEST_F(InterfaceFlow, ATabChosenWhilePausedLeavesAsTheRoundResumesAndHelpPausesARound) {
    manager->gameState = std::make_shared<BuildState>();
    ScreenCanvas::AddScreen(screens.gameplayScreen);
    engine.RunFrames(60, DT);
    auto* menu = engine::FindObjectOfType<ScreenMenu>(false);
    ASSERT_NE(menu, nullptr);

    Do("tap 490 912"); // pause: the tab bar comes up
    ASSERT_TRUE(manager->Paused);
    Do("tap 75 60"); // the options tab
    ASSERT_EQ(menu->currentTab, 0);
    // Five seconds cover the countdown and leave over a second for the bar to slide back to the
    // main tab, number 1.
    Do("tap 490 912", 5.0f); // resume, through the countdown
    ASSERT_FALSE(manager->Paused);
    EXPECT_EQ(menu->currentTab, 1);
    EXPECT_FALSE(manager->Paused); // the way back to the main tab pauses nothing
    EXPECT_FALSE(menu->IsActivated());

    // Help asked for during the round (as from a tab still sliding away) pauses it first.
    auto* help = engine::FindObjectOfType<HelpDialogButton>(false);
    ASSERT_NE(help, nullptr);
    // Called directly, because with the round running again the options tab is out of reach of a
    // tap.
    help->OnClick();
    EXPECT_TRUE(manager->Paused);
}

TEST_F(InterfaceFlow, TheTabBarLeavesAsTheResumeCountdownStartsAndNoTabCanBePickedWhileItCounts) {
    manager->gameState = std::make_shared<BuildState>();
    ScreenCanvas::AddScreen(screens.gameplayScreen);
    engine.RunFrames(60, DT);
    auto* menu = engine::FindObjectOfType<ScreenMenu>(false);
    ASSERT_NE(menu, nullptr);

    Do("tap 490 912"); // pause: the tab bar comes up
    ASSERT_TRUE(manager->Paused);
    // Here nothing calls Activate: pausing alone must bring the bar up.
    ASSERT_TRUE(menu->IsActivated());
    Do("tap 270 460", 1.0f); // resume: the countdown starts
    ASSERT_TRUE(manager->Paused);
    EXPECT_FALSE(menu->IsActivated()) << "the bar left with the pause page";
    // The bar is already gone one second into the count, so this tap has to land on nothing and
    // leave tab 1 chosen.
    Do("tap 75 60", 1.0f); // where the options tab was, while it counts
    EXPECT_TRUE(manager->Paused);
    EXPECT_EQ(menu->currentTab, 1);
    // Two more seconds bring the total to about four, past the end of the countdown.
    engine.RunFrames(120, DT);
    EXPECT_FALSE(manager->Paused);
    EXPECT_EQ(menu->currentTab, 1);
}

TEST_F(InterfaceFlow, SettingsTogglesSaveTheirInvertedStateAndTakeEffectAtOnce) {
    // Installed before the settings open, so that volume changes made from then on are recorded.
    auto& audio = engine::RecordingAudioEngine::Install();
    OpenSettings();
    auto* sound = engine::FindObjectOfType<SoundButton>(false);
    auto* cloud = engine::FindObjectOfType<CloudToggle>(false);
    auto* notifications = engine::FindObjectOfType<NotificationsButton>(false);
    ASSERT_TRUE(sound && cloud && notifications);
    // The saved state shows: every feature on, so every toggle off.
    EXPECT_FALSE(sound->toggle->isOn());
    EXPECT_EQ(sound->label->text(), "SOUND_BTN: ON");

    // The toggles are inverted: on means the feature is off. No frame runs before the checks, so
    // saving, label and volume must all change inside SetIsOn.
    sound->toggle->SetIsOn(true);
    cloud->toggle->SetIsOn(true);
    notifications->toggle->SetIsOn(true);
    EXPECT_FALSE(PersistentSettings::SoundEnabled());
    EXPECT_EQ(audio.rtpc("sfx_volume"), 0.0f);
    EXPECT_EQ(sound->label->text(), "SOUND_BTN: OFF");
    EXPECT_FALSE(PersistentSettings::CloudSave());
    EXPECT_FALSE(Services::GetInstance().GetStore()->IsNotificationsEnabled());
    sound->toggle->SetIsOn(false);
    EXPECT_TRUE(PersistentSettings::SoundEnabled());
    // Sound on is the full 100, not just something above zero.
    EXPECT_EQ(audio.rtpc("sfx_volume"), 100.0f);
}

TEST_F(InterfaceFlow, ResetAsksFirstAndCancellingLeavesTheSavesAlone) {
    OpenSettings();
    engine::FindObjectOfType<ResetGameButton>(false)->ResetGame();
    engine.RunFrames(30, DT);
    auto* dialog = engine::FindObjectOfType<DialogScreen>(false);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->cancelButton->activeSelf());
    // Escape has to count as cancelling, not as agreeing to the reset.
    Do("key escape");
    EXPECT_EQ(engine::FindObjectOfType<DialogScreen>(false), nullptr);
    EXPECT_EQ(manager->gameplayStats->Height(), 5);
}

TEST(MoreGamesButtomTest, OnlyHttpsAddressesOpenTheRemoteOnesIncluded) {
    std::vector<std::string> opened;
    platform::UrlOpener::SetLauncher([&opened](const std::vector<std::string>& argv) {
        opened.push_back(argv.back());
        return true;
    });
    // The address is static and the loop overwrites it, so it is copied here and put back at the
    // end for other tests.
    const std::string shipped = MoreGamesButtom::GOOGLE_PLAY_URL;
    engine::Engine engine;
    auto* button = GameObject::Create("MoreGames")->AddComponent<MoreGamesButtom>();
    for (const std::string url :
         {"http://example.org/x", "file:///etc/passwd", "https://example.org/games", ""}) {
        MoreGamesButtom::GOOGLE_PLAY_URL = url;
        button->OpenMoreGames();
    }
    // Comparing the whole list shows both that the https address got through and that the http,
    // file and empty ones did not.
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/games"});
    MoreGamesButtom::GOOGLE_PLAY_URL = shipped;
    // The launcher refers to the local list, so it must be removed before that list goes out of
    // scope.
    platform::UrlOpener::SetLauncher(nullptr);
    engine.Shutdown();
}

TEST_F(InterfaceFlow, AnOfferFailedWhileTheGemsStoreIsOnTopLeavesTheStoreThroughTheHudsBack) {
    manager->gameState = std::make_shared<ContinueState>();
    ScreenCanvas::AddScreen(screens.mainScreen);
    engine.RunFrames(60, DT);
    UIWidgetMaker* maker = UIWidgetMaker::Instance();
    // The store goes straight onto the main menu, without the HUD's plus, so leaving it must work
    // however it was opened.
    ScreenCanvas::AddScreen(maker->storeScreen);
    engine.RunFrames(90, DT);
    ASSERT_EQ(Current(), "StoreScreen");
    maker->StartQueue();
    engine.RunFrames(2, DT);
    auto* offer = engine::FindObjectOfType<SpecialOfferScreen>(true);
    ASSERT_NE(offer, nullptr);
    const std::string sku = "skyrampart.inapp.specialoffer";
    offer->Setup(2500, 250, 12, "4,99 €", sku, [] {});
    engine.RunFrames(2, DT);
    offer->TryToBuy();
    // Raised by hand in place of the platform's answer, for the same sku the offer was set up with
    // and after its purchase was begun.
    MarrowgateUtils::PlatformServices::OnPurchaseFailed.Raise(sku);
    engine.RunFrames(90, DT);
    // Closing the offer alone would leave the store current; the store has to go too.
    EXPECT_EQ(Current(), GeneralUI::MAIN_MENU_SCREEN);
}

TEST_F(InterfaceFlow, ALocalizedLinkOpensOnlyAnHttpsAddressAndNothingWithoutAKey) {
    std::vector<std::string> opened;
    platform::UrlOpener::SetLauncher([&opened](const std::vector<std::string>& argv) {
        opened.push_back(argv.back());
        return true;
    });
    // The stream is a temporary that closes at the end of this statement, so the table is fully
    // written before LoadL10NTable is called.
    std::ofstream(assets.dir / "l10n_en.json")
        << R"({"PRIVACY_URL": "https://example.org/privacy", "PLAIN_URL": "http://example.org/plain"})";
    auto* i18n =
        dynamic_cast<MarrowgateUtils::I18NSupport*>(Services::GetInstance().GetI18NSupport());
    ASSERT_NE(i18n, nullptr);
    i18n->LoadL10NTable("en");
    auto* button = GameObject::Create("Link")->AddComponent<OpenLocalizedUrlButton>();
    // The empty key must open nothing, the plain http address must be refused, and only the last
    // one may reach the launcher.
    for (const char* key : {"", "PLAIN_URL", "PRIVACY_URL"}) {
        button->url_key = key;
        button->OpenUrl();
    }
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/privacy"});
    platform::UrlOpener::SetLauncher(nullptr);
}
