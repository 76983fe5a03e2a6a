/*
 * Spawns speech bubbles directly or through game events, steps the engine, and checks which dialog
 * is current and how many bubbles are out of the pool. The fixture supplies the pool, one bubble
 * template for all dialog kinds and an avatar with its controller. Kill chains are shared objects,
 * so a test can raise the count after the bullet's death was reported. The last test adds a crew
 * in slots, whose order decides between equally near avatars.
 */
#include <gtest/gtest.h>

#include "avatars/AvDialogController.h"
#include "avatars/Avatar.h"
#include "avatars/AvatarSlot.h"
#include "core/GameEventDispatcher.h"
#include "core/GameManager.h"
#include "core/GamePlayStats.h"
#include "core/Pool.h"
#include "core/TimeAutoKill.h"
#include "defend/Bullet.h"
#include "defend/EffectDealersController.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Template.h"

namespace {

// Twenty frames a second keep the waits of whole seconds short in steps.
constexpr float kDt = 0.05f;

struct SpeechBubbles : ::testing::Test {
    engine::Engine engine;
    AvDialogController* dialogs = nullptr;
    Avatar* avatar = nullptr;

    void SetUp() override {
        engine::GameObject::Create("Pool")->AddComponent<Pool>();
        // The template is looked up before it is registered, so that a later test in the same
        // process uses the one already there.
        const engine::Template* bubble = engine::Template::Find("TestBubble");
        if (bubble == nullptr)
            bubble = &engine::Template::Register("TestBubble", [](engine::GameObject& root) {
                // The tests do not wait for these ten seconds: the expected end of a bubble goes
                // by the lifeTime of its dialog.
                root.AddComponent<TimeAutoKill>()->lifetime = 10;
            });
        engine::GameObject* go = engine::GameObject::Create("Avatar");
        avatar = go->AddComponent<Avatar>();
        dialogs = go->AddComponent<AvDialogController>();
        for (AvDialog* kind : dialogs->avDialogs) kind->bubbleTemplate = bubble;
        engine.Step(kDt);
    }
    void TearDown() override {
        // The engine goes first, then the static listener lists are emptied, so no listener is
        // carried into the next test.
        engine.Shutdown();
        GameEventDispatcher::ClearAll();
    }
    // Bubbles handed out and not back in the pool.
    int Shown() const {
        int n = 0;
        // A bubble given back to the pool may still exist as an object, so its PoolHandler is
        // asked whether it counts as destroyed.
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
    // Spawned in the same frame as the first one; a single bubble may remain, and it must be the
    // later one.
    dialogs->SpawnDialog(&dialogs->avClimbedDialog);
    Frames(1);
    EXPECT_EQ(Shown(), 1);
    EXPECT_EQ(dialogs->GetCurrentDialog(), &dialogs->avClimbedDialog);
    // The cast drops a part of a frame, and the two extra frames cover that and the frame in which
    // the bubble goes.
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

TEST_F(SpeechBubbles, AChainOfItsOwnShotCheersOnceSettledAtThreeKillsOrMoreAndOnlyAboveItsBest) {
    engine::GameObject* weapon = engine::GameObject::Create("Weapon");
    // Being a child of the avatar is what ties this weapon's chains to it. The stranger's weapon
    // has no parent.
    weapon->transform()->SetParent(avatar->transform());
    engine::GameObject* stranger = engine::GameObject::Create("StrangerWeapon");
    // A bullet of a chain that started at `origin` dies with `kills` so far.
    auto bulletDies = [&](engine::GameObject* origin, int32_t kills) {
        auto chain = std::make_shared<EffectDealersController::EffectChain>();
        chain->kills = kills;
        chain->origin = origin;
        engine::GameObject* bullet = engine::GameObject::Create("Bullet");
        bullet->AddComponent<Bullet>();
        bullet->AddComponent<EffectDealersController>()->effectChain = chain;
        // The chain is complete before the event goes out, and it is returned so that the caller
        // can add kills afterwards.
        GameEventDispatcher::BulletDeath(bullet);
        return chain;
    };
    // About 22 frames, or 1.1 seconds: a little more than the second a chain needs to settle.
    const int settle = static_cast<int>(1.0f / kDt) + 2;

    bulletDies(stranger, 5);
    bulletDies(weapon, 2);
    Frames(settle);
    EXPECT_EQ(dialogs->GetCurrentDialog(), nullptr) << "another's chain, or too short a one";

    auto chain = bulletDies(weapon, 2);
    Frames(settle / 2);
    chain->kills = 3; // a late kill holds the bubble back until it has settled again
    // By now 23 frames have passed since the death but only 12, or 0.6 seconds, since the third
    // kill, so the count has not settled. The full wait that follows brings the bubble.
    Frames(settle / 2 + 1);
    EXPECT_EQ(dialogs->GetCurrentDialog(), nullptr);
    Frames(settle);
    EXPECT_EQ(dialogs->GetCurrentDialog(), &dialogs->killsChainDialog);
    // Cleared so that the null check below can only mean that no new bubble came.
    dialogs->ClearDialog();

    bulletDies(weapon, 3); // no better than its best
    Frames(settle);
    EXPECT_EQ(dialogs->GetCurrentDialog(), nullptr);
    bulletDies(weapon, 4);
    Frames(settle);
    EXPECT_EQ(dialogs->GetCurrentDialog(), &dialogs->killsChainDialog);
}

TEST_F(SpeechBubbles, TheNearestFreeAvatarThatShowsNoBubbleSpeaksWhenAnotherIsCaptured) {
    engine::GameObject* managerGo = engine::GameObject::Create("GameManager");
    managerGo->AddComponent<GamePlayStats>();
    auto* manager = managerGo->AddComponent<GameManager>();
    // The captured avatar at 0; the others at 2, 1 (busy), 1 (knocked down), -2 and 3.
    struct Crew {
        float x;
        Avatar* avatar = nullptr;
        AvDialogController* dialogs = nullptr;
    };
    std::vector<Crew> crew{{0}, {2}, {1}, {1}, {-2}, {3}};
    for (Crew& member : crew) {
        engine::GameObject* slotGo = engine::GameObject::Create("Slot");
        slotGo->transform()->SetPosition({member.x, 0, 0});
        auto* slot = slotGo->AddComponent<AvatarSlot>();
        engine::GameObject* go = engine::GameObject::Create("Crew");
        member.avatar = go->AddComponent<Avatar>();
        member.dialogs = go->AddComponent<AvDialogController>();
        for (AvDialog* kind : member.dialogs->avDialogs)
            kind->bubbleTemplate = dialogs->killsChainDialog.bubbleTemplate;
        slot->SetAvatar(member.avatar, false);
        manager->avatarSlots.emplace_back(slot);
    }
    Frames(1);
    // The two avatars at 1 are nearer than the one at 2 but must be passed over: this one shows a
    // bubble, the next is falling.
    crew[2].dialogs->SpawnDialog(&crew[2].dialogs->avClimbedDialog);
    crew[3].avatar->AvDefend().currentState = AvatarDefend::States::Falling;
    // Gives the x written in the table, not where the avatar stands now, so the one moved later
    // would still be listed as 3.
    auto spoke = [&] {
        std::vector<float> at;
        for (const Crew& member : crew)
            if (member.dialogs->GetCurrentDialog() == &member.dialogs->otherAvCapturedDialog)
                at.push_back(member.x);
        return at;
    };

    // The state is set before the event, so the captured avatar is no longer free when the
    // listeners choose a speaker.
    crew[0].avatar->AvDefend().currentState = AvatarDefend::States::Captured;
    GameEventDispatcher::AvatarCaptured(crew[0].avatar, nullptr);
    Frames(1);
    // The avatars at 2 and -2 are equally near to 0; the one at 2 has the earlier slot.
    EXPECT_EQ(spoke(), std::vector<float>{2});
    // With the one at 2 gone too, the avatars at -2 and at 3 (moved to -2) are equally near:
    // the earlier slot speaks.
    crew[1].dialogs->ClearDialog();
    crew[5].avatar->transform()->SetPosition({-2, 0, 0});
    crew[1].avatar->AvDefend().currentState = AvatarDefend::States::Captured;
    // The avatar at 0 is reported again, so distances are still measured from 0 and not from the
    // one just marked as captured.
    GameEventDispatcher::AvatarCaptured(crew[0].avatar, nullptr);
    Frames(1);
    EXPECT_EQ(spoke(), std::vector<float>{-2});
    manager->avatarSlots.clear();
}
