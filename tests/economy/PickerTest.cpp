/*
 * Puts picker clouds and tower slots together in a started game and checks where an avatar copy
 * ends up and what it costs: stock, the slot's recorded avatar or the cart. Cloud() makes a cloud
 * holding one copy, SwapAvatar or a pointer drag hands that copy to a slot, and the picker's
 * Close() settles the cart. The slot, the beetle's stock and the gem balance outlive a pass of a
 * case loop, so each pass sets them again before it builds its cloud. The last two tests cover the
 * gems jar: when it is available, and the rule that hides objects by its state.
 */
#include "tests/economy/EconomyFixture.h"

#include <memory>
#include <string>

#include "avatars/Avatar.h"
#include "avatars/AvatarInventory.h"
#include "avatars/AvatarSettings.h"
#include "avatars/AvatarSlot.h"
#include "avatars/BlueVaseAvatarCloud.h"
#include "content/AvatarTemplates.h"
#include "core/HideOrShowOnStoreVaseOpened.h"
#include "economy/ShoppingCart.h"
#include "economy/StoreVase.h"
#include "engine/Camera.h"
#include "engine/Pointer.h"
#include "engine/Transform.h"

using namespace economytest;
using Id = Avatar::AvatarId;

namespace {

// The shipped avatars with the test store's beetle copies at 10 gems, a tower slot of the game
// manager's and a picker cloud of beetles carting what it costs.
struct PickerFixture : EconomyFixture {
    GameManager* manager = nullptr;
    AvatarSlot* slot = nullptr;
    AvatarSettings* beetle = nullptr;

    void SetUp() override {
        EconomyFixture::SetUp();
        engine.BuildBatch([this] {
            BuildAvatarSettings(engine::GameObject::Create("Avatars")->transform());
            slot = engine::GameObject::Create("Slot")->AddComponent<AvatarSlot>();
        });
        manager = StartGame();
        manager->avatarSlots = {slot};
        beetle = AvatarSettings::GetSettings(&AvatarTemplate(Id::beetle));
        ASSERT_NE(beetle, nullptr);
        // A static switch shared by the whole test program, so TearDown turns it off again.
        ShoppingCart::interactiveCurrency = true;
    }
    void TearDown() override {
        ShoppingCart::interactiveCurrency = false;
        EconomyFixture::TearDown();
    }

    // Sets the balance to exactly this many gems by adding the difference, which may be negative:
    // holding 100, Gems(5) adds -95.
    void Gems(int gems) { Store().AddVC("gems", gems - Store().GetVCCount("gems"), "test"); }

    // After Generate the cloud's currentAvatar is the copy a drop hands over. The cart is shared
    // with the caller, who can read it after the drop.
    BlueVaseAvatarCloud* Cloud(Id id, std::shared_ptr<ShoppingCart> cart) {
        auto* cloud = engine::GameObject::Create("Cloud")->AddComponent<BlueVaseAvatarCloud>();
        cloud->swapAvatar = false;
        cloud->SetAvatarTemplate(&AvatarTemplate(id));
        cloud->Generate(nullptr, nullptr, std::move(cart));
        cloud->interactable = true;
        return cloud;
    }
    // Puts an avatar on the slot without SwapAvatar, so no stock is taken and the caller's cart
    // stays untouched. The cloud then drops its reference, since the avatar now belongs to the
    // slot and callers go on using it.
    Avatar* Standing(Id id) {
        auto* cloud = Cloud(id, std::make_shared<ShoppingCart>());
        Avatar* avatar = cloud->currentAvatar.get();
        slot->Avatar(avatar);
        cloud->currentAvatar.Reset();
        return avatar;
    }
};

} // namespace

TEST_F(PickerFixture, ACopyIsFreeFromStockOrOnTheSlotThatRecordedItAndElseGoesIntoTheCart) {
    struct Case {
        const char* name;
        int stock;
        int gems;
        bool recorded;     // the slot recorded a beetle when the jar opened
        bool beetleStands; // a beetle stands on the slot already
        bool placed;
        int carted;        // beetle copies in the cart after the drop
        int temporalStock; // the beetle's pending stock change after the drop
    };
    // A copy costs 10 gems, so 100 gems cover the cart and 0 gems do not. The third case also has
    // 0 gems and no stock, yet places its beetle, because a recorded avatar costs nothing.
    const Case cases[] = {
        {"a spare copy is taken from stock", 2, 0, false, false, true, 0, -1},
        {"without stock it is carted", 0, 100, false, false, true, 1, 0},
        {"the slot's recorded avatar comes back free", 0, 0, true, false, true, 0, 0},
        {"the same avatar again changes nothing", 0, 100, false, true, false, 0, 0},
        {"a cart the player cannot pay places nothing", 0, 0, false, false, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (slot->Avatar() != nullptr) engine::DestroyImmediate(slot->Avatar()->gameObject());
        slot->Avatar(nullptr);
        // Recording the empty slot wipes the previous case's record. The fourth case records a
        // beetle; were that left, the fifth would get its copy back free and place it despite
        // having no gems.
        slot->RecordSku(); // records none
        beetle->SetStock(c.stock);
        beetle->temporalStock = 0;
        Gems(c.gems);
        Avatar* before = nullptr;
        // Both flags start from a standing beetle that the slot records. For a recorded one the
        // avatar is then removed, leaving just the record; otherwise it stays as the avatar
        // already in place.
        if (c.recorded || c.beetleStands) {
            before = Standing(Id::beetle);
            slot->RecordSku();
            if (c.recorded) {
                engine::DestroyImmediate(before->gameObject());
                slot->Avatar(nullptr);
                before = nullptr;
            }
        }
        auto cart = std::make_shared<ShoppingCart>();
        BlueVaseAvatarCloud* cloud = Cloud(Id::beetle, cart);
        // Taken before the swap, because after a placement currentAvatar points to another copy.
        Avatar* carried = cloud->currentAvatar.get();
        cloud->SwapAvatar(slot);
        // Compares the object and not the kind: in the fourth case a beetle stands on the slot
        // whether or not the swap happened.
        EXPECT_EQ(slot->Avatar() == carried, c.placed);
        if (!c.placed) {
            EXPECT_EQ(slot->Avatar(), before);
        }
        EXPECT_EQ(static_cast<int>(cart->GetProducts().size()), c.carted);
        EXPECT_EQ(beetle->temporalStock, c.temporalStock);
        if (c.placed) {
            EXPECT_NE(cloud->currentAvatar, nullptr) << "the cloud shows a fresh copy";
        }
        engine::DestroyImmediate(cloud->gameObject());
    }
}

TEST_F(PickerFixture, APickerClosedWithACartItCanPayPaysItAndOneItCannotTakesTheCopiesBack) {
    for (const bool affordable : {true, false}) {
        SCOPED_TRACE(affordable ? "paid at close" : "refused at close");
        if (slot->Avatar() != nullptr) engine::DestroyImmediate(slot->Avatar()->gameObject());
        slot->Avatar(nullptr);
        beetle->SetStock(0);
        Gems(100);
        auto* picker = engine::GameObject::Create("Picker")->AddComponent<AvatarInventory>();
        // The cloud fills the picker's own cart, which is the one Close() settles.
        BlueVaseAvatarCloud* cloud = Cloud(Id::beetle, picker->shoppingCart());
        cloud->SwapAvatar(slot);
        ASSERT_NE(slot->Avatar(), nullptr);
        ASSERT_TRUE(picker->shoppingCart()->HasProduct("boost.party_avatar_beetle"));
        // Spent elsewhere before the jar closes.
        if (!affordable) Gems(5);

        picker->Close();
        EXPECT_EQ(slot->Avatar() != nullptr, affordable);
        // Paying takes 10 of the 100 gems; a refused cart leaves the 5 as they are.
        EXPECT_EQ(Store().GetVCCount("gems"), affordable ? 90 : 5);
        EXPECT_TRUE(picker->shoppingCart()->GetProducts().empty());
        EXPECT_EQ(beetle->temporalStock, 0) << "no pending change is left behind";
        engine.Step(kDt);
        engine::DestroyImmediate(cloud->gameObject());
    }
}

// The picker stands just under the crew, so a cloud at its place is already within snapping
// range of the slots above it. Whatever slot is nearest at the press, the copy lands on the slot
// the finger carries it to.
TEST_F(PickerFixture, ACopyDraggedFromItsPlaceLandsOnTheSlotItIsCarriedTo) {
    engine::Camera* camera = nullptr;
    AvatarSlot* free = nullptr;
    engine.BuildBatch([&] {
        engine::GameObject* cam = engine::GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform()->SetPosition({0, 0, -10});
        camera = cam->AddComponent<engine::Camera>();
        camera->SetOrthographicSize(6);
        free = engine::GameObject::Create("FreeSlot")->AddComponent<AvatarSlot>();
        free->transform()->SetPosition({1.0f, 0, 0});
    });
    manager->avatarSlots = {slot, free};
    // The nearest slot at the press already holds a beetle: dropping one there changes nothing.
    Avatar* standing = Standing(Id::beetle);
    // With copies in stock the drop needs no gems, so the result depends on the slot alone.
    beetle->SetStock(2);
    BlueVaseAvatarCloud* cloud = Cloud(Id::beetle, std::make_shared<ShoppingCart>());
    // About 0.58 from the occupied slot at the origin and 0.86 from the free one at x = 1, so the
    // occupied slot is the nearer at the press.
    cloud->transform()->SetPosition({0.3f, -0.5f, 0});
    Avatar* carried = cloud->currentAvatar.get();
    ASSERT_NE(carried, nullptr);

    const auto screen = [camera](engine::Vector3 world) {
        const engine::Vector3 at = camera->WorldToScreenPoint(world);
        return engine::Vector2{at.x, at.y};
    };
    const engine::Vector3 from = cloud->transform()->position();
    const engine::Vector3 to = free->transform()->position();
    engine::PointerEventData data;
    data.position = screen(from);
    cloud->OnPointerDown(data);
    // Ten equal moves of (0.07, 0.05) in world units; the last has a factor of 1 and ends exactly
    // on the free slot.
    for (int i = 1; i <= 10; ++i) {
        const engine::Vector2 next = screen(from + (to - from) * (i / 10.0f));
        // The delta needs the previous position, so it is worked out before position is
        // overwritten.
        data.delta = next - data.position;
        data.position = next;
        cloud->OnDrag(data);
        if (i == 1) {
            EXPECT_TRUE(free->IsFree()) << "a cloud the finger has not yet carried places nothing";
        }
    }
    cloud->OnPointerUp(data);

    EXPECT_EQ(free->Avatar(), carried);
    EXPECT_EQ(slot->Avatar(), standing);
}

TEST_F(PickerFixture, TheGemsJarOpensOnlyOnceAnAvatarHasBeenWonNotForTheStartingCrew) {
    auto* jar = engine::GameObject::Create("GemsJar")->AddComponent<StoreVase>();
    for (AvatarSettings* settings : AvatarSettings::All()) settings->SetUnlocked(false);
    AvatarSettings* white = AvatarSettings::GetSettings(&AvatarTemplate(Id::white));
    // Makes sure the roster holds a starting avatar, so the refusal below is about the starting
    // crew and not an empty list.
    ASSERT_TRUE(white->initiallyUnlocked);
    EXPECT_FALSE(jar->IsAvailable()) << "the starting crew alone";
    beetle->SetUnlocked(true);
    EXPECT_TRUE(jar->IsAvailable()) << "after a first unlock";
}

TEST_F(PickerFixture, TheGemsJarRuleActsOnlyAsItsObjectBecomesActiveAndOnlyWithAJarOfThatState) {
    using M = HideOrShowOnStoreVaseOpened::HideOrShow;
    struct Case {
        M mode;
        bool checkOpened;
        bool jarOpen;
        bool activeAfterEnable;
    };
    // checkOpened names the jar state the rule acts on: with true it hides for an opened jar, with
    // false for one still closed. The second case has a mismatch and stays active; the mode
    // Nothing leaves the object alone even on a match.
    const Case cases[] = {
        {M::Hide, true, true, false},
        {M::Hide, true, false, true},
        {M::Hide, false, false, false},
        {M::Nothing, true, true, true},
    };
    auto* jar = engine::GameObject::Create("GemsJar")->AddComponent<StoreVase>();
    engine.Step(kDt);
    ASSERT_EQ(StoreVase::CurrentVase(), jar);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.mode) << c.checkOpened << c.jarOpen);
        jar->openings = 0;
        engine::GameObject* go = engine::GameObject::Create("Ruled");
        auto* rule = go->AddComponent<HideOrShowOnStoreVaseOpened>();
        rule->mode = c.mode;
        rule->checkOpened = c.checkOpened;
        // The object was active while its rule was being filled in, so it is switched off, the
        // jar's state is set, and the switch back on is the one activation the case measures.
        go->SetActive(false);
        jar->openings = c.jarOpen ? 1 : 0;
        go->SetActive(true);
        EXPECT_EQ(go->activeSelf(), c.activeAfterEnable);
        engine::DestroyImmediate(go);
    }

    // Once active, a later opening of the jar leaves it alone.
    jar->openings = 0;
    engine::GameObject* go = engine::GameObject::Create("Shown");
    go->AddComponent<HideOrShowOnStoreVaseOpened>()->mode = M::Hide;
    jar->openings = 1;
    engine.Step(kDt);
    EXPECT_TRUE(go->activeSelf());

    // Without a gems jar it does nothing.
    engine::DestroyImmediate(jar->gameObject());
    ASSERT_EQ(StoreVase::CurrentVase(), nullptr);
    // Activation is when the rule acts, so the object is switched off and on to give it that
    // chance with no jar present.
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_TRUE(go->activeSelf());
}
