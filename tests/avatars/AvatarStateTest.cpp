/*
 * Runs an avatar's state queue inside a real engine and checks which states it passed through, in
 * which order and when. The fixture opens a trace file, builds one avatar and counts spawn events.
 * A test then requests states with ChangeState, steps the engine where frames matter, and looks at
 * the avatar's members. States that were entered and left again no longer show in those members,
 * so Changes() reads them from the trace. Changes() closes the trace first, which is why it is the
 * last check wherever it is used.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "avatars/Avatar.h"
#include "core/GameEventDispatcher.h"
#include "engine/AnimatorController.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Trace.h"
#include "tests/support/TempDir.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
using States = AvatarDefend::States;

// An avatar with an animator that has no transitions, so a fired trigger stays set and can be
// seen; every state change is read back from the trace.
struct AvatarQueueFixture : ::testing::Test {
    TempDir dir{"tower-crew-avatar-states"};
    engine::Engine engine;
    Avatar* avatar = nullptr;
    engine::Animator* animator = nullptr;
    int spawns = 0;

    // The trace is opened before the avatar exists, so that its very first change is already
    // recorded. The listener is added before the avatar too, otherwise a spawn announced early
    // would be missed by the count.
    void SetUp() override {
        ASSERT_TRUE(engine::Trace::Open(dir.File("trace.jsonl")));
        GameEventDispatcher::OnAvatarSpawn.AddListener([this](Avatar*) { ++spawns; });
        engine::GameObject* go = engine::GameObject::Create("Avatar");
        animator = go->AddComponent<engine::Animator>();
        animator->SetRuntimeAnimatorController(engine::AnimatorController::Create(
            {.name = "Probe",
             .parameters = {{.name = "Idle", .type = engine::AnimatorParameterType::Trigger},
                            {.name = "Visible", .type = engine::AnimatorParameterType::Bool}},
             .layers = {{.name = "Base", .states = {{.name = "Still", .loop = true}}}}}));
        avatar = go->AddComponent<Avatar>();
        avatar->avatarName = "probe";
        avatar->Initialize(nullptr);
    }
    void TearDown() override {
        engine.Shutdown();
        engine::Trace::Close();
        GameEventDispatcher::ClearAll();
    }

    // "from>to" of every change written so far.
    std::vector<std::string> Changes() {
        // Closing puts all written lines on disk before they are read. TearDown closes the trace
        // again, so a second Close has to stay harmless.
        engine::Trace::Close();
        std::vector<std::string> changes;
        std::ifstream in(dir.File("trace.jsonl"));
        for (std::string line; std::getline(in, line);) {
            auto field = [&line](const std::string& name) {
                // The value starts after the opening quote, the name and the three characters that
                // follow it, which is the name's length plus 4: for "from" that is 8 characters
                // past the match. It runs to the next quote, so an empty value gives an empty
                // string, and the first change reads ">AvatarIdle".
                size_t at = line.find("\"" + name + "\":\"") + name.size() + 4;
                return line.substr(at, line.find('"', at) - at);
            };
            // Other events share the file and need not carry these fields, so they are skipped
            // before field() is called.
            if (line.find("\"AvatarStateChanged\"") == std::string::npos) continue;
            EXPECT_EQ(field("avatar"), "probe");
            changes.push_back(field("from") + ">" + field("to"));
        }
        return changes;
    }
};

TEST_F(AvatarQueueFixture, TheFirstFrameEntersIdleAndAnnouncesTheAvatar) {
    // Initialize alone enters no state; the change comes with the first step.
    EXPECT_EQ(avatar->currentAvState, nullptr);
    engine.Step(kDt);
    EXPECT_EQ(avatar->currentAvState, &avatar->avatarIdle);
    EXPECT_TRUE(avatar->avatarIdle.enabled);
    EXPECT_EQ(spawns, 1);
    EXPECT_EQ(Changes(), (std::vector<std::string>{">AvatarIdle"}));
}

TEST_F(AvatarQueueFixture, TwoRequestsInOneFrameBothRunInOrder) {
    engine.Step(kDt);
    // No frame lies between the two requests. The builder state is already left again when the
    // checks run, so the trace is what proves that it was not skipped.
    avatar->ChangeState<AvatarBuilder>();
    avatar->ChangeState<AvatarDefend>();
    engine.Step(kDt);
    EXPECT_EQ(avatar->currentAvState, &avatar->avatarDefend);
    EXPECT_FALSE(avatar->avatarIdle.enabled);
    EXPECT_FALSE(avatar->avatarBuilder.enabled);
    EXPECT_TRUE(avatar->avatarDefend.enabled);
    EXPECT_TRUE(avatar->statesInQueue.empty());
    EXPECT_FALSE(avatar->IsChangingState());
    EXPECT_EQ(Changes(), (std::vector<std::string>{">AvatarIdle", "AvatarIdle>AvatarBuilder",
                                                   "AvatarBuilder>AvatarDefend"}));
}

TEST_F(AvatarQueueFixture, RequestingTheCurrentStateRunsItsExitAndEntryAgain) {
    engine.Step(kDt);
    // The first frame's entry left this trigger set. Clearing it means that the true value below
    // can only come from the second entry.
    animator->ResetTrigger("Idle");
    avatar->ChangeState<AvatarIdle>();
    EXPECT_TRUE(animator->GetBool("Idle")) << "the idle trigger fires again";
    EXPECT_TRUE(avatar->avatarIdle.enabled);
    EXPECT_EQ(Changes(), (std::vector<std::string>{">AvatarIdle", "AvatarIdle>AvatarIdle"}));
}

TEST_F(AvatarQueueFixture, ARequestWaitsForTheDefendStateToBeBackToNormal) {
    engine.Step(kDt);
    avatar->ChangeState<AvatarDefend>();
    // Set by hand before the requests, so that the exit from the defend state is blocked from the
    // first of them on.
    avatar->avatarDefend.currentState = States::Captured;
    avatar->ChangeState<AvatarBuilder>();
    avatar->ChangeState<AvatarIdle>();

    // Captured, falling (ready for the phase to end, not yet back), climbing, running back: the
    // exit holds on.
    for (States held :
         {States::Captured, States::Falling, States::Climbing, States::Repositioning}) {
        avatar->avatarDefend.currentState = held;
        // Several frames per state show that the exit waits on the state itself and does not run
        // out after a frame or two.
        for (int i = 0; i < 3; ++i) engine.Step(kDt);
        EXPECT_EQ(avatar->currentAvState, &avatar->avatarDefend) << static_cast<int>(held);
        EXPECT_TRUE(avatar->avatarDefend.enabled);
        // The builder is taken for the change under way; idle waits in the queue.
        EXPECT_EQ(avatar->statesInQueue.size(), 1u);
        EXPECT_FALSE(avatar->avatarBuilder.enabled);
        EXPECT_TRUE(avatar->IsChangingState());
    }

    avatar->avatarDefend.currentState = States::Normal;
    // One step is enough for both waiting changes: defend to builder, then builder to idle from
    // the queue.
    engine.Step(kDt);
    EXPECT_EQ(avatar->currentAvState, &avatar->avatarIdle);
    EXPECT_FALSE(avatar->avatarDefend.enabled);
    EXPECT_FALSE(avatar->IsChangingState());
    EXPECT_EQ(Changes(),
              (std::vector<std::string>{">AvatarIdle", "AvatarIdle>AvatarDefend",
                                        "AvatarDefend>AvatarBuilder", "AvatarBuilder>AvatarIdle"}));
}

TEST_F(AvatarQueueFixture, EnteringTheDefendStateClearsFromLimboAndMakesTheAvatarTargetable) {
    engine.Step(kDt);
    avatar->FromLimbo = true;
    // The last reposition is put at the present moment. No step runs before the checks, so the
    // clock stands still and it is the state's entry, not passing time, that makes the avatar
    // targetable.
    avatar->avatarDefend.lastRepositionTime = engine::Time::time();
    EXPECT_FALSE(avatar->targetable());
    avatar->ChangeState<AvatarDefend>();
    EXPECT_FALSE(avatar->FromLimbo);
    EXPECT_TRUE(avatar->targetable());
    EXPECT_TRUE(animator->GetBool("Visible"));
    avatar->SetTargetable(false);
    EXPECT_FALSE(avatar->targetable());
}

TEST_F(AvatarQueueFixture, ACopyNeverInitialisedDropsItsRequests) {
    // Initialize is left out on purpose. The step must neither enter a state nor leave a request
    // waiting in the queue.
    auto* stray = engine::GameObject::Create("Stray")->AddComponent<Avatar>();
    engine.Step(kDt);
    EXPECT_EQ(stray->currentAvState, nullptr);
    EXPECT_TRUE(stray->statesInQueue.empty());
}

} // namespace
