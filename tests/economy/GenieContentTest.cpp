/*
 * Plays the real genie content from start to end in one scene: the genie flies in, a cloud with an
 * avatar parks beside it, the pointer drags that avatar onto a tower slot, and the genie leaves.
 * The fixture assembles the camera, manager, avatar settings, cloud factory and slots in one
 * batch, then sets the game state before the first frame. Pointer input is made by projecting
 * world positions through the camera, so the drag takes the same route as a real one.
 */
#include <gtest/gtest.h>

#include <memory>

#include "avatars/AvatarCloudFactory.h"
#include "avatars/AvatarSlot.h"
#include "avatars/CloudSlot.h"
#include "avatars/OrangeVaseAvatarCloud.h"
#include "content/AvatarTemplates.h"
#include "content/CloudTemplates.h"
#include "content/GenieTemplates.h"
#include "core/ContinueState.h"
#include "core/GameEventDispatcher.h"
#include "core/GameManager.h"
#include "economy/Genie.h"
#include "economy/GenieDialogMng.h"
#include "economy/GenieReferences.h"
#include "economy/RegularGenie.h"
#include "economy/TutorialGenieReferences.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Template.h"
#include "services/Services.h"
#include "ui/DialogLabel.h"
#include "ui/InterpolationController.h"

namespace {

using engine::GameObject;
using engine::Vector3;

constexpr float DT = 1.0f / 60.0f;

// The shipped genie in the main menu, with the cloud factory and a tower of four slots.
struct GenieContentFixture : ::testing::Test {
    engine::Engine engine;
    engine::Camera* camera = nullptr;
    GameManager* manager = nullptr;
    AvatarCloudFactory* factory = nullptr;
    GenieReferences* refs = nullptr;
    std::vector<AvatarSlot*> slots;

    void SetUp() override {
        engine.BuildBatch([&] {
            GameObject* cam = GameObject::Create("Main Camera");
            cam->SetTag("MainCamera");
            cam->transform()->SetPosition({0, 0, -10});
            camera = cam->AddComponent<engine::Camera>();
            // An orthographic size of 6 shows world heights from -6 to 6, so the slots at y = -3
            // and the genie's place at y = 1 are both in view.
            camera->SetOrthographicSize(6);
            GameObject* root = GameObject::Create("Root");
            GameObject::Create("Interpolations")->AddComponent<InterpolationController>();
            manager = GameObject::Create("GameManager")->AddComponent<GameManager>();
            BuildAvatarSettings(root->transform());
            factory = BuildCloudFactory(root->transform());
            // The order matters: slots[1], the one the test drags to, stands at x = 0.5. The
            // manager receives the slots in the same order.
            for (float x : {-0.5f, 0.5f, -1.5f, 1.5f}) {
                GameObject* go = GameObject::Create("AvatarSlot");
                go->transform()->SetPosition({x, -3, 0});
                slots.push_back(go->AddComponent<AvatarSlot>());
                manager->avatarSlots.emplace_back(slots.back());
            }
            refs = GameObject::Create("Genie")->AddComponent<GenieReferences>();
            auto* tutorial =
                GameObject::Create("Tutorial")->AddComponent<TutorialGenieReferences>();
            GameObject* place = GameObject::Create("GeniePlace");
            place->transform()->SetPosition({0, 1, 0});
            BuildGenies(root->transform(), place->transform(), *refs, *tutorial, nullptr);
        });
        manager->gameState = std::make_shared<ContinueState>();
        engine.Step(DT);
    }
    void TearDown() override {
        // The engine goes first, while the dispatcher and the services still exist for objects
        // that use them as they are destroyed. Both are global and are then cleared for the next
        // test.
        engine.Shutdown();
        GameEventDispatcher::ClearAll();
        MarrowgateUtils::Services::DestroyInstance();
    }
};

TEST_F(GenieContentFixture, TheMenuGenieParksCloudsWhoseAvatarsTheMouseDragsOntoTheTower) {
    GameObject* go = refs->geniePrefab->Instantiate();
    go->transform()->SetParent(refs->genieReference.get(), false);
    auto* genie = go->GetComponent<RegularGenie>();
    engine::Ref<RegularGenie> alive(genie);
    // 90 frames give the genie 1.5 s to fly in; the checks on its place and first stage hold only
    // after that.
    for (int i = 0; i < 90; ++i) engine.Step(DT);

    EXPECT_EQ(Genie::currentGenie.get(), genie);
    EXPECT_EQ(factory->cloudSlots.size(), 6u);
    EXPECT_EQ(genie->stages.size(), 2u); // the first jar, then the shelf
    EXPECT_EQ(genie->currentStage, 0);
    // It has come down to its place.
    EXPECT_NEAR(go->transform()->position().y, 1, 0.05f);

    OrangeVaseAvatarCloud* cloud = factory->CreateOrangeVaseCloudWithAvatar(
        &AvatarTemplate(Avatar::AvatarId::fire), go->transform()->position());
    ASSERT_NE(cloud, nullptr);
    // Set by hand so the cloud accepts the pointer. It starts at the genie's own position and has
    // another 1.5 s to move aside to its parking place.
    cloud->interactable = true;
    for (int i = 0; i < 90; ++i) engine.Step(DT);
    // Parked beside the genie.
    const Vector3 parked = cloud->transform()->position();
    EXPECT_GT(std::abs(parked.x - go->transform()->position().x), 1.0f);

    engine::PointerEventData data;
    // Turns a world position into the pointer's screen position; the depth is dropped because
    // pointer events are flat.
    auto screen = [&](Vector3 world) {
        const Vector3 s = camera->WorldToScreenPoint(world);
        return engine::Vector2{s.x, s.y};
    };
    data.position = screen(parked);
    cloud->OnPointerDown(data);
    // The avatar sits at an offset from the cloud's centre, which is where the pointer takes hold.
    // Aiming the pointer at the slot less that offset brings the avatar, not the cloud, onto the
    // slot. With an offset of (0, 0.5) and the slot at (0.5, -3), the cloud would be led to (0.5,
    // -3.5).
    const Vector3 seat = cloud->avatarSlot->position() - cloud->transform()->position();
    data.position = screen(slots[1]->transform()->position() - seat);
    // The avatar changes hands during the drag itself: the slot holds it before any pointer-up is
    // sent.
    cloud->OnDrag(data);
    ASSERT_NE(slots[1]->Avatar(), nullptr);
    EXPECT_EQ(slots[1]->Avatar()->avatarId, Avatar::AvatarId::fire);

    // The ready button's exit: the genie flies off and goes, with its clouds.
    genie->Exit();
    // The genie is watched through the Ref, since the raw pointer dangles once it is destroyed.
    // The loop ends as soon as that happens and gives up after 180 frames, three seconds.
    for (int i = 0; i < 180 && alive != nullptr; ++i) engine.Step(DT);
    EXPECT_EQ(alive, nullptr);
    EXPECT_EQ(Genie::currentGenie, nullptr);
}

} // namespace
