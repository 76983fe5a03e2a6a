/*
 * Runs the game's start-up against a scripted remote-configuration service, or against the
 * desktop's file, and checks what reaches the services, the tunables and the log. A test scripts
 * its values and the kind of answer first, then calls StartUp, which steps frames until the hub
 * says the fetch is over. Further tests call the parts directly: the weighted draws of
 * experiments, the JSON reading and the debug overlay. Many expectations compare whole log lines,
 * so rewording a message breaks them. The hub, the sink, the log level and the tunables outlive a
 * test and have to be put back.
 */
#include <gtest/gtest.h>

#include "tests/services/SignedAssets.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/UIGraphics.h"
#include "monetisation/Store.h"
#include "platform/JsonMembers.h"
#include "platform/RemoteConfig.h"
#include "platform/UrlOpener.h"
#include "services/DebugHUD.h"
#include "services/GameMetrics.h"
#include "services/Log.h"
#include "services/PlatformServices.h"
#include "services/RemoteConfigData.h"
#include "services/RemoteExperiments.h"
#include "services/RemoteGameDesign.h"
#include "services/Services.h"

using namespace MarrowgateUtils;
using platform::FakeRemoteConfig;
using platform::FetchFailureReason;
using platform::FetchTaskStatus;
using platform::LastFetchStatus;

namespace {

constexpr float kDt = 1.0f / 60.0f;

// Compares whole lines, so the expected text has to be complete, prefix included.
bool Contains(const std::vector<std::string>& lines, const std::string& text) {
    return std::find(lines.begin(), lines.end(), text) != lines.end();
}

// The whole start-up with a scripted remote-configuration service.
struct RemoteConfigFixture : ::testing::Test {
    SignedAssets assets;
    // Declared after assets and so destroyed before it: the assets are still there while the
    // engine goes.
    engine::Engine engine;
    std::vector<std::string> lines, warnings, errors;
    engine::Debug::Sink previousSink;
    // Borrowed: the hub takes ownership in SetUp. Don't use it after the hub is destroyed or is
    // given another service.
    FakeRemoteConfig* remote = nullptr;
    RemoteConfigData* data = nullptr;

    void SetUp() override {
        engine::Application::SetStreamingAssetsPath(assets.dir.string());
        engine::Application::SetPersistentDataPath(assets.dir.string());
        // The message is a view that need not outlive the call, so the lists store copies. Sorting
        // by channel lets a test check the severity as well as the text.
        previousSink = engine::Debug::SetSink([this](engine::LogType t, std::string_view m) {
            if (t == engine::LogType::Error) errors.emplace_back(m);
            if (t == engine::LogType::Warning) warnings.emplace_back(m);
            if (t == engine::LogType::Log) lines.emplace_back(m);
        });
        // The signed settings give the store a starting value of 1.0; tests send 2.5 so that a
        // remote value can be told from it. They must be in place before start-up.
        assets.Sign("settings", R"({"store": {"min_spent_no_ads": 1.0}, "adnetwork": {}})");
        auto fake = std::make_unique<FakeRemoteConfig>();
        remote = fake.get();
        Services::GetInstance().SetRemoteConfigSdk(std::move(fake));
        data = engine::GameObject::Create("RemoteConfigData")->AddComponent<RemoteConfigData>();
    }
    void TearDown() override {
        // The engine stops while the hub still exists, and the hub goes before the statics below
        // are put back.
        engine.Shutdown();
        Services::DestroyInstance();
        Services::forceReset = false;
        Services::OnReceivedDataFromRemoteConfig = [] {};
        DebugHUD::remoteState = "default";
        // Restored last, so that lines logged during the shutdown still go to this fixture's
        // lists, which are alive until after TearDown.
        engine::Debug::SetSink(std::move(previousSink));
    }
    // Runs start-up until the remote configuration is done; false when it never is.
    bool StartUp(int frames = 600) {
        engine::GameObject::Create(PlatformServices::OBJECT_NAME)->AddComponent<PlatformServices>();
        // The default of 600 frames at 1/60 is ten seconds of game time. True means that the fetch
        // is over, not that it worked: a failed or abandoned fetch sets the same flag.
        for (int i = 0; i < frames; ++i) {
            engine.Step(kDt);
            if (Services::GetInstance().FetchedRemoteConfig()) return true;
        }
        return false;
    }
    GameMetrics& Metrics() {
        // The cast gives null for another implementation, and the result is dereferenced at once,
        // so call this only while the hub holds a GameMetrics.
        return *dynamic_cast<GameMetrics*>(Services::GetInstance().GetGameMetrics());
    }
};

} // namespace

TEST_F(RemoteConfigFixture, ParamsReachTheirOwnersAndAFailingOneDoesNotStopTheRest) {
    // The value is itself a text holding a JSON object. A name is a path split at slashes:
    // "gdparams" leads to the tunables, "store" to the store, and the rest name a value of the hub
    // or the metrics. Members that must be refused are mixed with good ones, so a dispatch that
    // stopped at a refusal would miss the later values.
    remote->values["params"] = R"({
        "gdparams/cls_Services_forceReset": true,
        "foo/bar": 1,
        "version": "3",
        "store/min_spent_no_ads": 2.5,
        "store_url_ios": {"any": "thing"},
        "min_build_number/x": 300,
        "game_metrics/spender_whale_min": 10.0,
        "gdparams/no_such_tunable": 2,
        "store_url_android": "https://example.org/tower"
    })";
    ASSERT_TRUE(StartUp());
    Services& hub = Services::GetInstance();
    // A remote switch that would wipe the saves is never taken.
    EXPECT_FALSE(Services::forceReset);
    EXPECT_TRUE(Contains(warnings, "Remote param cls_Services_forceReset is not taken: it would "
                                   "delete saved data"));
    EXPECT_TRUE(Contains(warnings, "Invalid remote param foo/bar"));
    EXPECT_TRUE(Contains(warnings, "Invalid remote param gdparams/no_such_tunable"));
    // The text "3" is not converted for an integer value. A wrong type is an error, while an
    // unknown name is a warning.
    EXPECT_TRUE(Contains(errors, "Remote value \"3\" for version is not an integer"));
    // Everything after the failing member still arrived.
    EXPECT_FLOAT_EQ(static_cast<Store*>(hub.GetStore())->minSpentForNoAds(), 2.5f);
    // Sent as "min_build_number/x": the segment after the name does not stop the value from being
    // taken.
    EXPECT_EQ(hub.minBuildNumber(), 300);
    EXPECT_DOUBLE_EQ(Metrics().SpenderWhaleMin(), 10);
    EXPECT_EQ(hub.androidStoreURL(), "https://example.org/tower");
    EXPECT_TRUE(Contains(lines, "RemoteConfig->FetchComplete: finished!"));

    // The platform's later word that the values changed reaches the hub.
    Log::SetLevel(Log::LogLevel::DEBUG);
    engine::FindObjectOfType<PlatformServices>(false)->SendFirebaseRemoteConfigUpdate("");
    // TearDown does not reset the level, so it is put back here, straight after the one call that
    // needs it.
    Log::SetLevel(Log::initialLogLevel);
    EXPECT_TRUE(Contains(lines, "Got a new RemoteConfig container!"));
}

TEST_F(RemoteConfigFixture, ValuesAreAppliedOnTheMainThreadBeforeTheDoneFlag) {
    remote->answer = FakeRemoteConfig::Answer::OnAnotherThread;
    remote->values["params"] = R"({"min_build_number": 7})";
    const std::thread::id mainThread = std::this_thread::get_id();
    std::thread::id dispatchThread;
    bool flagDuringDispatch = true;
    int buildDuringDispatch = 0;
    // Copies what a listener would see in the middle of the dispatch; the checks wait until the
    // frames have run.
    Services::OnReceivedDataFromRemoteConfig = [&] {
        dispatchThread = std::this_thread::get_id();
        flagDuringDispatch = Services::GetInstance().FetchedRemoteConfig();
        buildDuringDispatch = Services::GetInstance().minBuildNumber();
        // A listener that throws must not keep the done flag from being set, or start-up would
        // wait for it in vain.
        throw std::runtime_error("a listener that fails");
    };
    engine::GameObject::Create(PlatformServices::OBJECT_NAME)->AddComponent<PlatformServices>();
    // StartUp is not used, as its frames could run out before the other thread answers. Frames run
    // until the rest is ready, then the answer is joined, and what remains is work for the main
    // thread that ten frames must cover.
    for (int i = 0; i < 600 && !Services::FullInitReady(); ++i) engine.Step(kDt);
    remote->JoinAnswer(); // the answer has come in, on its own thread
    for (int i = 0; i < 10 && !Services::GetInstance().FetchedRemoteConfig(); ++i) engine.Step(kDt);
    ASSERT_TRUE(Services::GetInstance().FetchedRemoteConfig());
    EXPECT_EQ(dispatchThread, mainThread);
    // The flag is still false here, so code that waits for it finds the values applied and the
    // listeners already called.
    EXPECT_FALSE(flagDuringDispatch);
    EXPECT_EQ(buildDuringDispatch, 7);
    EXPECT_TRUE(Contains(errors, "Handling the remote values failed: a listener that fails"));
    // The sequence matters: the defaults are handed over before the fetch starts.
    EXPECT_EQ(remote->calls().front(), R"(SetDeveloperMode(false))");
    EXPECT_EQ(remote->calls()[1], R"(SetDefaults("admob_ad_chance=100"))");
    EXPECT_EQ(remote->calls()[2], "FetchAsync(0)"); // the server is always asked
}

TEST_F(RemoteConfigFixture, AFetchThatNeverEndsIsGivenUpAfterTenSeconds) {
    remote->answer = FakeRemoteConfig::Answer::Never;
    // Two runs bracket the limit: nothing after 8 seconds, done within 4 more, so the fetch is
    // given up between 8 and 12 seconds of game time.
    EXPECT_FALSE(StartUp(60 * 8));
    EXPECT_TRUE(StartUp(60 * 4));
    EXPECT_TRUE(Contains(lines, "RemoteConfig->FetchComplete: Fetch timed out."));
    remote->Complete(); // a late answer changes nothing
    engine.Step(kDt);
    EXPECT_TRUE(Services::GetInstance().FetchedRemoteConfig());
}

// The end of the task and the result the service reports are separate: task is handed to the
// completion callback, status and reason are read afterwards. Both leave lines in the log, and
// they can disagree.
struct FailedFetch {
    const char* name;
    FetchTaskStatus task;
    LastFetchStatus status;
    FetchFailureReason reason;
    std::vector<std::string> expected;
};

// GoogleTest finds this by the type's namespace and prints the name in place of the raw bytes of
// the parameter.
void PrintTo(const FailedFetch& f, std::ostream* os) { *os << f.name; }

struct FailedFetchTest : RemoteConfigFixture, ::testing::WithParamInterface<FailedFetch> {};

TEST_P(FailedFetchTest, AFetchThatFailsAppliesNothingAndStillEnds) {
    const FailedFetch& c = GetParam();
    remote->taskStatus = c.task;
    remote->info = {c.status, c.reason};
    // A value is on offer although the fetch fails, so a build number of 0 at the end shows that
    // it was not applied. That holds even for the row whose task completed while the service
    // reported a failure.
    remote->values["params"] = R"({"min_build_number": 99})";
    ASSERT_TRUE(StartUp());
    for (const std::string& line : c.expected) EXPECT_TRUE(Contains(lines, line)) << line;
    EXPECT_TRUE(Contains(lines, "RemoteConfig->FetchComplete: finished!"));
    EXPECT_EQ(Services::GetInstance().minBuildNumber(), 0);
    EXPECT_EQ(data->admob_ad_chance, 100);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, FailedFetchTest,
    ::testing::Values(FailedFetch{"cancelled",
                                  FetchTaskStatus::Canceled,
                                  LastFetchStatus::Pending,
                                  FetchFailureReason::Invalid,
                                  {"RemoteConfig->FetchComplete: Fetch canceled.",
                                   "RemoteConfig->FetchComplete: 1",
                                   "RemoteConfig->FetchComplete: Fetch pending!"}},
                      FailedFetch{"throttled",
                                  FetchTaskStatus::Faulted,
                                  LastFetchStatus::Failure,
                                  FetchFailureReason::Throttled,
                                  {"RemoteConfig->FetchComplete: Fetch encountered an error.",
                                   "RemoteConfig->FetchComplete: Failure",
                                   "RemoteConfig->FetchComplete: Fetch failure throttled!"}},
                      FailedFetch{"failed",
                                  FetchTaskStatus::Faulted,
                                  LastFetchStatus::Failure,
                                  FetchFailureReason::Error,
                                  {"RemoteConfig->FetchComplete: Failure",
                                   "RemoteConfig->FetchComplete: Fetch failure!"}},
                      FailedFetch{"failedWithoutReason",
                                  FetchTaskStatus::Completed,
                                  LastFetchStatus::Failure,
                                  FetchFailureReason::Invalid,
                                  {"RemoteConfig->FetchComplete: Fetch completed successfully!",
                                   "RemoteConfig->FetchComplete: Fetch failure default state!"}}),
    [](const ::testing::TestParamInfo<FailedFetch>& param) {
        // GoogleTest builds the test's name from this, so the names have to be unique and made of
        // letters and digits.
        return std::string(param.param.name);
    });

TEST_F(RemoteConfigFixture, MalformedParamsAndExperimentsAreLoggedAndTheFlagIsSet) {
    // Two ways to be malformed: valid JSON of the wrong kind, and text that does not parse.
    remote->values["params"] = "[1, 2]";
    remote->values["experiments"] = "{not json";
    ASSERT_TRUE(StartUp());
    EXPECT_TRUE(Contains(errors, "Remote params are not a JSON object"));
    EXPECT_TRUE(Contains(lines, "RemoteConfig->FetchComplete: experiments: {not json"));
    // Nothing was scripted under this name, so it reads as an empty text, which is no error.
    EXPECT_TRUE(Contains(lines, "RemoteConfig->FetchComplete: average_cpa_values: "));
    // Nobody is invited by a campaign on this machine: experiments are skipped.
    EXPECT_EQ(data->admob_ad_chance, 100);
}

TEST_F(RemoteConfigFixture, AStoreAddressFromRemoteValuesIsOpenedOnlyWhenItIsHttps) {
    std::vector<std::string> opened;
    // Records the last argument, the address, instead of starting a browser; returning true
    // reports success.
    platform::UrlOpener::SetLauncher([&](const std::vector<std::string>& argv) {
        opened.push_back(argv.back());
        return true;
    });
    // The delimiter j is needed because the address ends in a parenthesis followed by a quote,
    // which would close a plain raw string early.
    remote->values["params"] = R"j({"store_url_android": "http://example.org/$(reboot)"})j";
    ASSERT_TRUE(StartUp());
    Services::GetInstance().OpenStoreForUpdate();
    EXPECT_TRUE(opened.empty());
    std::vector<std::string> path{"store_url_android"};
    // Takes the same kind of input as the dispatch: the path, the index of the segment to read,
    // and the value as JSON text, hence the inner quotes.
    Services::GetInstance().UpdateParamFromRemote(path, 0, R"("https://example.org/tower")");
    Services::GetInstance().OpenStoreForUpdate();
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/tower"});
    // The launcher is static and its lambda refers to the local opened, so it must not stay set
    // after the test.
    platform::UrlOpener::SetLauncher(nullptr);
}

TEST_F(RemoteConfigFixture, DynamicLinksAreLoggedWithoutTokensOrControlCharacters) {
    ASSERT_TRUE(StartUp());
    // The line break sits inside the token's value, so it disappears together with what is masked
    // up to the next ampersand. Parameters count from 0: ref, access_token, apiKey, level.
    const std::string link = "https://tower.example/open?ref=friend&access_token=abc123\n"
                             "FAKE LINE&apiKey=zzz&level=4";
    Services::GetInstance().OnDynamicLinkReceived(link);
    // Masking applies to the logged copy; the stored link stays exactly as received for the code
    // that uses it.
    EXPECT_EQ(Services::GetInstance().getDynamicLinkURL(), link);
    EXPECT_TRUE(Contains(lines, "[DynamicLink] Received https://tower.example/open?ref=friend&"
                                "access_token=***&apiKey=***&level=4"));
    EXPECT_TRUE(Contains(lines, "[DynamicLink] Param 1 access_token=***"));
    EXPECT_TRUE(Contains(lines, "[DynamicLink] Param 3 level=4"));
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find("abc123"), std::string::npos) << line;
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    }
    Services::GetInstance().OnDynamicLinkReceived("plain-link");
    // Without a question mark there is nothing to split, and the whole link is logged as parameter
    // 0.
    EXPECT_TRUE(Contains(lines, "[DynamicLink] Param 0 plain-link"));
}

// --- Experiments ---

namespace {
// Weights stay texts, as they come in the remote data, so a case can hold one that is not a
// number.
std::vector<ValueProbPair> Weighted(std::initializer_list<std::pair<const char*, const char*>> v) {
    std::vector<ValueProbPair> out;
    for (const auto& [value, prob] : v) out.push_back({value, prob});
    return out;
}
} // namespace

TEST(RemoteExperimentsTest, EachValueOwnsABandOfDrawsAsWideAsItsWeight) {
    struct Case {
        std::vector<ValueProbPair> values;
        int64_t draw;
        // No value at all means that a weight is not a whole, non-negative 64-bit number. A draw
        // beyond the last band is no error and still gives a text.
        std::optional<std::string> picked;
    };
    const auto fifty = Weighted({{"A", "50"}, {"B", "50"}});
    const auto short30 = Weighted({{"A", "20"}, {"B", "10"}});
    // The upper edge belongs to the earlier value: with 50 and 50, draws 0 to 50 pick A and 51 to
    // 100 pick B. With 20 and 10, A ends at 20 and B at 30, so 31 picks neither.
    const Case cases[] = {
        {fifty, 0, "A"},
        {fifty, 50, "A"},
        {fifty, 51, "B"},
        {fifty, 100, "B"},
        {short30, 20, "A"},
        {short30, 30, "B"},
        {short30, 31, ""},
        {{}, 0, ""},
        {Weighted({{"A", "x"}}), 0, std::nullopt},
        {Weighted({{"A", "-5"}}), 0, std::nullopt},
        {Weighted({{"A", "1.5"}}), 0, std::nullopt},
        {Weighted({{"A", "9223372036854775808"}}), 0, std::nullopt}, // past a 64-bit integer
        // A band that would end past the largest number ends there, still holding every draw
        // from its start on.
        {Weighted({{"A", "50"}, {"B", "9223372036854775807"}}), 51, "B"},
        {Weighted({{"A", "50"}, {"B", "9223372036854775807"}}), INT64_MAX, "B"},
        {Weighted({{"A", "1"}, {"B", "9223372036854775807"}, {"C", "5"}}), INT64_MAX, "B"},
        {Weighted({{"A", "9223372036854775807"}, {"B", "9223372036854775807"}}), INT64_MAX, "A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.draw);
        EXPECT_EQ(RemoteExperiments::PickByWeight(c.values, c.draw), c.picked);
    }
    // The highest draw is the sum of the weights, but at most 100: 50 + 50 gives 100, 20 + 10
    // gives 30, and 90 with a huge weight gives 100. A sum past 64 bits must be capped too and not
    // wrap round.
    EXPECT_EQ(RemoteExperiments::TopDraw(fifty), 100);
    EXPECT_EQ(RemoteExperiments::TopDraw(short30), 30);
    EXPECT_EQ(RemoteExperiments::TopDraw(Weighted({{"A", "90"}, {"B", "9999999999999"}})), 100);
    const auto huge = Weighted({{"A", "9223372036854775807"}, {"B", "9223372036854775807"}});
    EXPECT_EQ(RemoteExperiments::TopDraw(huge), 100);
    // Certain whatever is drawn: draws stop at 100, and A's band covers that whole range.
    EXPECT_EQ(RemoteExperiments::EvaluateProbValues(huge), "A");
}

TEST(RemoteExperimentsTest, WeightsShortOfAHundredDrawOnlyAmongTheGivenValuesAndASeedRepeats) {
    engine::Engine engine;
    const auto values = Weighted({{"0", "20"}, {"50", "10"}});
    auto draws = [&](uint32_t seed) {
        // Seeding anew for each run is what makes two runs with the same seed comparable.
        engine::Random::InitState(seed);
        std::vector<std::string> out;
        for (int i = 0; i < 300; ++i) out.push_back(*RemoteExperiments::EvaluateProbValues(values));
        return out;
    };
    const std::vector<std::string> first = draws(42);
    const std::set<std::string> seen(first.begin(), first.end());
    // The weights add up to 30. Were draws made up to 100, most would miss both bands and a third
    // value would show up in this set.
    EXPECT_EQ(seen, (std::set<std::string>{"0", "50"}));
    EXPECT_EQ(draws(42), first);
    EXPECT_NE(draws(43), first);
    engine.Shutdown();
}

TEST(RemoteExperimentsTest, TheInvitedCampaignsExperimentsSetTheirFieldsFirstOneWins) {
    engine::Engine engine;
    auto* data = engine::GameObject::Create("Data")->AddComponent<RemoteConfigData>();
    // Lists of values are found under different member names: "v", "values" and "more". Weights
    // may be numbers or texts. Of the five experiments for "spring", three are kept.
    const std::string json = R"([
        {"campaign": "other", "variables": "admob_ad_chance", "v": [{"value": 5, "prob": 100}]},
        {"campaign": "spring", "variables": "admob_ad_chance",
         "values": [{"value": 0, "prob": "100"}], "more": [{"prob": 1}]},
        {"campaign": "spring", "variables": "admob_ad_chance", "v": [{"value": 70, "prob": 100}]},
        {"campaign": "spring", "variables": "unknown_field", "v": [{"value": 1, "prob": 100}]},
        {"campaign": "spring", "variables": "admob_ad_chance"},
        {"campaign": "spring", "variables": "admob_ad_chance", "v": [{"value": 1, "prob": "x"}]},
        "not an experiment"
    ])";
    std::vector<CampaingVariable> kept = RemoteExperiments::Select(json, "spring");
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept[0].selectedValue, "0");
    ASSERT_TRUE(kept[0].values.has_value());
    EXPECT_EQ(kept[0].values->size(), 1u); // a pair with only a weight adds nothing
    // Two experiments name the same field, with 0 and with 70. The first in file order wins, and
    // its 0 has to count as a set value, or the second would get through.
    RemoteExperiments::Assign(kept, *data);
    EXPECT_EQ(data->admob_ad_chance, 0);

    // A drawn value the field can't hold leaves it as it was.
    for (const char* bad : {"", "150", "lots"}) {
        SCOPED_TRACE(bad);
        // Set afresh in each round, since the call above left 0, and a round must not depend on
        // the one before.
        data->admob_ad_chance = 100;
        RemoteExperiments::Assign({{"spring", "admob_ad_chance", {}, bad}}, *data);
        EXPECT_EQ(data->admob_ad_chance, 100);
    }
    engine.Shutdown();
}

// --- The desktop's file ---

TEST(DesktopRemoteConfigTest, TheOptionalFileInTheDataFolderIsTheFetchedValues) {
    TempDir dir;
    struct Case {
        const char* name;
        std::optional<std::string> file;
        FetchTaskStatus task;
        LastFetchStatus status;
        std::string params;
    };
    // A missing file is a success without values, as the file is optional, while a broken one is a
    // fault. An object under "params" comes back as compact text; a text comes back as it stands,
    // its space kept. The large file is one byte over the limit.
    const Case cases[] = {
        {"no file", std::nullopt, FetchTaskStatus::Completed, LastFetchStatus::Success, ""},
        {"params as an object", R"({"params": {"min_build_number": 3}, "x": "y"})",
         FetchTaskStatus::Completed, LastFetchStatus::Success, R"({"min_build_number":3})"},
        {"params as a text", R"({"params": "{\"a\": 1}"})", FetchTaskStatus::Completed,
         LastFetchStatus::Success, R"({"a": 1})"},
        {"not JSON", "{params", FetchTaskStatus::Faulted, LastFetchStatus::Failure, ""},
        {"not an object", "[1]", FetchTaskStatus::Faulted, LastFetchStatus::Failure, ""},
        {"too large", std::string(platform::DesktopRemoteConfig::MAX_FILE_SIZE + 1, ' '),
         FetchTaskStatus::Faulted, LastFetchStatus::Failure, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File("remote-config.json");
        // The path is shared by the cases, so the file of the previous one must go, or a case
        // without a file would read it.
        std::filesystem::remove(path);
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the service opens the file.
        if (c.file) std::ofstream(path) << *c.file;
        platform::DesktopRemoteConfig sdk(path);
        sdk.SetDefaults({{"admob_ad_chance", "100"}});
        std::optional<FetchTaskStatus> ended;
        sdk.FetchAsync(std::chrono::seconds(0), [&](FetchTaskStatus s) { ended = s; });
        ASSERT_TRUE(ended.has_value()); // at once, on every path
        EXPECT_EQ(*ended, c.task);
        EXPECT_EQ(sdk.GetInfo().status, c.status);
        // Activated after a failed fetch as well: the default checked below has to survive that.
        sdk.ActivateFetched();
        EXPECT_EQ(sdk.GetValue("params"), c.params);
        EXPECT_EQ(sdk.GetValue("admob_ad_chance"), "100");
    }
}

TEST_F(RemoteConfigFixture, TheDebugOverlayShowsFrameRateScreenAndRemoteState) {
    // A text with a fraction; the overlay shows the whole part, 7, without rounding up to 8.
    remote->values["test_integer"] = "7.9";
    ASSERT_TRUE(StartUp());
    auto* go = engine::GameObject::Create("DebugHUD");
    auto label = [go](const char* name) {
        auto* child = engine::GameObject::Create(name);
        child->transform()->SetParent(go->transform(), false);
        return child->AddComponent<engine::Text>();
    };
    auto* hud = go->AddComponent<DebugHUD>();
    // The labels are attached before the next frame, so the overlay's updates have somewhere to
    // write.
    hud->fpsField = label("Fps");
    hud->screenField = label("Screen");
    hud->remoteConfigField = label("Remote");
    // Steady frames of 1/60 second give a rate of 60 however many of them are averaged.
    engine.RunFrames(20, kDt);
    EXPECT_EQ(hud->fpsField->text(), "60");
    EXPECT_EQ(hud->remoteConfigField->text(), "RemoteConfig State: fetched Value: 7");
    hud->EnterScreen("Load", "Loading");
    EXPECT_EQ(hud->screenField->text(), "Load / Loading");
}

// --- Texts from outside ---

namespace {

// Nested(3) is [[[]]], valid JSON with as many levels as asked for.
std::string Nested(size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

} // namespace

TEST(JsonMembersTest, MembersComeInFileOrderAndTextsTooDeepOrNotAnObjectAreRefused) {
    using Members = std::vector<platform::JsonMember>;
    struct Case {
        const char* name;
        std::string text;
        std::optional<Members> members;
    };
    // The enclosing object counts as a level: 1 + 63 makes the allowed 64, and 1 + 64 is one too
    // many. Values are written out again, not copied, so spaces go and 2.50 becomes 2.5. The
    // number 1e400 is beyond a double and refuses the whole text, not just its member.
    const Case cases[] = {
        {"file order, values as compact text",
         R"({"b": 1, "a": "x", "c": [1, {"z": null, "y": true}], "d": 2.50})",
         Members{{"b", "1"}, {"a", R"("x")"}, {"c", R"([1,{"z":null,"y":true}])"}, {"d", "2.5"}}},
        {"a repeated key keeps its first place and its last value", R"({"a": 1, "b": 2, "a": 3})",
         Members{{"a", "3"}, {"b", "2"}}},
        {"empty", " {} ", Members{}},
        {"nesting at the limit", R"({"a": )" + Nested(63) + "}", Members{{"a", Nested(63)}}},
        {"nesting past the limit", R"({"a": )" + Nested(64) + "}", std::nullopt},
        {"an array", "[1]", std::nullopt},
        {"a text", R"("x")", std::nullopt},
        {"text after the object", "{} x", std::nullopt},
        {"a number past a double", R"({"a": 1e400})", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(platform::ReadJsonMembers(c.text), c.members);
    }
    EXPECT_EQ(platform::ReadJsonElements(R"([1, "x", {"a": [2]}])"),
              (std::vector<std::string>{"1", R"("x")", R"({"a":[2]})"}));
    // The wrong kind of value gives no result, which a caller can tell from an empty list.
    EXPECT_EQ(platform::ReadJsonElements("{}"), std::nullopt);
    // A JSON text loses its quotes and has its escapes resolved, here into a real line break;
    // other values stay JSON.
    EXPECT_EQ(platform::JsonValueText(R"("a\nb")"), "a\nb");
    EXPECT_EQ(platform::JsonValueText(R"({"a":1})"), R"({"a":1})");
}

// Whatever service gives them, "params" and "experiments" nested past the limit are refused
// before anything recursive could meet them.
TEST_F(RemoteConfigFixture, RemoteTextsNestedTooDeepAreRefusedAndTheStartGoesOn) {
    const std::string deep = Nested(70000);
    remote->values["params"] = R"({"min_build_number": 7, "deep": )" + deep + "}";
    ASSERT_TRUE(StartUp());
    EXPECT_TRUE(Contains(errors, "Remote params are not a JSON object"));
    // The build number comes before the deep member and would have been valid, yet it is not
    // applied: the text is refused before a single member is handed out.
    EXPECT_EQ(Services::GetInstance().minBuildNumber(), 0);
    // Called directly, because start-up skips experiments when no campaign has invited the player.
    EXPECT_TRUE(RemoteExperiments::Select(deep, "spring").empty());
    EXPECT_TRUE(Contains(errors, "Remote experiments are not a JSON array"));
}

namespace {

// A countdown's tunables, of the kinds the game's resume countdown and timers have.
struct Hourglass {
    static inline float seconds = 3.5f;
    static inline int32_t turns = 3;
    // The registered names join the class and the field, as in cls_Hourglass_seconds; the texts
    // built below depend on both.
    GAME_DESIGN_PARAMS(Hourglass, GD_STATIC(seconds, "UI", ""), GD_STATIC(turns, "UI", ""));
};

// The value goes in as raw JSON: 1.5 makes a number, while a caller that wants a text has to bring
// the quotes.
std::string Seconds(const std::string& v) { return R"("gdparams/cls_Hourglass_seconds": )" + v; }
std::string Turns(const std::string& v) { return R"("gdparams/cls_Hourglass_turns": )" + v; }
// Adds two levels, the file's object and "params", so a member may nest 62 deeper before the limit
// of 64 is reached.
std::string Params(const std::string& members) { return R"({"params": {)" + members + "}}"; }

// `count` members named by their number, then `last`.
std::string ManyMembers(size_t count, const std::string& last) {
    std::string text;
    // Each of these ends in a comma, so last must not be empty or the JSON would be invalid: a
    // count of 2 gives "0":0,"1":0, and then last.
    for (size_t i = 0; i < count; ++i) text += '"' + std::to_string(i) + "\":0,";
    return text + last;
}

struct HostileFile {
    const char* name;
    std::string (*file)(); // made when the case runs, so a large one costs only its own test
    bool read;             // the fetch succeeded; otherwise the whole file is refused
    const char* refusal;   // part of the error a refused value or file logs; none when all is taken
    // The expected end state. The defaults are the shipped values, so a row that leaves these out
    // expects that nothing changed.
    float seconds = 3.5f;
    int32_t turns = 3;
    float minSpent = 1.0f;
};

void PrintTo(const HostileFile& f, std::ostream* os) { *os << f.name; }

struct HostileFileTest : RemoteConfigFixture, ::testing::WithParamInterface<HostileFile> {};

} // namespace

// The desktop's file, from its reading to the tunables: values a timer can't run on are refused,
// a file too deep to read is refused whole, and a wide one is read in file order all the same.
TEST_P(HostileFileTest, TheGameStartsWithSoundValues) {
    const HostileFile& c = GetParam();
    RemoteGameDesign::ProcessStaticParams<Hourglass>();
    // The registry outlives each start: the shipped values first.
    RemoteGameDesignParamsHolder registry(nullptr, nullptr);
    // Without this, a case that runs after one with good values could start from 1.5 and 5, and a
    // refused value would no longer show as the shipped one.
    registry.UpdateParamFromRemote({"cls_Hourglass_seconds"}, 0, "3.5");
    registry.UpdateParamFromRemote({"cls_Hourglass_turns"}, 0, "3");
    // Written before start-up into the folder SetUp made the persistent data path. Binary mode
    // keeps the bytes the same on every platform.
    std::ofstream(assets.dir / platform::DesktopRemoteConfig::FILE_NAME, std::ios::binary)
        << c.file();
    // Replaces the fixture's scripted service, so remote must not be used from here on.
    Services::GetInstance().SetRemoteConfigSdk(std::make_unique<platform::DesktopRemoteConfig>());

    ASSERT_TRUE(StartUp());
    // StartUp returns as soon as the fetch is over, which can be before everything else is ready.
    for (int i = 0; i < 600 && !Services::FullInitReady(); ++i) engine.Step(kDt);
    EXPECT_TRUE(Services::FullInitReady());
    // Checked both ways: a refused file must not log a success either.
    EXPECT_EQ(Contains(lines, "RemoteConfig->FetchComplete: Success"), c.read);
    if (c.refusal != nullptr) {
        EXPECT_TRUE(std::any_of(errors.begin(), errors.end(), [&](const std::string& e) {
            return e.find(c.refusal) != std::string::npos;
        })) << c.refusal;
    }
    // Exact comparison works because 1.5, 2.5 and 3.5 have exact float values.
    EXPECT_EQ(Hourglass::seconds, c.seconds);
    EXPECT_EQ(Hourglass::turns, c.turns);
    EXPECT_EQ(static_cast<Store*>(Services::GetInstance().GetStore())->minSpentForNoAds(),
              c.minSpent);
}

// The numbers sit just past a type's range. A float ends near 3.4e38, so 1e39 still reads as a
// double and fails at its own value, whereas 1e400 exceeds a double and costs the whole file. An
// int32 runs from -2147483648 to 2147483647, and both neighbours outside it are tried.
INSTANTIATE_TEST_SUITE_P(
    Files, HostileFileTest,
    ::testing::Values(
        HostileFile{"goodValuesAreTaken",
                    [] {
                        // Sends values down both routes, tunables and store, and all three differ
                        // from the shipped ones.
                        return Params(Seconds("1.5") + "," + Turns("5") +
                                      R"(, "store/min_spent_no_ads": 2.5)");
                    },
                    true, nullptr, 1.5f, 5, 2.5f},
        HostileFile{"nanText", [] { return Params(Seconds(R"("nan")")); }, true,
                    R"(Remote value "nan" does not convert for GD param cls_Hourglass_seconds)"},
        HostileFile{"NaNText", [] { return Params(Seconds(R"("NaN")")); }, true, "\"NaN\""},
        HostileFile{"infText", [] { return Params(Seconds(R"("inf")")); }, true, "\"inf\""},
        HostileFile{"minusInfinityText", [] { return Params(Seconds(R"("-Infinity")")); }, true,
                    "\"-Infinity\""},
        HostileFile{"textPastAFloat", [] { return Params(Seconds(R"("1e39")")); }, true,
                    "\"1e39\""},
        HostileFile{"textBelowAFloat", [] { return Params(Seconds(R"("-1e39")")); }, true,
                    "\"-1e39\""},
        HostileFile{"numberPastAFloat",
                    [] { return Params(Seconds("1e39") + R"(, "store/min_spent_no_ads": 1e39)"); },
                    true, "for min_spent_no_ads"},
        HostileFile{
            "numberBelowAFloat",
            [] { return Params(Seconds("-1e39") + R"(, "store/min_spent_no_ads": -1e39)"); }, true,
            "-1e+39 does not convert for GD param cls_Hourglass_seconds"},
        HostileFile{"numberPastADouble", [] { return Params(Seconds("1e400")); }, false,
                    "is not a JSON object"},
        HostileFile{"integerPastInt32", [] { return Params(Turns("2147483648")); }, true,
                    "2147483648 does not convert for GD param cls_Hourglass_turns"},
        HostileFile{"integerBelowInt32", [] { return Params(Turns("-2147483649")); }, true,
                    "cls_Hourglass_turns"},
        HostileFile{"integerTextPastInt32", [] { return Params(Turns(R"("4294967296")")); }, true,
                    "cls_Hourglass_turns"},
        HostileFile{"decimalPastInt32", [] { return Params(Turns("1e10")); }, true,
                    "cls_Hourglass_turns"},
        HostileFile{"nestingAtTheLimit",
                    [] { return Params(Seconds("1.5") + R"(, "deep": )" + Nested(62)); }, true,
                    nullptr, 1.5f},
        HostileFile{"nestingPastTheLimit",
                    [] { return Params(Seconds("1.5") + R"(, "deep": )" + Nested(63)); }, false,
                    "is not a JSON object of at most 64 levels"},
        HostileFile{"seventyThousandNestedArrays",
                    [] {
                        // The deep member comes before "params" and is not part of it, yet the
                        // good value after it is lost too: the limit applies to the file as a
                        // whole.
                        return R"({"deep": )" + Nested(70000) + R"(, "params": {)" +
                               Seconds("1.5") + "}}";
                    },
                    false, "is not a JSON object of at most 64 levels"},
        HostileFile{"aHundredThousandParams",
                    [] { return Params(ManyMembers(100000, Seconds("1.5"))); }, true, nullptr,
                    1.5f},
        HostileFile{
            "aHundredThousandKeys",
            [] { return "{" + ManyMembers(100000, R"("params": {)" + Seconds("1.5") + "}}"); },
            true, nullptr, 1.5f},
        HostileFile{"aRepeatedParamTakesItsLastValue",
                    [] { return Params(Seconds("1") + "," + Seconds("1.5")); }, true, nullptr,
                    1.5f},
        // Both name the same tunable (segments after its name are not read): the later one wins.
        HostileFile{"paramsAreRoutedInFileOrder",
                    [] { return Params(Turns("5") + R"(, "gdparams/cls_Hourglass_turns/x": 4)"); },
                    true, nullptr, 3.5f, 4},
        HostileFile{"paramsAreRoutedInFileOrderNotByName",
                    [] { return Params(R"("gdparams/cls_Hourglass_turns/x": 4, )" + Turns("5")); },
                    true, nullptr, 3.5f, 5}),
    [](const ::testing::TestParamInfo<HostileFile>& param) {
        return std::string(param.param.name);
    });
