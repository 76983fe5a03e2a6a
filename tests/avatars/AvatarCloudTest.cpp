/*
 * Drives clouds that carry an avatar through press, drag, tap and release, and checks which tower
 * slot takes the avatar and where the one it replaces goes. Two tests check the slot search and
 * the snap box on their own; the others share a fixture with slots, a factory and settings. There,
 * helpers seat an avatar with a chosen origin, make a cloud, then press it and drag or release it.
 * Used clouds and replaced avatars live until the end of the frame, so tests read them before
 * stepping the engine.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "avatars/AvatarCloud.h"
#include "avatars/AvatarCloudFactory.h"
#include "avatars/AvatarSettings.h"
#include "avatars/AvatarSlot.h"
#include "avatars/CloudAvatarKiller.h"
#include "avatars/CloudSlot.h"
#include "avatars/NewTag.h"
#include "avatars/OrangeVaseAvatarCloud.h"
#include "avatars/ShowAvCloud.h"
#include "avatars/SwapAvatarCloud.h"
#include "avatars/UnlockAvatarCloud.h"
#include "content/AvatarTemplates.h"
#include "content/CloudTemplates.h"
#include "core/GameEventDispatcher.h"
#include "core/GameManager.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/TextRenderer.h"

namespace {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using Id = Avatar::AvatarId;
using Origin = Avatar::Origin;

constexpr float DT = 1.0f / 60.0f;
// Offset reported when there are candidates but none is free. It lies outside any finite snap box,
// so a check of the offset alone still snaps to nothing.
constexpr float INF = std::numeric_limits<float>::infinity();

// The point of a cloud that snaps onto slots sits this far above the cloud's own position.
Vector3 SeatOffset(const AvatarCloud& cloud) {
    // Read from the live transforms, so it holds wherever the cloud has moved to, and DragSeatTo
    // can subtract it to turn a wanted seat into a pointer position.
    return cloud.avatarSlot->position() - cloud.transform()->position();
}

// Four tower slots in a row, three cloud slots above them, the real cloud templates and the
// avatars' settings.
struct CloudFixture : ::testing::Test {
    engine::Engine engine;
    engine::Camera* camera = nullptr;
    GameManager* manager = nullptr;
    AvatarCloudFactory* factory = nullptr;
    std::vector<AvatarSlot*> slots;
    std::vector<CloudSlot*> cloudSlots;
    // The incoming avatar comes first, the replaced one second. These are raw pointers: compare
    // them, but do not follow the second after the next step, when the replaced object is gone.
    std::vector<std::pair<Avatar*, Avatar*>> swapped;

    void SetUp() override {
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
            // The order matters because tests address slots by index and a tie goes to the earlier
            // one: indices 0 and 1 are equally far from x 0, and so are 2 and 3.
            for (float x : {-1.0f, 1.0f, -3.0f, 3.0f}) {
                GameObject* go = GameObject::Create("AvatarSlot");
                go->transform()->SetPosition({x, 0, 0});
                slots.push_back(go->AddComponent<AvatarSlot>());
                manager->avatarSlots.emplace_back(slots.back());
            }
            std::vector<engine::Ref<CloudSlot>> parked;
            // Clouds take the first free slot in this order, so a lone cloud is found on index 0
            // at x 0.
            for (float x : {0.0f, 2.0f, 4.0f}) {
                GameObject* go = GameObject::Create("CloudSlot");
                go->transform()->SetPosition({x, 4, 0});
                cloudSlots.push_back(go->AddComponent<CloudSlot>());
                parked.emplace_back(cloudSlots.back());
            }
            factory->Setup(parked, root->transform());
        });
        // The listener captures the fixture, so it must not outlive it; ClearAll in TearDown
        // removes it.
        GameEventDispatcher::OnAvatarSwapped.AddListener(
            [this](Avatar* in, Avatar* out) { swapped.emplace_back(in, out); });
        engine.Step(DT);
    }
    void TearDown() override {
        engine.Shutdown();
        GameEventDispatcher::ClearAll();
        // The current unlock cloud and the tag order are static, so without these resets the
        // values of one test would carry over into the next.
        UnlockAvatarCloud::CurrentUnlockCloud.Reset();
        NewTag::order = 500;
    }

    static const engine::Template* T(Id id) { return &AvatarTemplate(id); }
    static AvatarSettings* Settings(Id id) { return AvatarSettings::GetSettings(T(id)); }

    // Puts an avatar on a tower slot directly, without a cloud. The origin matters later: it
    // decides where this avatar goes when another one replaces it.
    Avatar* Seat(size_t slot, Id id, Origin origin) {
        auto* avatar = T(id)->Instantiate()->GetComponent<Avatar>();
        avatar->Initialize(T(id));
        avatar->origin = origin;
        slots[slot]->Avatar(avatar);
        return avatar;
    }

    // Pointer events carry screen coordinates, so world points pass through the camera and lose
    // their depth.
    engine::PointerEventData At(Vector3 world) const {
        engine::PointerEventData data;
        const Vector3 screen = camera->WorldToScreenPoint(world);
        data.position = {screen.x, screen.y};
        return data;
    }
    // Pressing at the cloud's own position leaves no gap between pointer and cloud, which
    // DragSeatTo relies on when it works out where the cloud will end up.
    void Press(AvatarCloud& cloud) {
        engine::PointerEventData data = At(cloud.transform()->position());
        cloud.OnPointerDown(data);
    }
    // Drags the cloud so that its avatar point lands on `seat`.
    void DragSeatTo(AvatarCloud& cloud, Vector3 seat) {
        // The pointer leads the cloud's position, not its seat, so the offset is taken off: with a
        // seat 1 above the cloud, a target of y 0 needs the pointer at y −1.
        engine::PointerEventData data = At(seat - SeatOffset(cloud));
        cloud.OnDrag(data);
    }
    void Release(AvatarCloud& cloud) {
        // Released where the cloud is now, so the release itself adds no movement.
        engine::PointerEventData data = At(cloud.transform()->position());
        cloud.OnPointerUp(data);
    }

    // Needs a free cloud slot: the factory returns null without one, and the result is used at
    // once. The same holds for OpenUnlock.
    OrangeVaseAvatarCloud* Orange(Id id) {
        OrangeVaseAvatarCloud* cloud = factory->CreateOrangeVaseCloudWithAvatar(T(id), {0, 4, 0});
        cloud->interactable = true;
        engine.Step(DT);
        return cloud;
    }
    // An unlock cloud already broken open, with its stack.
    UnlockAvatarCloud* OpenUnlock(Id id, int stack) {
        UnlockAvatarCloud* cloud = factory->CreateUnlockAvatarCloud(T(id), {2, 4, 0});
        engine.Step(DT);
        cloud->Unlock();
        cloud->SetStack(stack);
        return cloud;
    }
};

TEST(AvatarCloudGeometry, TheNearestSlotAndItsOffset) {
    engine::Engine engine;
    struct Case {
        const char* name;
        std::vector<Vector3> places;
        // May be shorter than places; a slot with no entry is free.
        std::vector<bool> taken;
        bool onlyFree;
        // Index into places, or −1 when no slot should be found.
        int expected;
        Vector2 offset;
    };
    const Vector3 from{0, 0, 0};
    // Distance is measured in three dimensions although the offset has two: (1, 0, 2) has a
    // squared distance of 5 and (1.5, 0, 0) one of 2.25, so the second wins. An empty list gives a
    // zero offset, which lies inside the snap box, so that case can be told only by the null slot.
    const std::vector<Case> cases{
        {"no candidates", {}, {}, false, -1, {0, 0}},
        {"the nearest of three", {{3, 0, 0}, {1, 1, 0}, {-2, 0, 0}}, {}, false, 1, {1, 1}},
        {"the first of two equally near", {{1, 0, 0}, {-1, 0, 0}}, {}, false, 0, {1, 0}},
        {"depth counts towards the distance", {{1, 0, 2}, {1.5f, 0, 0}}, {}, false, 1, {1.5f, 0}},
        {"a taken slot counts when any will do",
         {{1, 0, 0}, {2, 0, 0}},
         {true, false},
         false,
         0,
         {1, 0}},
        {"a taken slot is skipped for a free one",
         {{1, 0, 0}, {2, 0, 0}},
         {true, false},
         true,
         1,
         {2, 0}},
        {"none free", {{1, 0, 0}}, {true}, true, -1, {INF, INF}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<engine::Ref<AvatarSlot>> candidates;
        for (size_t i = 0; i < c.places.size(); ++i) {
            GameObject* go = GameObject::Create("Slot");
            go->transform()->SetPosition(c.places[i]);
            auto* slot = go->AddComponent<AvatarSlot>();
            if (i < c.taken.size() && c.taken[i]) {
                GameObject* avatarGo = GameObject::Create("Avatar");
                // Passing true leaves the avatar where it is; the slot only has to count as taken.
                slot->SetAvatar(avatarGo->AddComponent<Avatar>(), true);
            }
            candidates.emplace_back(slot);
        }
        Vector2 offset;
        AvatarSlot* found = AvatarCloud::NearestSlot(candidates, from, c.onlyFree, offset);
        EXPECT_EQ(found, c.expected < 0 ? nullptr : candidates[c.expected].get());
        // Exact comparison works because the search starts at the origin, the coordinates are
        // exact in binary, and equal infinities compare equal.
        EXPECT_EQ(offset.x, c.offset.x);
        EXPECT_EQ(offset.y, c.offset.y);
    }
    engine.Shutdown();
}

TEST(AvatarCloudGeometry, TheSnapBoxIsClosedBelowAndOpenAbove) {
    struct Case {
        Vector2 offset;
        bool inside;
    };
    // Full width and height centred on zero, so the limits are ±0.6 and ±0.95. The lower edge
    // belongs to the box and the upper one does not: −0.6 is in, 0.6 is out. Halving a float is
    // exact here, so 1.2f / 2 equals 0.6f and these cases do hit the edge.
    const Vector2 range{1.2f, 1.9f};
    const std::vector<Case> cases{
        {{0, 0}, true},       {{-0.6f, 0}, true},   {{0.6f, 0}, false},
        {{0, -0.95f}, true},  {{0, 0.95f}, false},  {{0.59f, 0.94f}, true},
        {{-0.61f, 0}, false}, {{0, -0.96f}, false}, {{INF, INF}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.offset.x) + "," + std::to_string(c.offset.y));
        EXPECT_EQ(AvatarCloud::InSnapBox(c.offset, range), c.inside);
    }
}

// The swap happens during the drag, with no release. The carried avatar itself moves to the slot,
// while the replaced one is destroyed and comes back as a new copy, so the first is compared by
// pointer and the second by kind.
TEST_F(CloudFixture, ADragOverAnOccupiedSlotSwapsAtOnceAndTheReplacedAvatarGetsTheFreedCloudSlot) {
    Avatar* old = Seat(1, Id::white, Origin::orangeVase);
    // Such a handle turns null once its object is destroyed, which a raw pointer could not show.
    engine::Ref<Avatar> oldRef(old);
    OrangeVaseAvatarCloud* cloud = Orange(Id::bobby);
    engine::Ref<OrangeVaseAvatarCloud> cloudRef(cloud);
    EXPECT_EQ(cloudSlots[0]->cloud.get(), cloud->gameObject());
    Avatar* carried = cloud->currentAvatar.get();

    Press(*cloud);
    // Off the slot's centre by (0.3, 0.2), so the swap needs snapping and not an exact hit.
    DragSeatTo(*cloud, slots[1]->transform()->position() + Vector3{0.3f, 0.2f, 0});

    EXPECT_EQ(slots[1]->Avatar(), carried);
    EXPECT_FALSE(cloud->dragging);
    ASSERT_EQ(swapped.size(), 1u);
    EXPECT_EQ(swapped[0], std::make_pair(carried, old));
    // The used cloud let its slot go before the replaced avatar's new cloud took the first free.
    ASSERT_EQ(factory->clouds.size(), 1u);
    auto* back = dynamic_cast<OrangeVaseAvatarCloud*>(factory->clouds[0].get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(cloudSlots[0]->cloud.get(), back->gameObject());
    EXPECT_EQ(back->currentAvatar->avatarId, Id::white);
    // The used cloud and the replaced copy are gone at the end of the frame.
    engine.Step(DT);
    EXPECT_EQ(cloudRef, nullptr);
    EXPECT_EQ(oldRef, nullptr);
}

TEST_F(CloudFixture, TheReplacedAvatarGoesBackByItsOrigin) {
    // White came from the coins jar, beetle from an unlock, star from the gems jar.
    Seat(0, Id::white, Origin::orangeVase);
    Seat(1, Id::beetle, Origin::unlock);
    Seat(2, Id::star, Origin::blueVase);
    // The first two rounds each leave a returned cloud parked, so two of the three cloud slots are
    // held when the last round starts and just one is free for its cloud.
    for (size_t slot : {0u, 1u, 2u}) {
        OrangeVaseAvatarCloud* cloud = Orange(Id::bobby);
        ASSERT_NE(cloud, nullptr);
        Press(*cloud);
        DragSeatTo(*cloud, slots[slot]->transform()->position());
        engine.Step(DT);
    }
    // Back on a cloud of the genie.
    int orangeWhite = 0;
    // The whole list is counted, as the place of a returned cloud in it is not part of the rule.
    for (const auto& listed : factory->clouds)
        if (auto* o = dynamic_cast<OrangeVaseAvatarCloud*>(listed.get());
            o != nullptr && o->currentAvatar != nullptr && o->currentAvatar->avatarId == Id::white)
            ++orangeWhite;
    EXPECT_EQ(orangeWhite, 1);
    // Back on an unlock cloud of its own, opened, with one copy.
    UnlockAvatarCloud* unlock = factory->GetUnlockAvatarCloud();
    ASSERT_NE(unlock, nullptr);
    EXPECT_EQ(unlock->avatarTemplate, T(Id::beetle));
    EXPECT_FALSE(unlock->locked);
    EXPECT_EQ(unlock->stack, 1);
    // Without a gems jar, carried off by a killer cloud; its cart copy comes back.
    EXPECT_NE(engine::FindObjectOfType<CloudAvatarKiller>(), nullptr);
    // A blueVase copy is credited to temporalStock, unlike an orangeVase one, which goes to
    // stock() when it finds no cloud slot.
    EXPECT_EQ(Settings(Id::star)->temporalStock, 1);
}

TEST_F(CloudFixture, TheSameAvatarChangesNothingOnlyWhenItCameTheSameWay) {
    struct Case {
        const char* name;
        bool unlockCloud;
        Origin seated;
        bool replaced;
    };
    // The rule is not symmetric. With bobby on both sides, an orange cloud leaves the seated
    // avatar alone only if that one has the orangeVase origin too, but an unlock cloud changes
    // nothing for either origin tried here.
    const std::vector<Case> cases{
        {"coins jar onto coins jar", false, Origin::orangeVase, false},
        {"coins jar onto an unlock", false, Origin::unlock, true},
        {"coins jar onto the gems jar", false, Origin::blueVase, true},
        {"unlock onto an unlock", true, Origin::unlock, false},
        {"unlock onto coins jar", true, Origin::orangeVase, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Avatar* seated = Seat(0, Id::bobby, c.seated);
        AvatarCloud* cloud =
            c.unlockCloud ? static_cast<AvatarCloud*>(OpenUnlock(Id::bobby, 2)) : Orange(Id::bobby);
        cloud->interactable = true;
        Press(*cloud);
        DragSeatTo(*cloud, slots[0]->transform()->position());
        // Both avatars are bobby, so the pointers, not the kinds, tell whether a replacement took
        // place.
        EXPECT_EQ(slots[0]->Avatar() != seated, c.replaced);
        EXPECT_FALSE(cloud->dragging);
        // A cloud that placed nothing would keep its cloud slot into the next case. One that did
        // place its avatar can still be reached here because the frame has not ended.
        engine::Destroy(cloud->gameObject());
        engine.Step(DT);
        slots[0]->Avatar(nullptr);
    }
}

TEST_F(CloudFixture, AShortHoldIsATapWhateverTheFrameBeforeItAndALongDragPlacesNothing) {
    struct Case {
        const char* name;
        float frameBefore;
        std::vector<float> held;
        bool placed;
    };
    // A tap is judged by the time held since the press. One frame of 1/60 s is a tap; 0.2 s is
    // not, whether it comes as one slow frame or as 12 short ones. The 0.5 s frame before the
    // press must not count towards it.
    const std::vector<Case> cases{
        {"a quick tap", DT, {DT}, true},
        {"a quick tap after a slow frame", 0.5f, {DT}, true},
        {"a slow frame while held", DT, {0.2f}, false},
        {"a long hold of short frames", DT, std::vector<float>(12, DT), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OrangeVaseAvatarCloud* cloud = Orange(Id::bobby);
        engine::Ref<Avatar> carried(cloud->currentAvatar.get());
        engine.Step(c.frameBefore);
        Press(*cloud);
        for (float dt : c.held) engine.Step(dt);
        Release(*cloud);
        // Slots 0 and 1 are equally near a cloud at x 0 and the tie goes to slot 0, so checking
        // that one is enough.
        EXPECT_EQ(slots[0]->Avatar() == carried.get(), c.placed);
        EXPECT_FALSE(cloud->dragging);
        // A placed cloud goes by itself. One that stayed would push the next cloud to the slot at
        // x 2, where tower slot 1 is the nearest.
        if (!c.placed) engine::Destroy(cloud->gameObject());
        engine.Step(DT);
        if (!slots[0]->IsFree()) engine::Destroy(slots[0]->Avatar()->gameObject());
        slots[0]->Avatar(nullptr);
        engine.Step(DT);
    }
}

TEST_F(CloudFixture, ATapPlacesOnTheNearestFreeSlotAndWithNoneFreeTheCloudStays) {
    Seat(0, Id::white, Origin::orangeVase);
    Seat(1, Id::beetle, Origin::orangeVase);
    OrangeVaseAvatarCloud* cloud = Orange(Id::bobby);
    Press(*cloud);
    engine.Step(DT);
    Release(*cloud);
    // Slot 2 (x −3) and slot 3 (x 3) are free; the cloud parks at x 0, so the first wins.
    EXPECT_EQ(slots[2]->Avatar()->avatarId, Id::bobby);

    Seat(3, Id::star, Origin::orangeVase);
    OrangeVaseAvatarCloud* second = Orange(Id::fire);
    // All four tower slots are taken now. A tap looks only for a free one, so unlike a drag it
    // swaps nothing.
    Press(*second);
    engine.Step(DT);
    Release(*second);
    EXPECT_NE(second->currentAvatar, nullptr);
    EXPECT_EQ(cloudSlots[0]->cloud.get(), second->gameObject());
}

TEST_F(CloudFixture, AnUnlockAvatarIsCreditedToTheCloudOfItsOwnKind) {
    UnlockAvatarCloud* current = OpenUnlock(Id::bobby, 2);
    struct Case {
        const char* name;
        Id replaced;
        int currentStack;
        bool newCloud;
    };
    // A replaced avatar of unlock origin joins the current unlock cloud only if the kinds match:
    // bobby takes that stack from 2 to 3, while fire leaves it at 2 and gets a new cloud with one
    // copy.
    const std::vector<Case> cases{
        // Left on the tower from an earlier unlock: it keeps its own kind.
        {"another kind", Id::fire, 2, true},
        {"the current cloud's kind", Id::bobby, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Seat(0, c.replaced, Origin::unlock);
        OrangeVaseAvatarCloud* cloud = Orange(Id::white);
        Press(*cloud);
        DragSeatTo(*cloud, slots[0]->transform()->position());
        EXPECT_EQ(current->stack, c.currentStack);
        UnlockAvatarCloud* credited = cloud->avatarUnlockCloud.get();
        ASSERT_NE(credited, nullptr);
        EXPECT_EQ(credited != current, c.newCloud);
        EXPECT_EQ(credited->avatarTemplate, T(c.replaced));
        if (c.newCloud) {
            EXPECT_EQ(credited->stack, 1);
        }
        engine.Step(DT);
        engine::Destroy(slots[0]->Avatar()->gameObject());
        slots[0]->Avatar(nullptr);
        if (c.newCloud) engine::Destroy(credited->gameObject());
        // The second case needs the bobby cloud to be the current one, so the static is pointed
        // back at it whatever the first case left there.
        UnlockAvatarCloud::CurrentUnlockCloud = current;
        engine.Step(DT);
    }
}

TEST_F(CloudFixture, WithNoFreeCloudSlotNoCloudIsMadeAndTheReplacedAvatarGoesToItsStock) {
    // Two orange clouds and one unlock cloud fill the three cloud slots, so both factory calls
    // below return null and add nothing to the list.
    Orange(Id::fire);
    Orange(Id::fire);
    UnlockAvatarCloud* unlock = OpenUnlock(Id::bobby, 2);
    ASSERT_NE(unlock, nullptr);
    EXPECT_EQ(factory->CreateOrangeVaseCloudWithAvatar(T(Id::fire), {}), nullptr);
    EXPECT_EQ(factory->CreateUnlockAvatarCloud(T(Id::fire), {}), nullptr);
    EXPECT_EQ(factory->clouds.size(), 3u);

    // The unlock cloud keeps its slot while copies are left, so the replaced avatar finds none.
    Seat(0, Id::white, Origin::orangeVase);
    // Compared with the count before the swap, so the test does not depend on the stock white
    // starts with.
    const int before = Settings(Id::white)->stock();
    Press(*unlock);
    DragSeatTo(*unlock, slots[0]->transform()->position());
    EXPECT_EQ(slots[0]->Avatar()->avatarId, Id::bobby);
    EXPECT_EQ(Settings(Id::white)->stock(), before + 1);
    EXPECT_EQ(factory->clouds.size(), 3u);
    EXPECT_EQ(unlock->stack, 1);
}

} // namespace
