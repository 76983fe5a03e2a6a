/*
 * Exercises game services at several levels: the wrapper the game calls, driven against a
 * recording fake plugin; the desktop plugin, working in a temporary folder; the dummy service; and
 * the whole game, started twice over one folder. Replies come back as named messages with JSON
 * text, not as return values, so the plugin and dummy tests pass in a sender that records them,
 * then compare names in order and parse payloads. The whole-game test steps the engine before it
 * looks at a reply, and carries state from one run to the next through the folder alone.
 */
#include <gtest/gtest.h>

#include "tests/support/TempDir.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "platform/GameServicesPlugin.h"
#include "services/BuildKeys.h"
#include "services/Crypto.h"
#include "services/GameServices.h"
#include "services/IGameSettings.h"
#include "services/PlatformServices.h"
#include "services/Services.h"

namespace fs = std::filesystem;
using namespace MarrowgateUtils;

namespace {

constexpr float kDt = 1.0f / 60.0f;

// Keeps messages as (name, payload) pairs in order of arrival, so a test can check both what was
// answered and when.
struct Sent {
    std::vector<std::pair<std::string, std::string>> messages;
    // The callback captures this, so a Sent must stay in place and outlive the plugin that holds
    // the callback. The tests therefore declare it before the plugin.
    platform::MessageSender sender() {
        return [this](const std::string& h, const std::string& t) { messages.emplace_back(h, t); };
    }
    std::vector<std::string> names() const {
        std::vector<std::string> n;
        for (const auto& m : messages) n.push_back(m.first);
        return n;
    }
};

} // namespace

TEST(GameServicesAndroidTest, PassesTheLeaderboardAndWholeMillisecondsToThePlugin) {
    Sent sent;
    auto plugin = std::make_unique<platform::FakeGameServices>(sent.sender());
    // Taken before the move leaves plugin empty. The reference stays usable while gs keeps the
    // fake alive.
    platform::FakeGameServices& fake = *plugin;
    GameServicesAndroid gs(std::move(plugin));
    // No leaderboard is named here or in the next two calls; the wrapper supplies the id that the
    // expected strings contain.
    gs.SubmitScore(120);
    gs.ShowLeaderboard();
    gs.GetLeaderboardScores(5);
    // A fractional duration on purpose: 1.5 ms must reach the plugin as 1, so the fraction is cut
    // off, not rounded up to 2.
    gs.SaveGameState(std::chrono::duration<double, std::milli>(1.5), "blob");
    gs.EventIncrement("gems_spent", 3);
    EXPECT_EQ(fake.calls(),
              (std::vector<std::string>{
                  R"(SubmitScore("skyrampart.leaderboard.scores", 120))",
                  R"(ShowLeaderboard("skyrampart.leaderboard.scores"))",
                  R"(GetLeaderboardScores("skyrampart.leaderboard.scores", 5))",
                  R"(SaveGameState(1, "blob"))", R"(EventIncrement("gems_spent", 3))"}));
}

TEST(GameServicesAndroidTest, CloudRepliesFollowTheScript) {
    Sent sent;
    auto plugin = std::make_unique<platform::FakeGameServices>(sent.sender());
    platform::FakeGameServices& fake = *plugin;
    GameServicesAndroid gs(std::move(plugin));

    gs.LoadGameStateAsync(); // nothing stored yet
    gs.SaveGameState(std::chrono::seconds(2), "blob");
    gs.LoadGameStateAsync();
    // From here the fake gives no reply to a load, which is why four calls lead to three recorded
    // names.
    fake.loadAnswer = platform::FakeGameServices::Answer::Silent;
    gs.LoadGameStateAsync();
    // Has to be an ASSERT: messages[2] is read below and would be out of range if a reply were
    // absent.
    ASSERT_EQ(sent.names(),
              (std::vector<std::string>{"SendGameStateNotFound", "GameCenterSaveComplete",
                                        "SendGameStateLoad"}));
    const nlohmann::json load = nlohmann::json::parse(sent.messages[2].second);
    // Saved as two seconds, reported as 2000: playtime travels in milliseconds.
    EXPECT_EQ(load["playtime"], 2000);
    EXPECT_EQ(load["data"], "blob");
}

TEST(DesktopGameServicesTest, AnswersEveryLoadAndConfirmsEverySave) {
    TempDir dir;
    Sent sent;
    platform::DesktopGameServices gs(dir.path.string(), sent.sender());
    gs.LoadGameStateAsync();
    gs.SaveGameState(1234, "first");
    // A second save with other values shows that the later one replaces the earlier one.
    gs.SaveGameState(5678, "second");
    gs.LoadGameStateAsync();
    gs.DeleteGameState();
    gs.LoadGameStateAsync();
    // Six calls give five replies, because deleting sends none. The last load proves that the
    // deletion took effect.
    ASSERT_EQ(sent.names(),
              (std::vector<std::string>{"SendGameStateNotFound", "GameCenterSaveComplete",
                                        "GameCenterSaveComplete", "SendGameStateLoad",
                                        "SendGameStateNotFound"}));
    EXPECT_EQ(nlohmann::json::parse(sent.messages[3].second),
              (nlohmann::json{{"data", "second"}, {"playtime", 5678}}));
}

TEST(DesktopGameServicesTest, AnUnreadableCloudFileIsNotFoundAndAFailedWriteIsStillConfirmed) {
    TempDir dir;
    Sent sent;
    platform::DesktopGameServices gs(dir.path.string(), sent.sender());
    // An output stream does not create folders, and no save has made this one yet.
    fs::create_directories(fs::path(gs.CloudFile()).parent_path());
    // The temporary stream closes at the end of the statement, so the cut-off JSON is on disk
    // before the load reads it.
    std::ofstream(gs.CloudFile()) << "{half a fi";
    gs.LoadGameStateAsync();
    // A folder where the file should be makes the write fail.
    fs::remove(gs.CloudFile());
    // A folder can't be created while a regular file has the same name, hence the removal first.
    fs::create_directories(gs.CloudFile());
    gs.SaveGameState(1, "x");
    // The confirmation means that the save call was answered, not that the data was stored.
    EXPECT_EQ(sent.names(),
              (std::vector<std::string>{"SendGameStateNotFound", "GameCenterSaveComplete"}));
}

TEST(DesktopGameServicesTest, SignInIsLocalAndASignOutIsRemembered) {
    TempDir dir;
    Sent sent;
    {
        // The inner scope ends this instance, so the next one can learn of the sign-out from the
        // folder but not from memory.
        platform::DesktopGameServices gs(dir.path.string(), sent.sender());
        EXPECT_EQ(gs.GetPlayerId(), "");
        gs.AutoSignIn();
        EXPECT_TRUE(gs.IsSignedIn());
        EXPECT_EQ(gs.GetPlayerId(), platform::DesktopGameServices::LOCAL_PLAYER_ID);
        gs.SignIn(); // already in: the account does not change
        gs.SignOut();
    }
    // Three calls, two updates: AutoSignIn and SignOut change the account, while the repeated
    // SignIn has nothing to report.
    EXPECT_EQ(sent.names(), (std::vector<std::string>{"SendGameServicesAccountUpdate",
                                                      "SendGameServicesAccountUpdate"}));
    platform::DesktopGameServices next(dir.path.string(), sent.sender());
    // The same call signed the player in above; after a remembered sign-out it must leave them
    // out.
    next.AutoSignIn();
    EXPECT_FALSE(next.IsSignedIn());
}

TEST(DesktopGameServicesTest, TheLeaderboardKeepsTheBestScoreOfTheLocalPlayer) {
    TempDir dir;
    Sent sent;
    platform::DesktopGameServices gs(dir.path.string(), sent.sender());
    gs.GetLeaderboardScores("lb", 10); // signed out: no rows
    gs.SignIn();
    gs.SubmitScore("lb", 50);
    // Lower than the stored 50, so it must not replace it.
    gs.SubmitScore("lb", 20);
    gs.GetLeaderboardScores("lb", 10);
    // Message 0 is the empty board, 1 the account update from SignIn and 2 the filled board.
    // Submitting a score sends nothing.
    ASSERT_EQ(sent.messages.size(), 3u);
    EXPECT_EQ(nlohmann::json::parse(sent.messages[0].second)["scores"], nlohmann::json::array());
    const nlohmann::json board = nlohmann::json::parse(sent.messages[2].second);
    ASSERT_EQ(board["scores"].size(), 1u);
    EXPECT_EQ(board["scores"][0]["score"], 50);
    EXPECT_EQ(board["scores"][0]["self"], true);
}

TEST(GameServicesDummyTest, FiveRowsRankedByDescendingScoreWithOneSelf) {
    engine::Engine engine; // the random scores come from the engine's source
    // A fixed seed makes the run repeatable. The checks below still rely on order and ranks, not
    // on particular scores.
    engine::Random::InitState(7);
    Sent sent;
    GameServicesDummy gs(sent.sender());
    gs.GetLeaderboardScores(5);
    ASSERT_EQ(sent.messages.size(), 1u);
    MessageLeaderboardScores m(sent.messages[0].second);
    ASSERT_TRUE(m.valid());
    ASSERT_EQ(m.scores.size(), 5u);
    int selves = 0;
    for (size_t i = 0; i < m.scores.size(); ++i) {
        EXPECT_EQ(m.scores[i].rank, static_cast<int32_t>(i + 1));
        // The first row has no predecessor. Equal neighbours are accepted, since random scores may
        // tie.
        if (i > 0) {
            EXPECT_GE(m.scores[i - 1].score, m.scores[i].score);
        }
        selves += m.scores[i].self ? 1 : 0;
    }
    EXPECT_EQ(selves, 1);
    EXPECT_EQ(gs.GetPlayerId(), "");
    gs.SignIn();
    EXPECT_EQ(gs.GetPlayerId(), "GAMES_PLAYER_ID");
}

// --- The game on this machine: start-up signs in locally, and the cloud outlives a run ---

namespace {
// One run of the game from creation to shutdown. Two of them in sequence over the same folder act
// as a quit and a new start.
struct GameRun {
    engine::Engine engine;
    PlatformServices* ps = nullptr;
    // Assets and saves share one folder, and both paths are set before PlatformServices exists so
    // that start-up already works there.
    explicit GameRun(const fs::path& dir) {
        engine::Application::SetStreamingAssetsPath(dir.string());
        engine::Application::SetPersistentDataPath(dir.string());
        ps = engine::GameObject::Create(PlatformServices::OBJECT_NAME)
                 ->AddComponent<PlatformServices>();
    }
    // The engine stops while the services still exist. The hub and the static events outlive a
    // GameRun unless cleared, and would pass old state and listeners to the next run.
    ~GameRun() {
        engine.Shutdown();
        Services::DestroyInstance();
        PlatformServices::ResetStaticEvents();
    }
    // The limit of 1000 frames, about 16.7 seconds of game time, turns a start-up that never
    // finishes into a failure instead of a hang.
    bool StepUntilReady() {
        for (int i = 0; i < 1000; ++i) {
            engine.Step(kDt);
            if (Services::FullInitReady()) return true;
        }
        return false;
    }
    // Gives null when the hub runs another implementation, so callers check the result before use.
    GameServicesAndroid* gameServices() {
        return dynamic_cast<GameServicesAndroid*>(Services::GetInstance().GetGameServices());
    }
};

// Writes the settings as gzip data, with an HMAC-SHA256 beside them in "settings_i". The MAC
// covers the compressed bytes, not the JSON, so it must be computed after compression and over
// exactly what is written.
void SignSettings(const fs::path& dir) {
    const Crypto::Bytes data = Crypto::Gzip(R"({"store": {}, "adnetwork": {}})");
    const Crypto::Bytes mac = Crypto::HmacSha256(
        BuildKeys::RESOURCE_KEY,
        std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
    for (const auto& [name, bytes] : {std::pair{"settings", data}, std::pair{"settings_i", mac}})
        std::ofstream(dir / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
}
} // namespace

TEST(DesktopPlatformTest, StartUpSignsInLocallyAndACloudSaveIsFoundByTheNextRun) {
    TempDir dir;
    SignSettings(dir.path);
    {
        GameRun run(dir.path);
        int updates = 0;
        // Added before the first frame, because the sign-in being counted happens during start-up.
        PlatformServices::OnGameServicesAccountUpdate.AddListener([&] { ++updates; });
        ASSERT_TRUE(run.StepUntilReady());
        run.engine.Step(kDt);
        GameServicesAndroid* gs = run.gameServices();
        ASSERT_NE(gs, nullptr);
        EXPECT_TRUE(gs->IsSignedIn());
        EXPECT_EQ(updates, 1);
        gs->SaveGameState(std::chrono::seconds(90), "saved by the first run");
        run.engine.Step(kDt); // the confirmation reaches the cloud storage
        // Quitting uploads the game's own save, which would replace this one.
        Services::GetInstance().GetGameSettings()->SetBool("_CLOUDSAVE", false);
    }
    {
        GameRun run(dir.path);
        ASSERT_TRUE(run.StepUntilReady());
        std::vector<std::string> found;
        // Replacing the target sends the reply into found and keeps the game from acting on the
        // loaded save.
        run.ps->targets.loadGameStateFromCloud = [&](int64_t ms, const std::string& data) {
            found.push_back(std::to_string(ms) + " " + data);
        };
        run.gameServices()->LoadGameStateAsync();
        run.engine.Step(kDt);
        // The 90 seconds come back as 90000 ms, and the single entry shows that one load brought
        // one answer.
        EXPECT_EQ(found, std::vector<std::string>{"90000 saved by the first run"});
    }
}
