#include <gtest/gtest.h>

#include "tests/services/SignedAssets.h"

#include <stdlib.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/Scenes.h"
#include "core/GameEventDispatcher.h"
#include "core/GameManager.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "engine/Scene.h"
#include "engine/Trace.h"
#include "engine/UIControls.h"
#include "engine/UIGraphics.h"
#include "engine/UIRectTransform.h"
#include "monetisation/IStore.h"
#include "platform/Files.h"
#include "platform/GameServicesPlugin.h"
#include "services/PersistentStorageGameServices.h"
#include "services/Services.h"
#include "services/TimeKeeper.h"
#include "ui/ResolveConflictScreen.h"
#include "ui/SaveDataConflictHandler.h"
#include "ui/UIWidgetMaker.h"

namespace fs = std::filesystem;
using namespace std::chrono;
using MarrowgateUtils::Services;
using MarrowgateUtils::TimeKeeper;

namespace {

constexpr float kDt = 1.0f / 60.0f;

// Focus changes and taps, each on the frame after it was asked for.
struct Player : engine::IInputSource {
    engine::InputFrame next;
    engine::InputFrame Poll(int64_t /*frame*/) override {
        engine::InputFrame f = next;
        next = {};
        return f;
    }
    void Press(engine::Vector2 at, engine::InputFrame::Pointer::Kind kind) {
        next.pointers.push_back({0, kind, at});
    }
};

// The game as it ships, on one data folder: the loading scene, then the game scene.
struct GameRun {
    engine::Engine engine;
    Player player;

    GameRun(const fs::path& assets, const fs::path& data) {
        engine::Application::SetStreamingAssetsPath(assets.string());
        engine::Application::SetPersistentDataPath(data.string());
        engine.SetInputSource(&player);
        RegisterContent();
        engine.LoadFirstScene(FIRST_SCENE);
    }
    ~GameRun() {
        engine.Shutdown();
        GameEventDispatcher::ClearAll();
        Services::DestroyInstance();
        MarrowgateUtils::PlatformServices::ResetStaticEvents();
    }
    template <class F>
    bool StepUntil(F done, int frames = 60 * 20) {
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            engine.Step(kDt);
        }
        return done();
    }
    bool InGame() {
        return StepUntil([] {
            return GameManager::Instance() != nullptr &&
                   GameManager::Instance()->gameState != nullptr;
        });
    }
    MarrowgateUtils::IStore& store() { return *Services::GetInstance().GetStore(); }
    // A tap in the middle of `rect`, as the player's finger gives it.
    void Tap(engine::RectTransform* rect) {
        std::array<engine::Vector3, 4> corners;
        rect->GetWorldCorners(corners);
        const engine::Vector3 mid = (corners[0] + corners[2]) * 0.5f;
        const engine::Vector2 at = engine::RectTransformUtility::WorldToScreenPoint(nullptr, mid);
        player.Press(at, engine::InputFrame::Pointer::Kind::Down);
        engine.Step(kDt);
        player.Press(at, engine::InputFrame::Pointer::Kind::Up);
        engine.Step(kDt);
    }
};

struct CloudFlowFixture : ::testing::Test {
    SignedAssets assets;
    TempDir cloud{"tower-crew-cloud"};
    TempDir first{"tower-crew-first"};
    TempDir second{"tower-crew-second"};
    TimeKeeper::TimePoint now = TimeKeeper::TimePoint(sys_days(year{2026} / May / 4) + hours(9));

    void SetUp() override {
        assets.Sign("settings", R"({"store": {}, "adnetwork": {}})");
        ::setenv(platform::DesktopGameServices::CLOUD_DIR_VARIABLE, cloud.path.c_str(), 1);
        TimeKeeper::SetClock([this] { return now; });
    }
    void TearDown() override {
        ::unsetenv(platform::DesktopGameServices::CLOUD_DIR_VARIABLE);
        TimeKeeper::SetClock(nullptr);
    }
};

engine::Text* LabelOf(const engine::Ref<engine::Text>& text) { return text.get(); }

} // namespace

// Two computers share one cloud folder. The first plays two hours and leaves; the second, new,
// gets the conflict screen once its game scene is up, and the player takes the cloud save.
TEST_F(CloudFlowFixture, TwoDataFoldersSharingOneCloudResolveAConflictOnTheConflictScreen) {
    {
        GameRun run(assets.dir, first.path);
        ASSERT_TRUE(run.InGame());
        run.store().AddVC("coins", 77, "test");
        now += hours(2);
        run.player.next.focus = 0; // the player switches away: the game uploads
        run.engine.Step(kDt);
        run.engine.Step(kDt);
    }
    ASSERT_TRUE(fs::exists(cloud.path / "savegame.json"));

    GameRun run(assets.dir, second.path);
    ResolveConflictScreen* screen = nullptr;
    ASSERT_TRUE(run.StepUntil([&] {
        auto* handler = SaveDataConflictHandler::Instance();
        screen = handler != nullptr ? handler->screen() : nullptr;
        return screen != nullptr;
    }));
    EXPECT_EQ(Services::GetActiveSceneName(), "Game"); // held back through the loading scene
    EXPECT_EQ(run.store().GetVCCount("coins"), 0);
    ASSERT_NE(UIWidgetMaker::Instance(), nullptr);
    EXPECT_TRUE(UIWidgetMaker::Instance()->IsScreenLocked());
    ASSERT_NE(LabelOf(screen->remoteCoins), nullptr);
    // The first computer's 77 and the starting coins its intro gave.
    EXPECT_EQ(screen->remoteCoins->text(), "5077");
    EXPECT_EQ(screen->localCoins->text(), "0");
    EXPECT_EQ(screen->localGems->text(), "0");

    // The same cloud save delivered again while the player chooses: still one screen, one lock.
    const nlohmann::json saved = platform::ReadJsonObject((cloud.path / "savegame.json").string());
    Services::GetInstance().LoadGameStateFromCloud(saved.at("playtime").get<int64_t>() + 1,
                                                   saved.at("data").get<std::string>());
    run.engine.Step(kDt);
    EXPECT_EQ(engine::FindObjectsOfType<ResolveConflictScreen>().size(), 1u);
    // The new player's first screen change may still hold its own lock for a moment.
    EXPECT_TRUE(run.StepUntil([] { return UIWidgetMaker::Instance()->lockingPanels.size() <= 1; }));
    EXPECT_EQ(UIWidgetMaker::Instance()->lockingPanels.size(), 1u);

    engine::GameObject* useCloud = nullptr;
    for (engine::Button* b : screen->gameObject()->GetComponentsInChildren<engine::Button>())
        if (b->gameObject()->name() == "UseCloud") useCloud = b->gameObject();
    ASSERT_NE(useCloud, nullptr);
    // The new player's first phases settle before the answer.
    for (int i = 0; i < 120; ++i) run.engine.Step(kDt);
    run.Tap(engine::RectTransform::Require(useCloud));

    // The game scene starts again over the cloud's records.
    ASSERT_TRUE(run.StepUntil([&] { return run.store().GetVCCount("coins") == 5077; }));
    ASSERT_TRUE(run.InGame());
    EXPECT_EQ(SaveDataConflictHandler::Instance()->screen(), nullptr);
    // The restarted intro's screen holds the lock only while it comes in.
    EXPECT_TRUE(run.StepUntil([] { return !UIWidgetMaker::Instance()->IsScreenLocked(); }, 60));
    EXPECT_TRUE(Services::GetInstance().GetCloudStorage()->loaded());
}

// A full reset from inside a running game: every saved record goes, the cloud save with them,
// and the game scene opens as on a first start.
TEST_F(CloudFlowFixture, AFullResetInARunningGameSceneReturnsTheGameToAFreshStart) {
    const std::string tracePath = (first.path / "trace.jsonl").string();
    {
        GameRun run(assets.dir, first.path);
        ASSERT_TRUE(engine::Trace::Open(tracePath));
        ASSERT_TRUE(run.InGame());
        GameManager* before = GameManager::Instance();
        run.store().AddVC("coins", 40, "test");
        Services& hub = Services::GetInstance();
        hub.OnMaybeClosing();
        run.engine.Step(kDt);
        ASSERT_TRUE(fs::exists(cloud.path / "savegame.json"));
        ASSERT_TRUE(hub.GetPersistentStorage().HasKey("LOADINGCONTROLLER"));

        Services::forceReset = true;
        hub.RestartGame();
        EXPECT_FALSE(Services::forceReset);
        EXPECT_FALSE(fs::exists(cloud.path / "savegame.json"));
        EXPECT_FALSE(hub.GetPersistentStorage().HasKey("LOADINGCONTROLLER"));
        ASSERT_TRUE(run.StepUntil([&] {
            return GameManager::Instance() != nullptr && GameManager::Instance() != before &&
                   GameManager::Instance()->gameState != nullptr;
        }));
        EXPECT_EQ(Services::GetActiveSceneName(), "Game");
        EXPECT_EQ(run.store().GetVCCount("coins"), 0);
        EXPECT_TRUE(hub.GetPersistentStorage().HasKey("AB_TESTING_VERSION"));
        run.engine.Step(kDt);
        engine::Trace::Close();
    }
    std::vector<std::string> starts;
    std::ifstream in(tracePath);
    for (std::string line; std::getline(in, line);)
        if (line.find(R"("from":"","to":"IntroState")") != std::string::npos)
            starts.push_back(line);
    EXPECT_EQ(starts.size(), 2u); // the first start, and the one after the reset
}
