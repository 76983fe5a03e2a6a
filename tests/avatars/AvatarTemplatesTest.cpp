/*
 * Checks the avatar content against what the behaviour code relies on: distinct looks, the names
 * in the animator, settings for all kinds, the starting crew and the build timing. Most tests walk
 * the list from AvatarKinds() and compare it with copies made from the templates or with the
 * registered settings. Settings are found by name or by template, so BuildAvatarSettings has to
 * run in a test before a lookup or a seating can succeed. The last test covers the one case where
 * the seating happens before those settings are awake.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "avatars/AvatarSettings.h"
#include "avatars/AvatarSlot.h"
#include "content/AvatarTemplates.h"
#include "core/BuildingInputController.h"
#include "defend/Flippable.h"
#include "engine/AnimatorController.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/Template.h"

namespace {

using Id = Avatar::AvatarId;

struct AvatarTemplatesFixture : ::testing::Test {
    engine::Engine engine;

    // Initialize gets the template that the copy was made from. That link is what later leads from
    // an avatar to its settings, so passing another template would give it the wrong ones.
    static Avatar* Copy(Id id) {
        const engine::Template& t = AvatarTemplate(id);
        auto* avatar = t.Instantiate()->GetComponent<Avatar>();
        avatar->Initialize(&t);
        return avatar;
    }
};

// What a player tells avatars apart by: the body's shape and colour and the frame's colour.
std::string Look(const Avatar& avatar) {
    std::string look;
    std::vector<engine::SpriteRenderer*> renderers;
    avatar.art->gameObject()->GetComponentsInChildren(renderers, true);
    for (const engine::SpriteRenderer* r : renderers) {
        // Other parts, such as ones that differ only in detail, are left out, so they cannot make
        // two avatars pass as distinct.
        if (r->gameObject()->name() != "Art" && r->gameObject()->name() != "Body") continue;
        engine::Color c = r->color();
        look += r->gameObject()->name() + ":" + std::to_string(static_cast<int>(r->shape())) + "," +
                std::to_string(r->size().x) + "x" + std::to_string(r->size().y) + ",";
        for (engine::Vector2 p : r->polygon())
            look += std::to_string(p.x) + "/" + std::to_string(p.y) + ";";
        look += std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + " ";
    }
    return look;
}

TEST_F(AvatarTemplatesFixture, TheSixteenAvatarsEachLookTheirOwnAndCarryTheirIdentity) {
    std::set<std::string> looks;
    std::set<int> rarities;
    for (const AvatarKind& kind : AvatarKinds()) {
        SCOPED_TRACE(kind.name);
        Avatar* avatar = Copy(kind.id);
        EXPECT_EQ(avatar->avatarName, kind.name);
        EXPECT_EQ(avatar->avatarId, kind.id);
        ASSERT_NE(avatar->art, nullptr);
        ASSERT_NE(avatar->flippable, nullptr);
        ASSERT_NE(avatar->animator(), nullptr);
        // The search by type has to give the avatar's own member and not a second object of that
        // type.
        EXPECT_EQ(avatar->FindState<AvatarDefend>(), &avatar->avatarDefend);
        // The insertion reports false when the same key is already in the set, which names the
        // later of two lookalikes.
        EXPECT_TRUE(looks.insert(Look(*avatar)).second) << "looks like another avatar";
        rarities.insert(static_cast<int>(kind.rarity));
    }
    EXPECT_EQ(looks.size(), 16u);
    EXPECT_EQ(rarities, (std::set<int>{0, 1, 2, 3, 4})) << "every rarity has avatars";
}

TEST_F(AvatarTemplatesFixture, TheKindsAreInIdOrderWithUniqueNames) {
    std::set<std::string> names;
    int id = 0;
    for (const AvatarKind& kind : AvatarKinds()) {
        // Identifiers start at 0 and rise by one without gaps. The list may therefore be indexed
        // by identifier, as the test of the first unlocks does.
        EXPECT_EQ(static_cast<int>(kind.id), id++);
        EXPECT_TRUE(names.insert(kind.name).second) << kind.name;
    }
}

TEST_F(AvatarTemplatesFixture, TheAnimatorHasEveryNameTheAvatarsBehaviourUses) {
    auto controller = AvatarAnimator();
    std::set<std::string> parameters;
    for (const auto& p : controller->parameters()) parameters.insert(p.name);
    // Parameters are addressed by text, so a renamed one would not be caught when compiling. The
    // names here have to follow the ones used by the behaviour.
    for (const char* name :
         {"Idle", "Build", "TakeRock", "Jump", "Fuse", "FuseFail", "FuseFailRdy", "Wave", "Dancing",
          "Visible", "Captured", "Falling", "upMove", "rightMove", "forwardMove"}) {
        EXPECT_TRUE(parameters.count(name)) << name;
    }
    std::set<std::string> layers;
    for (const auto& layer : controller->layers()) {
        layers.insert(layer.name);
        // State names are checked in the climbing layer alone; for the others the layer's name is
        // enough.
        if (layer.name != "Climb") continue;
        std::set<std::string> states;
        for (const auto& s : layer.states) states.insert(s.name);
        EXPECT_TRUE(states.count("Idle"));
        EXPECT_TRUE(states.count("Climb01"));
    }
    // The sets have to match exactly, so an extra layer fails as well as a missing one.
    EXPECT_EQ(layers, (std::set<std::string>{"Base", "Building", "Climb", "Fusion"}));

    // The fusion layer weighs in on the platform and out again.
    Avatar* avatar = Copy(Id::white);
    engine::Animator* animator = avatar->animator();
    int fusion = animator->GetLayerIndex("Fusion");
    // The weight is read without a step in between, so it has to be set inside the call and not
    // eased in over frames.
    avatar->SetInFusionPlatform(true);
    EXPECT_EQ(animator->GetLayerWeight(fusion), 1);
    avatar->SetInFusionPlatform(false);
    EXPECT_EQ(animator->GetLayerWeight(fusion), 0);
}

TEST_F(AvatarTemplatesFixture, BuildingWeighsInTheBuildAnimationsAndHoldsTheFacing) {
    Avatar* avatar = Copy(Id::bobby);
    // The first frame brings the avatar into idle, so the request below is a real change out of a
    // running state.
    engine.Step(1.0f / 60);
    engine::Animator* animator = avatar->animator();
    const int building = animator->GetLayerIndex("Building");
    avatar->ChangeState<AvatarBuilder>();
    EXPECT_EQ(animator->GetLayerWeight(building), 1);
    EXPECT_TRUE(avatar->flippable->overrideAnimation);
    EXPECT_TRUE(avatar->avatarBuilder.enabled);
    // Leaving the builder state has to undo what its entry did. A weight or an override left
    // behind would carry on into idle.
    avatar->ChangeState<AvatarIdle>();
    EXPECT_EQ(animator->GetLayerWeight(building), 0);
    EXPECT_FALSE(avatar->flippable->overrideAnimation);
    EXPECT_FALSE(avatar->avatarBuilder.enabled);
}

TEST_F(AvatarTemplatesFixture, EveryKindHasItsSettingsAndTheStartingCrewFillsTheSlots) {
    engine::GameObject* manager = engine::GameObject::Create("GameManager");
    BuildAvatarSettings(manager->transform());
    for (const AvatarKind& kind : AvatarKinds()) {
        AvatarSettings* settings = AvatarSettings::GetSettings(std::string(kind.name));
        ASSERT_NE(settings, nullptr) << kind.name;
        // The lookup by template and the one by name must end at the same object, or the two ways
        // would see different stock and unlocks.
        EXPECT_EQ(AvatarSettings::GetSettings(&AvatarTemplate(kind.id)), settings);
        EXPECT_EQ(settings->rarity, kind.rarity);
        EXPECT_EQ(settings->transform()->parent(), manager->transform());
    }

    std::vector<engine::Ref<AvatarSlot>> slots;
    for (int i = 0; i < 4; ++i)
        slots.emplace_back(engine::GameObject::Create("Slot")->AddComponent<AvatarSlot>());
    // The settings are already registered at this point, so the seated copies can be checked
    // without a step.
    SeatStartingCrew(slots);
    for (const auto& slot : slots) {
        ASSERT_FALSE(slot->IsFree());
        ASSERT_NE(slot->Avatar()->settings, nullptr);
        EXPECT_TRUE(slot->Avatar()->settings->initiallyUnlocked);
    }
}

// The fixed first unlocks must each bring the player an avatar they do not have yet.
TEST_F(AvatarTemplatesFixture, NoFixedFirstUnlockStartsUnlocked) {
    std::vector<std::string> unlockedFromStart;
    for (const AvatarKind& kind : AvatarKinds())
        if (kind.initiallyUnlocked) unlockedFromStart.emplace_back(kind.name);
    // The whole list is compared, so adding a second kind that starts unlocked fails here even if
    // it is none of the four below.
    EXPECT_EQ(unlockedFromStart, std::vector<std::string>{"white"});
    for (Id first : {Id::beetle, Id::seal, Id::star, Id::vulcani})
        EXPECT_FALSE(AvatarKinds()[static_cast<size_t>(first)].initiallyUnlocked)
            << static_cast<int>(first);
}

// A turn (its floors one tick time apart) blocks every tick that comes meanwhile. Each kind's
// turn leaves at least half the gap between automatic ticks free, so a tapping player's turns
// fit between them whatever the crew.
TEST_F(AvatarTemplatesFixture, EveryTurnLeavesRoomForTapsBetweenTheAutomaticTicks) {
    // The gap is the time between two automatic ticks. At 2 ticks per second, for example, it
    // would be 0.5 s and a turn could take 0.25 s: 3 floors at 0.08 s make 0.24 s and fit, while 3
    // at 0.09 s make 0.27 s and do not.
    const float gap = 1.0f / BuildingInputController::autoBuildTicksPerSecond;
    for (const AvatarKind& kind : AvatarKinds())
        EXPECT_LE(static_cast<float>(kind.buildTicks) * kind.buildTickTime, gap / 2) << kind.name;
}

// The game scene seats its crew while it is built, before any settings object has woken and
// registered; each copy still reaches its settings before its first frame, so the defend phase
// marks it used and the build phase builds at its own pace.
TEST_F(AvatarTemplatesFixture, ACrewSeatedWhileTheSceneIsBuiltFindsItsSettings) {
    std::vector<engine::Ref<AvatarSlot>> slots;
    // Seating has to stay inside the batch. After it the settings would be awake, and the test
    // would no longer cover the early case.
    engine.BuildBatch([&] {
        engine::GameObject* manager = engine::GameObject::Create("GameManager");
        for (int i = 0; i < 4; ++i)
            slots.emplace_back(engine::GameObject::Create("Slot")->AddComponent<AvatarSlot>());
        BuildAvatarSettings(manager->transform());
        SeatStartingCrew(slots);
    });
    // One frame is all the copies get to find their settings.
    engine.Step(1.0f / 60);
    for (const auto& slot : slots) {
        ASSERT_FALSE(slot->IsFree());
        const Avatar* avatar = slot->Avatar();
        ASSERT_NE(avatar->settings, nullptr) << avatar->avatarName;
        EXPECT_EQ(avatar->settings.get(), AvatarSettings::GetSettings(avatar->avatarTemplate));
    }
}

} // namespace
