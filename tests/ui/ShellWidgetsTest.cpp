/*
 * Checks small widgets of the game's shell: sounds on buttons, hover sprites on phones, the defend
 * timer and the delayed change of scene. Each test builds its own engine and a few objects, runs
 * frames or calls the component directly, and reads the effect from a recorder, a text or a static
 * value. Several of these values outlive the engine, such as the device profile and
 * TimerUI::maxTime, so the tests put them back by hand.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ContinueState.h"
#include "core/GameEventDispatcher.h"
#include "core/GameManager.h"
#include "core/GamePlayStats.h"
#include "defend/DefendState.h"
#include "engine/Audio.h"
#include "engine/DeviceInfo.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/UIControls.h"
#include "engine/UIGraphics.h"
#include "tests/engine/TestSupport.h"
#include "ui/ChangeSceneTo.h"
#include "ui/DisableHoverInMobile.h"
#include "ui/SoundEvent.h"
#include "ui/TimerUI.h"

using engine::GameObject;

namespace {

constexpr float kDt = 1.0f / 60;

TEST(SoundEventTest, PostsItsEventsByIndexNameTapAndPressOnlyWhenItIsAButton) {
    engine::Engine engine;
    auto& audio = engine::RecordingAudioEngine::Install();
    enginetest::LogCapture log;
    GameObject* buttonGo = GameObject::Create("Play");
    buttonGo->AddComponent<engine::Button>();
    auto* onButton = buttonGo->AddComponent<SoundEvent>();
    // Two different names show which entry is used: Play(1) gives the second, while a click and a
    // press both give the first.
    onButton->events = {"ui_first", "ui_second"};
    onButton->isBtn = true;
    GameObject* plainGo = GameObject::Create("Plain");
    auto* onPlain = plainGo->AddComponent<SoundEvent>();
    onPlain->events = {"ui_plain"};
    // Marked as a button, but the object has no Button component; the mark alone does not make a
    // press play.
    onPlain->isBtn = true;
    engine::PointerEventData press;

    onButton->Play(1);
    // A name is posted as it stands and need not be in the events list.
    onButton->Play("ui_named");
    onButton->OnClick();
    onButton->OnPointerDown(press);
    onButton->Play(2); // past the list: nothing
    EXPECT_EQ(audio.eventsOn(buttonGo),
              (std::vector<std::string>{"ui_second", "ui_named", "ui_first", "ui_first"}));

    onPlain->OnPointerDown(press);
    EXPECT_TRUE(audio.eventsOn(plainGo).empty());
    ASSERT_EQ(log.warnings.size(), 2u);
    // The warning carries the object's name, so the wrongly marked object can be found in a scene.
    EXPECT_NE(log.warnings[1].find("Plain"), std::string::npos) << log.warnings[1];
    // Not marked as a button: a press plays nothing and says nothing.
    onPlain->isBtn = false;
    onPlain->OnPointerDown(press);
    EXPECT_TRUE(audio.eventsOn(plainGo).empty());
    EXPECT_EQ(log.warnings.size(), 2u);
    engine.Shutdown();
}

struct HoverCase {
    engine::RuntimePlatform platform;
    bool hoverKept;
};

class DisableHoverTest : public testing::TestWithParam<HoverCase> {};

TEST_P(DisableHoverTest, OnPhonesEveryControlBelowLosesOnlyItsHoverSprite) {
    engine::Engine engine;
    engine::DeviceProfile profile = engine::DeviceInfo::profile();
    // The profile is shared by the whole process, so it is kept here and put back at the end;
    // otherwise later tests would run as a phone.
    const engine::DeviceProfile original = profile;
    profile.platform = GetParam().platform;
    engine::DeviceInfo::SetProfile(profile);
    const engine::Sprite hover{.shape = engine::SpriteShape::Ellipse};
    const engine::Sprite pressed{.shape = engine::SpriteShape::Rectangle};
    std::vector<engine::Selectable*> controls;
    engine.BuildBatch([&] {
        GameObject* root = GameObject::Create("Screen");
        root->AddComponent<DisableHoverInMobile>();
        GameObject* own = root;
        GameObject* hidden = GameObject::Create("Hidden");
        hidden->transform()->SetParent(root->transform());
        // The inactive child checks that the search also reaches controls that are switched off at
        // the time, which would otherwise keep their hover sprite when shown later.
        hidden->SetActive(false);
        for (GameObject* go : {own, hidden}) {
            auto* control = go->AddComponent<engine::Button>();
            // Both sprites are set, so that losing the hover sprite can be told from losing the
            // whole sprite state.
            control->SetSpriteState({.highlightedSprite = hover, .pressedSprite = pressed});
            controls.push_back(control);
        }
    });
    engine.Step(kDt);
    for (engine::Selectable* control : controls) {
        EXPECT_EQ(control->spriteState().highlightedSprite.has_value(), GetParam().hoverKept);
        EXPECT_TRUE(control->spriteState().pressedSprite.has_value());
    }
    engine::DeviceInfo::SetProfile(original);
    engine.Shutdown();
}

INSTANTIATE_TEST_SUITE_P(Platforms, DisableHoverTest,
                         testing::Values(HoverCase{engine::RuntimePlatform::Android, false},
                                         HoverCase{engine::RuntimePlatform::IPhonePlayer, false},
                                         HoverCase{engine::RuntimePlatform::LinuxPlayer, true}));

TEST(TimerUITest, CountsOnlyInDefendPhasesAndKeepsTheLongestForTheNextRead) {
    engine::Engine engine;
    GameObject* managerGo = GameObject::Create("GameManager");
    managerGo->AddComponent<GamePlayStats>();
    auto* manager = managerGo->AddComponent<GameManager>();
    // Static, so a value left by another timer would hide the result of this one.
    TimerUI::maxTime = 0;
    GameObject* timerGo = GameObject::Create("Timer");
    auto* timer = timerGo->AddComponent<TimerUI>();
    auto* current = GameObject::Create("Current")->AddComponent<engine::Text>();
    timer->currentTimeUI = current;
    engine.Step(kDt);

    // Changes the state first and then runs the frames, so the whole stretch counts under the new
    // state.
    auto phase = [&](std::shared_ptr<GameState> state, int frames) {
        manager->gameState = std::move(state);
        engine.RunFrames(frames, kDt);
    };
    // 60 and 30 defend frames give 1.0 s and 0.5 s; the 2 s of ContinueState between them add
    // nothing, and the count goes on from 1.0 instead of starting again.
    phase(std::make_shared<DefendState>(), 60);
    phase(std::make_shared<ContinueState>(), 120);
    phase(std::make_shared<DefendState>(), 30);
    EXPECT_NEAR(timer->currentTime, 1.5f, 1e-3f);
    EXPECT_EQ(current->text(), "1.50");

    // With the first timer gone, its 1.5 s must be in the static maximum, which is where the next
    // timer reads it from.
    engine::DestroyImmediate(timerGo);
    EXPECT_NEAR(TimerUI::maxTime, 1.5f, 1e-3f);
    auto* next = GameObject::Create("Timer")->AddComponent<TimerUI>();
    auto* best = GameObject::Create("Best")->AddComponent<engine::Text>();
    next->maxTimeUI = best;
    engine.Step(kDt);
    EXPECT_EQ(best->text(), "1.50");
    // The manager lets go of its state before the shutdown, and the static maximum is zeroed for
    // whoever runs next.
    manager->gameState = nullptr;
    TimerUI::maxTime = 0;
    engine.Shutdown();
    GameEventDispatcher::ClearAll();
}

TEST(ChangeSceneToTest, LoadsTheSceneOnlyOnceItsDelayHasPassed) {
    engine::Engine engine;
    engine::SceneManager::Register("ChangeFrom", [] {
        GameObject::Create("Changer")->AddComponent<ChangeSceneTo>()->loadDelay = 0.5f;
    });
    engine::SceneManager::Register("ChangeTo", [] {});
    engine.LoadFirstScene("ChangeFrom");
    engine.Step(kDt);
    engine::FindObjectOfType<ChangeSceneTo>(false)->ChangeScene("ChangeTo");
    // 25 frames are about 0.42 s, short of the 0.5 s delay; the ten that follow bring it to about
    // 0.58 s.
    engine.RunFrames(25, kDt);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "ChangeFrom");
    engine.RunFrames(10, kDt);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "ChangeTo");
    engine.Shutdown();
}

} // namespace
