/*
 * Drives the fusion platform, where four avatars and a fee are exchanged for a chance at a rarer
 * avatar. The fixture builds the avatar settings and four slots; Fill stands avatars on them
 * directly, without touching stock or cart, and has the platform recompute its target and chance.
 * The tests then cover that table, the random draw at its two extremes, a successful free fusion,
 * fusions that must give everything back, and clearing the platform. Gem balances, stock counts
 * and slot contents are the evidence in each flow.
 */
#include "tests/economy/EconomyFixture.h"

#include <array>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "avatars/Avatar.h"
#include "avatars/AvatarInventory.h"
#include "avatars/AvatarSettings.h"
#include "avatars/AvatarSlot.h"
#include "avatars/BlueVaseAvatarCloud.h"
#include "avatars/FusionPlatform.h"
#include "avatars/GoToFussionScreenButton.h"
#include "content/AvatarTemplates.h"
#include "economy/ShoppingCart.h"
#include "engine/Random.h"

using namespace economytest;
using R = Avatar::AvatarRarity;

namespace {

// The fee products beside a beetle copy at 10 gems.
const char* kFusionSettings = R"({"store": {"min_spent_no_ads": 1.0,
    "ingame_boosts": [
        {"sku": "boost.fusion_rare", "pay_gem": "gems", "pay_count": 20},
        {"sku": "boost.fusion_epic", "pay_gem": "gems", "pay_count": 30},
        {"sku": "boost.fusion_legendary", "pay_gem": "gems", "pay_count": 40},
        {"sku": "boost.party_avatar_beetle", "pay_gem": "gems", "pay_count": 10}]},
    "adnetwork": {}})";

// Every draw the same 32 bits.
struct FixedBits final : engine::IRandomSource {
    uint32_t bits;
    explicit FixedBits(uint32_t b) : bits(b) {}
    // Ignoring the seed keeps the draw fixed even if the code under test seeds the generator.
    void Seed(uint32_t) override {}
    uint32_t NextBits() override { return bits; }
};

// The shipped avatars and a platform of four slots; the picker, where a test needs one, is bare.
struct FusionFixture : EconomyFixture {
    FusionPlatform* platform = nullptr;
    std::array<AvatarSlot*, 4> slots{};

    void SetUp() override {
        settings = kFusionSettings;
        EconomyFixture::SetUp();
        engine.BuildBatch([this] {
            BuildAvatarSettings(engine::GameObject::Create("Avatars")->transform());
            engine::GameObject* root = engine::GameObject::Create("Platform");
            for (AvatarSlot*& slot : slots) {
                engine::GameObject* go = engine::GameObject::Create("Slot");
                go->transform()->SetParent(root->transform(), false);
                slot = go->AddComponent<AvatarSlot>();
            }
            // The slots are never handed to the platform; they are already children of its object
            // when it is added, and that order should be kept.
            platform = root->AddComponent<FusionPlatform>();
        });
        StartGame();
        ShoppingCart::interactiveCurrency = true;
    }
    void TearDown() override {
        // The cart flag and the random source are global to the process, so both are put back
        // here. Otherwise a later test would inherit the flag or a FixedBits source.
        ShoppingCart::interactiveCurrency = false;
        engine::Random::SetSource(nullptr);
        EconomyFixture::TearDown();
    }

    // Sets the balance to an exact figure by adding the difference, which may be negative: with
    // 100 held, Gems(60) adds -40.
    void Gems(int gems) { Store().AddVC("gems", gems - Store().GetVCCount("gems"), "test"); }

    static AvatarSettings* OfRarity(R rarity) {
        std::vector<AvatarSettings*> found = AvatarSettings::GetSettings(rarity);
        return found.empty() ? nullptr : found.front();
    }

    // A copy of the avatar from a picker cloud, as a player drags it.
    BlueVaseAvatarCloud* Cloud(const engine::Template* avatar, std::shared_ptr<ShoppingCart> cart) {
        auto* cloud = engine::GameObject::Create("Cloud")->AddComponent<BlueVaseAvatarCloud>();
        // Without swapping, dropping this cloud on a slot is a plain placement. The cart may be
        // null, in which case the copy is made with no cart to charge it to.
        cloud->swapAvatar = false;
        cloud->SetAvatarTemplate(avatar);
        cloud->Generate(nullptr, nullptr, std::move(cart));
        cloud->interactable = true;
        return cloud;
    }
    // Stands a copy on the slot without any stock or cart change.
    void Stand(size_t slot, R rarity) {
        AvatarSettings* settings = OfRarity(rarity);
        // A failed ASSERT leaves only this helper, not the test that called it, so the test goes
        // on with the slot unfilled.
        ASSERT_NE(settings, nullptr);
        BlueVaseAvatarCloud* cloud = Cloud(settings->avatarTemplate, nullptr);
        slots[slot]->Avatar(cloud->currentAvatar.get());
        // The slot now holds the avatar. The cloud's reference is cleared before the cloud is
        // destroyed, so that the cloud no longer lays claim to it.
        cloud->currentAvatar.Reset();
        engine::DestroyImmediate(cloud->gameObject());
    }
    // Places one avatar per slot from the first on, so at most four may be given. Slots are not
    // emptied beforehand; a test that fills twice clears them itself. The recalculation is asked
    // for explicitly, since the checks read the stored target and chance.
    void Fill(const std::vector<R>& rarities) {
        for (size_t i = 0; i < rarities.size(); ++i) Stand(i, rarities[i]);
        platform->CalculateSuccessProbAndRarity();
    }
    void Show() {
        platform->Show();
        for (int i = 0; i < 30; ++i) engine.Step(kDt);
    }
    int FreeCopies(R rarity) const { return OfRarity(rarity)->stock(); }
};

} // namespace

TEST_F(FusionFixture, TheTargetFollowsTheRarestAvatarAndTheChanceTheMaterialsValue) {
    struct Case {
        std::vector<R> avatars;
        R target;
        float probability;
        bool available;
    };
    // The chance is a sum of one share per avatar, and the share depends on both its rarity and
    // the target. Towards Rare a Common is worth 0.22, so four make 0.88. Towards Legendary an
    // Epic is worth about 0.13 and a Legendary 0.25, so three Epics and a Legendary make 0.39 +
    // 0.25 = 0.64. An empty platform reports -1, and fusion is available only with four avatars.
    const Case cases[] = {
        {{}, R::Basic, -1, false},
        {{R::Common}, R::Rare, 0.22f, false},
        {{R::Common, R::Common, R::Common, R::Common}, R::Rare, 0.88f, true},
        {{R::Basic, R::Basic, R::Basic, R::Basic}, R::Rare, 0.88f, true},
        {{R::Rare, R::Rare, R::Rare, R::Rare}, R::Epic, 0.6667f, true},
        {{R::Epic, R::Epic, R::Epic, R::Epic}, R::Legendary, 0.5199f, true},
        {{R::Legendary, R::Legendary, R::Legendary, R::Legendary}, R::Legendary, 1, true},
        {{R::Common, R::Common, R::Common, R::Rare}, R::Epic, 0.2767f, true},
        {{R::Common, R::Common, R::Common, R::Legendary}, R::Legendary, 0.2643f, true},
        {{R::Epic, R::Epic, R::Epic, R::Legendary}, R::Legendary, 0.64f, true},
    };
    // Indexed by the numeric value of the target rarity, so the order must follow the enum. An
    // empty platform has no product at all and is handled apart in the check.
    const char* skus[] = {"", "boost.fusion_common", "boost.fusion_rare", "boost.fusion_epic",
                          "boost.fusion_legendary"};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.avatars.size() << " avatars, target " << static_cast<int>(c.target));
        for (AvatarSlot* slot : slots) {
            // The avatar is destroyed while the slot can still return it; clearing the slot first
            // would leave the object behind in the scene for the following cases.
            if (slot->Avatar() != nullptr) engine::DestroyImmediate(slot->Avatar()->gameObject());
            slot->Avatar(nullptr);
        }
        Fill(c.avatars);
        EXPECT_EQ(platform->GetSuccessAvatarRarity(), c.target);
        EXPECT_NEAR(platform->GetSuccessProb(), c.probability, 1e-4);
        EXPECT_EQ(platform->FusionAvailable(), c.available);
        EXPECT_EQ(platform->GetFuseSKU(),
                  c.avatars.empty() ? "" : skus[static_cast<size_t>(c.target)]);
    }
}

TEST_F(FusionFixture, ACertainFusionNeverMissesAndADrawAtTheTopMissesAnUncertainOne) {
    Fill({R::Legendary, R::Legendary, R::Legendary, R::Legendary});
    // The highest possible draw is the one most likely to miss, so a success here shows that a
    // probability of 1 wins whatever is drawn.
    engine::Random::SetSource(std::make_unique<FixedBits>(0xFFFFFFFFu));
    EXPECT_TRUE(platform->RndFusion()) << "a probability of 1";
    for (AvatarSlot* slot : slots) slot->Avatar(nullptr);
    Fill({R::Common, R::Common, R::Common, R::Common});
    EXPECT_FALSE(platform->RndFusion()) << "0.88 against the highest draw";
    engine::Random::SetSource(std::make_unique<FixedBits>(0u));
    EXPECT_TRUE(platform->RndFusion()) << "0.88 against the lowest draw";
}

TEST_F(FusionFixture, TheFreeFirstFusionGivesARareAvatarConsumesTheFourAndIsTraced) {
    const std::string trace = (assets.dir / "trace.jsonl").string();
    ASSERT_TRUE(engine::Trace::Open(trace));
    // A fixed seed makes the draws the same on each run, so the outcome and the avatar given do
    // not vary.
    engine::Random::InitState(1);
    Fill({R::Common, R::Common, R::Common, R::Common});
    int rareCopies = 0;
    // Summed over every Rare avatar, because which of them is given is left to the draw.
    for (AvatarSettings* rare : AvatarSettings::GetSettings(R::Rare)) rareCopies += rare->stock();
    ASSERT_TRUE(GoToFussionScreenButton::freeFuse());
    // With no gems the Rare fee of 20 could not be paid, so a fusion that goes through must have
    // used the free one.
    Gems(0);

    platform->Fuse();
    EXPECT_FALSE(GoToFussionScreenButton::freeFuse()) << "the free fusion is taken";
    // Called directly in place of waiting for the fusion animation to report its end.
    platform->FuseDone();
    engine.Step(kDt);
    engine.Step(kDt);

    int rareAfter = 0;
    for (AvatarSettings* rare : AvatarSettings::GetSettings(R::Rare)) rareAfter += rare->stock();
    EXPECT_EQ(rareAfter, rareCopies + 1) << "one new copy of a Rare avatar";
    for (AvatarSlot* slot : slots) EXPECT_EQ(slot->Avatar(), nullptr) << "the four are consumed";
    EXPECT_EQ(FusionPlatform::memento().fusedAvatars, 1);
    // Closed before it is read back, so that the lines are complete in the file.
    ASSERT_TRUE(engine::Trace::Close());
    const Lines done = TraceLines(trace, "FusionDone");
    ASSERT_EQ(done.size(), 1u);
    // This matches raw text, so it depends on rarity being written directly before success and
    // without spaces. The next check makes sure that the avatar given has a name in the trace.
    EXPECT_NE(done[0].find("\"rarity\":\"Rare\",\"success\":true"), std::string::npos) << done[0];
    EXPECT_EQ(done[0].find("\"result\":\"\""), std::string::npos) << done[0];
}

TEST_F(FusionFixture, AFusionThatCannotRunGivesBackItsFeeOrKeepsTheFreeFusion) {
    struct Case {
        const char* name;
        bool free;
        bool checkoutFails; // else: no avatar of the target rarity exists
    };
    const Case cases[] = {
        {"free, no avatar to give", true, false},
        {"paid, no avatar to give", false, false},
        {"paid, a cart line refused", false, true},
    };
    // Collected once, before any rarity is changed: after the change below, a search for Legendary
    // would no longer find them.
    std::vector<AvatarSettings*> legendaries = AvatarSettings::GetSettings(R::Legendary);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (AvatarSlot* slot : slots) slot->Avatar(nullptr);
        // Undoes the previous case's change, so each case starts with Legendary avatars in the
        // registry.
        for (AvatarSettings* s : legendaries) s->rarity = R::Legendary;
        FusionPlatform::memento().fusedAvatars = 0;
        GoToFussionScreenButton::SetFreeFuse(c.free);
        auto* picker = engine::GameObject::Create("Picker")->AddComponent<AvatarInventory>();
        platform->avatarInventory = picker;
        Fill({R::Epic, R::Epic, R::Epic, R::Epic});
        // With no Legendary avatar in the registry the success has nothing to give.
        if (!c.checkoutFails)
            for (AvatarSettings* s : legendaries) s->rarity = R::Epic;
        // Enough for the Legendary fee of 40. A paid fusion that is given back must end at 100
        // again, and a free one must never move the balance.
        Gems(100);
        int refunds = 0;
        FusionPlatform::OnFusionRefunded.AddListener([&refunds] { ++refunds; });

        if (c.checkoutFails) {
            // The store took the fee, then refused another line of the cart.
            Gems(60);
            // 60 is what remains of 100 once the fee of 40 is taken. Giving back the paid set
            // returns it to 100, whereas refunding the refused beetle as well would make it 110.
            ShoppingCart::SkuSet paid, refused;
            paid.Add("boost.fusion_legendary");
            refused.Add("boost.party_avatar_beetle");
            platform->FuseCheckout(paid, refused);
        } else {
            platform->Fuse();
        }
        engine.Step(kDt);
        EXPECT_EQ(Store().GetVCCount("gems"), 100) << "nothing was kept";
        EXPECT_EQ(GoToFussionScreenButton::freeFuse(), c.free);
        EXPECT_FALSE(platform->WaitingForAnimation()) << "no fusion runs";
        // The event belongs to the route through Fuse; a refused cart line returns the fee without
        // raising it.
        EXPECT_EQ(refunds, c.checkoutFails ? 0 : 1) << "the fusion screen is told";
        for (AvatarSlot* slot : slots) EXPECT_NE(slot->Avatar(), nullptr) << "the four stay";
        // The listener holds a reference to this pass's refunds counter, so it must be removed
        // before the counter goes out of scope.
        FusionPlatform::OnFusionRefunded.Reset();
        platform->avatarInventory.Reset();
        engine::DestroyImmediate(picker->gameObject());
    }
    for (AvatarSettings* s : legendaries) s->rarity = R::Legendary;
}

TEST_F(FusionFixture, ClearingGivesEveryCopyBackToWhereItCameFromOneByOne) {
    // A failed fusion left three beetles bought for good on the platform; the player then takes a
    // fourth from stock and one more through the cart, and clears.
    AvatarSettings* beetle = AvatarSettings::GetSettings(&AvatarTemplate(Avatar::AvatarId::beetle));
    ASSERT_NE(beetle, nullptr);
    Show();
    auto* picker = engine::GameObject::Create("Picker")->AddComponent<AvatarInventory>();
    platform->avatarInventory = picker;
    // Two copies are stood on the platform with no cart and no stock change, so they count as
    // already owned when the platform is cleared.
    for (size_t i = 0; i < 2; ++i) {
        BlueVaseAvatarCloud* cloud = Cloud(beetle->avatarTemplate, nullptr);
        slots[i]->Avatar(cloud->currentAvatar.get());
        cloud->currentAvatar.Reset();
        engine::DestroyImmediate(cloud->gameObject());
    }
    // Exactly one copy is in stock. The first drag takes it, recorded as a temporalStock of -1,
    // and the second finds none left and puts the beetle product in the cart.
    beetle->SetStock(1);
    beetle->temporalStock = 0;
    Gems(100);
    BlueVaseAvatarCloud* fromStock = Cloud(beetle->avatarTemplate, picker->shoppingCart());
    fromStock->SwapAvatar(slots[2]);
    ASSERT_EQ(beetle->temporalStock, -1);
    BlueVaseAvatarCloud* carted = Cloud(beetle->avatarTemplate, picker->shoppingCart());
    carted->SwapAvatar(slots[3]);
    ASSERT_TRUE(picker->shoppingCart()->HasProduct("boost.party_avatar_beetle"));

    platform->Clear();
    // Before clearing, stock and temporalStock add up to 1 - 1 = 0. The copy from stock brings
    // back 1 and the two owned ones 2 more, making 3; counting the carted copy too would give 4.
    EXPECT_EQ(beetle->stock() + beetle->temporalStock, 3)
        << "the one from stock and the two bought before come back; the carted one is dropped";
    EXPECT_TRUE(picker->shoppingCart()->GetProducts().empty());
    EXPECT_EQ(Store().GetVCCount("gems"), 100) << "the carted copy was never paid";
    for (AvatarSlot* slot : slots) EXPECT_EQ(slot->Avatar(), nullptr);
    EXPECT_EQ(platform->GetSuccessProb(), -1);
    engine::DestroyImmediate(fromStock->gameObject());
    engine::DestroyImmediate(carted->gameObject());
}
