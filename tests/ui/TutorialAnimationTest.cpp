#include <gtest/gtest.h>

#include "tests/services/SignedAssets.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "avatars/AvatarSlot.h"
#include "content/Scenes.h"
#include "content/TutorialContent.h"
#include "core/GameEventDispatcher.h"
#include "core/GameManager.h"
#include "economy/UnlockManager.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Time.h"
#include "monetisation/IStore.h"
#include "services/IPersistentStorage.h"
#include "services/Services.h"
#include "ui/TutorialAnimationState.h"

using MarrowgateUtils::Services;

namespace {

constexpr float DT = 1.0f / 60.0f;

std::string StateName() {
    GameManager* manager = GameManager::Instance();
    return manager != nullptr && manager->gameState != nullptr
               ? std::string(manager->gameState->Name())
               : std::string();
}

struct SavedIntro {
    int version;
    bool firstCoinsGiven;
};

struct IntroCase {
    const char* name;
    std::optional<SavedIntro> saved;
    int coinsGiven;
};

// The shipped game from a data folder that may already hold an intro record: the loading scene
// boots the hub, the record is stored, and the game scene plays its intro.
class IntroCutscene : public testing::Test {
protected:
    SignedAssets assets;
    engine::Engine engine;

    void TearDown() override {
        engine.Shutdown();
        GameEventDispatcher::ClearAll();
        Services::DestroyInstance();
    }
    void Boot(const std::optional<SavedIntro>& saved) {
        engine::Application::SetStreamingAssetsPath(assets.dir.string());
        engine::Application::SetPersistentDataPath(assets.dir.string());
        assets.Sign("settings", R"({"store": {}, "adnetwork": {}})");
        RegisterContent();
        engine.LoadFirstScene(FIRST_SCENE);
        for (int i = 0; i < 60 * 12 && !Services::FullInitReady(); ++i) engine.Step(DT);
        ASSERT_TRUE(Services::FullInitReady());
        if (saved) {
            auto record = std::make_shared<TutorialAnimationState::Memento>();
            record->firstCoinsGiven = saved->firstCoinsGiven;
            auto& storage = Services::GetInstance().GetPersistentStorage();
            storage.Register(TutorialAnimationState::SAVE_KEY, record, saved->version, false);
            storage.SaveAll();
        }
        for (int i = 0; i < 60 * 12 && StateName() != "TutorialAnimationState"; ++i)
            engine.Step(DT);
        ASSERT_EQ(StateName(), "TutorialAnimationState");
    }
    // Steps until the intro has handed over; the frames it took.
    int64_t PlayIntro() {
        const int64_t entered = engine::Time::frameCount();
        for (int i = 0; i < 60 * 10 && StateName() == "TutorialAnimationState"; ++i)
            engine.Step(DT);
        EXPECT_EQ(StateName(), "TutorialDefendState");
        return engine::Time::frameCount() - entered;
    }
    int StoreCoins() const { return Services::GetInstance().GetStore()->GetVCCount("coins"); }
};

// The starting coins come once per record of this version: a fresh or outdated record gives
// them (and is replaced by one that says so), a record of this version that has given them
// gives nothing. They reach the store when the tutorial's defend phase begins.
class IntroCoins : public IntroCutscene, public testing::WithParamInterface<IntroCase> {};

TEST_P(IntroCoins, TheStartingCoinsComeOncePerRecordOfItsVersion) {
    Boot(GetParam().saved);
    auto* intro = dynamic_cast<TutorialAnimationState*>(GameManager::Instance()->gameState.get());
    ASSERT_NE(intro, nullptr);
    ASSERT_NE(intro->memento, nullptr);
    EXPECT_TRUE(intro->memento->firstCoinsGiven);
    PlayIntro();
    EXPECT_EQ(StoreCoins(), GetParam().coinsGiven);
    auto& storage = Services::GetInstance().GetPersistentStorage();
    storage.SaveAll();
    EXPECT_EQ(storage.GetKeyVersion(TutorialAnimationState::SAVE_KEY),
              TutorialAnimationState::SAVE_VERSION);
}

constexpr int VERSION = TutorialAnimationState::SAVE_VERSION;
INSTANTIATE_TEST_SUITE_P(
    Records, IntroCoins,
    testing::Values(IntroCase{"NoRecord", std::nullopt, 5000},
                    IntroCase{"ThisVersionGiven", SavedIntro{VERSION, true}, 0},
                    IntroCase{"ThisVersionNotGiven", SavedIntro{VERSION, false}, 5000},
                    IntroCase{"OlderVersionGiven", SavedIntro{VERSION - 1, true}, 5000}),
    [](const testing::TestParamInfo<IntroCase>& p) { return std::string(p.param.name); });

// The intro hands over on the first frame its animation has run to its end, not before, and its
// exit puts the first available avatar on the first tower slot.
TEST_F(IntroCutscene, TheIntroEndsWithItsAnimationAndLeavesTheFirstAvatarOnTheTower) {
    Boot(std::nullopt);
    GameManager* manager = GameManager::Instance();
    EXPECT_EQ(manager->GetAvatarAmount(), 0) << "a new game's tower starts empty";
    const int64_t frames = PlayIntro();
    EXPECT_EQ(frames, static_cast<int64_t>(TutorialContent::INTRO_LENGTH / DT + 0.5f));
    engine.Step(DT);
    ASSERT_FALSE(manager->avatarSlots[0]->IsFree());
    EXPECT_EQ(manager->avatarSlots[0]->Avatar()->avatarTemplate,
              UnlockManager::Instance()->GetAvailableAvatars().front());
    EXPECT_EQ(manager->GetAvatarAmount(), 1);
}

// With no avatar available the intro still ends, leaving the tower empty, instead of reading past
// an empty list.
TEST_F(IntroCutscene, WithNoAvailableAvatarTheIntroEndsWithoutPlacingOne) {
    Boot(std::nullopt);
    UnlockManager::Instance()->availableAvatars.clear();
    PlayIntro();
    engine.Step(DT);
    EXPECT_EQ(GameManager::Instance()->GetAvatarAmount(), 0);
}

} // namespace
