/*
 * Exercises the cloud kinds that carry avatars: the unlock gem, the swap handles, the show cloud
 * and the stock cloud, together with the badge orders. The fixture builds a small scene with a
 * camera, four avatar slots and two cloud slots, and its helpers seat avatars and turn world
 * points into pointer events. Tests call the pointer handlers directly and then step the engine so
 * that animations, swaps and destruction can take effect. The current unlock cloud and the badge
 * order are static, so TearDown resets them between tests.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "avatars/AvatarCloudFactory.h"
#include "avatars/AvatarSettings.h"
#include "avatars/AvatarSlot.h"
#include "avatars/CloudAvatarStock.h"
#include "avatars/CloudSlot.h"
#include "avatars/NewTag.h"
#include "avatars/ShowAvCloud.h"
#include "avatars/SwapAvatarCloud.h"
#include "avatars/UnlockAvatarCloud.h"
#include "content/AvatarTemplates.h"
#include "content/CloudTemplates.h"
#include "core/ContinueState.h"
#include "core/GameEventDispatcher.h"
#include "core/GameManager.h"
#include "economy/UnlockManager.h"
#include "engine/Animator.h"
#include "engine/Camera.h"
#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/TextRenderer.h"
#include "ui/TextLayer.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using Id = Avatar::AvatarId;

// At 60 steps a second, the step counts in the loops below read directly as time: 60 steps are one
// second.
constexpr float DT = 1.0f / 60.0f;

struct CloudKindsFixture : ::testing::Test {
    engine::Engine engine;
    engine::Camera* camera = nullptr;
    GameManager* manager = nullptr;
    AvatarCloudFactory* factory = nullptr;
    std::vector<AvatarSlot*> slots;
    std::vector<CloudSlot*> cloudSlots;

    void SetUp() override {
        // The scene is built as one batch, so its objects wake after the slot lists and links
        // between them are filled in.
        engine.BuildBatch([&] {
            GameObject* cam = GameObject::Create("Main Camera");
            cam->SetTag("MainCamera");
            cam->transform()->SetPosition({0, 0, -10});
            camera = cam->AddComponent<engine::Camera>();
            camera->SetOrthographicSize(6);
            GameObject* root = GameObject::Create("Root");
            manager = GameObject::Create("GameManager")->AddComponent<GameManager>();
            BuildAvatarSettings(root->transform());
            factory = BuildCloudFactory(root->transform());
            // The slots are not in order from left to right: 0 and 1 are the inner pair at -0.5
            // and 0.5, and 2 and 3 stand outside them. The positions used in the tests depend on
            // this.
            for (float x : {-0.5f, 0.5f, -1.5f, 1.5f}) {
                GameObject* go = GameObject::Create("AvatarSlot");
                go->transform()->SetPosition({x, 0, 0});
                slots.push_back(go->AddComponent<AvatarSlot>());
                manager->avatarSlots.emplace_back(slots.back());
            }
            // Runs after the loop above because it puts a handle under the slots that are already
            // in the list.
            BuildSwapHandles(manager->avatarSlots);
            std::vector<engine::Ref<CloudSlot>> parked;
            for (float x : {0.0f, 2.0f}) {
                GameObject* go = GameObject::Create("CloudSlot");
                go->transform()->SetPosition({x, 4, 0});
                cloudSlots.push_back(go->AddComponent<CloudSlot>());
                parked.emplace_back(cloudSlots.back());
            }
            factory->Setup(parked, root->transform());
        });
        engine.Step(DT);
    }
    // The engine goes first, so that objects still reacting to their own destruction do so before
    // the listeners and static values are cleared. A badge order carried over would break the
    // exact numbers that the badge test expects.
    void TearDown() override {
        engine.Shutdown();
        GameEventDispatcher::ClearAll();
        UnlockAvatarCloud::CurrentUnlockCloud.Reset();
        NewTag::order = 500;
    }

    static const engine::Template* T(Id id) { return &AvatarTemplate(id); }

    // The copy is initialised before the slot receives it, so the slot is handed an avatar that
    // already knows its template.
    Avatar* Seat(size_t slot, Id id) {
        auto* avatar = T(id)->Instantiate()->GetComponent<Avatar>();
        avatar->Initialize(T(id));
        slots[slot]->Avatar(avatar);
        return avatar;
    }
    // Pointer events carry screen positions, while the tests think in world positions; projecting
    // through the scene's own camera joins the two.
    engine::PointerEventData At(Vector3 world) const {
        engine::PointerEventData data;
        const Vector3 screen = camera->WorldToScreenPoint(world);
        data.position = {screen.x, screen.y};
        return data;
    }
    // The step lets the new cloud start up before a test touches it. The gem is still whole when
    // this returns.
    UnlockAvatarCloud* Unlock(Id id) {
        UnlockAvatarCloud* cloud = factory->CreateUnlockAvatarCloud(T(id), {0, 4, 0});
        engine.Step(DT);
        return cloud;
    }
    // Press and release share one position, so the pair counts as a tap and not as a drag.
    void Tap(UnlockAvatarCloud& cloud) {
        engine::PointerEventData data = At(cloud.transform()->position());
        cloud.OnPointerDown(data);
        cloud.OnPointerUp(data);
    }
};

TEST_F(CloudKindsFixture, SevenTapsBreakTheGemOutsideTheUnlockStageAndLaterTapsDoNothing) {
    // A genie-stage gem: the current state is no unlock state.
    manager->gameState = std::make_shared<ContinueState>();
    UnlockAvatarCloud* cloud = Unlock(Id::bobby);
    EXPECT_TRUE(cloud->locked);
    EXPECT_FALSE(cloud->interactable);
    Tap(*cloud);
    EXPECT_EQ(cloud->clicks, 0); // not yet made interactable

    cloud->MakeInteractable(true);
    // Kept before the first tap, because the taps move the gem's colour towards white.
    const engine::Color base = cloud->gemBaseColor;
    for (int i = 1; i <= 6; ++i) Tap(*cloud);
    EXPECT_EQ(cloud->clicks, 6);
    EXPECT_TRUE(cloud->interactable);
    // The colour follows the share of taps made. After six of seven, a red of 0.3 would be 0.3 +
    // 0.7 * 6/7 = 0.9.
    const engine::Color sixth = engine::Color::Lerp(base, {1, 1, 1, 1}, 6.0f / 7.0f);
    EXPECT_FLOAT_EQ(cloud->gemSprite->color().r, sixth.r);

    Tap(*cloud);
    EXPECT_EQ(cloud->clicks, 7);
    // The seventh tap stops further taps at once, but the cloud stays locked until the animation
    // is over. That gap is why the eighth tap must not count.
    EXPECT_FALSE(cloud->interactable);
    EXPECT_TRUE(cloud->locked);
    EXPECT_EQ(cloud->animator->GetCurrentAnimatorStateInfo(0).name, UnlockAvatarCloud::FINAL_CLICK);
    Tap(*cloud);
    EXPECT_EQ(cloud->clicks, 7);

    // The break animation ends by opening the cloud.
    for (int i = 0; i < 60 && cloud->locked; ++i) engine.Step(DT);
    EXPECT_FALSE(cloud->locked);
    EXPECT_TRUE(cloud->interactable);
    ASSERT_NE(cloud->currentAvatar, nullptr);
    // Spawned just before the unlock: the first copy is not yet a target for birds.
    EXPECT_FALSE(cloud->currentAvatar->targetable());
    EXPECT_TRUE(UnlockManager::IsAvatarUnlocked(T(Id::bobby)));
    EXPECT_EQ(cloud->stack, 1);
}

// The copies are the player's from the moment the gem breaks: a game that closes with copies
// still on the cloud (its final save comes before the scene goes) keeps them.
TEST_F(CloudKindsFixture, CopiesOnAnUnlockCloudAreInTheSavedStockFromTheMomentTheyAreGiven) {
    AvatarSettings* settings = AvatarSettings::GetSettings(T(Id::fire));
    // Later values are compared with this one, so the test does not depend on the stock that the
    // settings start with.
    const int before = settings->stock();
    UnlockAvatarCloud* cloud = Unlock(Id::fire);
    EXPECT_EQ(settings->stock(), before) << "nothing is given while the gem is whole";
    cloud->Unlock();
    EXPECT_EQ(settings->stock(), before + cloud->stack);
    // Setting the stack has to move the stock by the difference. Adding the full 3 on top of the
    // copies already given would count those twice.
    cloud->SetStack(3);
    EXPECT_EQ(settings->stock(), before + 3);

    // A copy placed on the tower leaves the stock with the cloud's stack.
    Seat(0, Id::white);
    // Slot 0 is occupied, so this is an exchange. One copy leaves the stack of 3, and stack and
    // stock both fall by one.
    cloud->SwapAvatar(slots[0]);
    EXPECT_EQ(cloud->stack, 2);
    EXPECT_EQ(settings->stock(), before + 2);

    engine::Destroy(cloud->gameObject());
    engine.Step(DT);
    EXPECT_EQ(settings->stock(), before + 2) << "the cloud's end adds nothing more";
    EXPECT_EQ(UnlockAvatarCloud::CurrentUnlockCloud, nullptr);
}

TEST_F(CloudKindsFixture, BadgesOffTheFrontLayerTakeRisingOrdersAndStartAgainAfterTen) {
    std::vector<int> orders;
    // A badge takes the counter plus 1 and moves the counter on by 2: 500 gives 501, 502 gives
    // 503, and the tenth gets 519. The eleventh starts again at 501, which leaves the counter at
    // 502 for the last check of this test.
    for (int i = 0; i < 11; ++i) {
        GameObject* go = GameObject::Create("Badge");
        auto* badge = go->AddComponent<NewTag>();
        badge->spriteRenderer = go->AddComponent<engine::SpriteRenderer>();
        badge->ChangeRenderer("Action");
        orders.push_back(badge->spriteRenderer->sortingOrder());
    }
    EXPECT_EQ(orders, (std::vector<int>{501, 503, 505, 507, 509, 511, 513, 515, 517, 519, 501}));

    GameObject* go = GameObject::Create("Front");
    auto* front = go->AddComponent<NewTag>();
    front->spriteRenderer = go->AddComponent<engine::SpriteRenderer>();
    GameObject* text = GameObject::Create("Text");
    auto* renderer = text->AddComponent<engine::TextRenderer>();
    front->textLayer = text->AddComponent<TextLayer>();
    front->ChangeRenderer("Front");
    // On the front layer the orders are fixed, with the sprite at -1 and the text at 1, so the
    // text is drawn over its badge.
    EXPECT_EQ(front->spriteRenderer->sortingOrder(), -1);
    EXPECT_EQ(renderer->sortingOrder(), 1);
    EXPECT_EQ(NewTag::order, 502); // the front layer leaves the count alone
}

TEST_F(CloudKindsFixture, TheSwapHandleWorksBetweenRoundsOnlyAndSwapsWithinItsStrictDistance) {
    Avatar* a = Seat(0, Id::white);
    Avatar* b = Seat(1, Id::beetle);
    auto* handle = slots[0]->GetComponentInChildren<SwapAvatarCloud>();
    ASSERT_NE(handle, nullptr);
    EXPECT_FALSE(handle->collider->enabled());
    auto menu = std::make_shared<ContinueState>();
    // The handle learns about the phase through this event. No previous state is needed for it to
    // switch on.
    GameEventDispatcher::StateChanged(nullptr, menu.get());
    EXPECT_TRUE(handle->collider->enabled());

    struct Case {
        const char* name;
        Vector3 to;
        bool swaps;
    };
    // Slot 1 stands at x 0.5; the handle swaps strictly within 0.8 in x and 0.45 in y.
    const std::vector<Case> cases{
        {"just outside in y", {0.5f, 0.45f, 0}, false},
        {"inside", {0.6f, 0.3f, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::PointerEventData data = At(c.to);
        handle->OnBeginDrag(data);
        handle->OnDrag(data);
        engine.Step(DT);
        // Slot 1 holds the first avatar exactly when the swap took place, so one comparison covers
        // both outcomes.
        EXPECT_EQ(slots[1]->Avatar() == a, c.swaps);
        handle->OnEndDrag(data);
        // Letting go brings the handle back to its slot's origin, whether or not it swapped.
        EXPECT_EQ(handle->transform()->localPosition(), (Vector3{0, 0, 0}));
    }
    EXPECT_EQ(slots[0]->Avatar(), b);

    // Onto an empty slot: the avatar moves there and leaves its own slot empty.
    auto* other = slots[0]->GetComponentInChildren<SwapAvatarCloud>();
    engine::PointerEventData data = At(slots[2]->transform()->position());
    other->OnBeginDrag(data);
    other->OnDrag(data);
    engine.Step(DT);
    EXPECT_EQ(slots[2]->Avatar(), b);
    EXPECT_TRUE(slots[0]->IsFree());
}

TEST_F(CloudKindsFixture, AShowCloudReturnedBeforeItsExitEndsRunsItsCallbackOnce) {
    int closed = 0;
    ShowAvCloud* show = factory->CreateShowAvCloud(
        T(Id::white), {}, [&] { ++closed; }, false);
    ASSERT_NE(show, nullptr);
    ASSERT_NE(show->currentAvatar, nullptr);
    // The exit is asked for twice and then cut short by the destruction. The callback must neither
    // run again for the second request nor get lost because the exit never finished.
    show->Exit();
    show->Exit();
    EXPECT_TRUE(show->leaving);
    engine::Destroy(show->gameObject());
    engine.Step(DT);
    EXPECT_EQ(closed, 1);
}

TEST_F(CloudKindsFixture, TheStockCloudHopsToTheJarInItsTimeThenGoes) {
    Avatar* avatar = Seat(0, Id::star);
    // The slot gives up the avatar first, so that it is not held by the slot and the cloud at
    // once.
    slots[0]->SetAvatar(nullptr, true);
    CloudAvatarStock* stock = factory->CreateCloudAvatarStock(avatar, {4, 0, 0});
    engine::Ref<CloudAvatarStock> alive(stock);
    // A flat curve replaces the hop's own, so the cloud's path is a plain one; the check below
    // looks at x alone.
    stock->yCurve = engine::AnimationCurve::Constant(0, 2, 0);
    EXPECT_EQ(avatar->transform()->parent(), stock->transform());
    for (int i = 0; i < 18; ++i) engine.Step(DT); // 0.3 s: half way
    // The way runs from -0.5 to 4, which is 4.5 long, so half of it ends at 1.75.
    EXPECT_NEAR(stock->transform()->position().x, -0.5f + 4.5f * 0.5f, 0.05f);
    // Together with the first loop this makes 48 steps or 0.8 s, past the 0.6 s that the hop
    // takes, so the cloud must have removed itself.
    for (int i = 0; i < 30; ++i) engine.Step(DT);
    EXPECT_EQ(alive, nullptr);
}

} // namespace
