/*
 * Drives a weapon the way the input does, with Charge and then Shoot, and checks the projectile,
 * its speed and the stamina left in cooldownCount. WeaponFixture builds the weapon, counts its
 * shots and tired hops, and Swipe joins a charge and a release into one call. Further tests cover
 * the charge animation, the weapon that draws its projectile at random and the table of avatar
 * weapons. The last test follows one shot from the weapon to the bird's death and reads the same
 * story back from the trace.
 */
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "avatars/Avatar.h"
#include "content/AvatarWeapons.h"
#include "defend/BirdLife.h"
#include "defend/Bullet.h"
#include "defend/EffectDealersController.h"
#include "defend/Weapon.h"
#include "engine/Animator.h"
#include "engine/AnimatorController.h"
#include "engine/Trace.h"
#include "tests/defend/DefendFixture.h"

namespace {

using defendtest::DefendFixture;

struct WeaponFixture : DefendFixture {
    Weapon* weapon = nullptr;
    int shots = 0, tired = 0;

    // The type can be a subclass such as RandomWeapon; the fixture keeps it as a plain Weapon for
    // Swipe. Meant for one call per test: a second would add another listener to the shared
    // OnShoot event and count shots twice.
    template <class W = Weapon>
    W* MakeWeapon() {
        engine::GameObject* go = engine::GameObject::Create("Shooter");
        go->transform()->SetPosition({0, -3, 0});
        auto* w = go->AddComponent<W>();
        w->bulletTemplate = &DefendTemplates::PlainBullet();
        weapon = w;
        GameEventDispatcher::OnShoot.AddListener([this](Weapon*) { ++shots; });
        w->onAvTired.AddListener([this](Weapon*) { ++tired; });
        Frames(1); // its first frame fills the stamina
        return w;
    }
    // The live projectiles, newest last.
    std::vector<Bullet*> Bullets() {
        std::vector<Bullet*> live;
        // A dead projectile can still be found as an object for a while, so it is filtered out
        // here.
        for (Bullet* b : engine::FindObjectsOfType<Bullet>(false))
            if (!b->isDead()) live.push_back(b);
        return live;
    }
    // Charges and releases straight up; the speed of the projectile fired, none when none was.
    std::optional<float> Swipe(float magnitude) {
        // No frame runs between the two counts, so nothing but this release can change the number
        // of projectiles. The speed is read for the same reason before physics has touched it.
        const size_t before = Bullets().size();
        weapon->Charge();
        weapon->Shoot({0, 1}, magnitude);
        const auto after = Bullets();
        if (after.size() == before) return std::nullopt;
        return after.back()->rb->velocity().magnitude();
    }
};

TEST_F(WeaponFixture, ThreeQuickShotsEmptyTheStaminaAndABlockedReleaseOnlyHops) {
    MakeWeapon();
    // The stamina starts at 3 and a shot costs 1, so the third one brings it to zero and starts
    // the block of 2 s.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(Swipe(0.3f).has_value()) << "shot " << i;
    EXPECT_EQ(shots, 3);
    EXPECT_TRUE(weapon->Blocked());
    EXPECT_FLOAT_EQ(weapon->cooldownWaiting, 2);
    EXPECT_TRUE(weapon->CanShoot()) << "a blocked weapon can still be picked";

    EXPECT_FALSE(Swipe(0.3f).has_value());
    EXPECT_EQ(shots, 3) << "no OnShoot while blocked";
    EXPECT_EQ(tired, 1);
    EXPECT_LE(weapon->cooldownCount, 0) << "the hop spends nothing";
    EXPECT_EQ(audio->eventsOn(weapon->gameObject()),
              std::vector<std::string>{"sfx_char_tired_shoot"});

    // The block ends by time with a full refill, however much was regained meanwhile.
    Frames(2 * 60 + 2);
    EXPECT_FALSE(weapon->Blocked());
    EXPECT_FLOAT_EQ(weapon->cooldownCount, 3);
    EXPECT_TRUE(Swipe(0.3f).has_value());
}

TEST_F(WeaponFixture, AReleaseWithoutACharge_OrTooShort_FiresNothingAndCostsNothing) {
    MakeWeapon();
    // Full strength, but without a charge before it, so the missing charge alone stops the shot.
    weapon->Shoot({0, 1}, 1);
    EXPECT_TRUE(Bullets().empty());
    // Just under the smallest swipe of 0.05. Being too short must leave the stamina at 3, unlike a
    // shot that leaves the weapon.
    EXPECT_FALSE(Swipe(0.049f).has_value());
    EXPECT_FLOAT_EQ(weapon->cooldownCount, 3);
    EXPECT_EQ(shots, 0);
    EXPECT_FALSE(weapon->inCharge) << "the release ends the charge either way";
}

TEST_F(WeaponFixture, StaminaBelowTheCostLeftOverBlocksOnlyAtZeroOrBelow) {
    MakeWeapon();
    // Without regeneration the shots alone change the stamina: 1.5, then 0.5, then -0.5. At 0.5
    // the weapon may still fire although a shot costs 1, and the debt is what blocks it.
    weapon->shootCoolRegen = 0;
    weapon->cooldownCount = 1.5f;
    ASSERT_TRUE(Swipe(0.2f).has_value());
    EXPECT_FLOAT_EQ(weapon->cooldownCount, 0.5f);
    EXPECT_FALSE(weapon->Blocked());
    ASSERT_TRUE(Swipe(0.2f).has_value());
    EXPECT_FLOAT_EQ(weapon->cooldownCount, -0.5f);
    EXPECT_TRUE(weapon->Blocked());
}

TEST_F(WeaponFixture, AStrongerSwipeFiresFasterUpToTheLeastSpeedPlusTheFullOne) {
    struct Case {
        float minSwipe, maxSwipe, magnitude;
        std::optional<float> speed;
    };
    const Case cases[] = {
        {0.05f, 0.3f, 0.05f, 5.0f},   // exactly the minimum fires, at the least speed
        {0.05f, 0.3f, 0.175f, 12.5f}, // half way: half the added speed
        {0.05f, 0.3f, 0.3f, 20.0f},   // the full strength: 5 + 15, not 15
        {0.05f, 0.3f, 0.9f, 20.0f},   // beyond the maximum, no faster
        {0.05f, 0.3f, 0.04f, std::nullopt},
        {0.1f, 0.1f, 0.1f, 5.0f}, // equal thresholds: the least speed, no division by zero
        {0.1f, 0.1f, 0.5f, 5.0f},
    };
    MakeWeapon();
    // Six of the cases fire, twice what a full stamina of 3 allows, so shots cost nothing here.
    weapon->shootCoolCost = 0;
    for (const Case& c : cases) {
        weapon->minSwipeDistance = c.minSwipe;
        weapon->maxSwipeDistance = c.maxSwipe;
        const auto speed = Swipe(c.magnitude);
        // Asserted first, so that the expected speed is read below only when there is one.
        ASSERT_EQ(speed.has_value(), c.speed.has_value()) << c.magnitude;
        if (speed) {
            EXPECT_NEAR(*speed, *c.speed, 1e-3f) << c.minSwipe << "-" << c.maxSwipe;
        }
    }
}

// The avatar's animations as far as the weapon sees them: a charge of 0.1 s that calls
// OnChargeCompleted at its end, on a "Shoot" layer.
std::shared_ptr<const engine::AnimatorController> ChargeAnimator() {
    using namespace engine;
    // The Charge parameter moves the Shoot layer from Idle to Charge, and the event at the end of
    // that state reports back to the weapon.
    AnimatorController::Data data;
    data.name = "WeaponTestAvatar";
    data.parameters = {{.name = "Charge", .type = AnimatorParameterType::Bool},
                       {.name = "Cooldown", .type = AnimatorParameterType::Bool},
                       {.name = "Shoot", .type = AnimatorParameterType::Trigger},
                       {.name = "Hop", .type = AnimatorParameterType::Trigger}};
    AnimatorState charge{.name = "Charge", .length = 0.1f};
    charge.events.push_back({.normalizedTime = 1, .event = {.functionName = "OnChargeCompleted"}});
    AnimatorLayer base{.name = "Base", .states = {{.name = "Idle", .loop = true}}};
    // Starts at weight 0, so a weight of 1 later shows that the weapon raised it.
    AnimatorLayer shoot{.name = "Shoot", .defaultWeight = 0};
    shoot.states = {{.name = "Idle", .loop = true}, charge};
    shoot.transitions = {{.from = "Idle", .to = "Charge", .conditions = {{"Charge"}}}};
    data.layers = {base, shoot};
    return AnimatorController::Create(std::move(data));
}

TEST_F(WeaponFixture, TheChargeAnimationsEndAddsItsShareOfSpeedAndTheOriginJoinsTheChain) {
    MakeWeapon();
    auto* animator = weapon->gameObject()->AddComponent<engine::Animator>();
    animator->SetRuntimeAnimatorController(ChargeAnimator());
    // The weapon was enabled before the animator existed, so it has to go through enabling once
    // more.
    weapon->SetEnabled(false);
    weapon->SetEnabled(true); // fetches the animator and weighs the layer in
    EXPECT_FLOAT_EQ(animator->GetLayerWeight(animator->GetLayerIndex("Shoot")), 1);
    weapon->Charge();
    EXPECT_TRUE(animator->GetBool("Charge"));
    // The charge lasts 0.1 s, about six frames at 60 a second; thirty leave ample room.
    EXPECT_TRUE(FramesUntil([this] { return weapon->chargeCompleted; }, 30));
    weapon->Shoot({1, 0}, 0.3f);
    EXPECT_FALSE(animator->GetBool("Charge"));
    Bullet* bullet = Bullets().back();
    // A swipe of 0.3 gives the full speed of 20, and the completed charge adds 30 percent of that:
    // 26.
    EXPECT_NEAR(bullet->rb->velocity().x, 20 * 1.3f, 1e-3f);
    EXPECT_EQ(bullet->GetComponent<EffectDealersController>()->effectChain->origin.get(),
              weapon->gameObject());
    // A new charge clears the completion.
    weapon->Charge();
    EXPECT_FALSE(weapon->chargeCompleted);
}

TEST_F(WeaponFixture, FatigueCancelsTheChargeAndBlocksForTheFullTimeWhateverTheAmount) {
    MakeWeapon();
    weapon->Charge();
    // A hundredth is enough to take the whole stamina of 3 and start the full 2 s.
    weapon->TakeFatigue(0.01f);
    EXPECT_FLOAT_EQ(weapon->cooldownCount, 0);
    EXPECT_FLOAT_EQ(weapon->cooldownWaiting, 2);
    // The charge was cancelled, so this counts as a release without one: no shot and no hop. A hop
    // needs a charge begun during the block.
    weapon->Shoot({0, 1}, 0.3f);
    EXPECT_EQ(tired, 0) << "the cancelled charge's release does nothing";
    EXPECT_TRUE(Bullets().empty());
    EXPECT_FALSE(Swipe(0.3f).has_value());
    EXPECT_EQ(tired, 1) << "a new charge and release during the block hops";

    weapon->FullRest();
    EXPECT_FALSE(weapon->Blocked());
    EXPECT_FLOAT_EQ(weapon->cooldownCount, 3);
}

TEST_F(WeaponFixture, ADisabledWeaponFiresNothingAndWeighsItsLayerOut) {
    MakeWeapon();
    auto* animator = weapon->gameObject()->AddComponent<engine::Animator>();
    animator->SetRuntimeAnimatorController(ChargeAnimator());
    // Assigned by hand, since the weapon was already enabled when the animator was added.
    weapon->animator = animator;
    weapon->SetEnabled(false);
    EXPECT_FLOAT_EQ(animator->GetLayerWeight(animator->GetLayerIndex("Shoot")), 0);
    EXPECT_FALSE(weapon->CanShoot());
    EXPECT_FALSE(Swipe(0.3f).has_value());
}

TEST_F(WeaponFixture, ARandomWeaponTakesTheSwipeValuesOfTheAvatarWhoseWeaponFiresItsDraw) {
    AvatarWeapons(); // installs the look-up
    const engine::Template& orphan = engine::Template::Register(
        "WeaponTestOrphanBullet", [](engine::GameObject& root) { root.AddComponent<Bullet>(); });
    auto* w = MakeWeapon<RandomWeapon>();
    // Four distinct values, so a check can tell where a setting came from.
    w->defaultMinSwipeDistance = 0.11f;
    w->defaultMaxSwipeDistance = 0.22f;
    w->defaultMinBulletVelocity = 3;
    w->defaultMaxBulletVelocity = 4;

    // No avatar's weapon fires this projectile, so the defaults above have to apply.
    w->bulletTemplates = {&orphan};
    w->ConfigWeapon();
    EXPECT_FLOAT_EQ(w->minSwipeDistance, 0.11f);
    EXPECT_FLOAT_EQ(w->maxBulletVelocity, 4);

    // The missile is first fired by robotin's weapon.
    w->bulletTemplates = {&DefendTemplates::Missile()};
    w->ConfigWeapon();
    const AvatarWeaponData& robotin = AvatarWeaponOf(Avatar::AvatarId::robotin);
    EXPECT_EQ(w->bulletTemplate, &DefendTemplates::Missile());
    EXPECT_FLOAT_EQ(w->minBulletVelocity, robotin.minBulletVelocity);
    EXPECT_FLOAT_EQ(w->maxBulletVelocity, robotin.maxBulletVelocity);
}

TEST_F(WeaponFixture, ARandomWeaponsShotIsTracedWithTheProjectileItFired) {
    const std::string tracePath = data.File("random.jsonl");
    auto* w = MakeWeapon<RandomWeapon>();
    w->bulletTemplates = {&DefendTemplates::PlainBullet(), &DefendTemplates::HeavyBullet()};
    ASSERT_TRUE(engine::Trace::Open(tracePath));
    std::vector<std::string> fired;
    for (int i = 0; i < 6; ++i) {
        // Read before the swipe, because it names the projectile this shot will fire and the
        // weapon may draw another afterwards.
        fired.push_back(w->bulletTemplate->name());
        ASSERT_TRUE(Swipe(0.2f).has_value());
        // Six shots exceed the stamina of 3, so it is refilled after each one.
        w->FullRest();
    }
    // Closed before reading, so that the file holds the complete trace.
    ASSERT_TRUE(engine::Trace::Close());
    std::ifstream in(tracePath);
    std::vector<std::string> traced;
    // The trace has one JSON object per line; lines for other events are passed over.
    for (std::string line; std::getline(in, line);) {
        const auto j = nlohmann::json::parse(line);
        if (j.at("event") == "Shot") traced.push_back(j.at("weapon"));
    }
    EXPECT_EQ(traced, fired);
}

TEST_F(WeaponFixture, EveryAvatarCarriesAWeaponThatFiresAtTheSwipesTheInputDelivers) {
    const auto& table = AvatarWeapons();
    for (size_t i = 0; i < table.size(); ++i) {
        const AvatarWeaponData& w = table[i];
        // The place in the table has to match the number of the id, so that an id can serve as an
        // index.
        EXPECT_EQ(static_cast<size_t>(w.id), i);
        EXPECT_FALSE(w.bullets.empty());
        // Strengths are fractions of the screen height: a short swipe must be able to fire.
        EXPECT_GT(w.minSwipeDistance, 0);
        EXPECT_LT(w.maxSwipeDistance, 1);
        // The two must differ: with equal thresholds a longer swipe would add no speed.
        EXPECT_LT(w.minSwipeDistance, w.maxSwipeDistance);
    }
    // Rarer avatars feel stronger: more stamina and shorter rests.
    const auto& basic = AvatarWeaponOf(Avatar::AvatarId::white);
    const auto& legendary = AvatarWeaponOf(Avatar::AvatarId::warrior);
    EXPECT_GT(legendary.shootCoolMax, basic.shootCoolMax);
    EXPECT_LT(legendary.shootCoolWait, basic.shootCoolWait);
}

// The whole road of a shot, headless: the touch input's entry fires the avatar's weapon, the
// projectile flies into a bird placed above it, and the bird is shot down and drops its coin.
TEST_F(DefendFixture, AWeaponFiredThroughItsEntryShootsDownAPlacedBird) {
    const std::string tracePath = data.File("trace.jsonl");
    ASSERT_TRUE(engine::Trace::Open(tracePath));
    engine::GameObject* avatarGo = engine::GameObject::Create("white");
    avatarGo->transform()->SetPosition({0, -3, 0});
    auto* avatar = avatarGo->AddComponent<Avatar>();
    avatar->avatarName = "white";
    avatar->Initialize(nullptr);
    IShooter* shooter = AddAvatarWeapon(*avatarGo, Avatar::AvatarId::white);
    engine::GameObject* bird = Place(DefendTemplates::YellowBird(), {0, 1, 0});
    // Gives the avatar, its weapon and the bird time to start, after which the bird is listed in
    // birdsInGame.
    Frames(2);
    ASSERT_EQ(manager->birdsInGame.size(), 1u);
    std::vector<bool> deaths;
    GameEventDispatcher::OnBirdDeath.AddListener(
        [&deaths](engine::GameObject*, bool killed) { deaths.push_back(killed); });
    random->values = {0.5f, 0.1f}; // no gem; a coin

    ASSERT_TRUE(shooter->CanShoot());
    shooter->Charge();
    shooter->Shoot({0, 1}, 0.2f);
    // The bird hangs 4 units straight above the shooter, and the projectile has 60 frames to reach
    // it.
    EXPECT_TRUE(FramesUntil([&deaths] { return !deaths.empty(); }, 60));
    // One entry that is true: the bird died once, and it counts as a kill.
    EXPECT_EQ(deaths, std::vector<bool>{true});
    EXPECT_EQ(wallet->unsavedCoins, 1);
    EXPECT_TRUE(manager->birdsInGame.empty());
    // The projectile died on the bird, and the bird goes back to the pool.
    Frames(2);
    EXPECT_TRUE(engine::FindObjectsOfType<Bullet>(false).empty());
    EXPECT_FALSE(bird->activeSelf());
    ASSERT_TRUE(engine::Trace::Close());

    std::ifstream in(tracePath);
    std::vector<std::string> events;
    for (std::string line; std::getline(in, line);) {
        const auto j = nlohmann::json::parse(line);
        const std::string event = j.at("event");
        if (event == "Shot") {
            EXPECT_EQ(j.at("avatar"), "white");
            EXPECT_EQ(j.at("weapon"), "PlainBullet");
        } else if (event == "BirdHit") {
            EXPECT_EQ(j.at("bird"), "YellowBird");
            EXPECT_EQ(j.at("damage"), 1.0);
            EXPECT_EQ(j.at("chain"), 1);
        } else if (event == "BirdKilled") {
            EXPECT_EQ(j.at("by"), "white");
        } else {
            // Other events do not matter here, and skipping them leaves the three steps of the
            // shot in the order they were written.
            continue;
        }
        events.push_back(event);
    }
    // Compares order and number at once: a second hit or a kill before its hit would show.
    EXPECT_EQ(events, (std::vector<std::string>{"Shot", "BirdHit", "BirdKilled"}));
}

} // namespace
