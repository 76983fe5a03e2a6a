/*
 * Checks how a tower slot takes, keeps and gives up its avatar, and how a ghost graphic follows
 * that state. Assigning through Avatar() seats the avatar and tells the listeners, while
 * SetAvatar() does the seating silently. A slot also becomes free when its avatar is destroyed,
 * which takes effect at the end of the frame. The fixture records every notification, so tests can
 * tell the two ways of assigning apart.
 */
#include <gtest/gtest.h>

#include <vector>

#include "avatars/Avatar.h"
#include "avatars/AvatarSlot.h"
#include "avatars/AvatarSlotGhost.h"
#include "core/GameEventDispatcher.h"
#include "defend/Weapon.h"
#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

struct AvatarSlotFixture : ::testing::Test {
    engine::Engine engine;
    AvatarSlot* slot = nullptr;
    // Holds one entry for each notification, with null for an emptied slot.
    std::vector<Avatar*> told;

    void SetUp() override {
        engine::GameObject* go = engine::GameObject::Create("Slot");
        go->transform()->SetPosition({2, 3, 0});
        slot = go->AddComponent<AvatarSlot>();
        slot->zOrder = 7;
        slot->onAvatarChanged.AddListener([this](Avatar* avatar) { told.push_back(avatar); });
    }
    void TearDown() override {
        engine.Shutdown();
        GameEventDispatcher::ClearAll();
    }

    static Avatar* MakeAvatar(const char* name, engine::Vector3 at = {}) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->transform()->SetPosition(at);
        // The renderer sits on a child because the slot applies its draw order to the avatar's art
        // and not to its root.
        engine::GameObject* art = engine::GameObject::Create("Art");
        art->transform()->SetParent(go->transform(), false);
        art->AddComponent<engine::SpriteRenderer>();
        auto* avatar = go->AddComponent<Avatar>();
        avatar->avatarName = name;
        avatar->art = art->transform();
        avatar->Initialize(nullptr);
        return avatar;
    }
};

TEST_F(AvatarSlotFixture, AnAvatarPlacedOnASlotSitsOnItWithTheSlotsDrawOrder) {
    Avatar* avatar = MakeAvatar("white", {9, 9, 0});
    slot->Avatar(avatar);
    EXPECT_EQ(avatar->transform()->parent(), slot->transform());
    EXPECT_EQ(avatar->transform()->position(), (engine::Vector3{2, 3, 0}));
    EXPECT_EQ(avatar->art->GetComponent<engine::SpriteRenderer>()->sortingOrder(), 7);
    EXPECT_EQ(told, (std::vector<Avatar*>{avatar}));
    EXPECT_FALSE(slot->IsFree());
}

TEST_F(AvatarSlotFixture, SetAvatarCanKeepAFallingAvatarWhereItIsAndTellsNoOne) {
    Avatar* avatar = MakeAvatar("white", {2, 8, 0});
    // With true, the avatar becomes a child but keeps its world position: at (2, 8) under a slot
    // at (2, 3) it hangs 5 above its seat. The second call, with false, drops it to local zero.
    slot->SetAvatar(avatar, true);
    EXPECT_EQ(avatar->transform()->parent(), slot->transform());
    EXPECT_EQ(avatar->transform()->position(), (engine::Vector3{2, 8, 0}));
    slot->SetAvatar(avatar, false);
    EXPECT_EQ(avatar->transform()->localPosition(), (engine::Vector3{}));
    EXPECT_TRUE(told.empty());
}

TEST_F(AvatarSlotFixture, ASlotIsFreedByDestroyingItsAvatar) {
    Avatar* avatar = MakeAvatar("white");
    // The collider and the weapon are there to show that killing disables both at once, while the
    // object itself lasts until the end of the frame.
    auto* collider = avatar->gameObject()->AddComponent<engine::SphereCollider>();
    engine::GameObject* gun = engine::GameObject::Create("Weapon");
    gun->transform()->SetParent(avatar->transform(), false);
    auto* weapon = gun->AddComponent<Weapon>();
    slot->Avatar(avatar);
    std::vector<Avatar*> dead;
    GameEventDispatcher::OnAvatarDeath.AddListener([&dead](Avatar* a) { dead.push_back(a); });
    // Killed avatars are destroyed at the end of the frame; the slot then reports free although
    // nobody emptied it.
    avatar->KillAvatar();
    EXPECT_FALSE(collider->enabled());
    EXPECT_FALSE(weapon->enabled()) << "no shot in its last frame";
    EXPECT_EQ(dead, (std::vector<Avatar*>{avatar}));
    EXPECT_FALSE(slot->IsFree()) << "gone only at the end of the frame";
    engine.Step(kDt);
    EXPECT_TRUE(slot->IsFree());
    EXPECT_EQ(slot->Avatar(), nullptr);
    // The one entry comes from the placement: a slot freed by destruction does not notify, so
    // listeners cannot rely on the event alone.
    EXPECT_EQ(told.size(), 1u);
}

TEST_F(AvatarSlotFixture, EmptyingASlotStillTellsItsListeners) {
    slot->Avatar(MakeAvatar("white"));
    slot->Avatar(nullptr);
    EXPECT_EQ(told.size(), 2u);
    EXPECT_EQ(told.back(), nullptr);
    EXPECT_TRUE(slot->IsFree());
}

TEST_F(AvatarSlotFixture, ARecordedProductIsKeptUntilTheNextRecording) {
    // Recording on an empty slot is allowed and leaves an empty name.
    slot->RecordSku();
    EXPECT_EQ(slot->GetRecordedSku(), "");
    slot->Avatar(MakeAvatar("seal"));
    slot->RecordSku();
    slot->Avatar(MakeAvatar("crow"));
    // The recorded name was built from seal when RecordSku ran, so the later change to crow does
    // not touch it. GetOrangeJarSku is asked of the avatar now on the slot and uses another
    // prefix.
    EXPECT_EQ(slot->GetRecordedSku(), "boost.party_avatar_seal");
    EXPECT_EQ(slot->Avatar()->GetOrangeJarSku(), "boost.orange_avatar_crow");
}

TEST_F(AvatarSlotFixture, AnAvatarPlacedUnderASlotInTheSceneIsAdopted) {
    Avatar* avatar = MakeAvatar("white", {5, 5, 0});
    engine::GameObject* go = engine::GameObject::Create("EditorSlot");
    // Parenting comes before the slot component is added, since the slot adopts the child it finds
    // at that moment. True keeps the avatar at (5, 5, 0), so the zero local position below must
    // come from the adoption.
    avatar->transform()->SetParent(go->transform(), true);
    auto* adopting = go->AddComponent<AvatarSlot>();
    EXPECT_EQ(adopting->Avatar(), avatar);
    EXPECT_EQ(avatar->transform()->localPosition(), (engine::Vector3{}));
}

TEST_F(AvatarSlotFixture, AGhostWithoutTheStateCheckShowsOnEveryFreeSlot) {
    engine::GameObject* ghostGo = engine::GameObject::Create("Ghost");
    ghostGo->transform()->SetParent(slot->transform(), false);
    engine::GameObject* graphic = engine::GameObject::Create("Graphic");
    graphic->transform()->SetParent(ghostGo->transform(), false);
    auto* ghost = ghostGo->AddComponent<AvatarSlotGhost>();
    ghost->root = graphic;
    // Without the check, only whether the slot is free decides if the graphic shows.
    ghost->checkState = false;
    engine.Step(kDt);
    EXPECT_TRUE(graphic->activeSelf());

    slot->Avatar(MakeAvatar("white"));
    // No frame passes between the assignment and this check, so the ghost must react to the slot's
    // change itself.
    EXPECT_FALSE(graphic->activeSelf());
    slot->Avatar(nullptr);
    EXPECT_TRUE(graphic->activeSelf()) << "shown at once when the slot is emptied";

    // With the check, no game state that fills slots is running here.
    ghost->checkState = true;
    // Called by hand because setting the flag changes nothing on the slot. The slot is still free,
    // so it is the state check that hides the graphic.
    ghost->Refresh();
    EXPECT_FALSE(ghost->inState());
    EXPECT_FALSE(graphic->activeSelf());
}

} // namespace
