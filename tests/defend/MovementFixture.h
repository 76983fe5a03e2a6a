#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "core/GameEventDispatcher.h"
#include "core/GameManager.h"
#include "core/Pool.h"
#include "defend/MoveObjective.h"
#include "defend/Mover.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Template.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "services/Services.h"
#include "tests/support/TempDir.h"

namespace movementtest {

constexpr float kDt = 1.0f / 60.0f;

inline bool Finite(engine::Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// A scene with a pool and a game manager whose difficulty the tests set; birds are built from
// throwaway templates so the pool's hand-out steps run as in play.
struct MovementFixture : ::testing::Test {
    TempDir data{"tower-crew-movement"};
    engine::Engine engine;
    GameManager* manager = nullptr;

    void SetUp() override {
        engine::Application::SetPersistentDataPath(data.path.string());
        engine::GameObject::Create("Pool")->AddComponent<Pool>();
        // Switched off before its start-up: only its difficulty is wanted.
        manager = engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
        manager->SetEnabled(false);
        SetDifficulty(1);
    }
    void TearDown() override {
        engine.Shutdown();
        GameEventDispatcher::ClearAll();
        MarrowgateUtils::Services::DestroyInstance();
    }

    void SetDifficulty(int level) { manager->difficultyLevel = static_cast<float>(level); }

    // A bird from a template: the root holds the mover, `build` adds the rest.
    Mover* Bird(const std::string& name, const std::function<void(engine::GameObject&)>& build,
                engine::Vector3 at = {}) {
        const engine::Template& t =
            engine::Template::Register(name, [build](engine::GameObject& root) {
                root.AddComponent<Mover>();
                build(root);
            });
        engine::GameObject* bird = Pool::Instantiate(t, at, engine::Quaternion::identity());
        return bird->GetComponent<Mover>();
    }

    // A child objective of `root` holding the moves that `addMoves` puts on it.
    template <class Objective>
    static Objective* AddObjective(engine::GameObject& root, const std::string& name,
                                   const std::function<void(engine::GameObject&)>& addMoves,
                                   float blendTime = 0) {
        engine::GameObject* child = engine::GameObject::Create(name);
        child->transform()->SetParent(root.transform(), false);
        addMoves(*child);
        auto* objective = child->AddComponent<Objective>();
        objective->blendTime = blendTime;
        return objective;
    }

    void Run(float seconds, float dt = kDt) {
        for (int frames = static_cast<int>(std::lround(seconds / dt)); frames > 0; --frames)
            engine.Step(dt);
    }
};

} // namespace movementtest
