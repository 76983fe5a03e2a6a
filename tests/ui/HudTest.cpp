/*
 * Checks the HUD's parts, height display, return to the main menu and back key by calling them
 * directly or by playing escape presses through the engine, then counting the events and actions
 * that result. The plain cases need only the screen fixture. The back key cases also boot the
 * service hub from signed settings, wait until the back button is usable, and then swap the HUD's
 * back action for a counter, so a press shows who owned the key.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/InputScript.h"
#include "engine/UIControls.h"
#include "services/PlatformServices.h"
#include "services/Services.h"
#include "tests/engine/TestSupport.h"
#include "tests/services/SignedAssets.h"
#include "tests/ui/ScreenTestSupport.h"
#include "ui/BackButton.h"
#include "ui/UIObjectTransitionController.h"

using engine::GameObject;
using engine::Template;
using MarrowgateUtils::Services;
using namespace screentest;

namespace {

// Counts the events of one HUD part.
struct PartEvents {
    int show = 0, hide = 0, detail = 0, simplify = 0;
    // The listeners capture this object's address, so it must stay in place for as long as the
    // part can fire; a copy would have counters that no listener updates.
    explicit PartEvents(GeneralUiPart& part) {
        part.show.AddListener([this] { ++show; });
        part.hide.AddListener([this] { ++hide; });
        part.detail.AddListener([this] { ++detail; });
        part.simplify.AddListener([this] { ++simplify; });
    }
};

using HudFixture = ScreenFixture;

} // namespace

TEST_F(HudFixture, ShowFiresEveryTimeDetailOnlyOnAChange) {
    GeneralUiPart part;
    PartEvents events(part);
    part.SetVisible(true);
    part.SetVisible(true);
    part.SetVisible(false);
    // A new part starts out simplified, so the first call is a change and the repeat is not: true,
    // true, false gives one detail and one simplify.
    part.SetDetailed(true);
    part.SetDetailed(true);
    part.SetDetailed(false);
    EXPECT_EQ(events.show, 2);
    EXPECT_EQ(events.hide, 1);
    EXPECT_EQ(events.detail, 1);
    EXPECT_EQ(events.simplify, 1);
}

TEST_F(HudFixture, HeightModesSwitchTheirPartsOncePerChange) {
    PartEvents best(hud->bestHeight), partial(hud->partialHeight);
    hud->ShowHeight(HeightMode::None); // already none: nothing fires
    EXPECT_EQ(best.hide + partial.hide, 0);
    hud->ShowHeight(HeightMode::Best);
    hud->ShowHeight(HeightMode::Best);
    EXPECT_EQ(best.show, 1);
    EXPECT_EQ(partial.hide, 1);
    hud->ShowHeight(HeightMode::Partial);
    EXPECT_EQ(partial.show, 1);
    EXPECT_EQ(best.hide, 1);
    hud->ShowHeight(HeightMode::None);
    // None hides both parts, even one already hidden: best was hidden by Partial and again here,
    // partial by Best and again here, so each reaches 2.
    EXPECT_EQ(best.hide, 2);
    EXPECT_EQ(partial.hide, 2);
}

TEST_F(HudFixture, PauseDetailsTheCurrencyAndTheNextSwitchSetsItFromItsScreen) {
    GameEventDispatcher::GamePaused();
    EXPECT_TRUE(hud->currency.detailed());
    GameEventDispatcher::GameUnpaused();
    EXPECT_FALSE(hud->currency.detailed());
    ScreenCanvas::AddScreen(MakeScreen("HudStore", {.buttons = {.store = true}}));
    // No frame has run since AddScreen, so the currency has to be set while the screen is being
    // added.
    EXPECT_TRUE(hud->currency.detailed());
}

TEST_F(HudFixture, GotoMainMenuGoesBackOncePerScreenAfterEachExit) {
    const Template* menu = MakeScreen(GeneralUI::MAIN_MENU_SCREEN);
    for (const Template* t :
         {menu, MakeScreen("HudDeep1"), MakeScreen("HudDeep2"), MakeScreen("HudDeep3")}) {
        ScreenCanvas::AddScreen(t);
        ASSERT_GT(Settle(), 0);
    }
    ASSERT_EQ(ScreenCanvas::screensStack.size(), 4u);

    // Each focus gives the HUD a new back action; wrap it to see when it is used.
    int backs = 0;
    bool backDuringTransition = false;
    auto wrap = [&](ScreenCanvas*) {
        // The old action is copied before the field is overwritten; calling through the field
        // instead would make the wrapper call itself without end.
        std::function<void()> inner = hud->backAction;
        hud->backAction = [&, inner] {
            ++backs;
            backDuringTransition = backDuringTransition || ScreenCanvas::InTransition();
            inner();
        };
    };
    GameEventDispatcher::OnEndEnterScreenCanvas.AddListener(wrap);
    // The top screen has already finished entering, so the listener missed it and its action is
    // wrapped by hand.
    wrap(nullptr);

    auto* host = GameObject::Create("Runner")->AddComponent<enginetest::Host>();
    engine::RoutineHandle run = host->StartRoutine(hud->GotoMainMenu());
    // The limit of 100 frames turns a routine that hangs into a failed check.
    for (int i = 0; i < 100 && run.IsRunning(); ++i) engine.Step(DT);
    EXPECT_FALSE(run.IsRunning());
    EXPECT_EQ(ScreenCanvas::GetCurrentScreenCanvasPrefab(), menu);
    // Four screens less the menu leaves three to go back from. An action wrapped twice would count
    // twice, so 3 also shows that each screen brought a fresh one.
    EXPECT_EQ(backs, 3);
    EXPECT_FALSE(backDuringTransition);
}

TEST_F(HudFixture, GotoMainMenuWithNoScreenEndsAtOnce) {
    auto* host = GameObject::Create("Runner")->AddComponent<enginetest::Host>();
    hud->backAction = [] { FAIL() << "no screen to leave"; };
    engine::RoutineHandle run = host->StartRoutine(hud->GotoMainMenu());
    // The engine has not stepped since the start, so the routine must finish inside StartRoutine
    // itself.
    EXPECT_FALSE(run.IsRunning());
}

namespace {

// The HUD on a booted service hub, with a back button whose part enters and exits.
class BackKeyFixture : public ScreenFixture {
protected:
    SignedAssets assets;
    BackButton* button = nullptr;
    UIObjectTransitionController* part = nullptr;
    int backs = 0;
    std::optional<engine::InputScript> script;

    void SetUp() override {
        // The paths and the signed settings are in place before the base set-up, so the hub finds
        // them when it boots.
        engine::Application::SetStreamingAssetsPath(assets.dir.string());
        engine::Application::SetPersistentDataPath(assets.dir.string());
        assets.Sign("settings", R"({"store": {}, "adnetwork": {}})");
        ScreenFixture::SetUp();
        for (int i = 0; i < 1000 && !Services::FullInitReady(); ++i) engine.Step(DT);
        ASSERT_TRUE(Services::FullInitReady());
        engine.RunFrames(3, DT); // the button waits for the hub too
        ASSERT_TRUE(button->button->interactable());
        hud->backAction = [this] { ++backs; };
    }
    void BuildMore() override {
        GameObject::Create(MarrowgateUtils::PlatformServices::OBJECT_NAME)
            ->AddComponent<MarrowgateUtils::PlatformServices>();
        GameObject* back = GameObject::Create("Back");
        part = back->AddComponent<UIObjectTransitionController>();
        button = back->AddComponent<BackButton>();
        // The engine button sits on a child and is not assigned to BackButton here, yet SetUp
        // reads it through button->button.
        GameObject* tap = GameObject::Create("Tap");
        tap->transform()->SetParent(back->transform(), false);
        tap->AddComponent<engine::Button>();
    }
    void PressBack() {
        std::string error;
        // The key is due on the coming frame: at frame count 40 the script reads "41 key escape".
        // Running two frames gives the press time to be handled.
        script = engine::InputScript::Parse(
            std::to_string(engine::Time::frameCount() + 1) + " key escape\n", error);
        ASSERT_TRUE(script) << error;
        engine.SetInputSource(&*script);
        engine.RunFrames(2, DT);
    }
};

} // namespace

TEST_F(BackKeyFixture, TheShownBackPartOwnsTheKeyAndGivesThePreviousOwnerItBack) {
    int overlayBacks = 0;
    // This owner registers before the part enters, so it is the one that Exit must put back.
    Services::GetInstance().SetBackKeyAction([&] { ++overlayBacks; });
    part->Enter();
    PressBack();
    PressBack();
    EXPECT_EQ(backs, 2); // still registered after each press
    EXPECT_EQ(overlayBacks, 0);
    part->Exit();
    PressBack();
    EXPECT_EQ(overlayBacks, 1);
    EXPECT_EQ(backs, 2);
}

TEST_F(BackKeyFixture, BackPressesWhileLockedAreIgnoredButTheKeyStaysOwned) {
    part->Enter();
    maker->LockScreen(true);
    PressBack();
    EXPECT_EQ(backs, 0);
    maker->LockScreen(false);
    PressBack();
    EXPECT_EQ(backs, 1);
}

TEST_F(BackKeyFixture, WithoutAPreviousOwnerHidingFreesTheKey) {
    part->Enter();
    part->Exit();
    EXPECT_FALSE(Services::GetInstance().GetBackKeyAction());
}
