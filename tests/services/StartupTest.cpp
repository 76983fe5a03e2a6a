/*
 * Steps the engine through the service hub's start-up and checks its recorded timeline: the order
 * of the steps, the waits between them and where bad settings stop it. Tests sign their assets
 * into a temporary folder, create the scene object and run frames of a fixed length until the hub
 * reports that it is ready. Other tests skip the boot and call the hub directly to check
 * signatures and settings. The hub, the log sink and the engine's folders are shared by the whole
 * process, so the fixture sets them up before a test and destroys the hub after it. The last test
 * runs in a child process, because it exits with the hub still alive.
 */
#include <gtest/gtest.h>

#include "tests/services/SignedAssets.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/InputScript.h"
#include "engine/Resources.h"
#include "engine/Time.h"
#include "monetisation/Store.h"
#include "services/Crypto.h"
#include "services/GameSettings.h"
#include "services/PersistentStorageGameServices.h"
#include "services/Services.h"

namespace fs = std::filesystem;
using namespace MarrowgateUtils;

namespace {

// Also the tolerance for timed waits: a wait ends on a whole frame, so it may miss its nominal
// length by up to one frame.
constexpr float kDt = 1.0f / 60.0f;

using Assets = SignedAssets;

// The settings need both sections, as objects; lacking either one they are refused even when
// correctly signed.
const char* kSettings =
    R"({"store": {"min_spent_no_ads": 1.0}, "adnetwork": {"min_ad_interval": 60}})";

struct StartupFixture : ::testing::Test {
    Assets assets;
    engine::Engine engine;
    std::vector<std::string> errors;
    engine::Debug::Sink previousSink;

    void SetUp() override {
        engine::Application::SetStreamingAssetsPath(assets.dir.string());
        engine::Application::SetPersistentDataPath(assets.dir.string());
        // Keeps errors and drops other log lines, so a test can compare the whole list with the
        // messages it expects.
        previousSink = engine::Debug::SetSink([this](engine::LogType t, std::string_view m) {
            if (t == engine::LogType::Error) errors.emplace_back(m);
        });
        assets.Sign("settings", kSettings);
    }
    void TearDown() override {
        // The engine stops before the hub is destroyed, and the sink, which writes into this
        // fixture, is replaced last.
        engine.Shutdown();
        Services::DestroyInstance();
        engine::Debug::SetSink(std::move(previousSink));
    }
    // The component may destroy itself during creation when another one already runs, so after a
    // second boot the returned pointer must go through engine::Ref before it is used.
    PlatformServices* Boot() {
        return engine::GameObject::Create(PlatformServices::OBJECT_NAME)
            ->AddComponent<PlatformServices>();
    }
    // Counts from 1, so 1 means ready after the first frame, and returns -1 when the limit passes;
    // callers therefore test for a result above 0. The default limit is about 16.7 seconds of game
    // time.
    int FramesUntilReady(int limit = 1000) {
        for (int i = 1; i <= limit; ++i) {
            engine.Step(kDt);
            if (Services::FullInitReady()) return i;
        }
        return -1;
    }
};

} // namespace

TEST_F(StartupFixture, StartUpRunsItsStepsInOrderWithTheirWaits) {
    Boot();
    ASSERT_EQ(Services::GetInstance().startupTimeline().size(), 1u); // step 0 inside creation
    ASSERT_GT(FramesUntilReady(), 0);
    engine.Step(kDt);
    const auto& t = Services::GetInstance().startupTimeline();
    ASSERT_EQ(t.size(), 16u);
    // Entry i being step i is what lets gap and frames below take step numbers as indices.
    for (size_t i = 0; i < t.size(); ++i) EXPECT_EQ(t[i].step, static_cast<int>(i));
    // Waits given in seconds are checked with gap, waits given in frames with frames. At this
    // frame length 0.1 s is about six frames, so a wait of one frame and one of 0.1 s can't be
    // mistaken for each other.
    auto gap = [&](int a, int b) {
        return t[static_cast<size_t>(b)].time - t[static_cast<size_t>(a)].time;
    };
    auto frames = [&](int a, int b) {
        return t[static_cast<size_t>(b)].frame - t[static_cast<size_t>(a)].frame;
    };
    EXPECT_EQ(frames(0, 1), 1);        // one frame
    EXPECT_NEAR(gap(1, 2), 0.1f, kDt); // 0.1 s
    EXPECT_EQ(frames(2, 3), 0);        // at once
    EXPECT_NEAR(gap(4, 5), 0.1f, kDt);
    EXPECT_NEAR(gap(5, 6), 0.1f, kDt);
    EXPECT_EQ(frames(6, 7), 1);
    EXPECT_EQ(frames(7, 8), 1);
    EXPECT_EQ(frames(8, 9), 1);
    EXPECT_EQ(frames(9, 10), 1);
    EXPECT_NEAR(gap(10, 11), 0.1f, kDt);
    EXPECT_NEAR(gap(11, 12), 1.0f, kDt); // after the store and the ad network
    EXPECT_NEAR(gap(12, 13), 0.1f, kDt);
    // Step 14 lies between these two, so it runs in the same frame as well.
    EXPECT_EQ(frames(13, 15), 0);
    Services& hub = Services::GetInstance();
    EXPECT_TRUE(hub.InitDoneInstantiate() && hub.L10NReady() && hub.InitDoneLoadResources());
    EXPECT_TRUE(hub.FetchedRemoteConfig());
    EXPECT_NE(hub.GetStore(), nullptr);
    EXPECT_TRUE(hub.GetStore()->IsReady());
}

TEST_F(StartupFixture, TheWholeStartUpStandsStillAtTimeScaleZero) {
    Boot();
    // Three frames end inside the 0.1 s wait between steps 1 and 2, so it is a timed wait under
    // way that gets frozen.
    engine.RunFrames(3, kDt);
    engine::Time::SetTimeScale(0);
    const size_t before = Services::GetInstance().startupTimeline().size();
    // At normal scale these 600 frames would be ten seconds, far longer than the wait that is
    // pending.
    engine.RunFrames(600, kDt);
    EXPECT_EQ(Services::GetInstance().startupTimeline().size(), before);
    EXPECT_FALSE(Services::FullInitReady());
    // The start-up has to go on from where it stood, without being started again.
    engine::Time::SetTimeScale(1);
    EXPECT_GT(FramesUntilReady(), 0);
}

TEST_F(StartupFixture, WaitForInitTakesAtLeastOneFrameEvenWhenReady) {
    auto* scene = Boot();
    ASSERT_GT(FramesUntilReady(), 0);
    engine::RoutineHandle wait = Services::WaitForInit();
    // Checked before any frame has run: even with the hub ready, the routine must not finish
    // inside the call.
    EXPECT_TRUE(wait.IsRunning());
    engine.Step(kDt);
    EXPECT_FALSE(wait.IsRunning());
    (void)scene;
}

TEST_F(StartupFixture, ASecondSceneObjectDestroysItselfAndLeavesTheFirstRunning) {
    PlatformServices* first = Boot();
    engine.RunFrames(2, kDt);
    PlatformServices* second = Boot();
    // A Ref compares equal to null once its object is destroyed, so the stale pointer is tested
    // without being dereferenced.
    EXPECT_EQ(engine::Ref<PlatformServices>(second), nullptr);
    EXPECT_NE(engine::Ref<PlatformServices>(first), nullptr);
    EXPECT_GT(FramesUntilReady(), 0);
}

TEST_F(StartupFixture, TheBackKeyRunsThePendingActionOnceWithTheSlotFreed) {
    Boot();
    ASSERT_GT(FramesUntilReady(), 0);
    Services& hub = Services::GetInstance();
    int ran = 0;
    // The action fills the slot again while it runs. If the slot were emptied after the call
    // instead of before it, the inner action would be lost and ran would stay at 1.
    hub.SetBackKeyAction([&] {
        ++ran;
        hub.SetBackKeyAction([&] { ran += 10; }); // the next screen's action stays pending
    });
    std::string error;
    // The leading numbers are frames, chosen to lie after the start-up. The first press adds 1,
    // the second runs the inner action and adds 10, and the third finds the slot empty, which
    // gives 11.
    auto script =
        engine::InputScript::Parse("1000 key escape\n1002 key escape\n1004 key escape\n", error);
    ASSERT_TRUE(script) << error;
    engine.SetInputSource(&*script);
    while (engine::Time::frameCount() < 1006) engine.Step(kDt);
    EXPECT_EQ(ran, 11);
    EXPECT_FALSE(hub.GetBackKeyAction());
}

TEST_F(StartupFixture, ARefusedSoundBankDoesNotHoldStartUpBack) {
    auto& audio = engine::RecordingAudioEngine::Install();
    // The refusal is set before the boot, so the start-up meets it on its first try at the bank.
    audio.RefuseBank("SoundBank");
    Boot();
    EXPECT_GT(FramesUntilReady(), 0);
}

TEST_F(StartupFixture, TheCompanionHoldsTheSignatureInItsFirst32Bytes) {
    struct Case {
        size_t companionSize;
        bool corrupt;
        bool passes;
    };
    // Bytes after the 32nd are ignored, so 33 passes; 31 leaves the signature incomplete and
    // fails; a single flipped bit in a full-length signature fails too.
    for (Case c : {Case{32, false, true}, Case{33, false, true}, Case{31, false, false},
                   Case{32, true, false}}) {
        assets.Sign("res", "{}", c.companionSize, c.corrupt);
        auto data = engine::Resources::LoadBytes("res");
        auto data_i = engine::Resources::LoadBytes("res_i");
        EXPECT_EQ(Services::CheckResourceHash(data, data_i), c.passes)
            << c.companionSize << (c.corrupt ? " corrupt" : "");
    }
    auto data = engine::Resources::LoadBytes("res");
    // A missing companion and a missing resource both count as a failed check.
    EXPECT_FALSE(Services::CheckResourceHash(data, std::nullopt));
    EXPECT_FALSE(Services::CheckResourceHash(std::nullopt, data));
}

TEST_F(StartupFixture, SettingsThatFailTheirCheckQuitTheGame) {
    // A good read first shows that no quit was pending, so the one found below comes from the
    // short signature.
    EXPECT_TRUE(Services::GetInstance().ReadSettings().has_value());
    EXPECT_FALSE(engine::Application::quitRequested());
    assets.Sign("settings", kSettings, 31);
    errors.clear();
    EXPECT_FALSE(Services::GetInstance().ReadSettings().has_value());
    EXPECT_TRUE(engine::Application::quitRequested());
    EXPECT_EQ(engine::Application::exitCode(), 1) << "a stop on an error is a failed run";
    // Comparing the whole list also proves that the message is logged once and that no other error
    // comes with it.
    EXPECT_EQ(errors, (std::vector<std::string>{"Hash failed for settings! Aborting game..."}));
}

// Correctly signed, yet no settings the game can run with: the same stop as a wrong signature.
struct UnusableSettings : StartupFixture, ::testing::WithParamInterface<const char*> {};

TEST_P(UnusableSettings, QuitTheGameAsAFailedCheck) {
    assets.Sign("settings", GetParam());
    errors.clear();
    EXPECT_FALSE(Services::GetInstance().ReadSettings().has_value());
    EXPECT_TRUE(engine::Application::quitRequested());
    EXPECT_EQ(engine::Application::exitCode(), 1);
    // Unlike the signature test above, this one looks at the last error alone, so other errors may
    // come before it.
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.back(), "Hash failed for settings! Aborting game...");
}

// The values cover text that isn't JSON, JSON that isn't an object, a missing section and a
// section that isn't an object.
INSTANTIATE_TEST_SUITE_P(Settings, UnusableSettings,
                         ::testing::Values("[1, 2]", "\"store\"", "not json", R"({"store": {}})",
                                           R"({"adnetwork": {}})",
                                           R"({"store": 5, "adnetwork": {}})",
                                           R"({"store": {}, "adnetwork": []})"));

TEST_F(StartupFixture, AStartWithSettingsLackingASectionStopsAtStepFive) {
    assets.Sign("settings", R"({"store": {"min_spent_no_ads": 1.0}})");
    Boot();
    // 300 frames are five seconds, long enough to show that nothing follows step 5. That step is
    // recorded before its check fails, so it is the last entry.
    engine.RunFrames(300, kDt);
    EXPECT_TRUE(engine::Application::quitRequested());
    EXPECT_EQ(Services::GetInstance().startupTimeline().back().step, 5);
    EXPECT_FALSE(Services::FullInitReady());
}

TEST_F(StartupFixture, AStartThatFailsTheSettingsCheckStopsAtStepFive) {
    assets.Sign("settings", kSettings, 32, true);
    Boot();
    engine.RunFrames(300, kDt);
    EXPECT_TRUE(engine::Application::quitRequested());
    EXPECT_EQ(Services::GetInstance().startupTimeline().back().step, 5);
    EXPECT_FALSE(Services::FullInitReady());
}

TEST_F(StartupFixture, AnABVariantThatIsNotShippedFallsBackToThePlainSettings) {
    auto ab = std::make_shared<Internal::AB_Version>();
    ab->version = 3;
    IPersistentStorage& storage = Services::GetInstance().GetPersistentStorage();
    // SaveAll writes what is registered, so the version object is registered first; GetAbVersion
    // then finds the 3.
    storage.Register(Internal::AB_Version::AB_KEY, ab, 1, false);
    storage.SaveAll();
    EXPECT_EQ(Services::GetInstance().GetAbVersion(), 3);
    // No settings3 exists yet, so this read succeeds with the plain settings the fixture signed.
    // Once settings3 is signed, the same call picks it, as its "variant" entry shows.
    EXPECT_TRUE(Services::GetInstance().ReadSettings().has_value());
    assets.Sign("settings3", R"({"store": {}, "adnetwork": {}, "variant": 3})");
    auto variant = Services::GetInstance().ReadSettings();
    ASSERT_TRUE(variant.has_value());
    EXPECT_EQ((*variant)["variant"], 3);
}

TEST_F(StartupFixture, GameSettingsDefaultToCloudSaveOnAndStayOnTheDevice) {
    Boot();
    ASSERT_GT(FramesUntilReady(), 0);
    IGameSettings* settings = Services::GetInstance().GetGameSettings();
    ASSERT_NE(settings, nullptr);
    // The default passed in is false, so a true result can't be the fallback: the value really is
    // stored.
    EXPECT_TRUE(settings->GetBool("_CLOUDSAVE", false));
    EXPECT_TRUE(settings->GetBool("soundEnabled", true));
    settings->SetInt("volume", 7);
    EXPECT_EQ(settings->GetInt("volume", 0), 7);
    EXPECT_EQ(settings->GetFloat("volume", 1.5f), 1.5f); // another type reads as the default
    Services::GetInstance().GetPersistentStorage().SaveAll();
    auto& storage =
        static_cast<PersistentStorageGameServices&>(Services::GetInstance().GetPersistentStorage());
    EXPECT_EQ(storage.values().count(GameSettings::SAVE_KEY), 0u); // local only
    EXPECT_TRUE(storage.localStorage().HasKey(GameSettings::SAVE_KEY));
}

// The game may end without destroying the hub (a quit from deep inside, a signal handler's exit):
// the static hub is then destroyed among the other statics, after the start-up registered it
// with the log event. That must not touch an event already gone.
TEST(ServicesAtExit, ExitingWithoutDestroyingTheHubIsClean) {
    GTEST_FLAG_SET(death_test_style, "threadsafe"); // a fresh process: statics made in game order
    // std::exit does not destroy the block's locals, so the folder is removed by hand; it does
    // destroy the statics, which is what is under test. Code 3 means that the hub was not ready
    // within 600 frames, and a crash on the way out fails the expectation as well.
    EXPECT_EXIT(
        {
            SignedAssets assets;
            engine::Engine engine;
            engine::Application::SetStreamingAssetsPath(assets.dir.string());
            engine::Application::SetPersistentDataPath(assets.dir.string());
            Services::GetInstance(); // before anything is logged, as at the game's start
            assets.Sign("settings", kSettings);
            engine::GameObject::Create(PlatformServices::OBJECT_NAME)
                ->AddComponent<PlatformServices>();
            for (int i = 0; i < 600 && !Services::FullInitReady(); ++i) engine.Step(kDt);
            std::error_code ec;
            fs::remove_all(assets.dir, ec);
            std::exit(Services::FullInitReady() ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "");
}
