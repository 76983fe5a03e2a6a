/*
 * Boots the services around a small hand-built scene whose clock stands still until a test moves
 * it. SetUp starts the services and begins collecting warnings; a test may then save records, and
 * Start builds and initializes the scene over them, so the scene pointers are null before that
 * call. From there GrowTo drives the unlocks through the tower's height event, and NameOf and
 * Warned turn the outcome into something to compare. TearDown stops the engine first and then puts
 * back what is shared by the whole process.
 */
#pragma once

#include "tests/economy/EconomyFixture.h"

#include <chrono>
#include <string>
#include <vector>

#include "avatars/AvatarSettings.h"
#include "core/GamePlayStats.h"
#include "core/LevelController.h"
#include "core/Tower.h"
#include "economy/UnlockGem.h"
#include "economy/UnlockManager.h"
#include "engine/Debug.h"
#include "engine/Template.h"
#include "services/TimeKeeper.h"

namespace economytest {

// The unlocks of a game scene on the running services: a tower, the play statistics, the levels,
// a few avatar kinds and the unlock manager with its gem. Each test calls Start once it has
// saved what the scene should find.
struct UnlocksFixture : ::testing::Test {
    struct Kind {
        // Used as the object's name, as avatarName and as the end of the template's name, so it
        // has to be unique in KINDS.
        const char* name;
        Avatar::AvatarId id;
        Avatar::AvatarRarity rarity;
    };
    // The four fixed unlocks and one more kind, with no Legendary among them.
    static inline const std::vector<Kind> KINDS{
        {"beetle", Avatar::AvatarId::beetle, Avatar::AvatarRarity::Common},
        {"seal", Avatar::AvatarId::seal, Avatar::AvatarRarity::Rare},
        {"star", Avatar::AvatarId::star, Avatar::AvatarRarity::Common},
        {"vulcani", Avatar::AvatarId::vulcani, Avatar::AvatarRarity::Epic},
        {"white", Avatar::AvatarId::white, Avatar::AvatarRarity::Basic},
    };

    SignedAssets assets;
    engine::Engine engine;
    Tower* tower = nullptr;
    GamePlayStats* stats = nullptr;
    LevelController* levels = nullptr;
    UnlockManager* unlocks = nullptr;
    UnlockGem* gem = nullptr;
    std::vector<AvatarSettings*> settings;
    std::vector<std::string> warnings;
    engine::Debug::Sink previousSink;
    // The clock reads this member at every call, so a test moves time by assigning it. It starts
    // 50 * 365 = 18250 days after the clock's epoch.
    MarrowgateUtils::TimeKeeper::TimePoint now{std::chrono::hours(24 * 365 * 50)};

    void SetUp() override {
        BootServices(engine, assets);
        ASSERT_TRUE(Services::FullInitReady());
        // Only warnings are kept; other messages are dropped while this sink is installed.
        previousSink = engine::Debug::SetSink([this](engine::LogType type, std::string_view msg) {
            if (type == engine::LogType::Warning) warnings.emplace_back(msg);
        });
        MarrowgateUtils::TimeKeeper::SetClock([this] { return now; });
        MarrowgateUtils::TimeKeeper::SetUtcOffset(std::chrono::seconds(0));
    }
    void TearDown() override {
        // Tests of quitting have already shut the engine down to look at the save, so this can be
        // the second call.
        engine.Shutdown();
        if (engine::Trace::IsOpen()) engine::Trace::Close();
        // The sink and the clock both capture this fixture and must be gone before it is
        // destroyed.
        engine::Debug::SetSink(std::move(previousSink));
        MarrowgateUtils::TimeKeeper::SetClock({});
        MarrowgateUtils::TimeKeeper::SetUtcOffset(std::nullopt);
        ResetStatics();
    }

    // The play statistics' saved scores: every sample and this game's score are `median`.
    static void SaveMedian(int32_t median) {
        // With all the scores equal, the median is that value however many of them are counted.
        auto saved = std::make_shared<GamePlayStats::Memento>();
        saved->score = median;
        saved->scoreMedianSamples = {median, median};
        auto& storage = Services::GetInstance().GetPersistentStorage();
        storage.Register(GamePlayStats::SAVE_KEY, saved, GamePlayStats::SAVE_VERSION, false);
        storage.SaveAll();
    }
    void SetMedian(int32_t median) {
        SaveMedian(median);
        // The statistics exist only after Start; initializing them again makes them take up the
        // record just saved.
        stats->Initialize();
    }

    // Builds the scene and runs the manager's start-up.
    void Start(int32_t towerHeight = 0) {
        engine.BuildBatch([this] {
            tower = engine::GameObject::Create("Tower")->AddComponent<Tower>();
            stats = engine::GameObject::Create("Stats")->AddComponent<GamePlayStats>();
            levels = engine::GameObject::Create("Levels")->AddComponent<LevelController>();
            // The order of KINDS is the order of settings, and tests count on settings[0] being
            // the beetle.
            for (const Kind& kind : KINDS) {
                auto* s = engine::GameObject::Create(kind.name)->AddComponent<AvatarSettings>();
                s->avatarName = kind.name;
                s->avatarId = kind.id;
                s->rarity = kind.rarity;
                // The builder is empty because the tests use a template only as the avatar's
                // identity, to find its settings.
                s->avatarTemplate = &engine::Template::Register(
                    std::string("UnlockAvatar_") + kind.name, [](engine::GameObject&) {});
                settings.push_back(s);
            }
            unlocks = engine::GameObject::Create("UnlockManager")->AddComponent<UnlockManager>();
            engine::GameObject* gemGo = engine::GameObject::Create("UnlockGem");
            gemGo->transform()->SetParent(unlocks->transform(), false);
            gem = gemGo->AddComponent<UnlockGem>();
        });
        stats->Initialize();
        for (AvatarSettings* s : settings) s->Load();
        tower->SetHeight(towerHeight);
        levels->CurrentLevel = std::make_unique<Level>(0, 100);
        // Comes last because a new game's gem is placed from the tower's height: Start(5) puts it
        // at 5 + 15 = 20.
        unlocks->Initialize();
    }

    const engine::Template* Template(const char* name) const {
        for (AvatarSettings* s : settings)
            if (s->avatarName == name) return s->avatarTemplate;
        return nullptr;
    }
    std::string NameOf(const engine::Template* avatar) const {
        AvatarSettings* s = AvatarSettings::GetSettings(avatar);
        return s != nullptr ? s->avatarName : "none";
    }
    // The tower grows to `height` and says so.
    void GrowTo(int32_t height) {
        // The height is set before the event so that listeners read the new one. It may also fall:
        // GrowTo(0) stands for the tower rebuilt after a lost run.
        tower->SetHeight(height);
        GameEventDispatcher::TowerHeightChanged(tower);
    }
    bool Warned(const std::string& part) const {
        // Matches any part of a warning collected since SetUp, so a test that expects silence
        // clears the list first.
        for (const std::string& w : warnings)
            if (w.find(part) != std::string::npos) return true;
        return false;
    }
};

} // namespace economytest
