/*
 * Drives the effects that shots have on birds, coin rings and avatars, and checks the state they
 * leave behind. Most tests place pooled objects from templates, feed a contact straight to the
 * shot's dealers controller, step frames of 1/60 s, then read the target's life and the kill count
 * on the shot's effect chain. Many loop over a table of cases inside one scene, so a round has to
 * clear away its objects, or wait them out, before the next one counts anything. Wallet and random
 * draws come from the fixture, which lets payouts and fan angles be compared with fixed numbers.
 */
#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "defend/BasicEffectDealers.h"
#include "defend/BasicEffectReceivers.h"
#include "defend/Bullet.h"
#include "defend/CoinRing.h"
#include "defend/EffectColorChange.h"
#include "defend/EffectDealersController.h"
#include "defend/ElementEffects.h"
#include "defend/FreezeEffects.h"
#include "defend/Life.h"
#include "defend/Mover.h"
#include "defend/PoopEffects.h"
#include "defend/RedBirdLife.h"
#include "defend/Rotation.h"
#include "defend/SpawnedEffects.h"
#include "defend/VortexEffects.h"
#include "defend/Weapon.h"
#include "engine/Rigidbody.h"
#include "engine/Trace.h"
#include "tests/defend/DefendFixture.h"

namespace {

using defendtest::DefendFixture;
using defendtest::kDt;
using engine::GameObject;
using engine::Vector3;

// Helpers for placing birds and forcing contacts. None of them checks the component it looks up,
// so Hit and Kills need an object with an EffectDealersController, and Bird and Dead need one with
// a Life.
struct EffectsFixture : DefendFixture {
    // A yellow bird that a vortex can hold: it has a mover with nothing to move it.
    const engine::Template& heldBird =
        engine::Template::Register("EffectsHeldBird", [](GameObject& root) {
            DefendTemplates::YellowBirdBody(root);
            root.AddComponent<Mover>();
        });

    // Health is written after the placement, so it replaces whatever the template or a pooled copy
    // came with. At the default of 1 a single point of damage kills.
    GameObject* Bird(Vector3 at, float health = 1) {
        GameObject* bird = Place(DefendTemplates::YellowBird(), at);
        auto* life = bird->GetComponent<Life>();
        life->health = health;
        return bird;
    }
    // Dead now, or gone back to the pool since.
    static bool Dead(GameObject* bird) {
        // A bird just killed can still be active, and one back in the pool is known by being
        // inactive, so both are asked. The answer holds only until the pool hands the same object
        // out again, when it reads as alive.
        return bird->GetComponent<Life>()->isDead() || !bird->activeSelf();
    }
    // Enters the target directly, so the test picks the exact moment of the contact and does not
    // wait for physics to report it.
    static void Hit(GameObject* shot, GameObject* target) {
        shot->GetComponent<EffectDealersController>()->Enter(target);
    }
    // Reads the chain the controller holds at this moment. The vortex, bubble and explosion tests
    // keep their own copy of the pointer instead, taken before anything dies.
    static int Kills(GameObject* shot) {
        return shot->GetComponent<EffectDealersController>()->effectChain->kills;
    }
    // Live copies of a template in the scene.
    template <class C>
    static int Live(const engine::Template& t) {
        int n = 0;
        // C only chooses the component to search by; sourceTemplate then drops objects made from
        // other templates that carry the same component.
        for (auto* c : engine::FindObjectsOfType<C>(false))
            if (c->gameObject()->sourceTemplate() == &t) ++n;
        return n;
    }
};

// Every bird carries these, and a crowd's walk would call each of them every frame for nothing.
TEST_F(EffectsFixture, ReceiversWithNothingToDoEachFrameLeaveTheFramesWalk) {
    const struct {
        const char* kind;
        void (*add)(GameObject&);
    } cases[] = {
        {"damage", [](GameObject& o) { o.AddComponent<DamageEffectReceiver>(); }},
        {"death", [](GameObject& o) { o.AddComponent<DeathEffectReceiver>(); }},
        {"fatigue", [](GameObject& o) { o.AddComponent<FatigueEffectReceiver>(); }},
        {"hit flash", [](GameObject& o) { o.AddComponent<EffectColorChange>(); }},
        {"tail section", [](GameObject& o) { o.AddComponent<RedTailSection>(); }},
        {"projectile", [](GameObject& o) { o.AddComponent<BulletDestroyEffectReceiver>(); }},
    };
    for (const auto& c : cases) {
        // The baseline is taken afresh for each case, after a frame to settle, so a change left by
        // the previous case is not blamed on this component.
        Frames(1);
        const size_t before = engine.listedForStep(engine::FrameStep::Update);
        GameObject* go = GameObject::Create(c.kind);
        c.add(*go);
        // The count is compared after two frames, so a receiver may join the walk briefly as long
        // as it has left by then.
        Frames(2);
        EXPECT_EQ(engine.listedForStep(engine::FrameStep::Update), before) << c.kind;
        engine::DestroyImmediate(go);
    }
}

TEST_F(EffectsFixture, AnExplosionGrowsAlongItsCurveThenGoesBackToThePool) {
    const engine::Template& blast = engine::Template::Register(
        "EffectsBlast", [](GameObject& root) { root.AddComponent<Explosion>()->duration = 1; });
    GameObject* go = Place(blast, {});
    struct Case {
        int frames;
        float scale;
    };
    int done = 0;
    // Frames in the table are totals since the placement, so each round runs only the difference:
    // 15, then 15 more, then 30 more. With a duration of 1 s the expected scale is the share of 60
    // frames gone by, and the tolerance of 0.02 covers about one frame of growth.
    for (const Case c : {Case{15, 0.25f}, Case{30, 0.5f}, Case{60, 1.0f}}) {
        Frames(c.frames - done);
        done = c.frames;
        EXPECT_NEAR(go->transform()->localScale().x, c.scale, 0.02f) << c.frames;
    }
    Frames(2);
    EXPECT_FALSE(go->activeSelf()) << "over its duration it returns to the pool";
}

TEST_F(EffectsFixture, FragmentsFanOutFromTheBodysDirectionOfFlight) {
    const engine::Template& shard =
        engine::Template::Register("EffectsShard", [](GameObject& root) {
            // Without gravity the launch direction does not bend before it is read back.
            root.AddComponent<engine::Rigidbody>()->SetUseGravity(false);
        });
    struct Case {
        std::vector<Vector3> velocities;
        float amplitude;
        int fragments;
        std::vector<float> degrees;
    };
    // The fan starts half the amplitude below the direction of flight and steps by amplitude /
    // fragments, so its far end is left out. Flight straight up is 90 degrees; an amplitude of 90
    // with 2 fragments starts at 90 - 45 = 45 and steps by 45, giving 45 and 90. The first case
    // flies along +x, so it runs from -180 in steps of 90.
    const Case cases[] = {
        {{{1, 0, 0}, {3, 0, 0}}, 360, 4, {-180, -90, 0, 90}},
        // No recorded flight: fanned about +x.
        {{}, 360, 4, {-180, -90, 0, 90}},
        {{{0, 2, 0}}, 90, 2, {45, 90}},
    };
    for (const Case& c : cases) {
        GameObject* body = GameObject::Create("body");
        auto* trigger = body->AddComponent<FragmentationTrigger>();
        trigger->bulletFragmentTemplate = &shard;
        trigger->fragmentationAmplitude = c.amplitude;
        trigger->fragments = c.fragments;
        trigger->gravityCounterFactor = 0;
        trigger->velocities.assign(c.velocities.begin(), c.velocities.end());
        // The scripted draw of 0 keeps chance out of the angles, which the table's fixed values
        // depend on.
        random->values = {0};
        trigger->Fragment();
        std::vector<engine::Rigidbody*> bodies;
        for (auto* rb : engine::FindObjectsOfType<engine::Rigidbody>(false))
            if (rb->gameObject()->sourceTemplate() == &shard) bodies.push_back(rb);
        ASSERT_EQ(bodies.size(), c.degrees.size());
        std::vector<float> got;
        for (auto* rb : bodies) {
            const Vector3 v = rb->velocity();
            // Rounded to whole degrees so that the lists can be compared with plain equality.
            got.push_back(std::round(std::atan2(v.y, v.x) * engine::Mathf::Rad2Deg));
        }
        std::vector<float> want = c.degrees;
        // -180 and 180 are the same heading, and atan2 gives one or the other depending on the
        // sign of a tiny y. Both lists are moved to the 180 form before they are compared.
        for (float& w : want)
            if (w <= -180) w += 360;
        for (float& g : got)
            if (g <= -180) g += 360;
        // Sorted because the search promises no order for the shards it finds.
        std::sort(got.begin(), got.end());
        std::sort(want.begin(), want.end());
        EXPECT_EQ(got, want) << c.amplitude << " " << c.fragments;
        // Fragment uses up the recorded flight, so old velocities cannot steer a later burst.
        EXPECT_TRUE(trigger->velocities.empty());
        // The shards must be gone before the next round, whose search would otherwise count them
        // among its own.
        for (auto* rb : bodies) Pool::Destroy(rb->gameObject());
        Frames(1);
    }
}

TEST_F(EffectsFixture, ACoinRingPaysEachPassAndItsRemainderAndBonusOnTheLast) {
    struct Case {
        int coins, perHit, bonus, passes;
        std::vector<int> paid; // coins given after each pass
        // The pass that empties the ring, which is coins / perHit rounded up: 12 / 5 gives 3.
        // IsLive has to turn false on that very pass.
        int vanishesAfter;
    };
    // Amounts in paid are running totals. For 50 coins at 5 a hit, nine passes reach 45, the tenth
    // adds the last 5 and the bonus of 50 to make 100, and the eleventh adds nothing.
    const Case cases[] = {
        {50, 5, 50, 11, {5, 10, 15, 20, 25, 30, 35, 40, 45, 100, 100}, 10},
        // Not a multiple: the pass that empties it pays what is left, then the bonus once.
        {12, 5, 7, 4, {5, 10, 19, 19}, 3},
        {3, 5, 1, 2, {4, 4}, 1},
    };
    for (const Case& c : cases) {
        GameObject* go = Place(DefendTemplates::CoinRing(), {0, 1, 0});
        auto* ring = go->GetComponent<CoinRing>();
        ring->coins = c.coins;
        ring->coinsPerHit = c.perHit;
        ring->bonusCoins = c.bonus;
        // The ring was placed with its template's amounts, so the remainder has to be set together
        // with the total or the passes would count down from the wrong number.
        ring->remainingCoins = c.coins;
        // Passes are sent only once the ring reports itself live.
        ASSERT_TRUE(FramesUntil([ring] { return ring->IsLive(); }));
        // The wallet carries over from one case to the next, so payouts are measured from this
        // point.
        const int start = wallet->unsavedCoins;
        for (int pass = 1; pass <= c.passes; ++pass) {
            ring->BulletHit(nullptr);
            EXPECT_EQ(wallet->unsavedCoins - start, c.paid[pass - 1])
                << c.coins << " pass " << pass;
            // The pass that takes the remainder must stop at zero, and so must the extra pass
            // after it.
            EXPECT_GE(ring->remainingCoins, 0);
            EXPECT_EQ(ring->IsLive(), pass < c.vanishesAfter) << c.coins << " pass " << pass;
        }
        // The ring stops being live on its last pass, but the object is given these frames to
        // disappear.
        Frames(30);
        EXPECT_FALSE(go->activeSelf()) << "an emptied ring vanishes";
    }
}

// A fast shot leaves both sides of the ring in one physics step: one pass, paid once.
TEST_F(EffectsFixture, AShotThatLeavesBothSidesOfARingAtOncePaysOnce) {
    GameObject* go = Place(DefendTemplates::CoinRing(), {0, 1, 0});
    auto* ring = go->GetComponent<CoinRing>();
    ASSERT_TRUE(FramesUntil([ring] { return ring->IsLive(); }));
    auto* shot = Place(DefendTemplates::PlainBullet(), {5, -5, 0})->GetComponent<Bullet>();
    const int start = wallet->unsavedCoins;
    // The shot is listed on both sides before either exit is raised, and no frame runs between the
    // two exits. Whichever side comes second must see that this pass has been paid for.
    for (CoinRingTrigger* side : {ring->bottomTrigger.get(), ring->topTrigger.get()})
        side->bullets.insert(shot);
    ring->bottomTrigger->OnBulletExit.Raise(shot);
    ring->topTrigger->OnBulletExit.Raise(shot);
    EXPECT_EQ(wallet->unsavedCoins - start, ring->coinsPerHit);
    EXPECT_EQ(ring->remainingCoins, ring->coins - ring->coinsPerHit);
}

TEST_F(EffectsFixture, IceHoldsABirdUntilItThawsOrASecondShotShattersIt) {
    struct Case {
        const char* second; // "", "same", "other"
        int frames;
        bool frozen, dead;
        int before = 0; // frames the bird flies before the first shot
    };
    // With no second shot the bird is still frozen after about 1 s and has thawed by about 3.2 s,
    // 190 frames at 1/60 s. Another touch from the same shot leaves the ice as it is, while a
    // different shot kills within a frame.
    for (const Case c :
         {Case{"", 60, true, false}, Case{"", 190, false, false}, Case{"", 190, false, false, 3},
          Case{"same", 30, true, false}, Case{"other", 1, false, true}}) {
        GameObject* bird = Bird({0, 1, 0});
        auto* ice = bird->GetComponent<FreezeEffectReceiver>();
        // One case lets the bird fly first, so that ice landing on a bird already under way is
        // covered; in the others the hit comes before its first frame.
        Frames(c.before);
        // Away from the bird, so the only contacts are the ones made here.
        GameObject* a = Place(DefendTemplates::FreezeBullet(), {2, -2, 0});
        Hit(a, bird);
        ASSERT_TRUE(ice->IsFreezed()) << c.second << c.frames;
        // Lowered under the ice, so the check for full health after the thaw proves that it was
        // restored and not merely left alone.
        bird->GetComponent<Life>()->health = 0.5f;
        Frames(1);
        if (std::string(c.second) == "same") Hit(a, bird);
        GameObject* b = nullptr;
        if (std::string(c.second) == "other") {
            b = Place(DefendTemplates::FreezeBullet(), {-2, -2, 0});
            Hit(b, bird);
        }
        Frames(c.frames);
        EXPECT_EQ(ice->IsFreezed(), c.frozen) << c.second << c.frames;
        EXPECT_EQ(Dead(bird), c.dead) << c.second << c.frames;
        if (b != nullptr) {
            EXPECT_TRUE(b->GetComponent<Bullet>()->isDead()) << "B goes with it";
        }
        if (!c.frozen && !c.dead) {
            EXPECT_EQ(bird->GetComponent<Life>()->health, 1) << "thawed with full health";
        }
        Pool::Destroy(a);
        // A dead bird finds its own way back to the pool, so only a survivor is returned here.
        if (!Dead(bird)) Pool::Destroy(bird);
        Frames(2);
    }
}

TEST_F(EffectsFixture, AVortexPullsBirdsInAndTakesTheRestWhenItEnds) {
    struct Case {
        float distance, strength;
        int frames;
        bool deadBefore3s;
    };
    // A bird 0.3 away dies almost at once and one a full unit away within about a second. At
    // strength 0 there is no pull, so that bird is still alive after 171 frames, or 2.85 s, just
    // short of the vortex's end.
    for (const Case c :
         {Case{0.3f, 1, 2, true}, Case{1.0f, 1, 60, true}, Case{1.0f, 0, 170, false}}) {
        GameObject* vortex = Place(DefendTemplates::Vortex(), {0, 1, 0});
        // Kept before the vortex ends, because the count is read after it has gone.
        const auto chain = vortex->GetComponent<EffectDealersController>()->effectChain;
        GameObject* bird = Place(heldBird, {c.distance, 1, 0});
        bird->GetComponent<VortexEffectReceiver>()->strengthMultiplier = c.strength;
        Frames(1);
        Hit(vortex, bird);
        EXPECT_FALSE(bird->GetComponent<DamageEffectReceiver>()->IsEnabled())
            << "a held bird takes no other effect";
        Frames(c.frames);
        EXPECT_EQ(Dead(bird), c.deadBefore3s) << c.distance << " " << c.strength;
        // The vortex ends at 3 s and takes what it still holds.
        Frames(200);
        EXPECT_TRUE(Dead(bird));
        EXPECT_EQ(chain->kills, 1) << "each held bird counts once";
        Frames(10);
    }
}

TEST_F(EffectsFixture, TheCrowKillsAndLeavesAVortexButShattersAFrozenBird) {
    for (const bool frozen : {false, true}) {
        GameObject* bird = Bird({0, 1, 0});
        if (frozen) Hit(Place(DefendTemplates::FreezeBullet(), {0, 1, 0}), bird);
        // Counted before the hit, so that only a vortex made by this crow shows up in the
        // difference.
        const int vortices = Live<Vortex>(DefendTemplates::Vortex());
        GameObject* crow = Place(DefendTemplates::CrowBullet(), {0, 1, 0});
        Hit(crow, bird);
        EXPECT_TRUE(Dead(bird));
        EXPECT_EQ(Live<Vortex>(DefendTemplates::Vortex()) - vortices, frozen ? 0 : 1) << frozen;
        // The bird dies both times, but a shattered one is not counted on the crow's chain.
        EXPECT_EQ(Kills(crow), frozen ? 0 : 1) << frozen;
        // Four seconds outlast the 3 s life of a vortex, so the one left in the first round cannot
        // reach the bird of the second.
        Frames(240);
    }
}

TEST_F(EffectsFixture, FireSpreadsThroughAFlockInOneChain) {
    struct Case {
        float spacing;
        int burned;
    };
    // At a spacing of 0.5 each bird is close enough to catch fire from its neighbour and the whole
    // flock burns. At 2.5 the fire stops with the first.
    for (const Case c : {Case{0.5f, 4}, Case{2.5f, 1}}) {
        std::vector<GameObject*> flock;
        for (int i = 0; i < 4; ++i) flock.push_back(Bird({-1.5f + c.spacing * i, 1, 0}));
        int multiKill = 0;
        GameEventDispatcher::OnMultiKill.AddListener([&multiKill](int k) { multiKill = k; });
        GameObject* shot = Place(DefendTemplates::FireBullet(), flock[0]->transform()->position());
        // Only the first bird is hit by hand; the other deaths have to come out of the frames that
        // follow.
        Hit(shot, flock[0]);
        Frames(90);
        int burned = 0;
        for (auto* bird : flock) burned += Dead(bird) ? 1 : 0;
        EXPECT_EQ(burned, c.burned) << c.spacing;
        EXPECT_EQ(Kills(shot), c.burned) << "the copies' kills count with the shot's";
        // A multi-kill is announced only above three kills, so four burned birds report 4 and a
        // single one leaves the variable at 0.
        EXPECT_EQ(multiKill, c.burned > 3 ? c.burned : 0);
        // The listener holds a reference to this round's multiKill, so it has to be removed before
        // that variable goes out of scope.
        GameEventDispatcher::OnMultiKill.Reset();
        for (auto* bird : flock)
            if (!Dead(bird)) Pool::Destroy(bird);
        Frames(60);
    }
}

TEST_F(EffectsFixture, ABoltStrikesOnceAtTheFirstChargesTime) {
    struct Case {
        std::vector<int> chargeFrames;
    };
    for (const Case& c : {Case{{0}}, Case{{0, 30}}}) {
        // Ten points of health instead of one, so that a point of damage does not end the bird
        // before the second charge arrives.
        GameObject* bird = Bird({0, 1, 0}, 10);
        int frame = 0;
        int struckAt = -1;
        const int bolts = Live<BulletSpawnedEffect>(DefendTemplates::Thunderbolt());
        // Each round charges first, then counts bolts, then steps, so struckAt is the number of
        // frames run before the bolt was first seen. A charge at frame 0 gives 0.8 * 60 = 48. The
        // second charge, at frame 30, must neither push that back to 78 nor put another bolt
        // beside the first.
        for (; frame < 120; ++frame) {
            for (int at : c.chargeFrames)
                if (at == frame) Hit(Place(DefendTemplates::ThunderBullet(), {0, 1, 0}), bird);
            const int now = Live<BulletSpawnedEffect>(DefendTemplates::Thunderbolt()) - bolts;
            if (now > 0 && struckAt < 0) struckAt = frame;
            EXPECT_LE(now, 1);
            Frames(1);
        }
        // 0.8 s after the first charge.
        EXPECT_NEAR(struckAt, 48, 1) << c.chargeFrames.size();
        Pool::Destroy(bird);
        Frames(30);
    }
}

TEST_F(EffectsFixture, ABubbleSwallowsBirdsGrowsAndTakesThemAllWhenItPops) {
    // True stands for a bubble ended by a kill and false for one that ends without it; the flag
    // goes straight into Die.
    for (const bool shotDown : {true, false}) {
        GameObject* first = Bird({0, 0, 0});
        GameObject* shot = Place(DefendTemplates::BubbleBullet(), {0, 0, 0});
        const auto chain = shot->GetComponent<EffectDealersController>()->effectChain;
        Hit(shot, first);
        auto* held = first->GetComponent<BubbleEffectReceiver>();
        ASSERT_NE(held->effect, nullptr);
        GameObject* bubble = held->effect.get();
        auto* dealer = bubble->GetComponent<BubbleEffectDealer>();
        Frames(1); // it starts at its full size and rises
        // Sets the art one growth step above its starting scale, a known base from which the two
        // birds dealt next must bring it to 2.15.
        dealer->artTransform->SetLocalScale(
            Vector3::one() * (BubbleEffectDealer::startScale + BubbleEffectDealer::scaleGrouth));
        for (int i = 0; i < 2; ++i) dealer->DealEffect(Bird({0.2f, 0, 0}));
        EXPECT_NEAR(dealer->artTransform->localScale().x, 2.15f, 1e-4f);
        // Swallowed birds are found as children of the bubble, so the list is taken before the
        // pop: the first bird and the two dealt by hand.
        auto birds = bubble->GetComponentsInChildren<BubbleEffectReceiver>();
        ASSERT_EQ(birds.size(), 3u);
        bubble->GetComponent<BulletSpawnedEffect>()->Die(shotDown);
        for (auto* b : birds) EXPECT_TRUE(Dead(b->gameObject())) << shotDown;
        // The birds die either way, but only a bubble that was shot down credits them to the
        // chain.
        EXPECT_EQ(chain->kills, shotDown ? 3 : 0) << "the bubble's kills count with the shot's";
        Frames(30);
    }
}

TEST_F(EffectsFixture, DirtShowsLighterPicturesAsItIsWipedAndTheAvatarShootsAgain) {
    GameObject* go = GameObject::Create("avatar");
    auto* weapon = go->AddComponent<Weapon>();
    auto* poop = go->AddComponent<PoopEffectReceiver>();
    poop->poopSprites = DefendTemplates::PoopPictures();
    Frames(1);
    struct Case {
        int hit;
        std::vector<int> pictures; // after the hit, then after each wipe; -1 clean
    };
    // One wipe removes one unit, so a hit of 8 is clean after eight wipes. The picture follows the
    // share of the hit that is left and not the bare amount: with 5 of 8 left it is picture 2,
    // while a fresh hit of 5 shows picture 4.
    for (const Case& c : {Case{5, {4, 3, 2, 1, 0, -1}},
                          // More dirt than pictures: the heaviest until it fits.
                          Case{8, {4, 3, 2, 2, 1, 0, 0, 0, -1}}}) {
        poop->ReceivePoop(c.hit);
        // Each round checks first and wipes afterwards, so entry 0 is the state straight after the
        // hit. The last round also wipes an avatar that is already clean, which must not upset the
        // next hit.
        for (size_t step = 0; step < c.pictures.size(); ++step) {
            const bool soiled = c.pictures[step] >= 0;
            EXPECT_EQ(!weapon->IsEnabled(), soiled) << c.hit << " step " << step;
            ASSERT_NE(poop->remover, nullptr);
            EXPECT_EQ(poop->remover->enabled(), soiled) << "the wipe is on while soiled";
            if (soiled) {
                EXPECT_EQ(poop->SpriteIndex(poop->poopAmount()), c.pictures[step]);
            }
            engine::PointerEventData drag;
            drag.delta = {10, 0};
            // A wipe belongs to a drag, so each round has to begin a new one to take off the next
            // unit.
            poop->remover->OnBeginDrag(drag);
            poop->remover->OnDrag(drag);
            poop->remover->OnDrag(drag); // the same drag wipes once
        }
    }
}

TEST_F(EffectsFixture, KillsThroughAnExplosionCountOnTheShotsChainAndItsWeapon) {
    const std::string tracePath = (data.path / "trace.jsonl").string();
    // Opened before the first hit, so that the kills below are written to it.
    ASSERT_TRUE(engine::Trace::Open(tracePath));
    GameObject* shooter = GameObject::Create("shooter");
    GameObject* first = Bird({0, 1, 0});
    GameObject* second = Bird({0.5f, 1, 0});
    GameObject* shot = Place(DefendTemplates::ExplosiveBullet(), {0, 1, 0});
    // The origin is what credits the kills: its name, shooter, is expected as the weapon in the
    // trace.
    shot->GetComponent<EffectDealersController>()->effectChain->origin = shooter;
    // Held separately because the shot ends before the explosion makes its kill.
    const auto chain = shot->GetComponent<EffectDealersController>()->effectChain;
    Hit(shot, first);
    Hit(first, shot); // the bird's side of the contact ends the shot, killed
    EXPECT_TRUE(Dead(first));
    EXPECT_FALSE(shot->GetComponent<Bullet>()->IsComboLossBullet());
    ASSERT_TRUE(FramesUntil([&] { return Dead(second); }, 30)) << "the explosion reached it";
    EXPECT_EQ(chain->kills, 2);
    EXPECT_EQ(chain->origin.get(), shooter);
    // Closed before the file is read, so that the lines are completely written.
    engine::Trace::Close();
    std::ifstream in(tracePath);
    const std::string lines((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The second bird's kill must be logged as number 2 on the chain, dealt by the explosion yet
    // credited to the shooter.
    EXPECT_NE(
        lines.find(R"("event":"EffectKill","effect":"Explosion","weapon":"shooter","chain":2)"),
        std::string::npos)
        << lines;
}

} // namespace

namespace {

TEST_F(EffectsFixture, TheWarriorsBladeSpinsAgainstItsFlightWhateverItSpunBefore) {
    struct Case {
        float vx, spin;
    };
    // Reused from the pool each time, with the spin the last launch left.
    for (const Case c :
         {Case{3, -720}, Case{-3, 720}, Case{-1, 720}, Case{0, -720}, Case{2, -720}}) {
        GameObject* blade = Place(DefendTemplates::WarriorBullet(), {0, -4, 0});
        blade->GetComponent<Bullet>()->Shoot({c.vx, 10, 0});
        EXPECT_EQ(blade->GetComponent<Rotation>()->rotationVelocity.z, c.spin) << c.vx;
        Pool::Destroy(blade);
        Frames(1);
    }
}

TEST_F(EffectsFixture, ARingIsMadeOnlyAwayFromTheOthersAndWhileFewAreLive) {
    auto* spawner = GameObject::Create("Rings")->AddComponent<CoinRingSpawner>();
    spawner->ringTemplate = &DefendTemplates::CoinRing();
    Frames(1);
    struct Case {
        Vector3 at;
        bool able;
    };
    // Rows depend on the rings spawned by the rows before them, so their order matters. The second
    // spot is 0.5 from the first ring and is refused for being too near. The last is 1.5 from its
    // nearest ring, far enough, so only the four live rings rule it out.
    const Case cases[] = {
        {{-2, 2, 0}, true},    {{-1.5f, 2, 0}, false}, // within a unit of a live ring
        {{0, 2, 0}, true},     {{2, 2, 0}, true},
        {{-2, 0.5f, 0}, true}, {{2, 0.5f, 0}, false}, // four are live
    };
    for (const Case& c : cases) {
        EXPECT_EQ(spawner->AbleToSpawn(c.at), c.able) << c.at.x << "," << c.at.y;
        if (c.able) spawner->Spawn(c.at);
    }
    EXPECT_EQ(spawner->ringCounter, 4);
    // A ring that goes away makes room again.
    spawner->activeCoinRings.front()->GetComponent<CoinRing>()->Destroy();
    Frames(30);
    // The spot refused a moment ago is accepted now, since only the number of rings stood in its
    // way.
    EXPECT_TRUE(spawner->AbleToSpawn({2, 0.5f, 0}));
}

} // namespace
