#include <gtest/gtest.h>

#include "avatars/AvDialogController.h"
#include "avatars/Avatar.h"
#include "core/GameEventDispatcher.h"
#include "core/Pool.h"
#include "core/TimeAutoKill.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Template.h"

namespace {

constexpr float kDt = 0.05f;

struct SpeechBubbles : ::testing::Test {
    engine::Engine engine;
    AvDialogController* dialogs = nullptr;
    Avatar* avatar = nullptr;

    void SetUp() override {
        engine::GameObject::Create("Pool")->AddComponent<Pool>();
        const engine::Template* bubble = engine::Template::Find("TestBubble");
        if (bubble == nullptr)
            bubble = &engine::Template::Register("TestBubble", [](engine::GameObject& root) {
                root.AddComponent<TimeAutoKill>()->lifetime = 10;
            });
        engine::GameObject* go = engine::GameObject::Create("Avatar");
        avatar = go->AddComponent<Avatar>();
        dialogs = go->AddComponent<AvDialogController>();
        for (AvDialog* kind : dialogs->avDialogs) kind->bubbleTemplate = bubble;
        engine.Step(kDt);
    }
    void TearDown() override {
        engine.Shutdown();
        GameEventDispatcher::ClearAll();
    }
    // Bubbles handed out and not back in the pool.
    int Shown() const {
        int n = 0;
        for (TimeAutoKill* b : engine::FindObjectsOfType<TimeAutoKill>(false))
            n += b->GetComponent<PoolHandler>()->IsDestroyed() ? 0 : 1;
        return n;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Step(kDt);
    }
};

} // namespace

TEST_F(SpeechBubbles, ANewBubbleReplacesTheShownOneAndTheLifetimeEndsIt) {
    dialogs->SpawnDialog(&dialogs->killsChainDialog);
    dialogs->SpawnDialog(&dialogs->avClimbedDialog);
    Frames(1);
    EXPECT_EQ(Shown(), 1);
    EXPECT_EQ(dialogs->GetCurrentDialog(), &dialogs->avClimbedDialog);
    Frames(static_cast<int>(dialogs->avClimbedDialog.lifeTime / kDt) + 2);
    EXPECT_EQ(Shown(), 0);
    EXPECT_EQ(dialogs->GetCurrentDialog(), nullptr);
}

TEST_F(SpeechBubbles, ANewFloorOrACaptureOfItsOwnAvatarRemovesTheBubbleAtOnce) {
    Avatar* other = engine::GameObject::Create("Other")->AddComponent<Avatar>();
    dialogs->SpawnDialog(&dialogs->avClimbedDialog);
    GameEventDispatcher::AvatarCaptured(other, nullptr);
    Frames(1);
    EXPECT_EQ(Shown(), 1) << "another avatar's capture leaves it";
    GameEventDispatcher::AvatarCaptured(avatar, nullptr);
    Frames(1);
    EXPECT_EQ(Shown(), 0);

    dialogs->SpawnDialog(&dialogs->avClimbedDialog);
    GameEventDispatcher::TowerHeightChanged(nullptr);
    Frames(1);
    EXPECT_EQ(Shown(), 0);
    EXPECT_EQ(dialogs->GetCurrentDialog(), nullptr);
}
