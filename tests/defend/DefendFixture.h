#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "content/DefendTemplates.h"
#include "core/GameEventDispatcher.h"
#include "core/GameManager.h"
#include "core/Pool.h"
#include "economy/CoinGiver.h"
#include "engine/Application.h"
#include "engine/Audio.h"
#include "engine/Camera.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Template.h"
#include "tests/support/TempDir.h"

namespace defendtest {

constexpr float kDt = 1.0f / 60.0f;

// Hands out the values it was given, in order, then the default source's.
class ScriptedRandom final : public engine::IRandomSource {
public:
    std::deque<float> values;
    void Seed(uint32_t seed) override { rest_.Seed(seed); }
    uint32_t NextBits() override {
        if (values.empty()) return rest_.NextBits();
        const float v = values.front();
        values.pop_front();
        return static_cast<uint32_t>(v * static_cast<float>((1u << 24) - 1)) << 8;
    }
    // What Random::value() answers for `v`, so a probability can be set to exactly that.
    static float Exact(float v) {
        constexpr uint32_t kMax = (1u << 24) - 1;
        return static_cast<float>(static_cast<uint32_t>(v * static_cast<float>(kMax))) /
               static_cast<float>(kMax);
    }

private:
    engine::XorShift128 rest_{1};
};

// A fight scene on the headless engine: a camera over the play area, the pool, the game
// manager (for its list of birds in play) and the wallet.
struct DefendFixture : ::testing::Test {
    TempDir data{"tower-crew-defend"};
    engine::Engine engine;
    GameManager* manager = nullptr;
    CoinGiver* wallet = nullptr;
    engine::RecordingAudioEngine* audio = nullptr;
    ScriptedRandom* random = nullptr;
    std::vector<std::string> errors;
    engine::Debug::Sink previousSink;

    void SetUp() override {
        // Without the service hub the game manager's start-up waits and says so; the fight does
        // not need the hub.
        previousSink = engine::Debug::SetSink([this](engine::LogType type, std::string_view m) {
            if (type == engine::LogType::Error && m.find("WaitForInit") == std::string_view::npos)
                errors.emplace_back(m);
        });
        engine::Application::SetPersistentDataPath(data.path.string());
        audio = &engine::RecordingAudioEngine::Install();
        auto source = std::make_unique<ScriptedRandom>();
        random = source.get();
        engine::Random::SetSource(std::move(source));
        engine::GameObject* cameraGo = engine::GameObject::Create("Main Camera");
        cameraGo->SetTag("MainCamera");
        cameraGo->transform()->SetPosition({0, 0, -10});
        cameraGo->AddComponent<engine::Camera>()->SetOrthographicSize(5);
        engine::GameObject::Create("Pool")->AddComponent<Pool>();
        manager = engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
        wallet = engine::GameObject::Create("Wallet")->AddComponent<CoinGiver>();
        DefendTemplates::SetUpFightLayers();
        engine.Step(kDt);
    }
    void TearDown() override {
        engine.Shutdown();
        engine::Debug::SetSink(std::move(previousSink));
        EXPECT_EQ(errors, std::vector<std::string>{});
        GameEventDispatcher::ClearAll();
        GameEventDispatcher::OnNewAvatarDiscover.Reset();
        GameEventDispatcher::OnLateProgressLoaded.Reset();
        GameEventDispatcher::OnCloseStoreScreen.Reset();
    }

    engine::GameObject* Place(const engine::Template& t, engine::Vector3 at) {
        return Pool::Instantiate(t, at, engine::Quaternion::identity());
    }
    void Frames(int n) { engine.RunFrames(n, kDt); }
    // Frames until `done` holds, at most `limit`; false when it never did.
    template <class F>
    bool FramesUntil(F done, int limit = 600) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            engine.Step(kDt);
        }
        return done();
    }
};

} // namespace defendtest
