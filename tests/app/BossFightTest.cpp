#include <gtest/gtest.h>

#include <string>

#include "avatars/Avatar.h"
#include "avatars/AvatarCapturer.h"
#include "avatars/AvatarSlot.h"
#include "content/BirdSpawning.h"
#include "core/GameEventDispatcher.h"
#include "core/GameManager.h"
#include "core/Pool.h"
#include "defend/BirdRndAttackStrategy.h"
#include "defend/BossState.h"
#include "defend/BossStrategy.h"
#include "defend/BossUIPanel.h"
#include "defend/Life.h"
#include "defend/SpawnController.h"
#include "defend/SpitterMediumBossStrategy.h"
#include "engine/GameObject.h"
#include "tests/app/ScriptedPlayer.h"
#include "tests/support/TempDir.h"

// The developers' boss fight (`--scene BossFight`) on a fresh folder, as a developer starts it:
// the game comes to rest in the new game's intro and the fight begins with a full crew.
class BossFightTest : public testing::Test {
protected:
    TempDir data{"boss-fight"};
    std::string trace = data.File("trace.jsonl");
    std::optional<Game> game;

    void SetUp() override {
        game.emplace(data.path, trace, std::nullopt, "BossFight");
        for (int i = 0; i < 1200 && !CrewDefends(); ++i) game->Step();
        ASSERT_EQ(StateName(), "BossState");
        ASSERT_TRUE(CrewDefends());
        ASSERT_NE(Boss(), nullptr);
    }

    static bool CrewDefends() {
        GameManager* manager = GameManager::Instance();
        if (manager == nullptr || StateName() != "BossState") return false;
        for (const engine::Ref<AvatarSlot>& slot : manager->avatarSlots)
            if (slot == nullptr || slot->IsFree() ||
                slot->Avatar()->currentAvState != &slot->Avatar()->avatarDefend)
                return false;
        return true;
    }
    static BossStrategy* Boss() { return engine::FindObjectOfType<BossStrategy>(); }
    static Avatar* CrewMember(size_t slot) {
        return GameManager::Instance()->avatarSlots.at(slot)->Avatar();
    }
    // Plays on until `done`, for at most `frames` frames.
    template <class F>
    void PlayUntil(F done, int frames) {
        for (int i = 0; i < frames && !done(); ++i) game->Step();
    }
    // The trace once the game has closed it.
    TraceLines Ended() {
        game.reset();
        return TraceLines(trace);
    }
};

// A bird of the round, as its spawner sends it, once it has started.
engine::GameObject* SendBird(Game& game) {
    engine::GameObject* bird =
        GameManager::Instance()->spawnController->SpawnBird(BirdSpawning::CommonBird());
    game.Step(2);
    return bird;
}

float HealthBar() {
    auto* panel = engine::FindObjectOfType<BossUIPanel>();
    return panel != nullptr && panel->bossHealthBar != nullptr ? panel->bossHealthBar->value() : -1;
}

TEST_F(BossFightTest, TheBossRoamsAndItsDeathTakesTheBirdsOfItsLifeAndEndsInTheGenie) {
    BossStrategy* boss = Boss();
    const engine::Vector3 start = boss->transform()->position();
    game->Step(300);
    EXPECT_GT((boss->transform()->position() - start).magnitude(), 0.5f) << "the boss roams";

    // A bird of the boss's life carries an avatar off.
    engine::GameObject* carrier = SendBird(*game);
    ASSERT_NE(carrier, nullptr);
    Avatar* carried = CrewMember(0);
    auto* capturer = carrier->GetComponentInChildren<AvatarCapturer>(true);
    ASSERT_NE(capturer, nullptr);
    capturer->CaptureAvatar(carried, true);
    ASSERT_TRUE(carried->avatarDefend.Captured());

    Life* life = boss->life.get();
    ASSERT_EQ(life->TotalHealth(), 30);
    struct Hit {
        float damage, health, bar;
    };
    for (const Hit& hit : {Hit{10, 20, 2.0f / 3}, Hit{10, 10, 1.0f / 3}}) {
        life->DealDamage(hit.damage);
        EXPECT_FLOAT_EQ(life->health, hit.health);
        EXPECT_NEAR(HealthBar(), hit.bar, 1e-5f);
    }
    life->DealDamage(10);
    ASSERT_TRUE(life->isDead());
    // Sent after the boss died, while its fall is still seen: not one of its birds.
    engine::GameObject* later = SendBird(*game);
    ASSERT_NE(later, nullptr);

    PlayUntil([boss] { return !boss->gameObject()->activeSelf(); }, 120);
    ASSERT_FALSE(boss->gameObject()->activeSelf()) << "the boss has gone";
    EXPECT_FALSE(carrier->activeSelf()) << "the boss's bird went with it";
    EXPECT_FALSE(carried->avatarDefend.Captured()) << "its avatar was let go first";
    EXPECT_TRUE(later->activeSelf() && !later->GetComponent<Life>()->isDead())
        << "a later bird stays";
    PlayUntil([] { return StateName() == "GenieState"; }, 600);
    EXPECT_EQ(StateName(), "GenieState");

    const TraceLines lines = Ended();
    const std::vector<std::string> route = lines.Route();
    const size_t fight = IndexOf(route, "BossState");
    ASSERT_LT(fight + 1, route.size());
    EXPECT_EQ(route[fight + 1], "GenieState");
    // The killing blow ends the fight before it is shown.
    EXPECT_EQ(lines.Of("BossHealth"),
              (std::vector<std::string>{R"("event":"BossHealth","health":20.0})",
                                        R"("event":"BossHealth","health":10.0})"}));
}

TEST_F(BossFightTest, ADefeatDuringTheFightEndsInTheMainMenuAndTheBossLeaves) {
    game->Step(60);
    engine::GameObject* boss = Boss()->gameObject();
    GameEventDispatcher::GameOver();
    PlayUntil([] { return StateName() == "ContinueState"; }, 600);
    EXPECT_EQ(StateName(), "ContinueState");
    EXPECT_FALSE(boss->activeSelf()) << "the boss does not stay over the menu";
    EXPECT_EQ(engine::FindObjectOfType<BossUIPanel>(), nullptr);

    const std::vector<std::string> route = Ended().Route();
    const size_t fight = IndexOf(route, "BossState");
    ASSERT_LT(fight + 1, route.size());
    EXPECT_EQ(route[fight + 1], "ContinueState");
    EXPECT_EQ(Count(route, "GameOverState"), 0u);
}

// The boss's brood: a spitter comes out of it while it lives, spits its birds through the crew,
// and goes with the boss; the boss's eggs hatch into birds that dive at the crew.
TEST_F(BossFightTest, TheBossSendsASpitterThatGoesWithItAndItsEggsHatch) {
    const auto spitter = [] { return engine::FindObjectOfType<SpitterMediumBossStrategy>(); };
    PlayUntil([&spitter] { return spitter() != nullptr; }, 900);
    ASSERT_NE(spitter(), nullptr) << "a spitter within fourteen seconds";
    engine::GameObject* visitor = spitter()->gameObject();
    const auto spat = [] {
        const engine::Template* t = &BirdSpawning::SpatBird();
        for (Life* life : engine::FindObjectsOfType<Life>(false))
            if (life->gameObject()->sourceTemplate() == t) return true;
        return false;
    };
    PlayUntil(spat, 600);
    EXPECT_TRUE(spat()) << "it spits";
    // Nothing else in the fight makes roaming birds; a hatchling may have dived and gone already.
    EXPECT_FALSE(engine::FindObjectsOfType<BirdRndAttackStrategy>(true).empty())
        << "an egg hatched";

    BossStrategy* boss = Boss();
    boss->life->DealDamage(30);
    PlayUntil([visitor] { return !visitor->activeSelf(); }, 180);
    EXPECT_FALSE(visitor->activeSelf()) << "the spitter went with the boss";
}
