#include <gtest/gtest.h>

#include "tests/app/RoadPlayer.h"
#include "tests/app/ScriptedPlayer.h"

#include <array>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "avatars/AvatarSlot.h"
#include "avatars/BlueVaseAvatarCloud.h"
#include "avatars/FusionPlatform.h"
#include "avatars/FusionScreen.h"
#include "economy/DailyGiftScreen.h"
#include "economy/GenieUIPanel.h"
#include "engine/GameObject.h"
#include "engine/InputScript.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/UIGraphics.h"
#include "services/TimeKeeper.h"
#include "tests/support/TempDir.h"
#include "ui/ScreenCanvas.h"

namespace {

using road::Named;
using road::OnFusionScreen;
using road::StepUntil;

// The picker's cloud of the white avatar, whose gift of copies the first entry brought.
BlueVaseAvatarCloud* WhiteCloud() {
    for (BlueVaseAvatarCloud* cloud : engine::FindObjectsOfType<BlueVaseAvatarCloud>(false))
        if (cloud->interactable && cloud->currentAvatar != nullptr &&
            cloud->currentAvatar->avatarName == "white")
            return cloud;
    return nullptr;
}

// Across above the platform, then straight down onto the slot: a copy snaps onto the first slot
// it comes near, so it must not pass over the ones already taken.
void DragDownOnto(Player& player, engine::Vector2 from, engine::Vector2 slot) {
    const engine::Vector2 above{slot.x, from.y};
    std::vector<std::pair<int, std::string>> lines{{0, "down " + Player::At(from)}};
    for (int i = 1; i <= 5; ++i)
        lines.push_back({2 * i, "move " + Player::At(from + (above - from) * (i / 5.0f))});
    const engine::Vector2 to = slot;
    for (int i = 1; i <= 5; ++i)
        lines.push_back({10 + 2 * i, "move " + Player::At(above + (to - above) * (i / 5.0f))});
    lines.push_back({24, "up " + Player::At(to)});
    lines.push_back({56, ""});
    player.Play(lines);
}

// From the menu to the fusion place, four white copies tapped onto the platform, the free fusion,
// the new avatar shown and dismissed, and back to the menu.
void FuseFourWhites(Game& game, Player& player) {
    engine::GameObject* button = Named("FusionButton");
    ASSERT_NE(button, nullptr);
    player.Tap(button, 20);
    ASSERT_TRUE(StepUntil(game, OnFusionScreen, 5)) << "the camera took the player to fusion";
    ASSERT_TRUE(StepUntil(game, FusionPlatform::IsVisible, 2));
    game.Step(60 * 2);
    FusionPlatform* platform = FusionPlatform::Instance();
    ASSERT_NE(platform, nullptr);
    for (const engine::Ref<AvatarSlot>& slot : platform->Slots()) {
        BlueVaseAvatarCloud* cloud = WhiteCloud();
        ASSERT_NE(cloud, nullptr);
        ASSERT_NO_FATAL_FAILURE(DragDownOnto(player, OnScreen(cloud->currentAvatar->gameObject()),
                                             OnScreen(slot->gameObject())));
    }
    ASSERT_EQ(platform->getAvatarCount(), FusionPlatform::AVATARS_REQUIERED);
    ASSERT_TRUE(platform->FusionAvailable());
    engine::GameObject* fuse = Named("FuseButton");
    ASSERT_NE(fuse, nullptr);
    player.Tap(fuse, 60 * 3);
    EXPECT_EQ(platform->getAvatarCount(), 0) << "the four went into the cauldron";
    // The new avatar's panel goes at a tap anywhere.
    player.Tap(engine::Vector2{270, 480}, 60 * 2);
    engine::GameObject* back = Named("Back");
    ASSERT_NE(back, nullptr);
    player.Tap(back, 60 * 3);
}

const char* const HEADER =
    "# Fusion: from the main menu to the fusion place, four white copies (the first entry's gift)\n"
    "# onto the platform, the free first fusion, its new avatar, and back to the menu.\n"
    "# Plays headless with seed 1 on the saves assets/demo/first-game.txt leaves:\n"
    "#   scripts/play --input assets/demo/fusion.txt\n";

void ExpectTheFusion(const TraceLines& trace) {
    const std::vector<std::string> done = trace.Of("FusionDone");
    ASSERT_EQ(done.size(), 1u);
    EXPECT_NE(done[0].find("\"inputs\":[\"white\",\"white\",\"white\",\"white\"]"),
              std::string::npos)
        << done[0];
    EXPECT_NE(done[0].find("\"rarity\":\"Rare\",\"success\":true"), std::string::npos) << done[0];
}

} // namespace

TEST(FusionRoadTest, AReturningPlayerFusesFourAvatarsAndComesBackToTheMenu) {
    TempDir data{"fusion-road"};
    ASSERT_NO_FATAL_FAILURE(PrepareDemoData("fusion", data.path));
    const std::string tracePath = data.File("trace.jsonl");
    {
        Game game(data.path, tracePath);
        Player player(game);
        ASSERT_TRUE(StepUntil(
            game, [] { return StateName() == "ContinueState"; }, 20));
        road::SettleInTheMenu(player, 360);
        ASSERT_NO_FATAL_FAILURE(FuseFourWhites(game, player));
        EXPECT_EQ(StateName(), "ContinueState");
        EXPECT_FALSE(FusionPlatform::IsVisible());
        WriteDemoScript("fusion", HEADER, player.script);
    }
    ExpectTheFusion(TraceLines(tracePath));
}

TEST(FusionRoadTest, TheShippedDemoPlaysTheSameRoadTwice) {
    const std::vector<TraceLines> traces = ReplayDemoTwice("fusion");
    ASSERT_EQ(traces.size(), 2u);
    for (const TraceLines& trace : traces) ExpectTheFusion(trace);
    EXPECT_EQ(traces[0].lines, traces[1].lines);
}

// The fusion place is no crew to start a run with: the genie's ready button stays hidden there
// while copies are placed and after the fusion, and a tap where it stands starts nothing.
TEST(FusionRoadTest, TheReadyButtonStaysHiddenAtTheFusionPlaceAndATapThereStartsNoRun) {
    TempDir data{"fusion-ready"};
    ASSERT_NO_FATAL_FAILURE(PrepareDemoData("fusion", data.path));
    Game game(data.path, "");
    std::string error;
    std::optional<engine::InputScript> demo =
        engine::InputScript::Load(DemoScript("fusion"), error);
    ASSERT_TRUE(demo.has_value()) << error;
    game.engine.SetInputSource(&*demo);
    // Up to the new avatar dismissed, before the way back.
    constexpr int64_t kAfterTheFusion = 1560;
    int64_t framesThere = 0;
    std::vector<int64_t> shown;
    while (engine::Time::frameCount() < kAfterTheFusion) {
        game.Step();
        if (!FusionPlatform::IsVisible()) continue;
        ++framesThere;
        if (road::ReadyButton() != nullptr) shown.push_back(engine::Time::frameCount());
    }
    ASSERT_GT(framesThere, 0) << "the demo never reached the fusion place";
    EXPECT_TRUE(shown.empty()) << shown.size() << " frames with the ready button, from frame "
                               << shown.front();
    ASSERT_TRUE(FusionPlatform::IsVisible());

    GenieUIPanel* panel = GenieUIPanel::CurrentPanel.get();
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->readyButton, nullptr);
    Player player(game);
    player.Tap(OnScreen(panel->readyButton.get()), 120);
    EXPECT_EQ(StateName(), "ContinueState");
    EXPECT_TRUE(FusionPlatform::IsVisible());
    EXPECT_FALSE(GameManager::Instance()->playStarted);
}

// Midnight passes while the player is in the fusion place: the gift offered on the way back
// reads as it does when the menu offers it.
TEST(FusionRoadTest, AGiftFallingDueInTheFusionPlaceIsOfferedInThePlayersLanguage) {
    TempDir data{"fusion-gift"};
    ASSERT_NO_FATAL_FAILURE(PrepareDemoData("fusion", data.path));
    Game game(data.path, "");
    Player player(game);
    ASSERT_TRUE(StepUntil(
        game, [] { return StateName() == "ContinueState"; }, 20));
    road::SettleInTheMenu(player, 360);
    ASSERT_EQ(engine::FindObjectOfType<DailyGiftScreen>(false), nullptr)
        << "taken in the first game";
    engine::GameObject* button = Named("FusionButton");
    ASSERT_NE(button, nullptr);
    player.Tap(button, 20);
    ASSERT_TRUE(StepUntil(game, OnFusionScreen, 5));
    game.Step(60);

    const auto dayLater = MarrowgateUtils::TimeKeeper::Now() + std::chrono::hours(24);
    const double jumpedAt = engine::Time::realtimeSinceStartupAsDouble();
    MarrowgateUtils::TimeKeeper::SetClock([dayLater, jumpedAt] {
        const std::chrono::duration<double> since{engine::Time::realtimeSinceStartupAsDouble() -
                                                  jumpedAt};
        return dayLater +
               std::chrono::duration_cast<MarrowgateUtils::TimeKeeper::Clock::duration>(since);
    });
    engine::GameObject* back = Named("Back");
    ASSERT_NE(back, nullptr);
    player.Tap(back, 1);
    // Every frame the screen is drawn on, from its first.
    DailyGiftScreen* gift = nullptr;
    for (int frame = 0; frame < 60 * 3; ++frame) {
        game.Step();
        gift = engine::FindObjectOfType<DailyGiftScreen>(false);
        if (gift == nullptr) continue;
        for (engine::Text* label :
             gift->gameObject()->GetComponentsInChildren<engine::Text>(true)) {
            EXPECT_EQ(label->text().find("DAILY_GIFT"), std::string::npos) << label->text();
            EXPECT_EQ(label->text().find("{0}"), std::string::npos) << label->text();
        }
    }
    ASSERT_NE(gift, nullptr) << "the gift is offered on leaving the fusion place";
    const std::array<std::pair<engine::Text*, const char*>, 3> filled{{
        {gift->coinsLabel.get(), "3000 coins"},
        {gift->gemsLabel.get(), "300 gems"},
        {gift->avatarsLabel.get(), "6 crew"},
    }};
    for (const auto& [label, text] : filled) {
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), text);
    }
}
