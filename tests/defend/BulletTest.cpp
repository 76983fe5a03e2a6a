/*
 * Follows projectiles from the shot to their return to the pool, and checks what they and the
 * objects they meet report on the way. Tests place pooled objects, set the fields that matter,
 * then either step frames until physics brings about a hit or call the receiver directly when an
 * exact sequence is needed. A death takes effect on the projectile at once, but its listeners are
 * called at the end of the frame, hence the extra frame after many deaths. Pooled objects come
 * back in later cases, so fields changed on them are restored or set anew.
 */
#include <cmath>
#include <string>
#include <vector>

#include "defend/BasicEffectDealers.h"
#include "defend/BasicEffectReceivers.h"
#include "defend/BirdLife.h"
#include "defend/Bullet.h"
#include "defend/EffectColorChange.h"
#include "defend/EffectDealersController.h"
#include "engine/Collider.h"
#include "engine/Rigidbody.h"
#include "tests/defend/DefendFixture.h"

namespace {

using defendtest::DefendFixture;

struct BulletFixture : DefendFixture {
    // Velocity goes in through Shoot, after the object has been placed. Tests that must change
    // fields or listen before the shot place the projectile themselves.
    Bullet* Fire(const engine::Template& t, engine::Vector3 at, engine::Vector3 velocity) {
        auto* bullet = Place(t, at)->GetComponent<Bullet>();
        bullet->Shoot(velocity);
        return bullet;
    }
    // Health is written after placing, so a bird reused from the pool starts with the requested
    // value. Tests use 10 where the bird has to survive a hit.
    engine::GameObject* Bird(engine::Vector3 at, float health = 1) {
        auto* bird = Place(DefendTemplates::YellowBird(), at);
        bird->GetComponent<BirdLife>()->health = health;
        return bird;
    }
};

TEST_F(BulletFixture, AProjectileIsAMissOnlyWhenItDeliveredNothing) {
    struct Case {
        const char* what;
        const engine::Template* bullet;
        bool birdOnTheWay, ignoreMiss, miss;
    };
    const Case cases[] = {
        {"leaves the view", &DefendTemplates::PlainBullet(), false, false, true},
        {"passes through a bird and leaves", &DefendTemplates::PiercingBullet(), true, false,
         false},
        {"dies on a bird", &DefendTemplates::PlainBullet(), true, false, false},
        {"never a miss", &DefendTemplates::PlainBullet(), false, true, false},
    };
    for (const Case& c : cases) {
        // The bird sits between the start at y = -3 and the upper edge of the view, straight on
        // the path.
        engine::GameObject* bird = c.birdOnTheWay ? Bird({0, 1, 0}, 10) : nullptr;
        Frames(1);
        auto* bullet = Place(*c.bullet, {0, -3, 0})->GetComponent<Bullet>();
        bullet->ignoreMissCombo = c.ignoreMiss;
        std::vector<bool> misses;
        // The miss verdict is read inside the death event, the moment at which listeners get to
        // ask for it.
        const engine::HandlerId id =
            bullet->OnDeath.AddListener([&misses, bullet](engine::GameObject*, bool) {
                misses.push_back(bullet->IsComboLossBullet());
            });
        int spawned = 0, died = 0;
        // The listeners below capture counters of this pass by reference. Those of the previous
        // pass must be gone before Shoot raises the events again, or they would write to dead
        // variables.
        GameEventDispatcher::OnBulletSpawn.Reset();
        GameEventDispatcher::OnBulletDeath.Reset();
        GameEventDispatcher::OnBulletSpawn.AddListener(
            [&spawned](engine::GameObject*) { ++spawned; });
        GameEventDispatcher::OnBulletDeath.AddListener([&died](engine::GameObject*) { ++died; });
        // The listeners were added after placing, so the single spawn counted below is raised by
        // the shot and not by taking the object from the pool.
        bullet->Shoot({0, 12, 0});
        EXPECT_TRUE(FramesUntil([&misses] { return !misses.empty(); })) << c.what;
        EXPECT_EQ(misses, std::vector<bool>{c.miss}) << c.what;
        EXPECT_EQ(spawned, 1) << c.what;
        EXPECT_EQ(died, 1) << c.what;
        // Several cases use the same template, so the flag and the listener must not travel
        // through the pool into the next one.
        bullet->ignoreMissCombo = false;
        bullet->OnDeath.RemoveListener(id);
        if (bird != nullptr) Pool::Destroy(bird);
        Frames(1);
    }
}

TEST_F(BulletFixture, ALobAboveTheTopCentreComesBackDownButOneOverACornerDies) {
    struct Case {
        float x;
        bool alive;
    };
    // Both start at the same height above the view; the sideways offset alone decides whether the
    // projectile may fall back in.
    for (const Case c : {Case{0, true}, Case{4, false}}) {
        auto* bullet = Fire(DefendTemplates::PlainBullet(), {c.x, 7, 0}, {0, 0, 0});
        // Switched on after a shot with zero velocity, so the projectile is at the top of its arc.
        bullet->rb->SetUseGravity(true);
        Frames(1);
        EXPECT_EQ(!bullet->isDead(), c.alive) << c.x;
        bullet->rb->SetUseGravity(false);
        // Ends the one still alive; for the other this is a second death, which has no effect.
        bullet->Die(false);
        Frames(1);
    }
}

TEST_F(BulletFixture, ASecondDeathDoesNothing) {
    auto* bullet = Fire(DefendTemplates::PlainBullet(), {0, 0, 0}, {0, 1, 0});
    int deaths = 0;
    bullet->OnDeath.AddListener([&deaths](engine::GameObject*, bool) { ++deaths; }, bullet);
    // The return value tells whether this call was the one that killed it, so a caller can act
    // once per death.
    EXPECT_TRUE(bullet->Die(true));
    EXPECT_FALSE(bullet->Die(true));
    // Collider and body are shut down within Die itself, so the projectile cannot hit anything
    // more in the time before its listeners are told.
    EXPECT_FALSE(bullet->bulletCollider->enabled());
    EXPECT_TRUE(bullet->rb->isKinematic());
    EXPECT_EQ(deaths, 0) << "listeners hear of it at the end of the frame";
    Frames(1);
    EXPECT_EQ(deaths, 1);
    EXPECT_FALSE(bullet->gameObject()->activeSelf());
}

TEST_F(BulletFixture, AScatterShotWithOnePelletOnTargetIsNoMissAndStaysInFlightToItsLastPellet) {
    // The bird is three units straight above the shot, in line with the pellet at 90 degrees. The
    // neighbours at 72 and 108 degrees pass about 0.93 units from its centre.
    Bird({0, 1, 0}, 10);
    Frames(1);
    random->values = {0.5f}; // pellets at 54, 72, 90, 108 and 126 degrees
    auto* shot =
        Place(DefendTemplates::WideScatterShot(), {0, -2, 0})->GetComponent<ScatterBullet>();
    std::vector<std::string> order;
    GameEventDispatcher::OnBulletDeath.AddListener([&order, shot](engine::GameObject* b) {
        order.push_back(b == shot->gameObject() ? "shot" : "pellet");
    });
    // Starts as true so that the test also fails if the death event never arrives.
    bool shotMissed = true;
    shot->OnDeath.AddListener(
        [&shotMissed, shot](engine::GameObject*, bool) { shotMissed = shot->IsComboLossBullet(); },
        shot);
    shot->Shoot({0, 10, 0});
    EXPECT_EQ(shot->pellets.size(), 5u);
    EXPECT_TRUE(FramesUntil([shot] { return shot->isDead(); }));
    // The shot is already dead here, but its own event, and with it the last entry of the order,
    // comes at the end of the frame.
    Frames(1);
    EXPECT_FALSE(shotMissed);
    EXPECT_EQ(order,
              (std::vector<std::string>{"pellet", "pellet", "pellet", "pellet", "pellet", "shot"}));
}

TEST_F(BulletFixture, EveryPelletOfAScatterShotDealsItsOwnHit) {
    // Pellets at 70, 90 and 110 degrees, each with a bird three units along its way.
    std::vector<engine::GameObject*> birds;
    for (float degrees : {70.0f, 90.0f, 110.0f}) {
        const float a = degrees * 3.14159265f / 180;
        // Polar coordinates around the shot's position: at 70 degrees the bird stands near (1.03,
        // 0.82).
        birds.push_back(Bird({3 * std::cos(a), -2 + 3 * std::sin(a), 0}, 10));
    }
    Frames(1);
    random->values = {0.5f};
    auto* shot = Place(DefendTemplates::ScatterShot(), {0, -2, 0})->GetComponent<ScatterBullet>();
    shot->Shoot({0, 10, 0});
    EXPECT_TRUE(FramesUntil([shot] { return shot->isDead(); }));
    std::vector<float> healths;
    for (engine::GameObject* bird : birds)
        healths.push_back(bird->GetComponent<BirdLife>()->health);
    // Each bird loses one point from 10. A shot that shared one hit among its pellets would leave
    // some birds at full health.
    EXPECT_EQ(healths, (std::vector<float>{9, 9, 9}));
}

// Nothing would ever end it, and the defeat rule waits for every projectile in flight.
TEST_F(BulletFixture, AScatterShotWithoutPelletsEndsAtOnce) {
    auto* shot = Place(DefendTemplates::ScatterShot(), {0, -2, 0})->GetComponent<ScatterBullet>();
    // Set before Shoot, which creates the pellets.
    shot->pelletsCount = 0;
    shot->Shoot({0, 10, 0});
    // No frame has passed, so the shot ended within Shoot. It delivered nothing and therefore
    // counts as a miss.
    EXPECT_TRUE(shot->isDead());
    EXPECT_TRUE(shot->IsComboLossBullet());
    // The object can be handed out again, so it gets its pellets back.
    shot->pelletsCount = 3;
}

TEST_F(BulletFixture, AMissileWithoutABirdInPlayFliesStraightAndOneWhoseTargetDiesFliesOn) {
    auto* lone = Fire(DefendTemplates::Missile(), {0, -4, 0}, {1, 4, 0});
    // More than a second of flight, taking it to about (1.17, 0.67), still alive and with its
    // sideways speed unchanged.
    Frames(70);
    ASSERT_FALSE(lone->isDead());
    EXPECT_FLOAT_EQ(lone->rb->velocity().x, 1);
    EXPECT_EQ(static_cast<MissileWithTarget*>(lone)->target.get(), nullptr);
    lone->Die(false);

    engine::GameObject* bird = Bird({3, 3, 0});
    Frames(1);
    auto* missile =
        static_cast<MissileWithTarget*>(Fire(DefendTemplates::Missile(), {-2, -4, 0}, {0, 2, 0}));
    // The missile does not lock on when fired but during flight, so the test waits for a target
    // before killing it.
    EXPECT_TRUE(FramesUntil([missile] { return missile->target != nullptr; }, 90));
    EXPECT_TRUE(missile->crosshair->gameObject()->activeSelf());
    bird->GetComponent<BirdLife>()->Die(true);
    // Target and crosshair are released during the bird's death, without a frame in between, so
    // the missile does not go on steering at an object bound for the pool.
    EXPECT_EQ(missile->target.get(), nullptr);
    EXPECT_FALSE(missile->crosshair->gameObject()->activeSelf());
    // The missile may have turned by now, so the course at the moment of loss is the reference,
    // not the velocity it was fired with.
    const engine::Vector3 v = missile->rb->velocity();
    Frames(3);
    EXPECT_NEAR(missile->rb->velocity().x, v.x, 1e-4f);
    EXPECT_NEAR(missile->rb->velocity().y, v.y, 1e-4f);
}

TEST_F(BulletFixture, ABouncingProjectileEndsWhenItsHitsRunOut) {
    struct Case {
        int maxHits;
        // The birds it bounces off in turn (an index repeated means the same bird again).
        std::vector<int> bounces;
        // After how many of them it is dead; -1 when it still flies.
        int diesAfter;
    };
    // With a limit of 3, birds 0, 0, 1 count as two hits and leave it flying, while 0, 1, 0 count
    // as three: a bird counts again once another has come between.
    const Case cases[] = {
        {3, {0, 1, 2}, 3}, {3, {0, 0, 1}, -1}, // the same bird twice in a row bounces once
        {3, {0, 1, 0}, 3}, {1, {0}, 1},
        {0, {0}, 1}, // no limit set: ends at its first hit instead of bouncing for ever
        {-2, {0}, 1},
    };
    std::vector<engine::GameObject*> birds{Bird({-4, 3, 0}), Bird({0, 3, 0}), Bird({4, 3, 0})};
    for (const Case& c : cases) {
        auto* bullet = Fire(DefendTemplates::BouncingBullet(), {0, 0, 0}, {0, 1, 0});
        auto* bounce = bullet->GetComponent<MultitargetBulletDestroyEffectReceiver>();
        bounce->maxHits = c.maxHits;
        Frames(1); // it finds its projectile on its first frame
        int diedAfter = -1;
        for (size_t i = 0; i < c.bounces.size(); ++i) {
            // Called directly instead of through collisions, so the order of birds is exactly that
            // of the table.
            bounce->Bounce(birds[static_cast<size_t>(c.bounces[i])]);
            // Keeps the first bounce after which it was dead; later calls in the row must not move
            // the number.
            if (bullet->isDead() && diedAfter < 0) diedAfter = static_cast<int>(i) + 1;
        }
        EXPECT_EQ(diedAfter, c.diesAfter) << c.maxHits << " " << c.bounces.size();
        // Sends back those still flying, so that the counter check below holds for survivors as
        // well.
        bullet->Die(false);
        Frames(1);
        EXPECT_EQ(bounce->hitsCounter, 0) << "reset on the return";
    }
}

TEST_F(BulletFixture, ABounceReAimsOnlyAtABirdStrictlyWithinReach) {
    struct Case {
        float x;
        bool reAimed;
    };
    // The reach is 3 units and the comparison is strict: a bird at exactly 3 is ignored, one at
    // 2.9 is aimed at.
    for (const Case c : {Case{3, false}, Case{2.9f, true}}) {
        engine::GameObject* hit = Bird({0, 0, 0});
        engine::GameObject* next = Bird({c.x, 0, 0});
        Frames(1);
        auto* bullet = Fire(DefendTemplates::BouncingBullet(), {0, 0, 0}, {0, 5, 0});
        bullet->GetComponent<MultitargetBulletDestroyEffectReceiver>()->Bounce(hit);
        Frames(1);
        const engine::Vector3 v = bullet->rb->velocity();
        // The bounce may change the direction but keeps the speed of 5. An x part above 4.9 means
        // the projectile now heads almost straight for the second bird.
        EXPECT_NEAR(v.magnitude(), 5, 1e-3f) << c.x;
        EXPECT_EQ(v.x > 4.9f, c.reAimed) << c.x;
        bullet->Die(false);
        // Birds left in play would be candidates for the next pass and blur which distance was
        // tested.
        Pool::Destroy(hit);
        Pool::Destroy(next);
        Frames(1);
    }
}

// A projectile receiver that notes what an armoured object does to its projectile.
class SpyBulletReceiver : public engine::Component, public IBulletDestroyReceiver {
public:
    std::vector<std::string> calls;
    void DestroyBullet(bool quiet) override { calls.push_back(quiet ? "quiet" : "destroy"); }
    void Bounce(engine::GameObject*) override { calls.push_back("bounce"); }
    // The base is named explicitly because a plain call here would call this override again
    // without end.
    void SetEnabled(bool value) override { engine::Component::SetEnabled(value); }
    bool IsEnabled() override { return enabled(); }
    void Update() override {}
};

TEST_F(BulletFixture, AnArmouredTopBouncesWhatFallsOnItAndDestroysWhatHitsItsSides) {
    const engine::Template& spyBullet =
        engine::Template::Register("BulletTestSpy", [](engine::GameObject& root) {
            root.AddComponent<engine::SphereCollider>()->SetRadius(0.2f);
            root.AddComponent<engine::Rigidbody>()->SetUseGravity(false);
            root.AddComponent<Bullet>()->checkVisibilityForDie = false;
            root.AddComponent<SpyBulletReceiver>();
        });
    auto* armour = engine::GameObject::Create("armour");
    // Half extents are 1 and 0.5. Against the projectile's radius of 0.2 this sets the overlaps in
    // the table below.
    armour->AddComponent<engine::BoxCollider>()->SetSize({2, 1, 0});
    armour->AddComponent<EffectDealersController>();
    auto* dealer = armour->AddComponent<BounceBulletDestroyEffectDealer>();
    struct Case {
        Bullet::BulletBounce mode;
        engine::Vector3 at;
        const char* call;
        bool delivered;
    };
    using M = Bullet::BulletBounce;
    // At y = 0.6 the sphere reaches down to 0.4 and overlaps the box by 0.1 in height and 0.4 in
    // width, so it counts as lying on top. At x = 1.1 the overlap is 0.1 wide and 0.4 tall, a side
    // hit.
    const Case cases[] = {
        {M::fromTop, {0, 0.6f, 0}, "bounce", false},  // wider than tall, from above
        {M::fromTop, {1.1f, 0, 0}, "destroy", true},  // on the side: taller than wide
        {M::fromTop, {0, -0.6f, 0}, "destroy", true}, // from below
        {M::fromAnywhere, {1.1f, 0, 0}, "bounce", false}, {M::none, {0, 0.6f, 0}, "destroy", true},
    };
    for (const Case& c : cases) {
        auto* bullet = Place(spyBullet, c.at)->GetComponent<Bullet>();
        bullet->bulletBounce = c.mode;
        auto* spy = bullet->GetComponent<SpyBulletReceiver>();
        // The spy returns with its pooled projectile and would still hold the calls of the
        // previous case.
        spy->calls.clear();
        // A bounce reports false, as nothing was delivered; a destroyed projectile reports true.
        EXPECT_EQ(dealer->DealEffect(bullet->gameObject()), c.delivered) << c.at.x << "," << c.at.y;
        EXPECT_EQ(spy->calls, std::vector<std::string>{c.call}) << c.at.x << "," << c.at.y;
        Pool::Destroy(bullet->gameObject());
    }
    // Not a projectile: nothing.
    EXPECT_FALSE(dealer->DealEffect(engine::GameObject::Create("stone")));
}

TEST_F(BulletFixture, ABounceOfAPlainProjectileChangesNothingAndIsNoDelivery) {
    engine::GameObject* bird = Bird({0, 0, 0});
    Frames(1);
    auto* bullet = Fire(DefendTemplates::PlainBullet(), {0, 0, 0}, {0, 5, 0});
    bullet->bulletBounce = Bullet::BulletBounce::fromAnywhere;
    auto* controller = bird->GetComponent<EffectDealersController>();
    // Feeds the contact straight to the bird's controller, so no physics step can alter the
    // velocity checked below.
    controller->Enter(bullet->gameObject());
    EXPECT_FALSE(controller->effectsDelivered());
    EXPECT_FALSE(bullet->isDead());
    EXPECT_FLOAT_EQ(bullet->rb->velocity().y, 5);
    // The bounce mode stays on the pooled object and would change later hits of plain projectiles.
    bullet->bulletBounce = Bullet::BulletBounce::none;
}

TEST_F(BulletFixture, AFlashCutShortByTheReturnToThePoolIsPutRightOnReuse) {
    engine::GameObject* bird = Bird({0, 0, 0});
    Frames(1);
    auto* flash = bird->GetComponent<EffectColorChange>();
    auto* sprite = flash->spriteRenderers.front().get();
    const engine::Color body = sprite->color();
    // The flash does not depend on the amount, so zero damage starts it without hurting the bird.
    flash->TakeDamage(0);
    EXPECT_TRUE(flash->changingColor);
    EXPECT_EQ(sprite->color(), flash->effectColor);
    flash->TakeDamage(0);
    Pool::Destroy(bird); // mid-flash

    // The rest makes sense only if the pool hands back the very same object, since flash and
    // sprite point into it.
    ASSERT_EQ(Bird({0, 0, 0}), bird);
    EXPECT_FALSE(flash->changingColor);
    EXPECT_EQ(sprite->color(), body);
    // It flashes again, once, and ends in its own colour.
    flash->TakeFatigue(1);
    EXPECT_EQ(sprite->color(), flash->effectColor);
    // Six frames, about a tenth of a second, are enough for one flash to finish.
    Frames(6);
    EXPECT_EQ(sprite->color(), body);
    EXPECT_FALSE(flash->changingColor);
}

TEST_F(BulletFixture, HitsDuringAFlashLeaveItRunningAndARendererListEmptiedMeanwhileIsFound) {
    engine::GameObject* bird = Bird({0, 0, 0});
    Frames(1);
    auto* flash = bird->GetComponent<EffectColorChange>();
    const std::vector<engine::Ref<engine::SpriteRenderer>> renderers = flash->spriteRenderers;
    // Stops here on an empty list, because front() on one is undefined.
    ASSERT_FALSE(renderers.empty());
    // Taken from the copied list, so the pointer stays usable after the component's own list is
    // cleared below.
    engine::SpriteRenderer* sprite = renderers.front().get();
    const engine::Color body = sprite->color();

    flash->TakeDamage(0);
    ASSERT_EQ(sprite->color(), flash->effectColor);
    // More hits and a death while it runs: the same flash goes on and ends as it would alone.
    flash->TakeDamage(0);
    flash->TakeFatigue(1);
    // Tells the flash component alone about a death; the bird itself is not killed.
    flash->Die(false);
    EXPECT_EQ(sprite->color(), flash->effectColor);
    EXPECT_TRUE(FramesUntil([flash] { return !flash->changingColor; }));
    EXPECT_EQ(sprite->color(), body);

    // A hit mid-flash on a list someone emptied finds the object's renderers again.
    flash->TakeDamage(0);
    flash->spriteRenderers.clear();
    flash->TakeDamage(0);
    // The list must be complete again, or the flash would end without giving the renderers their
    // own colour back.
    EXPECT_EQ(flash->spriteRenderers.size(),
              bird->GetComponentsInChildren<engine::SpriteRenderer>().size());
    EXPECT_TRUE(FramesUntil([flash] { return !flash->changingColor; }));
    EXPECT_EQ(sprite->color(), body);

    // Over, a hit flashes anew.
    flash->TakeDamage(0);
    EXPECT_EQ(sprite->color(), flash->effectColor);
    EXPECT_TRUE(FramesUntil([flash] { return !flash->changingColor; }));
    EXPECT_EQ(sprite->color(), body);
}

} // namespace

namespace {

TEST_F(BulletFixture, ADelayedDeathReturnsItsObjectAfterItsDelayAndGoesWithIt) {
    const engine::Template& spark =
        engine::Template::Register("BulletTestSpark", [](engine::GameObject& root) {
            root.AddComponent<DelayedDeath>()->delay = 0.5f;
        });
    engine::GameObject* go = Place(spark, {});
    // 29 frames are about 0.48 seconds, just short of the delay; two more make 0.52 and pass it.
    Frames(29);
    EXPECT_TRUE(go->activeSelf());
    Frames(2);
    EXPECT_FALSE(go->activeSelf());
    // The object goes inactive first, and the component is gone after a further frame.
    Frames(1);
    EXPECT_EQ(go->GetComponent<DelayedDeath>(), nullptr) << "removed from the object";
    // Back early: it leaves too.
    auto* other = Place(DefendTemplates::PlainBullet(), {});
    // Added to a single instance and not to its template. If it stayed on, the next user of this
    // pooled projectile would inherit a timed death.
    other->AddComponent<DelayedDeath>()->delay = 5;
    Pool::Destroy(other);
    Frames(1);
    EXPECT_EQ(other->GetComponent<DelayedDeath>(), nullptr);
}

} // namespace
