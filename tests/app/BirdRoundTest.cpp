#include <gtest/gtest.h>

#include "tests/services/SignedAssets.h"

#include <algorithm>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "avatars/AvatarCapturer.h"
#include "content/Scenes.h"
#include "core/GameEventDispatcher.h"
#include "core/GameManager.h"
#include "core/Level.h"
#include "core/LevelController.h"
#include "core/Tower.h"
#include "defend/BirdRndAttackStrategy.h"
#include "defend/Life.h"
#include "defend/SpawnController.h"
#include "defend/SpawnLogic.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Trace.h"
#include "services/Services.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

struct Round {
    std::vector<std::string> lines;
    int spawned = 0;
    int captured = 0;
    std::vector<std::string> kinds; // of the birds spawned, in order
};

// Where the round is played: the level (counted from 0) and how far through it the tower is.
struct Place {
    int32_t levelCounter = 0;
    float completion = 0;
};

// Puts the tower `completion` of the way through a level of ten floors, the `levelCounter`th.
void PlaceTower(const Place& place) {
    LevelController* levels = LevelController::Instance();
    if (levels == nullptr || levels->tower == nullptr || place.completion <= 0) return;
    const int32_t h = levels->tower->Height();
    const auto below = static_cast<int32_t>(place.completion * 10);
    levels->levelCounter = place.levelCounter;
    levels->CurrentLevel = std::make_unique<Level>(h - below, h - below + 10);
    levels->CurrentArea = nullptr; // the old level's, gone with it
}

// The game scene with its spawners switched on for a phase, and a shooter that every two
// seconds brings down the first bird it finds carrying an avatar. Returns the trace lines of
// the birds and captures, without their frame and time.
Round PlayRound(uint32_t seed, const Place& place = {}) {
    Round round;
    SignedAssets assets;
    assets.Sign("settings", R"({"store": {}, "adnetwork": {}})");
    const std::string tracePath = (assets.dir / "trace.jsonl").string();
    {
        engine::Engine engine;
        engine::Application::SetStreamingAssetsPath(assets.dir.string());
        engine::Application::SetPersistentDataPath(assets.dir.string());
        engine::Random::InitState(seed);
        // Class-wide times of the last process's game clock, which starts again here.
        BirdRndAttackStrategy::lastAttackTime = std::numeric_limits<float>::lowest();
        AvatarDefend::lastRespawnTime = 0;
        EXPECT_TRUE(engine::Trace::Open(tracePath));
        RegisterContent();
        engine.LoadFirstScene(FIRST_SCENE);
        for (int i = 0; i < 60 * 12 && GameManager::Instance() == nullptr; ++i) engine.Step(kDt);
        GameManager* manager = GameManager::Instance();
        EXPECT_NE(manager, nullptr);
        if (manager != nullptr && manager->spawnController != nullptr) {
            // A placed tower waits for the manager's start-up, which makes the first level.
            if (place.completion > 0)
                for (int i = 0; i < 60 * 12 && manager->gameState == nullptr; ++i) engine.Step(kDt);
            PlaceTower(place);
            // Every spawner of the phase, as the defend state switches them.
            for (SpawnLogic* spawner :
                 manager->spawnController->gameObject()->GetComponentsInChildren<SpawnLogic>(true))
                spawner->SetSpawning(true);
            for (int frame = 1; frame <= 60 * 30; ++frame) {
                engine.Step(kDt);
                if (frame % 120 != 0) continue;
                for (AvatarCapturer* c : engine::FindObjectsOfType<AvatarCapturer>(false)) {
                    if (c->GetAvatar() == nullptr) continue;
                    if (auto* life = c->GetComponentInParent<Life>()) life->Die(true);
                    break;
                }
            }
        }
        engine.Shutdown();
        engine::Trace::Close();
    }
    GameEventDispatcher::ClearAll();
    MarrowgateUtils::Services::DestroyInstance();

    std::ifstream in(tracePath);
    for (std::string line; std::getline(in, line);) {
        const bool birth = line.find("\"BirdSpawned\"") != std::string::npos;
        const bool capture = line.find("\"AvatarCaptured\"") != std::string::npos;
        const bool back = line.find("\"AvatarReturned\"") != std::string::npos;
        if (!birth && !capture && !back) continue;
        round.spawned += birth;
        round.captured += capture;
        if (birth) {
            const size_t at = line.find("\"kind\":\"");
            if (at != std::string::npos) {
                const size_t from = at + 8;
                round.kinds.push_back(line.substr(from, line.find('"', from) - from));
            }
        }
        round.lines.push_back(line);
    }
    return round;
}

bool Has(const std::vector<std::string>& kinds, const std::string& kind) {
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

TEST(BirdRoundTest, BirdsArriveByTheScheduleAndTheSameSeedPlaysTheSameRound) {
    const Round first = PlayRound(11);
    const Round second = PlayRound(11);
    // The first phase of a game meets a bird about every ten seconds, all of them yellow.
    EXPECT_GE(first.spawned, 3);
    EXPECT_LE(first.spawned, 4);
    EXPECT_GE(first.captured, 1);
    EXPECT_EQ(first.kinds, std::vector<std::string>(first.kinds.size(), "common"));
    EXPECT_EQ(first.spawned, second.spawned);
    EXPECT_EQ(first.captured, second.captured);
    EXPECT_EQ(first.lines, second.lines);
}

TEST(BirdRoundTest, ALaterLevelBringsMoreKindsAndStillRepeatsWithItsSeed) {
    // Well into the fourth level: darts, droppers and the rest join the yellow birds.
    const Place later{3, 0.6f};
    const Round first = PlayRound(11, later);
    const Round second = PlayRound(11, later);
    for (const char* kind : {"common", "purple", "ranged", "direct"})
        EXPECT_TRUE(Has(first.kinds, kind)) << kind;
    EXPECT_GT(first.spawned, 2 * PlayRound(11).spawned) << "busier than the first phase";
    EXPECT_EQ(first.lines, second.lines);
}

} // namespace
