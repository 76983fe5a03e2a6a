/*
 * Drives the shipped content from the loading scene into the main menu for a returning player, and
 * checks what the menu sets up, when, and what stops it. The fixture's EnterMenu writes a save and
 * hooks the state change, then Run advances the frames and notes when the title first appears.
 * Tests read their results from live objects or from the trace file, which is closed for reading
 * and so comes last. Listeners, services, screens, the time scale and the transition flag are
 * static, so they are reset around each test.
 */
#include <gtest/gtest.h>

#include "tests/app/ShippedGame.h"
#include "tests/services/SignedAssets.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "avatars/AvatarSettings.h"
#include "avatars/AvatarSlot.h"
#include "avatars/GoToFussionScreenButton.h"
#include "content/Scenes.h"
#include "core/ContinueReferences.h"
#include "core/ContinueState.h"
#include "core/GameColor.h"
#include "core/GameEventDispatcher.h"
#include "core/GameManager.h"
#include "core/GamePlayStats.h"
#include "core/HeightTextUI.h"
#include "core/Tower.h"
#include "defend/BaseStrategy.h"
#include "defend/DefendState.h"
#include "economy/CoinsVase.h"
#include "economy/DailyGiftController.h"
#include "economy/DailyGiftScreen.h"
#include "economy/Genie.h"
#include "economy/GenieDialogMng.h"
#include "economy/GhostVase.h"
#include "economy/RewardVase.h"
#include "economy/UnlockManager.h"
#include "economy/VaseOpenedState.h"
#include "economy/VaseTag.h"
#include "economy/Vases.h"
#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/Template.h"
#include "engine/Time.h"
#include "engine/Trace.h"
#include "engine/UIGraphics.h"
#include "monetisation/IStore.h"
#include "services/IPersistentStorage.h"
#include "services/IQueueable.h"
#include "services/PlatformServices.h"
#include "services/Services.h"
#include "ui/DialogLabel.h"
#include "ui/GeneralUI.h"
#include "ui/LoadingCanvas.h"
#include "ui/MainTitle.h"
#include "ui/ProgressScreen.h"
#include "ui/ScreenCanvas.h"
#include "ui/TransitionHandler.h"
#include "ui/UIWidgetMaker.h"

namespace {

// Loops limited to 60 * 12 steps of this length give up after 12 s of game time.
constexpr float kDt = 1.0f / 60.0f;
using engine::GameObject;
using engine::Template;
using MarrowgateUtils::Services;

// An empty page for the widget maker's queue, so that queued promotions can be counted without any
// real page's content.
class TestPamphlet final : public engine::Component, public MarrowgateUtils::IQueueable {
public:
    void Hide() override {}
    void Show() override {}

protected:
    // The page takes itself out of the queue as it dies, so no entry for it stays behind; the
    // check covers a page destroyed when there is no maker.
    void OnDestroy() override {
        if (UIWidgetMaker* maker = UIWidgetMaker::Instance()) maker->RemoveFromQueue(this);
    }
};

// A bird still in the game as the menu begins, left over from a lost round.
class SpyStrategy final : public BaseStrategy {
public:
    int aborts = 0;
    // Only counts, so an abort repeated by the menu would show as 2 where the test expects 1.
    void Abort() override { ++aborts; }
};

// The maker's screen slots take a pointer, so this hands out the address of the registered
// template, which has to stay registered for the whole visit.
const Template* Pamphlet(const std::string& name) {
    return &Template::Register(name, [](GameObject& root) {
        engine::RectTransform::Require(&root);
        root.AddComponent<TestPamphlet>();
    });
}

const Template& GiftScreen() {
    return Template::Register("MenuTestGiftScreen",
                              [](GameObject& root) { root.AddComponent<DailyGiftScreen>(); });
}

// What the menu visit is set up with, applied as the menu's state becomes current and before
// its entry runs.
struct Visit {
    // Goes into the save as rewardAvailable before the menu loads, and decides whether the shelf
    // holds a RewardVase or a GhostVase.
    bool rewardWaiting = false;
    // When false the controller's screenPrefab is set to null, so a gift that is due has no screen
    // to open.
    bool giftScreen = false;
    // Consumes the daily entry in the store before the menu begins, so the gift is no longer due.
    bool giftTaken = false;
    // A scene-change curtain still playing as the menu begins.
    bool underCurtain = false;
    // A returning player has been to fusion, so its introduction is no longer due.
    bool fusionShown = true;
};

// The shipped game for a returning player, from the loading scene into the main menu.
class MenuFlow : public testing::Test {
protected:
    // Its directory also receives the persistent data and the trace. Members are destroyed in
    // reverse order, so it outlives the engine declared after it.
    SignedAssets assets;
    engine::Engine engine;
    std::string tracePath;
    engine::Ref<SpyStrategy> strayBird;
    // The loading picture, and whether it was still up as the menu began.
    engine::Ref<LoadingCanvas> picture;
    // Sampled in the state listener at the moment of the change, because the picture is gone soon
    // afterwards.
    bool pictureAtMenu = false;
    // First frame the title existed, and whether the curtain was up then.
    int64_t titleFrame = -1;
    bool titleUnderCurtain = false;

    void SetUp() override {
        ScreenCanvas::ResetAll();
        assets.Sign("settings", ShippedSettings());
        tracePath = (assets.dir / "trace.jsonl").string();
        engine::Application::SetStreamingAssetsPath(assets.dir.string());
        engine::Application::SetPersistentDataPath(assets.dir.string());
        // A fatal failure here makes the test framework skip the test body, while TearDown still
        // runs.
        ASSERT_TRUE(engine::Trace::Open(tracePath));
        RegisterContent();
    }
    void TearDown() override {
        // The engine shuts down first, so components destroyed with it still find the events and
        // services that are cleared below.
        engine.Shutdown();
        // Traced may have closed the trace already.
        if (engine::Trace::IsOpen()) engine::Trace::Close();
        ScreenCanvas::ResetAll();
        GameEventDispatcher::ClearAll();
        MarrowgateUtils::PlatformServices::ResetStaticEvents();
        Services::DestroyInstance();
        engine::Time::SetTimeScale(1);
        // A test that ends under the curtain leaves this flag set, and the next test's menu would
        // hold back its set-up because of it.
        TransitionHandler::inTransition = false;
    }

    static GameManager* Manager() { return GameManager::Instance(); }
    // Polled from the loading scene onwards, when there may be no manager or no state yet, hence
    // both null checks.
    static bool InMenu() {
        return Manager() != nullptr && Manager()->gameState != nullptr &&
               Manager()->gameState->Name() == "ContinueState";
    }
    // Null until the menu has made its genie, so tests assert on it before they use a vase.
    static Vases* Shelf() {
        Genie* genie = Genie::currentGenie.get();
        return genie != nullptr ? genie->vases.get() : nullptr;
    }
    static UIWidgetMaker& Maker() { return *UIWidgetMaker::Instance(); }
    // Counts only entries that still point to a live page, since the queue can hold null ones.
    static size_t Promotions() {
        size_t live = 0;
        for (const auto& p : Maker().queuedPamphlets) live += p != nullptr;
        return live;
    }

    // Boots into the menu with `visit`; returns once the menu's state is current.
    void EnterMenu(const Visit& visit) {
        engine.LoadFirstScene(FIRST_SCENE);
        // Waits for the services alone, still ahead of the game scene: the save below needs the
        // storage and the store, and must be in place before the menu reads it.
        for (int i = 0; i < 60 * 12 && !Services::FullInitReady(); ++i) engine.Step(kDt);
        ASSERT_TRUE(Services::FullInitReady());
        picture = engine::FindObjectOfType<LoadingCanvas>(false);
        // These numbers come back in the tests: 37 as the tower's height and 52 as the best score.
        auto saved = std::make_shared<GamePlayStats::Memento>();
        saved->height = 37;
        saved->bestScore = 52;
        saved->rewardAvailable = visit.rewardWaiting;
        Services::GetInstance().GetPersistentStorage().Register(GamePlayStats::SAVE_KEY, saved,
                                                                GamePlayStats::SAVE_VERSION, false);
        if (visit.giftTaken) {
            auto* store = Services::GetInstance().GetStore();
            store->ConsumeDaily(store->GetDaily(DailyGiftController::GIFT_ID));
        }
        // The memento is static, so what an earlier test left in it is dropped before this visit's
        // value is set.
        GoToFussionScreenButton::ResetMemento();
        GoToFussionScreenButton::memento().unlockedShown = visit.fusionShown;
        Services::GetInstance().GetPersistentStorage().SaveAll();
        // The listener stays until TearDown clears the events, so a test that enters the menu a
        // second time runs it again, with another stray bird. It holds its own copy of the visit,
        // because the argument is gone by then.
        GameEventDispatcher::OnStateChanged.AddListener([this, visit](GameState*, GameState* now) {
            if (now == nullptr || now->Name() != "ContinueState") return;
            pictureAtMenu = picture != nullptr;
            if (visit.underCurtain) TransitionHandler::inTransition = true;
            GameObject* bird = GameObject::Create("StrayBird");
            strayBird = bird->AddComponent<SpyStrategy>();
            Manager()->birdsInGame.emplace_back(bird);
            Maker().zorblesScreen = {Pamphlet("MenuTestZorbles"), UIWidgetMaker::Order::Last};
            Maker().specialOfferScreen = {Pamphlet("MenuTestOffer"), UIWidgetMaker::Order::Last};
            DailyGiftController::Instance()->screenPrefab =
                visit.giftScreen ? &GiftScreen() : nullptr;
        });
        for (int i = 0; i < 60 * 12 && !InMenu(); ++i) engine.Step(kDt);
        ASSERT_TRUE(InMenu()) << (Manager() && Manager()->gameState ? Manager()->gameState->Name()
                                                                    : "no state");
    }
    void Run(float seconds) {
        // The count is cut to a whole number: Run(kDt) makes exactly one step, while longer times
        // can come out one step short through float rounding.
        for (int i = 0; i < static_cast<int>(seconds / kDt); ++i) {
            engine.Step(kDt);
            // Looked at after each step until the first sighting, so titleFrame stays -1 if no
            // title appears during a Run.
            if (titleFrame < 0 && engine::FindObjectOfType<MainTitle>(false) != nullptr) {
                titleFrame = engine::Time::frameCount();
                titleUnderCurtain = TransitionHandler::inTransition;
            }
        }
    }
    int Traced(const std::string& event) {
        // Closing the trace completes the file but also ends the recording, so call this after the
        // last Run whose events matter. Further calls read the same file again.
        engine::Trace::Close();
        std::ifstream in(tracePath);
        int count = 0;
        // The closing quote is part of the search text, so an event whose name merely begins with
        // the wanted one is not counted.
        for (std::string line; std::getline(in, line);)
            count += line.find("\"event\":\"" + event + "\"") != std::string::npos;
        return count;
    }
};

// With a reward waiting the reward jar takes the placeholder's place.
class MenuShelf : public MenuFlow, public testing::WithParamInterface<bool> {};

TEST_P(MenuShelf, AfterTheCurtainTheMenuShowsItsTitleAndShelfThenThePromotions) {
    const bool rewardWaiting = GetParam();
    EnterMenu({.rewardWaiting = rewardWaiting, .underCurtain = true});
    EXPECT_TRUE(pictureAtMenu) << "the loading picture outlives the loading scene";
    Run(0.5f);
    EXPECT_EQ(picture, nullptr) << "gone once the menu has begun";
    EXPECT_LT(titleFrame, 0) << "nothing is set up while the curtain plays";
    EXPECT_EQ(Genie::currentGenie, nullptr);
    EXPECT_EQ(strayBird->aborts, 0);
    // Nothing else in the test lifts the curtain, so the menu's set-up is timed from the first
    // step after this line.
    TransitionHandler::inTransition = false;
    Run(1.0f);
    ASSERT_GE(titleFrame, 0);
    EXPECT_FALSE(titleUnderCurtain);
    EXPECT_EQ(strayBird->aborts, 1);
    EXPECT_EQ(GameColor::Instance()->colorsRequest(GameColor::GENIE_LAYER),
              GameColor::Instance()->genieColor);
    ASSERT_NE(Shelf(), nullptr);
    EXPECT_NE(Shelf()->GetVaseOfType<CoinsVase>(), nullptr);
    // Exactly one of the two jars may stand on the shelf: with a reward waiting the first check
    // expects true and the second false, and without one the reverse.
    EXPECT_EQ(Shelf()->GetVaseOfType<RewardVase>() != nullptr, rewardWaiting);
    EXPECT_EQ(Shelf()->GetVaseOfType<GhostVase>() != nullptr, !rewardWaiting);
    // This check comes about 1.0 s after the curtain lifts and the next about 2.0 s after, one on
    // each side of the 1.5 s wait.
    EXPECT_EQ(Promotions(), 0u);
    Run(1.0f);
    EXPECT_EQ(Promotions(), 2u) << "1.5 s after the set-up";
}

INSTANTIATE_TEST_SUITE_P(Reward, MenuShelf, testing::Bool(), [](const auto& p) {
    return p.param ? std::string("Waiting") : std::string("None");
});

// The two expected results are separate flags, not opposites: with the fusion introduction due,
// neither the claim screen nor the promotions come.
struct GiftCase {
    const char* name;
    Visit visit;
    bool claimScreen;
    bool promotions;
};

class MenuGift : public MenuFlow, public testing::WithParamInterface<GiftCase> {};

TEST_P(MenuGift, ADueDailyGiftOpensItsClaimScreenInPlaceOfThePromotions) {
    const GiftCase& c = GetParam();
    EnterMenu(c.visit);
    // Twice the 1.5 s the promotions wait, so a count of 0 means they were held back and are not
    // merely late.
    Run(3.0f);
    EXPECT_EQ(DailyGiftController::Instance()->currentScreen != nullptr, c.claimScreen);
    EXPECT_EQ(Promotions(), c.promotions ? 2u : 0u);
    // The trace must agree with the live objects, and a count of 1 also rules out a second offer
    // in the same visit.
    EXPECT_EQ(Traced("DailyGiftOffered"), c.claimScreen ? 1 : 0);
    EXPECT_EQ(Traced("PromotionsQueued"), c.promotions ? 1 : 0);
}

// Fields left out keep Visit's defaults. TakenToday, for example, sets giftScreen and giftTaken,
// so rewardWaiting stays false and fusionShown stays true, and the promotions are expected.
INSTANTIATE_TEST_SUITE_P(
    Gift, MenuGift,
    testing::Values(GiftCase{"Due", {.giftScreen = true}, true, false},
                    GiftCase{"TakenToday", {.giftScreen = true, .giftTaken = true}, false, true},
                    GiftCase{"NoClaimScreenShipped", {}, false, true},
                    // The fusion button's unlock takes the entry over: neither comes.
                    GiftCase{"FusionIntroductionDue",
                             {.giftScreen = true, .fusionShown = false},
                             false,
                             false}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(MenuFlow, AJarOpenedBeforeThePromotionsStartsPlayWithoutThemAndSendsTheTitleAway) {
    EnterMenu({.rewardWaiting = true});
    // Stops short of the 1.5 s wait, so the promotions are still to come when the jar is opened.
    Run(1.0f);
    ASSERT_NE(Shelf(), nullptr);
    engine::Ref<MainTitle> title(engine::FindObjectOfType<MainTitle>(false));
    ASSERT_NE(title, nullptr);

    // The reward jar runs its own flow: the menu and its title stay.
    GameEventDispatcher::VaseOpened(Shelf()->GetVaseOfType<RewardVase>());
    EXPECT_TRUE(InMenu());
    GameEventDispatcher::VaseOpened(Shelf()->GetVaseOfType<CoinsVase>());
    EXPECT_EQ(Manager()->gameState->Name(), "VaseOpenedState");
    // About 2.0 s since the menu began, past the point where the promotions would have been queued
    // had the menu stayed.
    Run(1.0f);
    EXPECT_EQ(Promotions(), 0u) << "the menu's wait ended after it was left";
    EXPECT_EQ(Traced("PromotionsQueued"), 0);
    EXPECT_NE(title, nullptr) << "it slides out for 0.5 s, then lingers 1 s";
    // The title needs 0.5 + 1 = 1.5 s to go, so it is still there 1.0 s after the jar and gone
    // after 2.0 s.
    Run(1.0f);
    EXPECT_EQ(title, nullptr);
}

TEST_F(MenuFlow, TheTitleStaysOnceAnAvatarHasBuilt) {
    EnterMenu({});
    Run(2.0f);
    engine::Ref<MainTitle> title(engine::FindObjectOfType<MainTitle>(false));
    ASSERT_NE(title, nullptr);
    const engine::Vector3 resting = title->transform()->position();
    EXPECT_NEAR(resting.y, Manager()->continueReferences->titleReference->position().y, 1e-3f);
    // Has to come before the jar is opened: it is the build event that makes the title stay, and
    // the same jar without it sends the title away.
    GameEventDispatcher::AvatarBuild(nullptr);
    GameEventDispatcher::VaseOpened(Shelf()->GetVaseOfType<CoinsVase>());
    // Longer than the 1.5 s a leaving title takes, so one that had started to go would be missing
    // by now.
    Run(2.0f);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->transform()->position(), resting);
}

// A visit that opened only the reward jar leaves its title where it rests.
TEST_F(MenuFlow, TheMenuEnteredAgainAfterTheRewardJarShowsOneTitle) {
    EnterMenu({.rewardWaiting = true});
    Run(2.0f);
    ASSERT_NE(Shelf(), nullptr);
    GameEventDispatcher::VaseOpened(Shelf()->GetVaseOfType<RewardVase>());
    Run(0.2f);
    // Enters the same state again while the first visit's title is still in the scene, which is
    // where a second title could appear.
    Manager()->ChangeState<ContinueState>();
    Run(3.0f);
    ASSERT_TRUE(InMenu());
    std::vector<MainTitle*> titles = engine::FindObjectsOfType<MainTitle>(false);
    ASSERT_EQ(titles.size(), 1u);
    EXPECT_FALSE(titles[0]->IsLeaving());
    EXPECT_NEAR(titles[0]->transform()->position().y,
                Manager()->continueReferences->titleReference->position().y, 1e-3f);
    // It still leaves when play starts.
    GameEventDispatcher::VaseOpened(Shelf()->GetVaseOfType<CoinsVase>());
    // Checked without a step in between: the title is marked as leaving within the event call
    // itself, and the pointer found above is still valid.
    EXPECT_TRUE(titles[0]->IsLeaving());
}

TEST_F(MenuFlow, TheHudShowsTheBestScoreAndARecordAsSoonAsItIsBuilt) {
    EnterMenu({});
    Run(2.0f);
    GeneralUI* hud = GeneralUI::Instance();
    ASSERT_NE(hud->bestHeight.root, nullptr);
    engine::Transform* value = hud->bestHeight.root->transform()->Find("Value");
    ASSERT_NE(value, nullptr);
    auto* label = value->GetComponent<engine::Text>();
    EXPECT_EQ(label->text(), HeightTextUI::DistanceText(52));

    // The floor that beats the record shows the new best, not the one before it.
    Tower* tower = Manager()->tower.get();
    // The best score counts floors above the initial height, so 60 more than that gives a score of
    // 60, which beats the saved 52.
    tower->SetHeight(tower->InitialHeight() + 60);
    GameEventDispatcher::TowerHeightChanged(tower);
    // One step is enough for the label to take the new value.
    Run(kDt);
    EXPECT_EQ(GamePlayStats::Instance()->BestScore(), 60);
    EXPECT_EQ(label->text(), HeightTextUI::DistanceText(60));
}

// A returning round starts on the floors the tower kept: the HUD's height counts from them.
TEST_F(MenuFlow, TheHudsHeightInARoundIsTheWholeTowersFromItsKeptFloors) {
    EnterMenu({});
    Run(2.0f);
    GeneralUI* hud = GeneralUI::Instance();
    ASSERT_NE(hud->partialHeight.root, nullptr);
    auto* label = hud->partialHeight.root->GetComponent<engine::Text>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), HeightTextUI::DistanceText(37));
    Tower* tower = Manager()->tower.get();
    // The saved 37 floors plus 3 make 40, and the label must show that total, not the 3 gained in
    // this round.
    tower->SetHeight(tower->Height() + 3);
    GameEventDispatcher::TowerHeightChanged(tower);
    Run(kDt);
    EXPECT_EQ(label->text(), HeightTextUI::DistanceText(40));
}

// The crew the scene seats for a returning player is bound to its kinds' settings, so the run
// it starts marks each one used and builds at each one's pace.
TEST_F(MenuFlow, TheCrewOnTheMenusTowerHasItsSettingsAndIsMarkedUsedInTheRun) {
    EnterMenu({});
    Run(0.5f);
    std::vector<AvatarSettings*> crew;
    for (const auto& slot : Manager()->avatarSlots) {
        ASSERT_FALSE(slot->IsFree());
        AvatarSettings* settings = slot->Avatar()->settings.get();
        ASSERT_NE(settings, nullptr) << slot->Avatar()->avatarName;
        // Compares addresses: the seated avatar must share the one settings object of its
        // template, or marking it used would be lost on a copy.
        EXPECT_EQ(settings, AvatarSettings::GetSettings(slot->Avatar()->avatarTemplate));
        EXPECT_FALSE(settings->used());
        crew.push_back(settings);
    }
    // The settings were all unused before this change, so the marks found below come from the run.
    Manager()->ChangeState<DefendState>();
    Run(3.0f);
    ASSERT_EQ(Manager()->gameState->Name(), "DefendState");
    for (AvatarSettings* settings : crew) EXPECT_TRUE(settings->used()) << settings->avatarName;
}

// The pages over the menu hide the shelf's price tags; back on the menu they show again.
class MenuPage : public MenuFlow, public testing::WithParamInterface<const char*> {};

TEST_P(MenuPage, ThePageHidesTheShelfsPriceTagsUntilTheMenuIsBack) {
    EnterMenu({});
    Run(2.0f);
    ASSERT_NE(Shelf(), nullptr);
    CoinsVase* coins = Shelf()->GetVaseOfType<CoinsVase>();
    ASSERT_NE(coins->vaseTag, nullptr);
    GameObject* tag = coins->vaseTag->gameObject();
    ASSERT_TRUE(tag->activeSelf());
    ScreenCanvas::AddScreen(Template::Find(GetParam()));
    // Read straight after AddScreen, with no step between, so the tag has to be hidden by the call
    // itself; the later read shows that it stays hidden while the page is up.
    EXPECT_FALSE(tag->activeSelf());
    Run(1.0f);
    EXPECT_FALSE(tag->activeSelf());
    ScreenCanvas::RemoveScreen();
    // RemoveScreen, too, has to take effect at once, before any frame runs.
    EXPECT_TRUE(tag->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Pages, MenuPage,
                         testing::Values("ProgressScreen", "SettingsScreen", "AboutScreen"),
                         [](const auto& p) { return std::string(p.param); });

TEST_F(MenuFlow, TheGeniesWelcomeShowsOverTheTowerInsideTheScreen) {
    EnterMenu({});
    Run(4.0f);
    ASSERT_NE(Genie::currentGenie, nullptr);
    ASSERT_NE(Genie::currentGenie->genieDialog, nullptr);
    DialogLabel* bubble = Genie::currentGenie->genieDialog->GetCurrentDialog();
    ASSERT_NE(bubble, nullptr) << "a returning player is welcomed back";
    engine::Camera* camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    // Viewport height runs from 0 at the bottom of the screen to 1 at the top, so the limits below
    // do not depend on the resolution.
    const engine::Vector3 at = camera->WorldToViewportPoint(bubble->transform()->position());
    EXPECT_GT(at.y, 0.3f) << "above the shelf";
    EXPECT_LT(at.y, 0.8f) << "below the crew";
    // The visible width changes with distance under a perspective camera, so it is measured at the
    // bubble's own depth, as the gap between the viewport's left edge at x 0 and its right edge at
    // x 1.
    const float depth = bubble->transform()->position().z - camera->transform()->position().z;
    const float visible = camera->ViewportToWorldPoint({1, 0, depth}).x -
                          camera->ViewportToWorldPoint({0, 0, depth}).x;
    EXPECT_LT(bubble->background->size().x, visible);
}

// However tall the tower has grown, every floor draws behind the genie and its jars (floors
// are numbered up from the bottom of what is built), and the sky and the ground behind the
// floors.
TEST_F(MenuFlow, TheGenieAndItsJarsDrawInFrontOfATallTowerAndTheSkyBehindIt) {
    EnterMenu({});
    Run(2.0f);
    Tower* tower = Manager()->tower.get();
    ASSERT_NE(tower, nullptr);
    // Enough floors for the highest sorting order to reach 80, which would rise above the genie if
    // both shared a layer and the genie's orders were low.
    for (int i = 0; i < 80; ++i) tower->AddSection(true);
    Run(0.5f);
    ASSERT_NE(Genie::currentGenie, nullptr);
    using Key = std::pair<int, int>;
    // Pairs compare by layer first and by order only within the same layer, so (1, 200) still
    // draws behind (2, 0).
    auto key = [](const engine::Renderer* r) {
        return Key{engine::SortingLayers::IndexOf(r->sortingLayerName()), r->sortingOrder()};
    };
    auto keys = [&](engine::GameObject* under) {
        std::vector<Key> out;
        for (auto* r : under->GetComponentsInChildren<engine::SpriteRenderer>(false))
            out.push_back(key(r));
        return out;
    };
    ASSERT_NE(tower->builtSectionsParent, nullptr);
    const std::vector<Key> floors = keys(tower->builtSectionsParent->gameObject());
    ASSERT_FALSE(floors.empty());
    // The frontmost floor is set against the rearmost part of the genie; if that pair is in order,
    // every other pair is too.
    const Key frontFloor = *std::max_element(floors.begin(), floors.end());
    EXPECT_GE(frontFloor.second, 80) << "a floor's order grows with the tower";
    const std::vector<Key> genie = keys(Genie::currentGenie->gameObject());
    ASSERT_FALSE(genie.empty());
    EXPECT_LT(frontFloor, *std::min_element(genie.begin(), genie.end()))
        << "the genie, its shelf and its jars draw over the tower";
    // The sky's haze and its clouds.
    std::vector<Key> sky;
    for (const engine::Renderer* r : engine::Renderer::allRenderers())
        if (r->gameObject()->name() == "Puff" || r->gameObject()->name() == "Background")
            sky.push_back(key(r));
    ASSERT_FALSE(sky.empty());
    EXPECT_LT(*std::max_element(sky.begin(), sky.end()),
              *std::min_element(floors.begin(), floors.end()))
        << "the sky draws behind the tower";
}

TEST_F(MenuFlow, AMenuLeftWhileTheCurtainPlaysSetsNothingUpOnceItLifts) {
    EnterMenu({.underCurtain = true});
    // Leaves the menu before its set-up could start; once the curtain lifts below, a wait that had
    // outlived the state would bring up the title and the promotions.
    Manager()->ChangeState<VaseOpenedState>();
    Run(0.2f);
    TransitionHandler::inTransition = false;
    Run(2.0f);
    EXPECT_LT(titleFrame, 0);
    EXPECT_EQ(Promotions(), 0u);
    EXPECT_EQ(Traced("PromotionsQueued"), 0);
}

TEST_F(MenuFlow, TheProgressPageReadsTheNumbersAfreshOnEveryEntry) {
    EnterMenu({});
    Run(2.0f);
    const Template* page = Template::Find("ProgressScreen");
    ASSERT_NE(page, nullptr);
    UnlockManager* unlocks = UnlockManager::Instance();
    auto shows = [](const engine::Ref<engine::Text>& label) {
        return label != nullptr ? label->text() : std::string("(none)");
    };
    ScreenCanvas::AddScreen(page);
    Run(1.0f);
    auto* progress = ScreenCanvas::GetScreenOfType<ProgressScreen>();
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(shows(progress->towerHeight), "37");
    // The label is a fraction: avatars unlocked but not active, over the count of avatars.
    EXPECT_EQ(shows(progress->charUnlocks),
              std::to_string(unlocks->GetUnlockedAvatarsButNotActive().size()) + "/" +
                  std::to_string(unlocks->GetAvatarCount()));
    EXPECT_EQ(shows(progress->bestScore), "52");

    // The labels do not follow changes while the page is up.
    Manager()->tower->SetHeight(41);
    Run(0.5f);
    EXPECT_EQ(shows(progress->towerHeight), "37");
    ScreenCanvas::RemoveScreen();
    Run(1.0f);
    ScreenCanvas::AddScreen(page);
    Run(1.0f);
    // Fetched again because the first page was removed; the old pointer must not be used past that
    // point.
    progress = ScreenCanvas::GetScreenOfType<ProgressScreen>();
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(shows(progress->towerHeight), "41");
}

TEST_F(MenuFlow, TheSettingsPageHushesTheGenieAsItComesIn) {
    EnterMenu({});
    Run(2.0f);
    ASSERT_NE(Genie::currentGenie, nullptr);
    GenieDialogMng* dialogs = Genie::currentGenie->genieDialog.get();
    ASSERT_NE(dialogs, nullptr);
    dialogs->ShowDialog("WELCOME_BACK", 5);
    // Makes sure there is something to hush, since an empty queue would let the last check pass
    // without the page doing anything.
    ASSERT_FALSE(dialogs->dialogQueu.empty());
    ScreenCanvas::AddScreen(Template::Find("SettingsScreen"));
    // No step runs after AddScreen, so the queue is emptied as the page is added and not by a
    // dialog running out.
    EXPECT_TRUE(dialogs->dialogQueu.empty());
}

// The fusion button's unlock holds the screen while it plays; switched off part-way (the menu
// hidden or left), it gives the screen back at once and never finishes later.
TEST_F(MenuFlow, AFusionUnlockCutShortGivesTheScreenBack) {
    EnterMenu({.fusionShown = false});
    // The unlock begins once the menu's screen has come in.
    for (int i = 0; i < 60 * 3 && ScreenCanvas::GetNextScreenCanvas() != nullptr; ++i)
        engine.Step(kDt);
    Run(0.5f);
    auto* button = engine::FindObjectOfType<GoToFussionScreenButton>(false);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(Maker().IsScreenLocked()) << "the unlock holds the screen";
    // Other panels may hold locks as well, so the test compares against this count and expects
    // exactly one fewer.
    const size_t held = Maker().lockingPanels.size();
    button->gameObject()->SetActive(false);
    EXPECT_EQ(Maker().lockingPanels.size(), held - 1) << "its own lock went with it";
    // Leaves time for an unlock that was still running to finish; it would show up as a
    // FusionUnlocked event in the trace.
    Run(4.0f);
    EXPECT_FALSE(Maker().IsScreenLocked());
    EXPECT_EQ(Traced("FusionUnlocked"), 0);
}

} // namespace
