/*
 * Drives the static Audio calls and checks what reaches the back end, mostly through a recorder
 * that keeps a line of text for each call and the last value of each state, switch and parameter.
 * The fixture starts an engine, installs the recorder and makes two objects for calls to be tied
 * to. Bank loads also need frames: their callbacks run inside engine.Step, so those tests step the
 * engine between loading and checking.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Audio.h"
#include "tests/engine/TestSupport.h"

using namespace engine;
using enginetest::kDt;

namespace {

// Members are built from top to bottom, so the engine exists before the recorder is installed and
// the objects are created. Keep it first.
struct AudioFixture : ::testing::Test {
    Engine engine;
    RecordingAudioEngine& recorder = RecordingAudioEngine::Install();
    GameObject* jar = GameObject::Create("jar");
    GameObject* bullet = GameObject::Create("bullet");
};

} // namespace

TEST_F(AudioFixture, RecordsEveryCallInOrder) {
    Audio::SetState("pause", "on");
    EXPECT_NE(Audio::PostEvent("sfx_tap", jar), 0u);
    Audio::PostEvent("music_title", nullptr);
    Audio::SetSwitch("bullet", "fire", bullet);
    Audio::SetRTPCValue("difficulty", 3);
    Audio::SetRTPCValue("genie", 1, jar);
    Audio::StopAll();
    Audio::Suspend(true);
    Audio::WakeupFromSuspend();
    // A call tied to an object ends in @ and the object's name; one without an object has no
    // suffix. Comparing the whole list makes an extra, missing or reordered call fail.
    EXPECT_EQ(recorder.lines(), (std::vector<std::string>{
                                    "SetState pause on",
                                    "PostEvent sfx_tap @jar",
                                    "PostEvent music_title",
                                    "SetSwitch bullet fire @bullet",
                                    "SetRTPCValue difficulty 3",
                                    "SetRTPCValue genie 1 @jar",
                                    "StopAll",
                                    "Suspend renderAnyway",
                                    "WakeupFromSuspend",
                                }));
}

TEST_F(AudioFixture, AnswersWithTheLastValues) {
    Audio::SetState("gameplaystate", "build");
    Audio::SetState("menu", "main");
    Audio::SetState("gameplaystate", "defend");
    EXPECT_EQ(recorder.state("gameplaystate"), "defend");
    EXPECT_EQ(recorder.state("menu"), "main");
    EXPECT_EQ(recorder.state("char1"), std::nullopt);

    // A global parameter and the same parameter on an object are separate.
    Audio::SetRTPCValue("hit_chain", 2);
    Audio::SetRTPCValue("hit_chain", 4, jar);
    Audio::SetRTPCValue("hit_chain", 5);
    EXPECT_EQ(recorder.rtpc("hit_chain"), 5.0f);
    EXPECT_EQ(recorder.rtpc("hit_chain", jar), 4.0f);
    // There is no fall-back: the bullet has no value of its own, so the answer is nullopt and not
    // the global 5.
    EXPECT_EQ(recorder.rtpc("hit_chain", bullet), std::nullopt);

    Audio::SetSwitch("bullet", "ice", bullet);
    EXPECT_EQ(recorder.switchValue("bullet", bullet), "ice");
    EXPECT_EQ(recorder.switchValue("bullet", jar), std::nullopt);

    Audio::PostEvent("genie_jar_open", jar);
    Audio::PostEvent("sfx_bullet_shoot", bullet);
    Audio::PostEvent("sfx_ui_button", nullptr);
    EXPECT_EQ(recorder.events(),
              (std::vector<std::string>{"genie_jar_open", "sfx_bullet_shoot", "sfx_ui_button"}));
    EXPECT_EQ(recorder.eventsOn(jar), std::vector<std::string>{"genie_jar_open"});

    Audio::Suspend();
    EXPECT_TRUE(recorder.suspended());
    Audio::WakeupFromSuspend();
    EXPECT_FALSE(recorder.suspended());
}

// The bank callback fires on the next frame, whether the load works, fails or is refused.
TEST_F(AudioFixture, BankCallbackAlwaysFiresOnTheNextFrame) {
    // answer is what LoadBank returns at once, ends is what the callback hears a frame later. They
    // differ for "Missing", which is accepted with Success and then ends in FileNotFound.
    struct Case {
        const char* bank;
        AudioResult answer;
        AudioResult ends;
    };
    recorder.FailBankLoad("Missing");
    recorder.RefuseBank("Refused");
    const Case cases[] = {
        {"SoundBank", AudioResult::Success, AudioResult::Success},
        {"Missing", AudioResult::Success, AudioResult::FileNotFound},
        {"Refused", AudioResult::Fail, AudioResult::Fail},
    };
    for (const Case& c : cases) {
        std::vector<BankLoad> heard;
        EXPECT_EQ(Audio::LoadBank(c.bank, [&](const BankLoad& load) { heard.push_back(load); }),
                  c.answer)
            << c.bank;
        EXPECT_TRUE(heard.empty()) << c.bank;
        engine.Step(kDt);
        // ASSERT stops the test here on an empty list, because the next lines read heard[0].
        ASSERT_EQ(heard.size(), 1u) << c.bank;
        EXPECT_EQ(heard[0].name, c.bank);
        EXPECT_EQ(heard[0].result, c.ends) << c.bank;
        // A second frame shows that the callback is not repeated.
        engine.Step(kDt);
        EXPECT_EQ(heard.size(), 1u) << c.bank;
    }
}

// The step that runs the first callback must not also serve the load begun inside it, so
// "SoundBank" is heard only after the second step.
TEST_F(AudioFixture, ABankLoadedFromACallbackWaitsAnotherFrame) {
    std::vector<std::string> heard;
    Audio::LoadBank("Init", [&](const BankLoad& first) {
        heard.push_back(first.name);
        Audio::LoadBank("SoundBank", [&](const BankLoad& second) { heard.push_back(second.name); });
    });
    engine.Step(kDt);
    EXPECT_EQ(heard, std::vector<std::string>{"Init"});
    engine.Step(kDt);
    EXPECT_EQ(heard, (std::vector<std::string>{"Init", "SoundBank"}));
}

// No recorder is installed here. The engine's starting back end must still act like a working one:
// a fresh nonzero id for each post and a bank callback after one step.
TEST(AudioTest, SilentBackEndTakesEverything) {
    Engine engine;
    bool loaded = false;
    EXPECT_EQ(Audio::LoadBank("SoundBank", [&](const BankLoad& load) { loaded = load.ok(); }),
              AudioResult::Success);
    const AudioPlayingId a = Audio::PostEvent("sfx_tap", nullptr);
    EXPECT_NE(a, 0u);
    EXPECT_NE(Audio::PostEvent("sfx_tap", nullptr), a);
    engine.Step(kDt);
    EXPECT_TRUE(loaded);

    Audio::SetListenerPaused(true);
    EXPECT_TRUE(Audio::listenerPaused());
}
