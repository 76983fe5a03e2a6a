#include <gtest/gtest.h>

#include "tests/services/SignedAssets.h"

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "avatars/AvatarCloudFactory.h"
#include "avatars/AvatarSettings.h"
#include "avatars/AvatarSlot.h"
#include "avatars/UnlockAvatarCloud.h"
#include "content/Scenes.h"
#include "core/GameColor.h"
#include "core/GameEventDispatcher.h"
#include "core/GameManager.h"
#include "core/GamePlayStats.h"
#include "core/LevelController.h"
#include "core/LevelItem.h"
#include "defend/BirdRndAttackStrategy.h"
#include "defend/DefendState.h"
#include "defend/Life.h"
#include "economy/UnlockGem.h"
#include "economy/UnlockGemInBird.h"
#include "economy/UnlockManager.h"
#include "economy/UnlockState.h"
#include "economy/UnlockUIPanel.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Pointer.h"
#include "engine/Time.h"
#include "engine/Trace.h"
#include "engine/UIControls.h"
#include "engine/UIGraphics.h"
#include "services/IPersistentStorage.h"
#include "services/Services.h"
#include "ui/TutorialHandManager.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

// The shipped game scene of a returning player, taken from the main menu into a defend phase with
// an unlock pending, so that the phase sends the gem bird; the tests shoot it down and play the
// unlock by calling what the taps and drags call.
struct UnlockStateFlow : ::testing::Test {
    SignedAssets assets;
    std::unique_ptr<engine::Engine> engine;
    std::string tracePath;
    GameManager* manager = nullptr;
    UnlockManager* unlocks = nullptr;

    void SetUp() override {
        assets.Sign("settings", R"({"store": {}, "adnetwork": {}})");
        tracePath = (assets.dir / "trace.jsonl").string();
        engine = std::make_unique<engine::Engine>();
        engine::Application::SetStreamingAssetsPath(assets.dir.string());
        engine::Application::SetPersistentDataPath(assets.dir.string());
        ASSERT_TRUE(engine::Trace::Open(tracePath));
        BirdRndAttackStrategy::lastAttackTime = std::numeric_limits<float>::lowest();
        RegisterContent();
        engine->LoadFirstScene(FIRST_SCENE);
        for (int i = 0; i < 60 * 12 && !MarrowgateUtils::Services::FullInitReady(); ++i)
            engine->Step(kDt);
        ASSERT_TRUE(MarrowgateUtils::Services::FullInitReady());
        auto saved = std::make_shared<GamePlayStats::Memento>();
        saved->height = 40;
        auto& storage = MarrowgateUtils::Services::GetInstance().GetPersistentStorage();
        storage.Register(GamePlayStats::SAVE_KEY, saved, GamePlayStats::SAVE_VERSION, false);
        storage.SaveAll();
        for (int i = 0; i < 60 * 12 && GameManager::Instance() == nullptr; ++i) engine->Step(kDt);
        Seconds(3);
        manager = GameManager::Instance();
        unlocks = UnlockManager::Instance();
        ASSERT_NE(manager, nullptr);
        ASSERT_NE(unlocks, nullptr);
    }
    void TearDown() override {
        engine::Time::SetTimeScale(1);
        engine->Shutdown();
        engine.reset();
        engine::Trace::Close();
        GameEventDispatcher::ClearAll();
        GameEventDispatcher::OnLateProgressLoaded.Reset();
        MarrowgateUtils::Services::DestroyInstance();
    }

    void Seconds(float s) {
        for (int i = 0; i < static_cast<int>(s / kDt + 0.5f); ++i) engine->Step(kDt);
    }
    std::string Current() const {
        return manager->gameState != nullptr ? std::string(manager->gameState->Name()) : "";
    }
    AvatarSettings* Settings(Avatar::AvatarId id) const {
        return AvatarSettings::GetSettings(unlocks->FindAvatarForAvatarId(id));
    }
    // The defend phase with `id` pending, until the gem bird is in the air.
    UnlockGemInBird* SendTheGemBird(Avatar::AvatarId id) {
        unlocks->avatarToUnlock = unlocks->FindAvatarForAvatarId(id);
        EXPECT_NE(unlocks->avatarToUnlock, nullptr);
        manager->ChangeState<DefendState>();
        UnlockGemInBird* gem = nullptr;
        for (int i = 0; i < 60 * 5 && gem == nullptr; ++i) {
            engine->Step(kDt);
            auto found = engine::FindObjectsOfType<UnlockGemInBird>(false);
            if (!found.empty()) gem = found.front();
        }
        auto state = std::dynamic_pointer_cast<DefendState>(manager->gameState);
        EXPECT_TRUE(state != nullptr && state->unlockDefend);
        Seconds(0.5f);
        return gem;
    }
    // ... and its shot.
    void ShootTheGemBird(Avatar::AvatarId id) {
        UnlockGemInBird* gem = SendTheGemBird(id);
        ASSERT_NE(gem, nullptr) << "the phase sends the gem bird";
        gem->GetComponentInParent<Life>()->Die(true);
        engine->Step(kDt);
        ASSERT_EQ(Current(), "UnlockState");
    }
    UnlockState* Unlock() const { return dynamic_cast<UnlockState*>(manager->gameState.get()); }
    UnlockAvatarCloud* Cloud() const { return Unlock()->unlockCloud.get(); }
    // Taps the gem `n` times, a few frames apart.
    void TapGem(int n) {
        for (int i = 0; i < n; ++i) {
            engine::PointerEventData press;
            Cloud()->OnPointerDown(press);
            Seconds(0.1f);
        }
    }
    bool ButtonShown() const {
        UnlockUIPanel* panel = Unlock()->GetUI();
        return panel != nullptr && panel->postUnlockUI->activeInHierarchy();
    }
    void PressButton() {
        Unlock()->GetUI()->GetComponentInChildren<engine::Button>(true)->onClick.Invoke();
    }
    std::vector<std::string> TraceLines(const std::string& event) {
        engine::Trace::Close();
        std::vector<std::string> lines;
        std::ifstream in(tracePath);
        for (std::string line; std::getline(in, line);)
            if (line.find("\"event\":\"" + event + "\"") != std::string::npos)
                lines.push_back(line.substr(line.find("\"event\"")));
        return lines;
    }
};

// A first unlock: seven taps break the gem, one copy, the stats first, the button only once the
// copy stands on the tower, reading "Ready"; back in the defend phase the avatar is unlocked.
TEST_F(UnlockStateFlow, AFirstUnlockBreaksOnTheSeventhTapAndEndsOnceItsOneCopyIsPlaced) {
    AvatarSettings* vulcani = Settings(Avatar::AvatarId::vulcani);
    ASSERT_NE(vulcani, nullptr);
    ASSERT_FALSE(UnlockManager::IsAvatarUnlocked(*vulcani));
    const int stockBefore = vulcani->stock();
    ShootTheGemBird(Avatar::AvatarId::vulcani);
    EXPECT_FALSE(unlocks->AreUnlocksAvailable()) << "the kill consumed the unlock";
    ASSERT_NE(Cloud(), nullptr) << "the gem cloud was there for the entry";

    Seconds(0.5f);
    TapGem(1);
    EXPECT_EQ(Cloud()->clicks, 0) << "the gem takes taps only after the entry's second";
    Seconds(0.6f);
    TutorialHandManager* hints = TutorialHandManager::Instance();
    ASSERT_NE(hints, nullptr);
    EXPECT_TRUE(hints->tapTapCristal.counting) << "the tap-the-gem hand is on its way";
    TapGem(6);
    EXPECT_TRUE(Cloud()->locked);
    EXPECT_FALSE(Unlock()->HasPanel());
    TapGem(1);
    EXPECT_TRUE(Unlock()->HasPanel()) << "the seventh tap breaks the gem";
    Seconds(1);
    EXPECT_FALSE(Cloud()->locked);
    EXPECT_EQ(Cloud()->stack, 1);
    EXPECT_TRUE(UnlockManager::IsAvatarUnlocked(*vulcani));
    EXPECT_FALSE(hints->tapTapCristal.counting);
    EXPECT_FALSE(hints->tapTapCristal.root != nullptr && hints->tapTapCristal.root->activeSelf())
        << "the gem is broken: its hand goes";
    // The stats panel brings the genie when it closes: the player closes it (when it waits).
    if (Unlock()->genie == nullptr) Cloud()->OnCloseStats();
    EXPECT_NE(Unlock()->genie, nullptr) << "the stats closed: the genie speaks";
    Seconds(4);
    EXPECT_FALSE(ButtonShown()) << "a never-played avatar is placed before the button shows";

    Cloud()->SwapAvatar(manager->avatarSlots[0].get());
    Seconds(0.2f);
    ASSERT_TRUE(ButtonShown());
    EXPECT_EQ(Unlock()->GetUI()->buttonText->text(), Unlock()->ready) << "no copies left";
    PressButton();
    Seconds(3);
    EXPECT_EQ(Current(), "DefendState");
    EXPECT_EQ(manager->avatarSlots[0]->Avatar()->avatarId, Avatar::AvatarId::vulcani);
    EXPECT_EQ(vulcani->stock(), stockBefore) << "its one copy stands on the tower";
    EXPECT_EQ(
        TraceLines("AvatarUnlocked"),
        (std::vector<std::string>{R"("event":"AvatarUnlocked","avatar":"vulcani","copies":1})"}));
}

// A repeat unlock of a played avatar: its copies come by the height rule, the button shows 2.5 s
// of real time after the genie's line (a pause does not hold it back), and pressing it at once
// sends every copy to stock through the inventory jar.
TEST_F(UnlockStateFlow, ARepeatUnlocksCopiesLeftOverGoToStockAndItsButtonWaitsRealTime) {
    AvatarSettings* white = Settings(Avatar::AvatarId::white);
    ASSERT_NE(white, nullptr);
    white->SetUsed(true);
    ShootTheGemBird(Avatar::AvatarId::white);
    const int stockBefore = white->stock();
    Seconds(1.1f);
    TapGem(7);
    Seconds(1);
    const int copies = Cloud()->stack;
    EXPECT_EQ(copies, UnlockManager::CalculateAvatarCountForRating(white->rarity));
    Seconds(2.8f);
    ASSERT_NE(Unlock()->genie, nullptr) << "3 s after the unlock the genie speaks";
    EXPECT_FALSE(ButtonShown());
    manager->Pause(nullptr);
    ASSERT_TRUE(manager->Paused);
    Seconds(2.6f);
    EXPECT_TRUE(ButtonShown()) << "the wait is in real time";
    manager->Unpause();

    // A second press, as a quick double tap gives, changes nothing more.
    engine::Ref<engine::Button> button =
        Unlock()->GetUI()->GetComponentInChildren<engine::Button>(true);
    button->onClick.Invoke();
    if (button != nullptr) button->onClick.Invoke();
    Seconds(0.5f);
    ASSERT_EQ(Current(), "UnlockState") << "the exit waits for the jar";
    for (int i = 0; i < 60 * 10 && Current() == "UnlockState"; ++i) engine->Step(kDt);
    EXPECT_EQ(Current(), "DefendState");
    EXPECT_EQ(white->stock(), stockBefore + copies);
    EXPECT_EQ(AvatarCloudFactory::Instance()->GetUnlockAvatarCloud(), nullptr);
    const std::string expected =
        R"("event":"AvatarUnlocked","avatar":"white","copies":)" + std::to_string(copies) + "}";
    EXPECT_EQ(TraceLines("AvatarUnlocked"), std::vector<std::string>{expected});
}

// The entry's second is scaled time: while paused the gem takes no taps.
TEST_F(UnlockStateFlow, APauseHoldsTheEntryWaitBeforeTheGemTakesTaps) {
    ShootTheGemBird(Avatar::AvatarId::vulcani);
    manager->Pause(nullptr);
    ASSERT_TRUE(manager->Paused);
    Seconds(2);
    TapGem(1);
    EXPECT_EQ(Cloud()->clicks, 0);
    manager->Unpause();
    Seconds(1.1f);
    TapGem(1);
    EXPECT_EQ(Cloud()->clicks, 1);
}

// A gem bird shot when its unlock was already taken is an ordinary kill: an unlock stage without
// a gem to break would never end.
TEST_F(UnlockStateFlow, AGemBirdShotWithNoUnlockPendingLeavesTheRoundInTheFight) {
    UnlockGemInBird* gem = SendTheGemBird(Avatar::AvatarId::vulcani);
    ASSERT_NE(gem, nullptr);
    unlocks->avatarToUnlock = nullptr;
    const int32_t count = unlocks->GetUnlockGem()->GetUnlockCount();
    gem->GetComponentInParent<Life>()->Die(true);
    Seconds(0.5f);
    EXPECT_EQ(Current(), "DefendState");
    EXPECT_EQ(unlocks->GetUnlockGem()->GetUnlockCount(), count);
}

// The stage takes the touch input from the fight, so the fight's birds fly off as it begins; and
// a crew lost during the stage (the defeat rule watches in every state) ends the run there.
TEST_F(UnlockStateFlow, TheGemBirdEndsAWaveAndItsSky) {
    LevelController* levels = LevelController::Instance();
    GameColor* colors = GameColor::Instance();
    ASSERT_NE(levels, nullptr);
    ASSERT_NE(colors, nullptr);
    LevelArea wave(LevelItem::Type::WaveRed, 0, 1000);
    levels->CurrentArea = &wave;
    colors->UpdateZoneColor(1);
    ASSERT_EQ(colors->colorsRequest(GameColor::ZONE_LAYER), colors->waveZoneColor.at(1));
    ASSERT_NE(SendTheGemBird(Avatar::AvatarId::vulcani), nullptr);
    EXPECT_EQ(levels->CurrentArea, nullptr);
    EXPECT_EQ(colors->colorsRequest(GameColor::ZONE_LAYER), colors->normalZoneColor);
}

TEST_F(UnlockStateFlow, TheFightsBirdsFlyOffAsTheStageBeginsAndADefeatThereEndsTheRun) {
    UnlockGemInBird* gem = SendTheGemBird(Avatar::AvatarId::vulcani);
    ASSERT_NE(gem, nullptr);
    auto attackers = [&] {
        std::vector<BirdRndAttackStrategy*> found;
        for (const auto& bird : manager->birdsInGame)
            if (auto* strategy =
                    bird != nullptr ? bird->GetComponent<BirdRndAttackStrategy>() : nullptr;
                strategy != nullptr &&
                bird.get() != gem->GetComponentInParent<Life>()->gameObject())
                found.push_back(strategy);
        return found;
    };
    // The first yellow bird of a level comes one period (ten seconds) into the fight.
    for (int i = 0; i < 60 * 12 && attackers().empty(); ++i) engine->Step(kDt);
    ASSERT_FALSE(attackers().empty()) << "the fight sends birds besides the gem bird";
    gem->GetComponentInParent<Life>()->Die(true);
    for (int i = 0; i < 60 * 3 && Current() != "UnlockState"; ++i) engine->Step(kDt);
    ASSERT_EQ(Current(), "UnlockState");
    engine->Step(kDt);
    for (BirdRndAttackStrategy* strategy : attackers())
        EXPECT_TRUE(strategy->aborted) << "a bird of the fight still hunts during the stage";

    for (const auto& slot : manager->avatarSlots)
        if (slot != nullptr) slot->SetAvatar(nullptr, false);
    for (int i = 0; i < 60 * 5 && Current() == "UnlockState"; ++i) engine->Step(kDt);
    EXPECT_EQ(Current(), "GameOverState");
}

} // namespace
