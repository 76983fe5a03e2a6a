/*
 * Checks how lives lose health, die, pay out and go back to the pool, for plain birds, for a
 * bomber that shrinks with its health and for red birds with a tail of sections. Listeners write
 * down events as they are raised, so their order can be compared as well as their content. Drops
 * depend on scripted random draws and are read from the wallet. Pooling is checked by placing the
 * same template again and expecting the same object back, restored.
 */
#include <string>
#include <vector>

#include "defend/BirdLife.h"
#include "defend/BomberLife.h"
#include "defend/RedBirdLife.h"
#include "engine/Collider.h"
#include "engine/Time.h"
#include "services/RemoteGameDesign.h"
#include "tests/defend/DefendFixture.h"

namespace {

using defendtest::DefendFixture;
using defendtest::ScriptedRandom;

struct LifeFixture : DefendFixture {
    std::vector<std::string> log;

    template <class L>
    L* Spawn(const engine::Template& t, engine::Vector3 at = {0, 2, 0}) {
        // The returned life has already had its first frame, so what a bird sets up at its spawn,
        // such as its place in the manager's list, can be relied on.
        auto* go = Place(t, at);
        Frames(1); // its first frame and the spawn
        return go->GetComponent<L>();
    }
    // Both listeners append to the one log, which is how a test sees whether the death or the
    // damage was told first.
    void Listen(Life* life) {
        life->OnDeath.AddListener(
            [this](engine::GameObject*, bool k) {
                log.push_back(std::string("death ") + (k ? "killed" : "not killed"));
            },
            life);
        life->OnDamageTaken.AddListener(
            [this](engine::GameObject*, float h) { log.push_back("damage " + std::to_string(h)); },
            life);
    }
};

TEST_F(LifeFixture, ALifeDiesOnceBeforeItTellsTheDamageAndGoesBackToThePool) {
    auto* life = Spawn<BirdLife>(DefendTemplates::YellowBird());
    Listen(life);
    EXPECT_TRUE(life->DealDamage(1));
    // The damage event carries the health that is left and not the size of the hit: 1 - 1 is
    // logged as 0.000000.
    EXPECT_EQ(log, (std::vector<std::string>{"death killed", "damage 0.000000"}));
    EXPECT_FALSE(life->Die(true)) << "a second death does nothing";
    // Damage on a dead life still lowers the health and says so.
    EXPECT_TRUE(life->DealDamage(1));
    EXPECT_EQ(log.size(), 3u);
    EXPECT_FLOAT_EQ(life->health, -1);
    auto* collider = life->GetComponent<engine::Collider>();
    // Both are off before another frame runs, so a dead bird can be neither touched nor seen while
    // it waits to go back.
    EXPECT_FALSE(collider->enabled());
    EXPECT_FALSE(life->spriteRenderer->enabled());

    // With no delay it goes back on the next frame, and comes out whole.
    engine::GameObject* go = life->gameObject();
    Frames(1);
    EXPECT_FALSE(go->activeSelf());
    // The pool hands out the very same object, so the older pointers to its life and collider now
    // show the restored state.
    ASSERT_EQ(Place(DefendTemplates::YellowBird(), {}), go);
    EXPECT_FALSE(life->isDead());
    EXPECT_FLOAT_EQ(life->health, 1);
    EXPECT_TRUE(collider->enabled());
    EXPECT_TRUE(life->spriteRenderer->enabled());
}

TEST_F(LifeFixture, ABirdShotDownTellsTheGameBeforeItDropsAGemACoinOrNothing) {
    // The chance is set through the same Exact helper so that a scripted draw of 0.016 lands
    // precisely on it and tests the boundary.
    BirdLife::gemProbability = ScriptedRandom::Exact(0.016f);
    struct Case {
        std::vector<float> draws;
        int gems, coins;
        size_t drawsLeft;
    };
    const Case cases[] = {
        {{0.016f, 0.9f}, 1, 0, 1}, // exactly the gem chance drops a gem; no second draw
        {{0.5f, 0.75f}, 0, 1, 0},  // exactly the coin chance drops a coin
        {{0.5f, 0.76f}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        auto* life = Spawn<BirdLife>(DefendTemplates::YellowBird());
        wallet->unsavedCoins = wallet->unsavedGems = 0;
        // Starts at -1, so a death that was never announced fails the check as well.
        int gemsAtDeath = -1;
        GameEventDispatcher::OnBirdDeath.Reset();
        GameEventDispatcher::OnBirdDeath.AddListener([&](engine::GameObject*, bool) {
            gemsAtDeath = wallet->unsavedGems + wallet->unsavedCoins;
        });
        random->values.assign(c.draws.begin(), c.draws.end());
        audio->Clear();
        life->Die(true);
        EXPECT_EQ(gemsAtDeath, 0) << "the game hears of the death before the drop";
        EXPECT_EQ(wallet->unsavedGems, c.gems) << c.draws[1];
        EXPECT_EQ(wallet->unsavedCoins, c.coins) << c.draws[1];
        // The draws left over show how many were taken: one when a gem drops, both when the coin
        // has to be tried too.
        EXPECT_EQ(random->values.size(), c.drawsLeft);
        EXPECT_EQ(audio->eventsOn(life->gameObject()), std::vector<std::string>{"sfx_bird_hurt"});
        Frames(1);
    }
    // The chance is static and shared by the birds of later tests, so it is put back.
    BirdLife::gemProbability = 0.016f;
}

TEST_F(LifeFixture, TheDropRatesAreTunablesOnceABirdIsMade) {
    // The rates are looked up only after a bird has been made, since that is when they are
    // registered.
    Spawn<BirdLife>(DefendTemplates::YellowBird());
    using Holder = MarrowgateUtils::RemoteGameDesignParamsHolder;
    for (const char* key : {"cls_BirdLife_gemProbability", "cls_BirdLife_coinProbability"}) {
        EXPECT_TRUE(Holder::HasParam(key)) << key;
        EXPECT_EQ(Holder::GetCategory(key), "ENEMIES") << key;
    }
}

TEST_F(LifeFixture, ABirdThatLeavesTheScreenDropsNothingAndMakesNoSound) {
    auto* life = Spawn<BirdLife>(DefendTemplates::YellowBird());
    std::vector<bool> deaths;
    GameEventDispatcher::OnBirdDeath.AddListener(
        [&deaths](engine::GameObject*, bool k) { deaths.push_back(k); });
    // Draws of 0 would win either drop, so an empty wallet shows that none was given.
    random->values = {0, 0};
    audio->Clear();
    ASSERT_EQ(manager->birdsInGame.size(), 1u) << "listed at its spawn";
    life->Die(false);
    EXPECT_EQ(deaths, std::vector<bool>{false});
    EXPECT_EQ(wallet->unsavedGems + wallet->unsavedCoins, 0);
    EXPECT_TRUE(audio->eventsOn(life->gameObject()).empty());
    // The bird leaves the list within the call to Die, without waiting for a frame.
    EXPECT_TRUE(manager->birdsInGame.empty());
}

TEST_F(LifeFixture, ABomberLosesAPointAHitRegainsHealthAndShrinksWithItsBands) {
    const engine::Template& bomber =
        engine::Template::Register("LifeTestBomber", [](engine::GameObject& root) {
            auto* capsule = root.AddComponent<engine::CapsuleCollider>();
            auto* life = root.AddComponent<BomberLife>();
            life->health = 10;
            life->capsuleCollider = capsule;
            life->sizes = {{1, 0.3f}, {1, 0.2f}, {1, 0.1f}};
        });
    auto* life = Spawn<BomberLife>(bomber);
    // Three bands of equal weight split the 10 points of health evenly, and each then holds the
    // health at its top: 10, 20 / 3 and 10 / 3.
    EXPECT_NEAR(life->sizes[0].health, 10, 1e-4f);
    EXPECT_NEAR(life->sizes[1].health, 6.6667f, 1e-3f);
    EXPECT_NEAR(life->sizes[2].health, 3.3333f, 1e-3f);

    // The size of the hit does not matter: 5 damage takes one point, so five such hits bring the
    // health from 10 to 5.
    life->DealDamage(5);
    EXPECT_FLOAT_EQ(life->health, 9);
    for (int i = 0; i < 4; ++i) life->DealDamage(5);
    EXPECT_FLOAT_EQ(life->health, 5);
    Frames(1);
    EXPECT_FLOAT_EQ(life->capsuleCollider->radius(), 0.2f) << "the nearest band at or above 5";

    // No regeneration for the first second, then 1 a second up to the full health.
    Frames(59);
    EXPECT_NEAR(life->health, 5, 1e-4f);
    Frames(120);
    EXPECT_NEAR(life->health, 7, 0.05f);
    // Health of 7 is above the second band's 6.67, so the nearest band at or above it is the first
    // and the widest radius returns.
    EXPECT_FLOAT_EQ(life->capsuleCollider->radius(), 0.3f);
    // Ten more seconds would add 10 points, so this shows that the health stops at its full value.
    Frames(600);
    EXPECT_FLOAT_EQ(life->health, 10);
}

struct RedBirdFixture : LifeFixture {
    RedBirdLife* bird = nullptr;
    std::vector<std::string> deaths;
    void SetUp() override {
        // The base fixture comes first, because spawning the bird needs the scene it sets up.
        LifeFixture::SetUp();
        bird = Spawn<RedBirdLife>(DefendTemplates::RedBird());
        ASSERT_EQ(bird->tail->sections.size(), 5u);
        bird->OnDeath.AddListener([this](engine::GameObject*, bool) { deaths.push_back("head"); },
                                  bird);
    }
    // Which sections are dead now.
    std::string Dead() const {
        std::string s;
        for (const auto& section : bird->tail->sections)
            s += section->spriteRenderer->enabled() ? '.' : 'x';
        return s + (bird->isDead() ? "x" : ".");
    }
};

TEST_F(RedBirdFixture, AHitOnASectionDestroysTheTailOutwardsThenTheHeadEachSectionPayingACoin) {
    random->values = {0.5f, 0.9f}; // the head drops nothing
    auto* section = bird->tail->sections[2].get();
    EXPECT_TRUE(section->TakeDamage(1));
    EXPECT_EQ(Dead(), "..x...");
    EXPECT_FALSE(section->TakeDamage(1)) << "a hit while the sequence runs does nothing";
    // From the section that was hit, each step takes one neighbour on both sides; the head goes
    // only after the whole tail.
    const char* steps[] = {".xxx..", "xxxxx.", "xxxxxx"};
    for (const char* expected : steps) {
        // Steps of 0.016 s are used here because five of them make exactly the 0.08 s between
        // stages.
        engine.RunFrames(5, 0.016f); // 0.08 s
        EXPECT_EQ(Dead(), expected);
    }
    EXPECT_EQ(deaths, std::vector<std::string>{"head"});
    // One coin for each of the five sections; the head's draws of 0.5 and 0.9 miss both of its
    // drops.
    EXPECT_EQ(wallet->unsavedCoins, 5);
}

TEST_F(RedBirdFixture, ACrowOrVortexKillTakesTheWholeTailInTheSameFrame) {
    EXPECT_TRUE(bird->InstantDie(true));
    // Checked without running a frame, so the staged sequence of an ordinary hit cannot have done
    // this.
    EXPECT_EQ(Dead(), "xxxxxx");
    EXPECT_FALSE(bird->Die(true));
    EXPECT_EQ(deaths.size(), 1u);
}

TEST_F(RedBirdFixture, ADeathThatIsNoKillLeavesTheTailAndTheBirdComesBackWhole) {
    bird->Die(false);
    // Only the head is dead, and no section pays.
    EXPECT_EQ(Dead(), ".....x");
    EXPECT_EQ(wallet->unsavedCoins, 0);
    engine::GameObject* go = bird->gameObject();
    Frames(40);
    ASSERT_FALSE(go->activeSelf());
    auto* again = Spawn<RedBirdLife>(DefendTemplates::RedBird());
    // The same object comes back, so the fixture's pointer can be used to look at the new tail.
    ASSERT_EQ(again, bird);
    EXPECT_EQ(bird->tail->sections.size(), 5u) << "the tail grows anew";
    EXPECT_EQ(Dead(), "......");
}

// As a scene's builder would: the copy wakes after its hand-out.
TEST_F(LifeFixture, ARedBirdHandedOutWhileASceneIsBuiltKeepsItsTailBehindIt) {
    RedBirdLife* bird = nullptr;
    engine.BuildBatch([&] {
        bird = Place(DefendTemplates::RedBird(), {1.5f, 2, 0})->GetComponent<RedBirdLife>();
    });
    Frames(2);
    for (const auto& section : bird->tail->sections) {
        // The sections must lie around the place where the bird was handed out, level with it and
        // to its left, even though the bird had not yet woken then.
        EXPECT_NEAR(section->transform()->position().y, 2, 1e-4f);
        EXPECT_LT(section->transform()->position().x, 1.5f);
    }
}

TEST_F(RedBirdFixture, TheTailFollowsThePathOfTheHead) {
    // Fly left for a second: every section ends up on the line behind the bird.
    for (int i = 0; i < 60; ++i) {
        // Sixty steps of 0.05 carry the bird 3 units to the left, and a frame after each lets the
        // tail record the path as it goes.
        bird->transform()->SetPosition(bird->transform()->position() +
                                       engine::Vector3{-0.05f, 0, 0});
        Frames(1);
    }
    const float y = bird->tail->transform()->position().y;
    float lastX = bird->tail->transform()->position().x;
    for (const auto& section : bird->tail->sections) {
        const engine::Vector3 p = section->transform()->position();
        EXPECT_NEAR(p.y, y, 1e-3f);
        // The bird flies left, so further back means a larger x. Sections are listed from the head
        // outwards and each must lie beyond the one before it.
        EXPECT_GT(p.x, lastX) << "each further back along the path";
        lastX = p.x;
    }
}

} // namespace
