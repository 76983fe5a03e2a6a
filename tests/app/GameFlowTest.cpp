#include <gtest/gtest.h>

#include "tests/services/SignedAssets.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "avatars/AvatarCloud.h"
#include "avatars/AvatarSlot.h"
#include "content/Scenes.h"
#include "core/GameEventDispatcher.h"
#include "core/GameManager.h"
#include "core/Tower.h"
#include "economy/CoinGiver.h"
#include "economy/CoinsVase.h"
#include "economy/CurrencyUI.h"
#include "economy/DroppingVase.h"
#include "economy/GenieUIPanel.h"
#include "economy/Vases.h"
#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/InputScript.h"
#include "engine/Object.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/Trace.h"
#include "engine/UIGraphics.h"
#include "monetisation/IStore.h"
#include "services/Services.h"
#include "ui/GeneralUI.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

// A first-time player, as a test drives one: taps and swipes at what it sees on the screen,
// one scripted gesture at a time.
struct Player {
    engine::Engine& engine;
    std::optional<engine::InputScript> script;
    // Every gesture made, as an input script a run of the game can replay.
    std::string log;

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.Step(kDt);
    }
    static engine::Vector2 OnScreen(engine::Vector3 world) {
        const engine::Vector3 p = engine::Camera::main()->WorldToScreenPoint(world);
        return {p.x, p.y};
    }
    // Lines of "<offset> <command> x y" from the next frame on.
    void Play(const std::vector<std::pair<int, std::string>>& lines) {
        std::string text;
        const int64_t next = engine::Time::frameCount() + 1;
        for (const auto& [offset, line] : lines)
            text += std::to_string(next + offset) + " " + line + "\n";
        std::string error;
        script = engine::InputScript::Parse(text, error);
        ASSERT_TRUE(script.has_value()) << error;
        log += text;
        engine.SetInputSource(&*script);
        int last = 0;
        for (const auto& line : lines) last = std::max(last, line.first);
        Step(last + 2);
        engine.SetInputSource(nullptr);
    }
    static std::string At(engine::Vector2 p) {
        return std::to_string(static_cast<int>(p.x)) + " " + std::to_string(static_cast<int>(p.y));
    }
    void Tap(engine::Vector2 p) { Play({{0, "tap " + At(p)}}); }
    // A swipe from `from` towards `to`, as long as the tutorial's hint asks.
    void Swipe(engine::Vector2 from, engine::Vector2 to) {
        const engine::Vector2 mid = from + (to - from) * 0.5f;
        Play({{0, "down " + At(from)}, {2, "move " + At(mid)}, {4, "up " + At(to)}});
    }
};

std::string StateName() {
    GameManager* manager = GameManager::Instance();
    return manager != nullptr && manager->gameState != nullptr
               ? std::string(manager->gameState->Name())
               : std::string();
}

// The game as it ships, from a fresh data folder: the loading scene boots the hub and opens the
// game scene, whose manager enters the intro; a first game plays the cut-scene, the tutorial's
// defend phase with its falling jar, the tutorial genie and its jar, the avatars placed from
// their clouds, and the first build.
TEST(GameFlowTest, AFreshDataFolderPlaysTheTutorialRoadToTheFirstBuild) {
    SignedAssets assets;
    assets.Sign("settings", R"({"store": {}, "adnetwork": {}})");
    const std::string tracePath = (assets.dir / "trace.jsonl").string();
    int64_t jarFrame = 0;
    {
        engine::Engine engine;
        Player player{engine};
        engine::Application::SetStreamingAssetsPath(assets.dir.string());
        engine::Application::SetPersistentDataPath(assets.dir.string());
        ASSERT_TRUE(engine::Trace::Open(tracePath));
        RegisterContent();
        engine.LoadFirstScene(FIRST_SCENE);
        for (int i = 0; i < 60 * 12 && GameManager::Instance() == nullptr; ++i) player.Step();
        ASSERT_NE(GameManager::Instance(), nullptr) << "the game scene did not open";
        player.Step();
        EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Game");
        EXPECT_EQ(StateName(), "TutorialAnimationState");
        GameManager* manager = GameManager::Instance();

        // The cut-scene plays to its end and brings the first avatar onto the tower.
        for (int i = 0; i < 60 * 6 && StateName() != "TutorialDefendState"; ++i) player.Step();
        ASSERT_EQ(StateName(), "TutorialDefendState");
        player.Step();
        ASSERT_FALSE(manager->avatarSlots[0]->IsFree());
        EXPECT_EQ(manager->GetAvatarAmount(), 1);

        // A bird brings the jar and the hand asks to shoot it; the player reads that, then swipes
        // from the avatar towards the jar until it falls.
        player.Step(90);
        const engine::Vector2 avatar =
            Player::OnScreen(manager->avatarSlots[0]->Avatar()->transform()->position());
        for (int i = 0; i < 40 && StateName() == "TutorialDefendState"; ++i) {
            player.Step(20);
            auto* jar = engine::FindObjectOfType<DroppingVase>(false);
            if (jar == nullptr || jar->falling) continue;
            const engine::Vector2 target = Player::OnScreen(jar->transform()->position());
            const engine::Vector2 aim = (target - avatar).normalized();
            player.Swipe(avatar, avatar + aim * 300.0f);
        }
        for (int i = 0; i < 60 * 5 && StateName() == "TutorialDefendState"; ++i) player.Step();
        ASSERT_EQ(StateName(), "TutorialGenieState");

        // The genie brings its jar; the player taps it, then each avatar cloud it lets out.
        CoinsVase* jar = nullptr;
        for (int i = 0; i < 60 * 10 && jar == nullptr; ++i) {
            player.Step();
            auto* shelf = engine::FindObjectOfType<Vases>(false);
            if (shelf != nullptr && !shelf->vaseSlots.empty())
                jar = dynamic_cast<CoinsVase*>(shelf->vaseSlots.front().vase.get());
        }
        ASSERT_NE(jar, nullptr) << "the tutorial genie brought no jar";
        jarFrame = engine::Time::frameCount();
        player.Step(60 * 3);
        player.Tap(Player::OnScreen(jar->transform()->position()));
        player.Step(60 * 3);
        EXPECT_TRUE(jar->IsOpen());
        for (int i = 0; i < 12 && manager->GetAvatarAmount() < 4; ++i) {
            auto clouds = engine::FindObjectsOfType<AvatarCloud>(false);
            if (!clouds.empty())
                player.Tap(Player::OnScreen(clouds.front()->transform()->position()));
            player.Step(30);
        }
        EXPECT_EQ(manager->GetAvatarAmount(), 4);

        // With the crew complete the genie shows its ready button; the player taps it.
        auto readyShown = [] {
            auto panels = engine::FindObjectsOfType<GenieUIPanel>();
            return !panels.empty() && panels[0]->readyButton != nullptr &&
                   panels[0]->readyButton->activeInHierarchy();
        };
        for (int i = 0; i < 60 * 20 && !readyShown(); ++i) player.Step();
        ASSERT_TRUE(readyShown());
        player.Tap({270, 110});
        for (int i = 0; i < 10 && StateName() != "BuildState"; ++i) player.Step();
        EXPECT_EQ(StateName(), "BuildState");

        // The first build: taps raise the tower.
        player.Step(60 * 2);
        for (int i = 0; i < 40; ++i) player.Tap({270, 400});
        EXPECT_GT(manager->tower->Height(), 0);
        MarrowgateUtils::IStore* store = MarrowgateUtils::Services::GetInstance().GetStore();
        EXPECT_GE(store->GetVCCount("coins"), 5000) << "the intro's coins reached the store";
        engine.Shutdown();
        engine::Trace::Close();
    }
    GameEventDispatcher::ClearAll();
    MarrowgateUtils::Services::DestroyInstance();

    std::vector<std::string> changes;
    std::vector<std::string> hints;
    std::ifstream in(tracePath);
    for (std::string line; std::getline(in, line);) {
        if (line.find("\"StateChanged\"") != std::string::npos) changes.push_back(line);
        if (line.find("\"HintShown\"") != std::string::npos) hints.push_back(line);
    }
    const std::vector<std::string> route{
        R"("from":"","to":"IntroState")", R"("from":"IntroState","to":"TutorialAnimationState")",
        R"("from":"TutorialAnimationState","to":"TutorialDefendState")",
        R"("from":"TutorialDefendState","to":"TutorialGenieState")",
        R"("from":"TutorialGenieState","to":"BuildState")",
        // The taps build the first level's floors within the phase, and its genie comes.
        R"("from":"BuildState","to":"GenieState")"};
    ASSERT_EQ(changes.size(), route.size());
    for (size_t i = 0; i < route.size(); ++i) {
        EXPECT_NE(changes[i].find(route[i]), std::string::npos) << changes[i];
    }
    // The hands that guided the way, in their order.
    const std::vector<std::string> guided{"shootToVase", "tapToOpenIntroJar", "dragToTower",
                                          "tapToBuild"};
    ASSERT_EQ(hints.size(), guided.size());
    for (size_t i = 0; i < guided.size(); ++i)
        EXPECT_NE(hints[i].find(guided[i]), std::string::npos) << hints[i];
    // The hand that asks for a tap on the jar waits for the jar.
    const std::string& openJar = hints[1];
    const int64_t shownAt = std::stoll(openJar.substr(openJar.find("\"frame\":") + 8));
    EXPECT_GE(shownAt, jarFrame) << "the hint points at a shelf with no jar yet";
}

} // namespace

namespace {

// The HUD of the shipped game scene counts what the store holds, from the first frame; a fresh
// game's intro adds its 5000 starting coins on top.
TEST(GameFlowTest, TheHudCountersOfTheGameSceneShowTheStoreBalances) {
    SignedAssets assets;
    assets.Sign("settings", R"({"store": {}, "adnetwork": {}})");
    {
        engine::Engine engine;
        engine::Application::SetStreamingAssetsPath(assets.dir.string());
        engine::Application::SetPersistentDataPath(assets.dir.string());
        RegisterContent();
        engine.LoadFirstScene(FIRST_SCENE);
        for (int i = 0; i < 60 * 12 && !MarrowgateUtils::Services::FullInitReady(); ++i)
            engine.Step(kDt);
        ASSERT_TRUE(MarrowgateUtils::Services::FullInitReady());
        MarrowgateUtils::IStore* store = MarrowgateUtils::Services::GetInstance().GetStore();
        store->AddVC("coins", 1500, "test");
        store->AddVC("gems", 23456, "test");
        for (int i = 0; i < 60 * 12 && GameManager::Instance() == nullptr; ++i) engine.Step(kDt);
        engine.Step(kDt);
        GeneralUI* hud = GeneralUI::Instance();
        ASSERT_NE(hud, nullptr);
        ASSERT_NE(hud->coinsUI, nullptr);
        ASSERT_NE(hud->gemsUI, nullptr);
        EXPECT_EQ(hud->coinsUI->coinsText->text(), "6500");
        EXPECT_EQ(hud->gemsUI->coinsText->text(), "23.5k");
        CoinGiver* wallet = CoinGiver::Instance();
        ASSERT_NE(wallet, nullptr);
        EXPECT_NE(wallet->getCoinsPrefab, nullptr);
        EXPECT_NE(wallet->getGemsPrefab, nullptr);
        EXPECT_EQ(wallet->coinsUiEnd, hud->coinsUI->finalCoinsPos) << "coins fly to the counter";
        EXPECT_EQ(wallet->coins(), 6500);
        engine.Shutdown();
    }
    GameEventDispatcher::ClearAll();
    MarrowgateUtils::Services::DestroyInstance();
}

} // namespace
