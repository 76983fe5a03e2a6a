/*
 * Checks how a shot's effects reach the objects it touches and how its kills are counted. Tests
 * play the part of the physics by calling Enter and Exit on the shot's controller, which asks its
 * dealers; a dealer's Hit passes over shielded objects and acts on the receivers it finds. An
 * object is handled once per frame and controller, so tests run a frame between contacts that
 * should both count. Kills gather in an effect chain that several controllers can share, and a
 * shot returned to the pool must start anew. Small spy classes note the calls where real effects
 * would hide them.
 */
#include <string>
#include <vector>

#include "defend/BasicEffectDealers.h"
#include "defend/BasicEffectReceivers.h"
#include "defend/BirdLife.h"
#include "defend/Bullet.h"
#include "defend/EffectDealer.h"
#include "defend/EffectDealersController.h"
#include "defend/Invincibility.h"
#include "defend/Weapon.h"
#include "engine/Collider.h"
#include "engine/UICanvas.h"
#include "engine/UIGraphics.h"
#include "engine/UIRectTransform.h"
#include "tests/defend/DefendFixture.h"
#include "ui/UIWidgetMaker.h"

namespace {

using defendtest::DefendFixture;

// A dealer that notes every dealing and answers as told.
class SpyDealer : public EffectDealer {
public:
    // Not reset when the shot is reused, so a count goes on across the pool: 1 before the reuse
    // and 2 after it.
    int dealt = 0;
    // What DealEffect returns, and so what the controller reports as delivered.
    bool answer = true;
    bool DealEffect(engine::GameObject* /*target*/) override {
        ++dealt;
        return answer;
    }
};

// A dealer that takes another dealer off its controller when it deals.
class UnregisteringDealer : public EffectDealer {
public:
    EffectDealer* victim = nullptr;
    bool DealEffect(engine::GameObject* /*target*/) override {
        // Runs while the controller is in the middle of asking its dealers, which is the case this
        // class exists to produce.
        if (victim != nullptr) dealersController()->Unregister(victim);
        return false;
    }
};

// A dealer that notes, under its name, each object whose contact ended.
class StoppingDealer : public EffectDealer {
public:
    std::string tag;
    // Belongs to the test and is used unchecked, so it must be set before the first exit reaches
    // the dealer.
    std::vector<std::string>* log = nullptr;
    bool DealEffect(engine::GameObject* /*target*/) override { return false; }
    void StopEffect(engine::GameObject* target) override {
        // An entry such as "a:bird" holds both the dealer and the object, so one list shows the
        // order of either.
        log->push_back(tag + ":" + target->name());
    }
};

// A damage receiver that counts its calls.
class CountingReceiver : public engine::Component, public IDamageReceiver {
public:
    int calls = 0;
    bool TakeDamage(float /*damage*/) override {
        ++calls;
        // The return value does not decide delivery: a contact with this receiver still leaves
        // effectsDelivered() true.
        return false;
    }
    // One override serves both bases, so switching the receiver off as a component or as a damage
    // receiver changes the same flag, which IsEnabled() reads.
    void SetEnabled(bool value) override { engine::Component::SetEnabled(value); }
    bool IsEnabled() override { return enabled(); }
    void Update() override {}
};

struct FrameworkFixture : DefendFixture {
    const engine::Template& spyShot =
        engine::Template::Register("FrameworkSpyShot", [](engine::GameObject& root) {
            // The controller comes before its dealers here and in the shots built by hand, so it
            // is already on the object when a dealer is added.
            root.AddComponent<EffectDealersController>();
            auto* spy = root.AddComponent<SpyDealer>();
            // After one delivery this dealer is done and deals nothing more until the shot has
            // been through the pool.
            spy->singleTarget = true;
            spy->audioHitEvent = "sfx_hit";
        });
    const engine::Template& piercingShot =
        engine::Template::Register("FrameworkPiercingShot", [](engine::GameObject& root) {
            root.AddComponent<EffectDealersController>();
            // Goes on dealing after a hit, which the tests with several contacts per shot need.
            root.AddComponent<DamageEffectDealer>()->singleTarget = false;
        });

    // The object needs no collider, because the tests hand contacts to the controller directly.
    engine::GameObject* Target(const std::string& name = "target") {
        auto* go = engine::GameObject::Create(name);
        go->AddComponent<CountingReceiver>();
        return go;
    }
    // For objects made by Target(); the receiver is used without a check.
    static int Calls(engine::GameObject* go) { return go->GetComponent<CountingReceiver>()->calls; }
};

TEST_F(FrameworkFixture, AnObjectIsHandledOncePerFrameAndControllerAndAgainInALaterFrame) {
    // Also a shot that flew some frames without a contact, when its controller had nothing to
    // forget.
    for (int quiet : {0, 3}) {
        auto* shot = Place(piercingShot, {});
        auto* controller = shot->GetComponent<EffectDealersController>();
        auto* bird = Target("bird");
        auto* other = Target("other");
        Frames(quiet);
        controller->Enter(bird);
        controller->Enter(bird); // a second collider of the same bird
        controller->Enter(other);
        EXPECT_EQ(Calls(bird), 1) << quiet;
        EXPECT_EQ(Calls(other), 1) << "two birds in the same frame both get it";
        // The controller forgets whom it has handled when the frame changes, so the same bird
        // counts again and its total goes from 1 to 2.
        Frames(1);
        controller->Enter(bird);
        EXPECT_EQ(Calls(bird), 2) << quiet;
        EXPECT_TRUE(controller->effectsDelivered());
    }
}

TEST_F(FrameworkFixture, EveryDealerIsAskedAndEitherDeliveringCounts) {
    struct Case {
        bool first, second, delivered;
    };
    // The four pairs of answers: the contact counts as delivered if at least one dealer says so,
    // and fails to count when both refuse.
    for (const Case c : {Case{true, false, true}, Case{false, true, true},
                         Case{false, false, false}, Case{true, true, true}}) {
        auto* go = engine::GameObject::Create("shot");
        auto* controller = go->AddComponent<EffectDealersController>();
        auto* a = go->AddComponent<SpyDealer>();
        auto* b = go->AddComponent<SpyDealer>();
        a->answer = c.first;
        b->answer = c.second;
        controller->Enter(Target());
        EXPECT_EQ(a->dealt, 1);
        EXPECT_EQ(b->dealt, 1) << "asked also after the first delivered";
        EXPECT_EQ(controller->effectsDelivered(), c.delivered) << c.first << c.second;
    }
}

TEST_F(FrameworkFixture, ADealerTakenOffDuringAContactIsStillAskedInItAndNotAfter) {
    // Few dealers and many: the contact walks the list as it was when the contact came.
    for (int spies : {1, 5}) {
        auto* go = engine::GameObject::Create("shot");
        auto* controller = go->AddComponent<EffectDealersController>();
        auto* first = go->AddComponent<UnregisteringDealer>();
        std::vector<SpyDealer*> others;
        for (int i = 0; i < spies; ++i) others.push_back(go->AddComponent<SpyDealer>());
        // The victim comes right after the dealer that removes it, so a walk over the changing
        // list would miss it or skip its neighbour.
        first->victim = others.front();
        // The spies answer that they delivered, so as single-target dealers they would be done
        // after the first contact and the second could show nothing.
        first->singleTarget = false;
        for (SpyDealer* spy : others) spy->singleTarget = false;
        controller->Enter(Target());
        for (SpyDealer* spy : others) EXPECT_EQ(spy->dealt, 1) << spies;
        Frames(1);
        controller->Enter(Target());
        EXPECT_EQ(others.front()->dealt, 1) << spies;
        // The spies that stayed are asked in both contacts, the removed one in the first alone.
        // With a single spy there is nobody left to check here.
        for (size_t i = 1; i < others.size(); ++i) EXPECT_EQ(others[i]->dealt, 2) << spies;
    }
}

// A controller whose dealers all stop nothing passes exits over; one that stops something,
// registered after such exits, still hears every later one, in the dealers' order.
TEST_F(FrameworkFixture, ExitsReachTheDealersThatStopSomethingAlsoOnesThatCameLater) {
    std::vector<std::string> log;
    auto* go = engine::GameObject::Create("shot");
    auto* controller = go->AddComponent<EffectDealersController>();
    // This spy has no StopEffect of its own, so the controller begins with nothing to tell about
    // an exit.
    go->AddComponent<SpyDealer>();
    auto* bird = Target("bird");
    controller->Exit(bird);
    Frames(1);
    controller->Exit(bird);
    // Sets tag and log before any exit can reach the new dealer.
    auto stopper = [&](const char* tag) {
        auto* dealer = go->AddComponent<StoppingDealer>();
        dealer->tag = tag;
        dealer->log = &log;
    };
    stopper("a");
    // The bird's exit has already been handled in this frame, and a new one is needed before it
    // can be reported again.
    Frames(1);
    controller->Exit(bird);
    controller->Exit(bird); // a second collider of the same bird
    EXPECT_EQ(log, (std::vector<std::string>{"a:bird"}));
    stopper("b");
    Frames(1);
    controller->Exit(Target("other"));
    controller->Exit(bird);
    // Exits come in the order of the calls, first the other object and then the bird, and within
    // each one the dealers answer in the order they were added.
    EXPECT_EQ(log, (std::vector<std::string>{"a:bird", "a:other", "b:other", "a:bird", "b:bird"}));
}

TEST_F(FrameworkFixture, ASingleTargetDealerKeepsReportingItsDeliveryUntilItIsReused) {
    auto* shot = Place(spyShot, {});
    auto* controller = shot->GetComponent<EffectDealersController>();
    auto* spy = shot->GetComponent<SpyDealer>();
    controller->Enter(Target());
    Frames(1);
    controller->Enter(Target());
    EXPECT_EQ(spy->dealt, 1) << "deals nothing more";
    EXPECT_TRUE(spy->IsDone());
    // The second contact dealt nothing but still reported the earlier delivery, and the hit sound
    // follows the report: two sounds for one dealing.
    EXPECT_EQ(audio->eventsOn(shot), (std::vector<std::string>{"sfx_hit", "sfx_hit"}));

    // A miss leaves the sound out.
    spy->answer = false;
    Pool::Destroy(shot);
    auto* again = Place(spyShot, {});
    // The pointers to the controller and the spy taken above stay good only if the pool returns
    // this same object.
    ASSERT_EQ(again, shot);
    EXPECT_FALSE(controller->effectsDelivered());
    audio->Clear();
    controller->Enter(Target());
    EXPECT_EQ(spy->dealt, 2) << "deals again after the reuse";
    EXPECT_FALSE(controller->effectsDelivered());
    EXPECT_TRUE(audio->eventsOn(shot).empty());
}

TEST_F(FrameworkFixture, InvincibilityShieldsFromEveryDealer) {
    auto* shot = engine::GameObject::Create("shot");
    shot->AddComponent<EffectDealersController>();
    auto* spy = shot->AddComponent<SpyDealer>();
    spy->singleTarget = false;
    auto* target = Target();
    auto* shield = target->AddComponent<Invincibility>();
    shield->Invincible = true;
    // Calling the dealer directly goes round the controller's rule of one handling per frame, so
    // all the hits here can follow without a frame between them.
    EXPECT_FALSE(spy->Hit(target));
    EXPECT_EQ(spy->dealt, 0);
    // Invincible stays true; switching the component off is enough to lift the shield.
    shield->SetEnabled(false);
    EXPECT_TRUE(spy->Hit(target));
    EXPECT_EQ(spy->dealt, 1);
    // A dealer whose last dealing delivered reports delivery against an invincible target.
    shield->SetEnabled(true);
    // The answer comes from the dealing before it, while the count shows that no new one took
    // place.
    EXPECT_TRUE(spy->Hit(target));
    EXPECT_EQ(spy->dealt, 1);
}

TEST_F(FrameworkFixture, ShieldsMadeAndDestroyedBetweenHitsCountAtOnce) {
    // Hits that first meet no shield anywhere, then shields on the target and on another object
    // that come and go.
    auto* target = Target();
    auto* other = Target("other");
    // Asked once before any shield exists, so an answer remembered from now would be wrong as soon
    // as one is added.
    EXPECT_FALSE(Invincibility::IsInvincible(target));
    auto* shield = target->AddComponent<Invincibility>();
    shield->Invincible = true;
    auto* otherShield = other->AddComponent<Invincibility>();
    otherShield->Invincible = true;
    EXPECT_TRUE(Invincibility::IsInvincible(target));
    engine::DestroyImmediate(otherShield);
    Frames(1); // gone for good
    EXPECT_TRUE(Invincibility::IsInvincible(target)) << "another object's shield went";
    EXPECT_FALSE(Invincibility::IsInvincible(other));
    engine::DestroyImmediate(shield);
    // No frame has run since the shield was destroyed: the change must show at once.
    EXPECT_FALSE(Invincibility::IsInvincible(target));
}

TEST_F(FrameworkFixture, OutsideItsDepthRangeAnObjectCanNeitherBeHitNorTouched) {
    auto* target = Target();
    auto* collider = target->AddComponent<engine::SphereCollider>();
    target->AddComponent<InvincibilityZRange>();
    struct Case {
        float z;
        bool invincible;
    };
    // Both ends belong to the range: 1 and -1 can be hit, 1.01 and -1.5 cannot. The cases go in
    // and out by turns, so the collider must also come back on.
    for (const Case c :
         {Case{1, false}, Case{1.01f, true}, Case{-1, false}, Case{-1.5f, true}, Case{0, false}}) {
        target->transform()->SetPosition({0, 0, c.z});
        // The range is checked as frames run, so the new position takes effect after this one.
        Frames(1);
        EXPECT_EQ(Invincibility::IsInvincible(target), c.invincible) << c.z;
        EXPECT_EQ(collider->enabled(), !c.invincible) << c.z;
    }
}

TEST_F(FrameworkFixture, AReceiverSwitchedOffBetweenContactsIsSkipped) {
    auto* shot = Place(piercingShot, {});
    auto* controller = shot->GetComponent<EffectDealersController>();
    auto* bird = Target("bird");
    controller->Enter(bird);
    bird->GetComponent<CountingReceiver>()->SetEnabled(false);
    Frames(1);
    // The receiver was already met in an earlier contact, so whether it is enabled has to be asked
    // again at each hit.
    EXPECT_FALSE(shot->GetComponent<DamageEffectDealer>()->Hit(bird));
    EXPECT_EQ(Calls(bird), 1);
}

// Birds of health 1 with a flash beside their life, so a bird has two damage receivers.
struct ChainFixture : FrameworkFixture {
    // The chain's kill count as raised by each event, in order.
    std::vector<int> multiKills;
    void SetUp() override {
        FrameworkFixture::SetUp();
        GameEventDispatcher::OnMultiKill.AddListener([this](int k) { multiKills.push_back(k); });
    }
};

TEST_F(ChainFixture, APiercingShotCountsEachKillOnceAndRaisesMultiKillFromTheSecond) {
    auto* shot = Place(piercingShot, {});
    auto* controller = shot->GetComponent<EffectDealersController>();
    std::vector<engine::GameObject*> birds;
    for (int i = 0; i < 4; ++i)
        birds.push_back(Place(DefendTemplates::YellowBird(), {i * 1.0f, 2, 0}));
    // More than one hit of this shot takes away, so the last bird lives.
    birds[3]->GetComponent<BirdLife>()->health = 5;
    Frames(1);
    // The first kill raises nothing, the second raises 2 and the third 3. The contact with the
    // surviving bird adds no kill and raises 3 once more.
    for (auto* bird : birds) controller->Enter(bird);
    EXPECT_EQ(controller->effectChain->kills, 3);
    // The fourth bird survives, and the chain is raised again with what it holds.
    EXPECT_EQ(multiKills, (std::vector<int>{2, 3, 3}));
}

TEST_F(ChainFixture, FromTheSecondKillTheChainsCountShowsOverEachVictimForASecond) {
    engine::GameObject* ui = engine::GameObject::Create("UI");
    ui->AddComponent<engine::Canvas>();
    engine::RectTransform::Require(ui);
    auto* maker = ui->AddComponent<UIWidgetMaker>();
    // The numbers over the victims are made from these widgets, and the labels are then found
    // under the maker's object.
    DefendTemplates::RegisterFightWidgets(*maker);
    auto* controller = Place(piercingShot, {})->GetComponent<EffectDealersController>();
    for (int i = 0; i < 3; ++i)
        controller->Enter(Place(DefendTemplates::YellowBird(), {i * 1.0f, 2, 0}));
    std::vector<std::string> labels;
    for (auto* text : ui->GetComponentsInChildren<engine::Text>()) labels.push_back(text->text());
    // Three kills give two labels, as the first kill shows no number.
    EXPECT_EQ(labels, (std::vector<std::string>{"2", "3"}));
    // Somewhat more than the second for which a label is shown.
    Frames(70);
    EXPECT_TRUE(ui->GetComponentsInChildren<engine::Text>().empty());
}

TEST_F(ChainFixture, KillsOfSpawnedObjectsAddToTheChainOfTheShotThatSpawnedThem) {
    auto* shot = Place(piercingShot, {});
    auto* spawned = Place(piercingShot, {});
    auto* controller = shot->GetComponent<EffectDealersController>();
    // From here on both controllers hold one chain, so a kill by either is counted for both.
    controller->LinkDealers(spawned);
    controller->Enter(Place(DefendTemplates::YellowBird(), {0, 2, 0}));
    spawned->GetComponent<EffectDealersController>()->Enter(
        Place(DefendTemplates::YellowBird(), {1, 2, 0}));
    EXPECT_EQ(controller->effectChain->kills, 2);
    // Compares the shared pointers, not the counts: it has to be the same chain object.
    EXPECT_EQ(controller->effectChain,
              spawned->GetComponent<EffectDealersController>()->effectChain);
    // Back in the pool, each gets a chain of its own; the old one lives on with whoever holds it.
    auto chain = controller->effectChain;
    // The local copy taken above keeps the old chain alive, so its two kills can still be read
    // after the shot has let go of it.
    Pool::Destroy(shot);
    EXPECT_NE(controller->effectChain, chain);
    EXPECT_EQ(chain->kills, 2);
}

// A shot handed out again starts from no kills and no weapon, whether or not anyone kept its
// last chain; one that was kept goes on as it was and is not the new one.
TEST_F(ChainFixture, AShotBackFromThePoolStartsAnEmptyChainOfItsOwn) {
    for (bool kept : {false, true}) {
        SCOPED_TRACE(kept ? "old chain kept" : "old chain held by the shot alone");
        auto* shot = Place(piercingShot, {});
        auto* controller = shot->GetComponent<EffectDealersController>();
        controller->effectChain->origin = shot;
        controller->Enter(Place(DefendTemplates::YellowBird(), {0, 2, 0}));
        ASSERT_EQ(controller->effectChain->kills, 1);
        std::shared_ptr<EffectDealersController::EffectChain> old;
        // A second owner means that the old chain may not be emptied for reuse, since whoever kept
        // it would see the kills vanish. In the other round nobody could notice, and the test does
        // not ask which object the shot then holds.
        if (kept) old = controller->effectChain;
        Pool::Destroy(shot);
        auto* again = Place(piercingShot, {})->GetComponent<EffectDealersController>();
        ASSERT_EQ(again, controller); // the pool hands the same shot out
        EXPECT_EQ(again->effectChain->kills, 0);
        EXPECT_EQ(again->effectChain->origin.get(), nullptr);
        // The count shows that the shot is the one owner of its chain, so no other controller can
        // add kills to it.
        EXPECT_EQ(again->effectChain.use_count(), 1);
        if (kept) {
            EXPECT_NE(again->effectChain, old);
            EXPECT_EQ(old->kills, 1);
            EXPECT_EQ(old->origin.get(), shot);
        }
        // Back to the pool, so that the second round can take a shot from there too.
        Pool::Destroy(again->gameObject());
    }
}

// The bird's flash answers a death dealer too; the bird still counts once.
TEST_F(ChainFixture, ADeathDealerKillsOnceAndCountsOnlyWithItsKillFlag) {
    for (const bool kill : {true, false}) {
        auto* go = engine::GameObject::Create("shot");
        auto* controller = go->AddComponent<EffectDealersController>();
        auto* dealer = go->AddComponent<DeathEffectDealer>();
        dealer->kill = kill;
        // A single-target dealer would go on reporting its first delivery, and the second hit
        // below could not show that a dead bird is refused.
        dealer->singleTarget = false;
        auto* bird = Place(DefendTemplates::YellowBird(), {0, 2, 0});
        Frames(1);
        std::vector<bool> deaths;
        auto* life = bird->GetComponent<BirdLife>();
        const engine::HandlerId id = life->OnDeath.AddListener(
            [&deaths](engine::GameObject*, bool k) { deaths.push_back(k); });
        EXPECT_TRUE(dealer->Hit(bird));
        // Exactly one death, carrying the dealer's flag, although two receivers on the bird
        // answered the hit.
        EXPECT_EQ(deaths, std::vector<bool>{kill});
        EXPECT_EQ(controller->effectChain->kills, kill ? 1 : 0);
        // A dead bird dies no more and adds no kill.
        EXPECT_FALSE(dealer->Hit(bird));
        EXPECT_EQ(controller->effectChain->kills, kill ? 1 : 0);
        // The listener refers to this round's own vector, which is gone after the round, while the
        // life component may return with a pooled bird.
        life->OnDeath.RemoveListener(id);
        Frames(1);
    }
}

TEST_F(ChainFixture, AnEnemyProjectileThatDiesByAnyHitCountsAsAKill) {
    auto* dropping = Place(DefendTemplates::EnemyDropping(), {0, 2, 0});
    auto* shot = Place(piercingShot, {});
    // Lets the dropping and the shot start before they meet.
    Frames(1);
    auto* controller = shot->GetComponent<EffectDealersController>();
    controller->Enter(dropping);
    EXPECT_TRUE(dropping->GetComponent<Bullet>()->isDead());
    // The dropping is a Bullet and has no bird's life, yet its death goes into the same chain as a
    // bird's.
    EXPECT_EQ(controller->effectChain->kills, 1);
}

TEST_F(ChainFixture, FatigueOfAnyAmountEmptiesAnAvatarsWeapon) {
    auto* avatar = engine::GameObject::Create("avatar");
    auto* weapon = avatar->AddComponent<Weapon>();
    Frames(1);
    auto* go = engine::GameObject::Create("dropping");
    auto* controller = go->AddComponent<EffectDealersController>();
    // A small amount on purpose: the result is a fully empty weapon, not one that has lost a
    // tenth.
    go->AddComponent<FatigueEffectDealer>()->fatigueAmount = 0.1f;
    controller->Enter(avatar);
    EXPECT_TRUE(controller->effectsDelivered());
    // Empty means both that nothing has been recovered yet and that the whole shootCoolWait lies
    // ahead.
    EXPECT_FLOAT_EQ(weapon->cooldownCount, 0);
    EXPECT_FLOAT_EQ(weapon->cooldownWaiting, weapon->shootCoolWait);
}

} // namespace
