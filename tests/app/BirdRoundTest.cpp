#include <gtest/gtest.h>

#include "tests/services/SignedAssets.h"

#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "avatars/AvatarCapturer.h"
#include "content/Scenes.h"
#include "core/GameEventDispatcher.h"
#include "core/GameManager.h"
#include "defend/BirdRndAttackStrategy.h"
#include "defend/Life.h"
#include "defend/SpawnController.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Trace.h"
#include "services/Services.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

// The game scene with its spawners switched on for a phase, and a shooter that every two
// seconds brings down the first bird it finds carrying an avatar. Returns the trace lines of
// the birds and captures, without their frame and time.
std::vector<std::string> PlayRound(uint32_t seed, int* spawned, int* captured) {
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
            manager->spawnController->SetSpawning(true);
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

    std::vector<std::string> lines;
    std::ifstream in(tracePath);
    for (std::string line; std::getline(in, line);) {
        const bool birth = line.find("\"BirdSpawned\"") != std::string::npos;
        const bool capture = line.find("\"AvatarCaptured\"") != std::string::npos;
        const bool back = line.find("\"AvatarReturned\"") != std::string::npos;
        if (!birth && !capture && !back) continue;
        *spawned += birth;
        *captured += capture;
        lines.push_back(line);
    }
    return lines;
}

TEST(BirdRoundTest, BirdsArriveByTheScheduleAndTheSameSeedPlaysTheSameRound) {
    int spawned = 0, captured = 0, spawnedAgain = 0, capturedAgain = 0;
    const std::vector<std::string> first = PlayRound(11, &spawned, &captured);
    const std::vector<std::string> second = PlayRound(11, &spawnedAgain, &capturedAgain);
    // The first phase of a game meets a bird every six or seven seconds.
    EXPECT_GE(spawned, 4);
    EXPECT_GE(captured, 1);
    EXPECT_EQ(spawned, spawnedAgain);
    EXPECT_EQ(captured, capturedAgain);
    EXPECT_EQ(first, second);
}

} // namespace
