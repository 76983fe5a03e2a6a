/*
 * Plays the loading scene against services that become ready at chosen times and checks when the
 * game scene opens and what is reported meanwhile. The scene builder wires two readiness functions
 * into the controller; they compare real time with the case's values on each call. A debug sink
 * collects warnings, and the tests step the engine until the active scene changes. Further tests
 * cover the saved launch counter, which goes through persistent storage, and the two
 * content-package widgets, which need no loading scene.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "content/LoadingScene.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/UICanvasGroup.h"
#include "engine/UIGraphics.h"
#include "services/IPersistentStorage.h"
#include "services/SavedBounds.h"
#include "services/Services.h"
#include "ui/AssetsBundleErrorScreen.h"
#include "ui/BundlesLoadingBar.h"
#include "ui/LoadingController.h"

namespace {

using engine::GameObject;
constexpr float DT = 1.0f / 60.0f;

// When the hub and the store become ready, in real seconds from the loading scene's start.
struct Readiness {
    float hub = 0;
    float store = 0;
};

// The loading scene's controller and status label over stand-in services that are ready when
// the case says, and a game scene whose start is timed.
struct LoadingFixture : ::testing::Test {
    engine::Engine engine;
    // The readiness functions read this through the fixture, so a test sets it before loading the
    // scene.
    Readiness ready;
    // This and the label are assigned when the loading scene is built, not in SetUp.
    engine::Ref<LoadingController> controller;
    engine::Ref<engine::Text> status;
    std::vector<std::string> warnings;
    engine::Debug::Sink previous;

    void SetUp() override {
        // The sink replaces the former one and keeps warnings alone; other messages are dropped.
        // It captures the fixture, so it must not stay installed after the test.
        previous = engine::Debug::SetSink([this](engine::LogType type, std::string_view m) {
            if (type == engine::LogType::Warning) warnings.emplace_back(m);
        });
        // Registering only stores the builder; the objects are made when a test loads the scene.
        engine::SceneManager::Register("Loading", [this] {
            GameObject* label = GameObject::Create("Status");
            status = label->AddComponent<engine::Text>();
            auto* go = GameObject::Create("LoadingController");
            controller = go->AddComponent<LoadingController>();
            controller->hubReady = [this] { return Now() >= ready.hub; };
            controller->storeReady = [this] { return Now() >= ready.store; };
            label->AddComponent<StartupStatusLabel>()->controller = controller;
        });
        engine::SceneManager::Register(LoadingController::SCENE_TO_LOAD,
                                       [] { GameObject::Create("GameScene"); });
    }
    void TearDown() override {
        // Shut down first, while the sink and the services that scene objects may still use exist.
        // The services go last, so the next test gets fresh ones.
        engine.Shutdown();
        engine::Debug::SetSink(std::move(previous));
        MarrowgateUtils::Services::DestroyInstance();
    }
    // Real time, the clock in which the readiness values are given.
    static float Now() { return engine::Time::realtimeSinceStartup(); }
    static bool InGame() {
        return engine::SceneManager::GetActiveScene().name() == LoadingController::SCENE_TO_LOAD;
    }
    // Plays until the game scene is up or `limit` seconds have passed; the time it came up.
    std::optional<float> PlayUntilGame(float limit) {
        // The limit counts from the start of the run, not from this call. A step comes before the
        // check, so a game scene that is already up costs one more frame.
        while (Now() < limit) {
            engine.Step(DT);
            if (InGame()) return Now();
        }
        return std::nullopt;
    }
};

struct LateCase {
    const char* name;
    Readiness ready;
    // Empty: start-up is never reported as slow.
    std::string waiting;
    // When the game scene comes up.
    float opensAt;
};

// Joins the fixture with a parameter, so each case runs with its own engine and warnings.
struct LoadingTiming : LoadingFixture, ::testing::WithParamInterface<LateCase> {};

TEST_P(LoadingTiming, ALateServiceIsReportedAfterThirtySecondsAndTheLoadingGoesOnWaiting) {
    const LateCase& c = GetParam();
    ready = c.ready;
    engine.LoadFirstScene("Loading");
    while (Now() < 30.5f && !InGame()) engine.Step(DT);
    // The loop above ends when the game scene opens or at 30.5 s, half a second past the point
    // where a slow start is reported.
    if (c.waiting.empty()) {
        EXPECT_TRUE(warnings.empty());
    } else {
        // Stops the test here if there is no warning, since the lines below index the first one.
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find("taking longer than it should"), std::string::npos);
        EXPECT_NE(warnings[0].find("not ready yet: " + c.waiting), std::string::npos)
            << warnings[0];
        ASSERT_NE(status, nullptr);
        EXPECT_EQ(status->text(), "Starting up is taking longer than it should...");
    }
    // When the game is already up, the present time is taken, because PlayUntilGame would first
    // step another frame.
    const std::optional<float> opened = InGame() ? std::optional<float>(Now()) : PlayUntilGame(60);
    ASSERT_TRUE(opened);
    // The allowance is nine frames of 1/60 s.
    EXPECT_NEAR(*opened, c.opensAt, 0.15f);
    // Checked again after the whole wait: in the late cases the game opens seconds after the
    // warning, time enough for a second one.
    EXPECT_LE(warnings.size(), 1u) << "reported once";
}

// The times follow max(hub + 5, store) + 0.5. A late hub still gets the full loading screen: 40 +
// 5 + 0.5 = 45.5. A late store finds those 5 s long past: 35 + 0.5 = 35.5. With both late, 32 + 5
// = 37 outlasts the store's 33, giving 37.5.
INSTANTIATE_TEST_SUITE_P(Startup, LoadingTiming,
                         ::testing::Values(
                             // 5 s of loading screen, then the curtain's 0.5 s lead.
                             LateCase{"ReadyAtOnce", {0, 0}, "", 5.5f},
                             // The store comes 7 s after the hub: no minimum wait is added on top.
                             LateCase{"SlowStoreWithinTheHalfMinute", {0, 7}, "", 7.5f},
                             LateCase{"HubLate", {40, 0}, "service hub", 45.5f},
                             LateCase{"StoreLate", {0, 35}, "store", 35.5f},
                             LateCase{"BothLate", {32, 33}, "service hub, store", 37.5f}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(LoadingFixture, ARecordOfAnotherVersionIsReplacedAndTheLaunchIsCounted) {
    auto& storage = MarrowgateUtils::Services::GetInstance().GetPersistentStorage();
    auto old = std::make_shared<LoadingController::Memento>();
    // Tells the two outcomes apart: a record that was kept would be counted on to 10, a replaced
    // one starts over at 1.
    old->sessionsCounter = 9;
    // Stored before the scene loads, so that the controller meets it when it reads its record.
    storage.Register(LoadingController::SAVE_KEY, old, LoadingController::SAVE_VERSION + 1, false);
    engine.LoadFirstScene("Loading");
    // Both services are ready at once here, so the game opens at about 5.5 s, well within the
    // limit.
    ASSERT_TRUE(PlayUntilGame(10));
    // The counter is written with the next save of all records.
    storage.SaveAll();
    EXPECT_EQ(storage.GetKeyVersion(LoadingController::SAVE_KEY), LoadingController::SAVE_VERSION);
    EXPECT_EQ(storage.Load<LoadingController::Memento>(LoadingController::SAVE_KEY, false)
                  ->sessionsCounter,
              1);
}

// A saved launch count below none reads as none; one too large to count on is held below the
// int limit, so the next launch can still be counted.
TEST_F(LoadingFixture, SavedLaunchCountsAreReadBackWithinBounds) {
    auto& storage = MarrowgateUtils::Services::GetInstance().GetPersistentStorage();
    // A stored count, the count the controller should hold after reading it, and whether reading
    // it should warn.
    struct Case {
        int32_t stored, loaded;
        bool warned;
    };
    const Case cases[] = {
        {41, 41, false}, {-5, 0, true}, {INT32_MAX, MarrowgateUtils::MAX_SAVED_COUNT, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        auto saved = std::make_shared<LoadingController::Memento>();
        saved->sessionsCounter = c.stored;
        storage.Register(LoadingController::SAVE_KEY, saved, LoadingController::SAVE_VERSION,
                         false);
        storage.SaveAll();
        // Cleared just before the controller is made, so that the warnings seen belong to this
        // case.
        warnings.clear();
        auto* loading = GameObject::Create("Loading")->AddComponent<LoadingController>();
        // No frame has been stepped, so this is the count as read, before the launch is added: 41,
        // not 42.
        EXPECT_EQ(loading->memento().sessionsCounter, c.loaded);
        EXPECT_EQ(!warnings.empty(), c.warned);
    }
}

// The content-package widgets: the game downloads no packages.
TEST(LoadingWidgets, TheBarShowsFullOnceARunAndTheErrorScreenNeverShows) {
    engine::Engine engine;
    // A static flag that lasts for the whole run: it is reset here against earlier tests and at
    // the end for later ones.
    BundlesLoadingBar::alreadyLoaded = false;
    std::array<BundlesLoadingBar*, 2> bars{};
    AssetsBundleErrorScreen* error = nullptr;
    // The widgets get their references after AddComponent, so they are built together in one batch
    // before the first step.
    engine.BuildBatch([&] {
        for (BundlesLoadingBar*& bar : bars) {
            GameObject* go = GameObject::Create("Bar");
            bar = go->AddComponent<BundlesLoadingBar>();
            bar->cg = go->AddComponent<engine::CanvasGroup>();
            bar->slider = GameObject::Create("Fill")->AddComponent<engine::Image>();
            bar->percentageLabel = GameObject::Create("Percent")->AddComponent<engine::Text>();
            bar->downloadSpeedLabel = GameObject::Create("Speed")->AddComponent<engine::Text>();
            // Filled in beforehand, so that an empty label afterwards shows that the bar cleared
            // it.
            bar->downloadSpeedLabel->SetText("1 MB/s");
        }
        GameObject* go = GameObject::Create("Error");
        error = go->AddComponent<AssetsBundleErrorScreen>();
        error->cg = go->AddComponent<engine::CanvasGroup>();
    });
    engine.Step(DT);
    // The first bar built keeps the run's single showing and the second turns its object off.
    EXPECT_TRUE(bars[0]->gameObject()->activeSelf());
    EXPECT_FALSE(bars[1]->gameObject()->activeSelf()) << "at most one bar a run";
    EXPECT_EQ(bars[0]->percentageLabel->text(), "100%");
    EXPECT_EQ(bars[0]->downloadSpeedLabel->text(), "");
    EXPECT_EQ(bars[0]->slider->fillAmount(), 1.0f);
    EXPECT_EQ(bars[0]->cg->alpha(), 0.0f) << "until the texts are localised";
    EXPECT_EQ(error->cg->alpha(), 0.0f);
    // A group that is merely transparent could still take input, so this is checked apart from the
    // alpha.
    EXPECT_FALSE(error->cg->interactable());
    engine.Shutdown();
    MarrowgateUtils::Services::DestroyInstance();
    BundlesLoadingBar::alreadyLoaded = false;
}

} // namespace
