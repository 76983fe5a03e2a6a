#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "avatars/AvatarCloud.h"
#include "avatars/AvatarCloudFactory.h"
#include "avatars/AvatarSettings.h"
#include "avatars/CloudSlot.h"
#include "content/AvatarTemplates.h"
#include "content/CloudTemplates.h"
#include "core/ContinueState.h"
#include "core/GameEventDispatcher.h"
#include "core/GameManager.h"
#include "core/GameOverState.h"
#include "core/GamePlayStats.h"
#include "core/Tower.h"
#include "economy/CoinsVase.h"
#include "economy/GenieState.h"
#include "economy/UnlockManager.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "services/Services.h"

namespace {

using engine::GameObject;
using Id = Avatar::AvatarId;

constexpr float DT = 1.0f / 60.0f;

// The game's avatars and cloud factory with six free cloud slots, the play statistics, and
// coins jars opened in the context a test names.
struct ContinueJarFixture : ::testing::Test {
    engine::Engine engine;
    GameManager* manager = nullptr;
    GamePlayStats* stats = nullptr;
    UnlockManager* unlocks = nullptr;
    AvatarCloudFactory* factory = nullptr;
    Tower* tower = nullptr;
    GameObject* root = nullptr;

    void SetUp() override {
        engine.BuildBatch([&] {
            root = GameObject::Create("Root");
            GameObject* managerGo = GameObject::Create("GameManager");
            stats = managerGo->AddComponent<GamePlayStats>();
            manager = managerGo->AddComponent<GameManager>();
            BuildAvatarSettings(root->transform());
            unlocks = GameObject::Create("UnlockManager")->AddComponent<UnlockManager>();
            factory = BuildCloudFactory(root->transform());
            tower = GameObject::Create("Tower")->AddComponent<Tower>();
        });
        engine.Step(DT);
        unlocks->allAvatarSettings = AvatarSettings::All();
        Available({Id::beetle, Id::seal, Id::star, Id::vulcani, Id::white});
    }
    void TearDown() override {
        engine.Shutdown();
        GameEventDispatcher::ClearAll();
        CoinsVase::gameOverOpenings = 1;
        MarrowgateUtils::Services::DestroyInstance();
    }

    void Available(const std::vector<Id>& ids) {
        unlocks->availableAvatars.clear();
        for (Id id : ids) unlocks->availableAvatars.push_back(&AvatarTemplate(id));
    }
    // Opens a fresh jar of that context and answers the avatars of its clouds in order.
    template <class State>
    std::vector<Id> Open() {
        factory->DestroyClouds();
        std::vector<engine::Ref<CloudSlot>> slots;
        engine.BuildBatch([&] {
            for (int i = 0; i < 6; ++i)
                slots.emplace_back(GameObject::Create("CloudSlot")->AddComponent<CloudSlot>());
        });
        factory->Setup(slots, root->transform());
        manager->gameState = std::make_shared<State>();
        CoinsVase* jar = nullptr;
        engine.BuildBatch([&] { jar = GameObject::Create("Jar")->AddComponent<CoinsVase>(); });
        engine.Step(DT);
        jar->firstOpeningMin = 2;
        jar->firstOpeningMax = 3;
        // Opened without the store: what it costs is not what this test is about.
        jar->WatchAdCompleted();
        engine.RunFrames(120, DT);
        std::vector<Id> ids;
        for (const engine::Ref<AvatarCloud>& cloud : factory->clouds) {
            if (cloud == nullptr) continue;
            const AvatarSettings* settings = AvatarSettings::GetSettings(cloud->avatarTemplate);
            ids.push_back(settings != nullptr ? settings->avatarId : Id::None);
        }
        engine::Destroy(jar->gameObject());
        engine.Step(DT);
        return ids;
    }
};

TEST_F(ContinueJarFixture, TheContinueJarDealsTheRunsFirstFourAvatarsAgainUntilTheTowerGrows) {
    const std::vector<Id> first = Open<ContinueState>();
    ASSERT_EQ(first.size(), 4u);
    EXPECT_EQ(stats->initialAvatars(), first) << "the first jar's avatars are kept";

    // Neither a narrower draw nor the game over's jar changes them.
    Available({Id::white});
    EXPECT_EQ(Open<ContinueState>(), first);
    EXPECT_EQ(Open<GameOverState>(), first);
    EXPECT_EQ(stats->initialAvatars(), first);

    // An opening in play neither reads nor extends them.
    EXPECT_EQ(Open<GenieState>(), (std::vector<Id>{Id::white, Id::white}));
    EXPECT_EQ(stats->initialAvatars(), first);

    // A floor built: the next continue jar deals afresh.
    GameEventDispatcher::TowerHeightChanged(tower);
    EXPECT_TRUE(stats->initialAvatars().empty());
    EXPECT_EQ(Open<ContinueState>(), std::vector<Id>(4, Id::white));
    EXPECT_EQ(stats->initialAvatars(), std::vector<Id>(4, Id::white));
}

TEST_F(ContinueJarFixture, ADealtIdWithoutAnAvatarGivesADrawnCloudAndTheOthersStay) {
    // Ids the saved list may hold from another version of the game; this one has no such avatar.
    const Id missing = Id::bobby;
    std::erase_if(unlocks->allAvatarSettings,
                  [&](const AvatarSettings* s) { return s->avatarId == missing; });
    stats->SetInitialAvatars({Id::seal, missing, Id::star, Id::vulcani});
    Available({Id::white});
    EXPECT_EQ(Open<ContinueState>(), (std::vector<Id>{Id::seal, Id::white, Id::star, Id::vulcani}));
    EXPECT_EQ(stats->initialAvatars(), (std::vector<Id>{Id::seal, missing, Id::star, Id::vulcani}));

    // Fewer than four: clouds are drawn until the list holds four, then the list is dealt on.
    stats->SetInitialAvatars({Id::seal, Id::star});
    EXPECT_EQ(Open<ContinueState>(), std::vector<Id>(4, Id::white));
    EXPECT_EQ(stats->initialAvatars(), (std::vector<Id>{Id::seal, Id::star, Id::white, Id::white}));
}

} // namespace
