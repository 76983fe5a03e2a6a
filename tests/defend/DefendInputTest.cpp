/*
 * Checks how touches become charges and shots, from picking a shooter to a scripted swipe that
 * brings a bird down. Most tests use a fake shooter that only records calls, and feed touch starts
 * and ends straight to the input controller. The others let it collect shooters from the manager's
 * slots, follow the capture events or read a real input script. The controller remembers which
 * shooters have fired in the current frame, so whether a test steps a frame between touches
 * changes the result.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "avatars/Avatar.h"
#include "avatars/AvatarSlot.h"
#include "content/AvatarWeapons.h"
#include "content/DefendTemplates.h"
#include "core/GameEventDispatcher.h"
#include "defend/DefendInputController.h"
#include "defend/IShooter.h"
#include "engine/Camera.h"
#include "engine/Input.h"
#include "engine/InputScript.h"
#include "engine/Time.h"
#include "tests/defend/DefendFixture.h"

using defendtest::DefendFixture;
using engine::GameObject;
using engine::Vector2;

namespace {

// Records what the input asks of it.
struct FakeShooter : engine::Component, IShooter {
    // Counts calls, not a state, so two fingers on one shooter show up as 2.
    int charges = 0;
    std::vector<std::pair<Vector2, float>> shots;
    bool canShoot = true;
    void Charge() override { ++charges; }
    // Recorded as a full-strength shot straight up, so a call without arguments would show in the
    // list instead of passing unseen.
    void Shoot() override { Shoot({0, 1}, 1); }
    void Shoot(Vector2 direction, float magnitude) override {
        shots.emplace_back(direction, magnitude);
    }
    bool CanShoot() override { return canShoot; }
    // Never reports itself busy, so only canShoot and the controller's own rules decide whether it
    // can be picked.
    bool InChargeOrCooldown() override { return false; }
    void LookAt(engine::Vector3) override {}
};

struct InputFixture : DefendFixture {
    DefendInputController* input = nullptr;

    void SetUp() override {
        DefendFixture::SetUp();
        input = GameObject::Create("Input")->AddComponent<DefendInputController>();
        Frames(1);
    }
    // A shooter standing at world x, registered with the input.
    FakeShooter* Shooter(float x) {
        GameObject* go = GameObject::Create("Shooter");
        go->transform()->SetPosition({x, -3, 0});
        auto* shooter = go->AddComponent<FakeShooter>();
        // Registered by hand through its game object, which leaves the slots and the avatar events
        // out of these tests.
        input->shooters.emplace_back(go);
        return shooter;
    }
    // The screen point over world x on the line y = -3.
    static Vector2 Over(float x) {
        engine::Vector3 p = engine::Camera::main()->WorldToScreenPoint({x, -3, 0});
        return {p.x, p.y};
    }
    // Swipes are measured against the screen's height in both directions, so the tests scale
    // theirs by it.
    static float Height() { return static_cast<float>(engine::Screen::height()); }
};

} // namespace

TEST_F(InputFixture, TheNearestAvatarThatCanShootIsPickedAndTiesGoToTheFirstRegistered) {
    FakeShooter* left = Shooter(-2);
    FakeShooter* sameSpot = Shooter(-2);
    FakeShooter* right = Shooter(2);
    FakeShooter* nearButUnable = Shooter(0.2f);
    nearButUnable->canShoot = false;
    // From x -1 the two on the left are 1 away, the one that cannot shoot 1.2 and the right one 3.
    // Of the equal pair the first registered wins.
    EXPECT_EQ(input->findNearestShooter(Over(-1)).shooter, left);
    EXPECT_NE(input->findNearestShooter(Over(-1)).shooter, sameSpot);
    EXPECT_EQ(input->findNearestShooter(Over(1.5f)).shooter, right);
    // The nearest one, 0.1 away, cannot shoot. Of the others the right one is 1.7 away and the
    // left one 2.3; at -0.3 these distances swap.
    EXPECT_EQ(input->findNearestShooter(Over(0.3f)).shooter, right);
    EXPECT_EQ(input->findNearestShooter(Over(-0.3f)).shooter, left);
}

TEST_F(InputFixture, TheSwipeInScreenHeightsIsTheShotsDirectionAndStrength) {
    FakeShooter* shooter = Shooter(0);
    const Vector2 start = Over(0);
    struct Case {
        Vector2 swipe; // in screen heights
        Vector2 direction;
        float strength;
    };
    // The strength is the swipe's length: (0.3, 0.4) is 0.5 long, and dividing by that gives the
    // direction (0.6, 0.8). A swipe of no length still fires once, with direction and strength
    // zero instead of a division by zero.
    for (const Case& c : {Case{{0, 0.5f}, {0, 1}, 0.5f}, Case{{0.3f, 0.4f}, {0.6f, 0.8f}, 0.5f},
                          Case{{0, 1}, {0, 1}, 1}, Case{{0, 0}, {0, 0}, 0}}) {
        shooter->shots.clear();
        input->TouchStart(start, 3);
        input->TouchEnd(start + c.swipe * Height(), 3);
        ASSERT_EQ(shooter->shots.size(), 1u);
        EXPECT_NEAR(shooter->shots[0].first.x, c.direction.x, 1e-4f);
        EXPECT_NEAR(shooter->shots[0].first.y, c.direction.y, 1e-4f);
        EXPECT_NEAR(shooter->shots[0].second, c.strength, 1e-4f);
        // No frame runs between the cases, so the record of who has fired is emptied by hand;
        // otherwise the shooter would be ignored in the next case.
        input->firedWeaponsList.clear();
    }
    EXPECT_EQ(shooter->charges, 4);
}

TEST_F(InputFixture, TwoFingersOnOneAvatarBothChargeButAFingerAfterALiftThisFrameIsIgnored) {
    FakeShooter* near = Shooter(0);
    FakeShooter* next = Shooter(1);
    input->TouchStart(Over(0), 0);
    input->TouchStart(Over(0), 1);
    EXPECT_EQ(near->charges, 2);
    input->TouchEnd(Over(0) + Vector2{0, 200}, 0);
    // Down near the avatar that has just fired: not handed to the next one either.
    input->TouchStart(Over(0.1f), 2);
    EXPECT_EQ(near->charges, 2);
    // The other shooter is 0.9 away and free to shoot, yet the touch must not jump to it: the
    // player meant the one that has just fired.
    EXPECT_EQ(next->charges, 0);
    EXPECT_FALSE(input->touches.contains(2));
    // The next frame the avatar can be picked again.
    Frames(1);
    input->TouchStart(Over(0.1f), 2);
    EXPECT_EQ(near->charges, 3);
}

TEST_F(InputFixture, AFifthFingerIsIgnoredForItsWholeLife) {
    FakeShooter* shooter = Shooter(0);
    // Five fingers go down, and only the first four charge the shooter.
    for (int finger = 0; finger < 5; ++finger) input->TouchStart(Over(0), finger);
    EXPECT_EQ(shooter->charges, 4);
    input->TouchEnd(Over(0) + Vector2{0, 200}, 0);
    // The lift of finger 0 has made room by now, but finger 4 was refused when it went down and
    // gets no shot for it.
    input->TouchEnd(Over(0) + Vector2{0, 200}, 4);
    EXPECT_EQ(shooter->shots.size(), 1u);
}

TEST_F(InputFixture, FingersWithoutAUsableAvatarComeToNothing) {
    // Down on an empty tower: ignored even once an avatar is there for the lift.
    input->TouchStart(Over(0), 0);
    FakeShooter* late = Shooter(0);
    // The finger found nobody when it went down. The lift does not look again, so the shooter that
    // came later stays quiet.
    input->TouchEnd(Over(0) + Vector2{0, 200}, 0);
    EXPECT_TRUE(late->shots.empty());
    EXPECT_TRUE(input->touches.empty());

    // An avatar destroyed under its finger: the finger is forgotten at the lift.
    input->TouchStart(Over(0), 1);
    ASSERT_EQ(late->charges, 1);
    // Takes effect at once, while the controller still lists the destroyed shooter. Both the lift
    // and the search have to pass over that dead entry.
    engine::DestroyImmediate(late->gameObject());
    input->TouchEnd(Over(0) + Vector2{0, 200}, 1);
    EXPECT_TRUE(input->touches.empty());
    EXPECT_EQ(input->findNearestShooter(Over(0)).shooter, nullptr);
}

TEST_F(InputFixture, APauseOrSwitchingTheInputOffReleasesTheChargeWithoutStrength) {
    FakeShooter* shooter = Shooter(0);
    input->TouchStart(Over(0), 0);
    GameEventDispatcher::GamePaused();
    ASSERT_EQ(shooter->shots.size(), 1u);
    // The charge is let go as a shot of strength zero, so the weapon does not stay drawn through
    // the pause.
    EXPECT_EQ(shooter->shots[0].second, 0);
    // The finger is forgotten: its lift after the pause fires nothing more.
    input->TouchEnd(Over(0) + Vector2{0, 200}, 0);
    EXPECT_EQ(shooter->shots.size(), 1u);

    // A new finger is accepted after the pause, so what follows tests switching off by itself.
    input->TouchStart(Over(0), 1);
    input->SetEnabled(false);
    ASSERT_EQ(shooter->shots.size(), 2u);
    EXPECT_EQ(shooter->shots[1].second, 0);
    EXPECT_TRUE(input->touches.empty());
}

TEST_F(InputFixture, TheAvatarsFollowTheSlotsAndTheCaptureAndRescueEvents) {
    GameObject* slotGo = GameObject::Create("Slot");
    auto* slot = slotGo->AddComponent<AvatarSlot>();
    manager->avatarSlots.emplace_back(slot);
    GameObject* avatarGo = GameObject::Create("white");
    auto* avatar = avatarGo->AddComponent<Avatar>();
    avatar->Initialize(nullptr);
    auto* weapon = avatarGo->AddComponent<FakeShooter>();
    slot->Avatar(avatar);
    Frames(1);
    // Emptied first, so that the one entry found below can only come from switching on, which
    // collects the shooters from the manager's slots.
    input->shooters.clear();
    input->SetEnabled(false);
    input->SetEnabled(true);
    ASSERT_EQ(input->shooters.size(), 1u);
    // Switching on twice or registering by hand must not list the avatar again.
    input->SetEnabled(true);
    input->RegisterAvatarShooter(avatar);
    EXPECT_EQ(input->shooters.size(), 1u) << "registered once";

    GameEventDispatcher::AvatarCaptured(avatar, slotGo);
    // The captured avatar is the only one there is, so the touch finds nobody. After the rescue
    // the same finger number works again.
    input->TouchStart(Over(0), 0);
    EXPECT_EQ(weapon->charges, 0);
    GameEventDispatcher::AvatarRescued(avatar);
    input->TouchStart(Over(0), 0);
    EXPECT_EQ(weapon->charges, 1);
    // The second avatar is the one that leaves, and its shooter is dropped with it.
    GameEventDispatcher::AvatarSwapped(nullptr, avatar);
    EXPECT_TRUE(input->shooters.empty());
}

// The whole road, headless: a scripted swipe up from an avatar on the tower fires its weapon, and
// the projectile shoots down the bird placed above it.
TEST_F(InputFixture, AScriptedSwipeFromAnAvatarShootsDownAPlacedBird) {
    GameObject* slotGo = GameObject::Create("Slot");
    slotGo->transform()->SetPosition({0, -3, 0});
    auto* slot = slotGo->AddComponent<AvatarSlot>();
    manager->avatarSlots.emplace_back(slot);
    GameObject* avatarGo = GameObject::Create("white");
    auto* avatar = avatarGo->AddComponent<Avatar>();
    avatar->avatarName = "white";
    avatar->Initialize(nullptr);
    AddAvatarWeapon(*avatarGo, Avatar::AvatarId::white);
    slot->Avatar(avatar);
    Place(DefendTemplates::YellowBird(), {0, 1, 0});
    // The avatar went into its slot after the input had started, so switching off and on makes the
    // input collect it.
    input->SetEnabled(false);
    input->SetEnabled(true);
    Frames(2);
    std::vector<bool> deaths;
    GameEventDispatcher::OnBirdDeath.AddListener(
        [&deaths](GameObject*, bool killed) { deaths.push_back(killed); });
    // Set only after the bird is placed and the frames have run, because values are handed out in
    // order to whoever asks and an earlier draw would use them up.
    random->values = {0.5f, 0.1f}; // no gem; a coin

    const Vector2 from = Over(0);
    const int64_t f = engine::Time::frameCount() + 1;
    // Frames are absolute numbers. With f = 3 and the point (100, 50) the text reads "3 down 100
    // 50", then "6 up 100 250": a swipe of 200 pixels over three frames.
    const std::string text = std::to_string(f) + " down " + std::to_string(int(from.x)) + " " +
                             std::to_string(int(from.y)) + "\n" + std::to_string(f + 3) + " up " +
                             std::to_string(int(from.x)) + " " + std::to_string(int(from.y) + 200) +
                             "\n";
    std::string error;
    std::optional<engine::InputScript> script = engine::InputScript::Parse(text, error);
    ASSERT_TRUE(script) << error;
    // The engine gets a pointer to the local script, so it is detached again before the test ends.
    engine.SetInputSource(&*script);
    EXPECT_TRUE(FramesUntil([&deaths] { return !deaths.empty(); }, 90));
    // One entry that is true: a single bird died, and it was shot down rather than got away.
    EXPECT_EQ(deaths, std::vector<bool>{true});
    engine.SetInputSource(nullptr);
}

// The states switch the input on and off through the kept instance; one that never woke (built
// on an inactive object) is still found, and a destroyed one is not handed out.
TEST_F(DefendFixture, TheInputIsFoundAwakeOrNotAndNeverOnceDestroyed) {
    EXPECT_EQ(DefendInputController::InstanceEvenIfInactive(), nullptr);
    GameObject* asleep = GameObject::Create("Input");
    asleep->SetActive(false);
    // Added to an inactive object, the component never wakes and cannot have announced itself, so
    // the lookup has to find it another way.
    auto* never = asleep->AddComponent<DefendInputController>();
    EXPECT_EQ(DefendInputController::InstanceEvenIfInactive(), never);
    engine::DestroyImmediate(asleep);
    EXPECT_EQ(DefendInputController::InstanceEvenIfInactive(), nullptr);

    GameObject* holder = GameObject::Create("Input");
    auto* input = holder->AddComponent<DefendInputController>();
    // This one did wake, so being disabled on an inactive object must not hide it.
    input->SetEnabled(false);
    holder->SetActive(false);
    EXPECT_EQ(DefendInputController::InstanceEvenIfInactive(), input);
    holder->SetActive(true);
    engine::Destroy(holder);
    // Destroy, unlike DestroyImmediate above, takes effect with the frame, so one has to pass
    // before the lookup answers null.
    Frames(1);
    EXPECT_EQ(DefendInputController::InstanceEvenIfInactive(), nullptr);
}
