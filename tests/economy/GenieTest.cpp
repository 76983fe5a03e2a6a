/*
 * Checks the genie's bubble queue, the stages picked for a visit, the readiness rule, the
 * reactions to checkout, avatar and jar events, and the size of the height prize. Most tests use a
 * fixture that builds a game manager with four avatar slots and a dialog manager, advance the
 * engine by fixed frames and read the outcome from public fields. Events are raised straight
 * through the static dispatcher, so no player input is simulated; teardown resets those statics
 * because they outlive one test's engine. The table tests reuse one genie for their rows, so a row
 * has to set whatever its result depends on.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "avatars/Avatar.h"
#include "avatars/AvatarSettings.h"
#include "avatars/AvatarSlot.h"
#include "avatars/UnlockAvatarCloud.h"
#include "core/BuildState.h"
#include "core/GameEventDispatcher.h"
#include "core/GameManager.h"
#include "economy/CoinsVase.h"
#include "economy/GenieDialogMng.h"
#include "economy/GenieMover.h"
#include "economy/GenieStage.h"
#include "economy/GenieState.h"
#include "economy/RegularGenie.h"
#include "economy/RewardVase.h"
#include "economy/TutorialGenie.h"
#include "economy/VaseOpenedState.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Template.h"
#include "engine/TextRenderer.h"
#include "services/Services.h"
#include "ui/DialogLabel.h"

namespace {

using engine::GameObject;

// One frame at 60 per second. Timing checks multiply a frame count by this and allow two frames of
// slack, about 0.033 s.
constexpr float DT = 1.0f / 60.0f;

// The function-local static registers the template on the first call and reuses it afterwards, so
// later fixtures in the same process do not register the name twice. Returning a reference lets
// the fixture store its address as the dialog prefab.
const engine::Template& BubbleTemplate() {
    static const engine::Template& t =
        engine::Template::Register("TestGenieBubble", [](GameObject& root) {
            auto* bubble = root.AddComponent<DialogLabel>();
            GameObject* text = GameObject::Create("Text");
            text->transform()->SetParent(root.transform(), false);
            bubble->labelTextMesh = text->AddComponent<engine::TextRenderer>();
            // The renderer and the text mesh are one and the same component here; Shown() reads
            // the text back through labelTextMesh.
            bubble->labelRenderer = bubble->labelTextMesh.get();
        });
    return t;
}

struct GenieFixture : ::testing::Test {
    engine::Engine engine;
    GameManager* manager = nullptr;
    GenieDialogMng* dialogs = nullptr;
    std::vector<AvatarSlot*> slots;

    void SetUp() override {
        // The prefab and the slots are assigned inside the batch that creates their owners, so the
        // wiring is complete before the first frame runs.
        engine.BuildBatch([&] {
            manager = GameObject::Create("GameManager")->AddComponent<GameManager>();
            // The same four slots go to the manager and to the test's own list, so Crew can change
            // the ones the genie's readiness check looks at.
            for (int i = 0; i < 4; ++i) {
                slots.push_back(GameObject::Create("Slot")->AddComponent<AvatarSlot>());
                manager->avatarSlots.emplace_back(slots.back());
            }
            dialogs = GameObject::Create("Dialogs")->AddComponent<GenieDialogMng>();
            dialogs->dialogPrefab = &BubbleTemplate();
        });
        // The first frame is spent here, so the frame counts in the tests start after it.
        engine.Step(DT);
    }
    void TearDown() override {
        // The engine goes down first, while the dispatcher and the services its objects may still
        // use exist. The static state is reset afterwards, or the next test would inherit
        // listeners, the vase flag and the services instance.
        engine.Shutdown();
        GameEventDispatcher::ClearAll();
        BuildState::dropVase = false;
        MarrowgateUtils::Services::DestroyInstance();
    }

    // The open bubble's text; empty with none open.
    std::string Shown() const {
        DialogLabel* bubble = dialogs->GetCurrentDialog();
        return bubble != nullptr ? bubble->labelTextMesh->text() : "";
    }
    // Frames until the bubble shows `text`; -1 when it does not within `limit`.
    int FramesUntilShown(const std::string& text, int limit = 240) {
        // Steps before it looks, so 1 means "visible after the next frame" and 0 is never
        // returned, even for a text that was already open. The default limit of 240 frames is 4
        // seconds.
        for (int frame = 1; frame <= limit; ++frame) {
            engine.Step(DT);
            if (Shown() == text) return frame;
        }
        return -1;
    }
    // Brings the tower to `count` avatars from whatever the previous call left. Free slots below
    // the count get a new avatar, occupied ones keep theirs, and slots from the count upwards are
    // emptied: Crew(3) followed by Crew(4) adds one avatar in the last slot.
    void Crew(int count) {
        for (int i = 0; i < 4; ++i) {
            if (i < count && slots[i]->IsFree()) {
                slots[i]->SetAvatar(GameObject::Create("Avatar")->AddComponent<Avatar>(), true);
            } else if (i >= count) {
                slots[i]->SetAvatar(nullptr, true);
            }
        }
    }
};

TEST_F(GenieFixture, BubblesQueuedAtOnceOpenInTurnEachClosingTheOneBefore) {
    // All three have no delay, so the gaps measured below come from closing the previous bubble
    // and not from the queue's own waits.
    dialogs->ShowDialog("one", 0);
    dialogs->ShowDialog("two", 0);
    dialogs->ShowDialog("three", 0);
    EXPECT_EQ(FramesUntilShown("one", 1), 1);
    // The second's opening closes the first at once, then waits for the close.
    engine.Step(DT);
    EXPECT_EQ(Shown(), "");
    // Counting starts one frame after the close began, which the two-frame tolerance absorbs.
    const int second = FramesUntilShown("two");
    EXPECT_NEAR(second * DT, GenieDialogMng::CLOSE_DIALOG_TIME, 2 * DT);
    engine.Step(DT);
    EXPECT_EQ(Shown(), "");
    EXPECT_GT(FramesUntilShown("three"), 0);
    // Two more seconds with an empty queue: a bubble is closed by its successor, so the last one
    // stays.
    for (int i = 0; i < 120; ++i) engine.Step(DT);
    EXPECT_EQ(Shown(), "three");
}

// The delay is waited out twice, once before the entry leaves the queue and once after. For 0.5 s
// that makes 1.0 s, or about 60 frames, with roughly 58 to 62 accepted.
TEST_F(GenieFixture, ABubbleWithADelayOpensAboutTwiceItsDelayAfterItWasQueued) {
    dialogs->ShowDialog("later", 0.5f);
    const int frames = FramesUntilShown("later");
    EXPECT_NEAR(frames * DT, 1.0f, 2 * DT);
}

TEST_F(GenieFixture, ClearingForgetsWhatWaitsAndWhatItOpenedWith) {
    dialogs->ShowDialog("waiting", 0.5f);
    // 40 frames are 0.67 s, past the first wait of 0.5 s and short of the opening at 1.0 s.
    for (int i = 0; i < 40; ++i) engine.Step(DT); // dequeued, in its second wait
    EXPECT_EQ(dialogs->dialogQueu.size(), 0u);
    // The queue is already empty at this point, so clearing must also stop the entry that is
    // waiting to open. The 120 frames that follow far exceed the third of a second it had left.
    dialogs->ClearDialog();
    EXPECT_EQ(FramesUntilShown("waiting", 120), -1);

    // With no bubble open a switch does nothing, and the either-or call queues instead.
    dialogs->SwitchDialogText("ignored");
    EXPECT_EQ(Shown(), "");
    dialogs->SiwtchTextOrShowDialog(GenieDialogMng::DialogTypes::Standard, "queued", 0);
    EXPECT_EQ(FramesUntilShown("queued", 2), 1);
    dialogs->SiwtchTextOrShowDialog(GenieDialogMng::DialogTypes::Standard, "switched", 0);
    // No frame is stepped between the call and this check: switching rewrites the open bubble at
    // once instead of queueing another.
    EXPECT_EQ(Shown(), "switched");
    // The text a bubble opened with is remembered apart from later switches, which is why "queued"
    // comes back.
    dialogs->ResetToOriginalDialogText();
    EXPECT_EQ(Shown(), "queued");

    dialogs->ClearDialog();
    // Clearing drops the remembered text too, so a reset with no bubble open finds nothing to
    // restore.
    dialogs->ResetToOriginalDialogText();
    EXPECT_TRUE(dialogs->originalDialogText.empty());
}

// Turns the stage list into labels that a failed comparison can print. The casts are separate
// tests and not a chain, so a stage deriving from two of these types would add two labels, and one
// matching none adds nothing; a new stage type needs its own line here.
std::vector<std::string> Kinds(const RegularGenie& genie) {
    std::vector<std::string> kinds;
    for (const auto& stage : genie.stages) {
        const GenieStage& s = *stage;
        if (dynamic_cast<const GenieUnlockStage*>(&s)) kinds.push_back("unlock");
        if (dynamic_cast<const GenieCoinsStage*>(&s)) kinds.push_back("coins");
        if (dynamic_cast<const GeniePrizeStage*>(&s)) kinds.push_back("prize");
        if (dynamic_cast<const GenieFirstVaseStage*>(&s)) kinds.push_back("first jar");
        if (dynamic_cast<const GenieGameOverVaseStage*>(&s)) kinds.push_back("game-over jar");
        if (dynamic_cast<const GenieVasesStage*>(&s)) kinds.push_back("jars");
    }
    return kinds;
}

// The prize index is the prize stage's place in the list: 1 behind the coins, 2 once an unlock
// stage comes first, and -1 when the visit has no prize.
TEST_F(GenieFixture, AVisitHoldsTheStagesItsConditionsCallForInTheirOrder) {
    using C = RegularGenie::StageConditions;
    struct Case {
        const char* name;
        C conditions;
        std::vector<std::string> stages;
        int prizeIndex;
    };
    const std::vector<Case> cases{
        {"a completed level", {.level = true}, {"coins", "prize", "jars"}, 1},
        {"a level and an unlock",
         {.unlock = true, .level = true},
         {"unlock", "coins", "prize", "jars"},
         2},
        {"only an unlock", {.unlock = true}, {"unlock"}, -1},
        {"the main menu", {.continueGenie = true}, {"first jar", "jars"}, -1},
        {"the main menu with an unlock",
         {.unlock = true, .continueGenie = true},
         {"unlock", "first jar", "jars"},
         -1},
        {"a defeat", {.gameOver = true}, {"game-over jar", "jars"}, -1},
        {"nothing to do", {}, {}, -1},
    };
    auto* genie = GameObject::Create("Genie")->AddComponent<RegularGenie>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The genie is shared by the rows, so this call has to replace the earlier stages and the
        // earlier index. The unlock-only row, for instance, follows one with four stages and index
        // 2, and expects one stage and -1.
        genie->SetupStages(c.conditions);
        EXPECT_EQ(Kinds(*genie), c.stages);
        EXPECT_EQ(genie->prizeStageIndex, c.prizeIndex);
    }
}

TEST_F(GenieFixture, TheReadyButtonNeedsTheCrewTheOpenGemThePlacedNewAvatarAndThePrizeBehind) {
    // None means the genie holds no unlock cloud at all; Locked and Open both give it one and
    // differ in the cloud's locked flag.
    enum class Gem { None, Locked, Open };
    struct Case {
        const char* name;
        int crew;
        Gem gem;
        bool isNew;
        bool used;
        int currentStage;
        int prizeIndex;
        bool valid;
    };
    // The rows fail one condition at a time. For the prize, the current stage has to be beyond the
    // prize index: 2 against 2 is refused, 3 against 2 passes, and with no prize stage 0 is
    // already beyond -1.
    const std::vector<Case> cases{
        {"all set", 1, Gem::None, false, false, 0, -1, true},
        {"nobody on the tower", 0, Gem::None, false, false, 0, -1, false},
        {"the gem still locked", 4, Gem::Locked, false, false, 0, -1, false},
        {"the gem broken", 4, Gem::Open, false, false, 0, -1, true},
        {"a new avatar not placed yet", 4, Gem::Open, true, false, 0, -1, false},
        {"a new avatar placed", 4, Gem::Open, true, true, 0, -1, true},
        {"during the prize", 4, Gem::None, false, false, 2, 2, false},
        {"past the prize", 4, Gem::None, false, false, 3, 2, true},
    };
    auto* genie = GameObject::Create("Genie")->AddComponent<RegularGenie>();
    auto* cloud = GameObject::Create("Cloud")->AddComponent<UnlockAvatarCloud>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Crew(c.crew);
        genie->unlockCloud = c.gem == Gem::None ? nullptr : cloud;
        // Also written in the rows without a gem, where it has no effect because the genie does
        // not point to the cloud.
        cloud->locked = c.gem == Gem::Locked;
        genie->unlockedAvatarIsNew = c.isNew;
        genie->unlockedAvatarUsed = c.used;
        genie->currentStage = c.currentStage;
        genie->prizeStageIndex = c.prizeIndex;
        EXPECT_EQ(genie->IsConfigurationValid(), c.valid);
    }

    // The tutorial asks for a full tower, so three avatars are refused, while the regular genie
    // above accepts a single one.
    auto* tutorial = GameObject::Create("TutorialGenie")->AddComponent<TutorialGenie>();
    for (int crew : {3, 4}) {
        Crew(crew);
        EXPECT_EQ(tutorial->IsConfigurationValid(), crew == 4);
    }
}

TEST_F(GenieFixture, AFailedCheckoutBlocksTheExitAndTheGoneGenieLeavesNoHandlerBehind) {
    // Compared with a starting count, so any handlers the fixture's own objects registered do not
    // matter.
    const size_t before = GameEventDispatcher::OnAvatarSwapped.count();
    GameObject* go = GameObject::Create("Genie");
    auto* genie = go->AddComponent<RegularGenie>();
    engine.Step(DT);
    EXPECT_EQ(GameEventDispatcher::OnAvatarSwapped.count(), before + 1);

    // Watches the genie without keeping it alive and compares equal to null once the genie is
    // destroyed, which a raw pointer could not show.
    engine::Ref<RegularGenie> alive(genie);
    MultiHashSet<std::string> succeeded;
    MultiHashSet<std::string> failed;
    // A mixed result: one product went through and one did not. The single failure is enough to
    // block the exit, although the exit flag is still set.
    succeeded.Add("boost.orange_avatar_white");
    failed.Add("boost.orange_avatar_fire");
    genie->CheckoutReturn(succeeded, failed);
    EXPECT_TRUE(genie->exit);
    // The blocked exit leaves the handlers in place and the game where it is.
    EXPECT_EQ(GameEventDispatcher::OnAvatarSwapped.count(), before + 1);
    EXPECT_EQ(GameEventDispatcher::OnVaseOpened.count(), 1u);
    engine.Step(DT);
    EXPECT_EQ(manager->gameState, nullptr);

    // Off screen, the genie goes, and its handlers with it.
    EXPECT_EQ(alive, nullptr);
    EXPECT_EQ(GameEventDispatcher::OnAvatarSwapped.count(), before);
    EXPECT_EQ(GameEventDispatcher::OnVaseOpened.count(), 0u);
    // Raised once more after the genie is gone; a handler left behind would be called on a
    // destroyed object here.
    GameEventDispatcher::AvatarSwapped(nullptr, nullptr);
}

// The copy placed comes from the unlock cloud's own stack: the player's saved spare copies of
// that avatar stay as they were.
TEST_F(GenieFixture, PlacingTheUnlockedAvatarCountsItAndLeavesTheSavedSpareCopiesAlone) {
    // Builds nothing. The template serves as the identity that the settings, the genie and the
    // placed avatar have in common.
    const engine::Template& kind = engine::Template::Register("TestUnlocked", [](GameObject&) {});
    AvatarSettings* settings = nullptr;
    RegularGenie* genie = nullptr;
    engine.BuildBatch([&] {
        settings = GameObject::Create("Settings")->AddComponent<AvatarSettings>();
        settings->avatarTemplate = &kind;
        settings->avatarName = "unlocked";
        genie = GameObject::Create("Genie")->AddComponent<RegularGenie>();
    });
    engine.Step(DT);
    settings->SetStock(3);
    // Kept asleep, so its gem stays whole until the test breaks it.
    GameObject* cloud = GameObject::Create("Cloud");
    // Deactivated before the component is added, so the cloud component never belongs to an active
    // object.
    cloud->SetActive(false);
    genie->unlockCloud = cloud->AddComponent<UnlockAvatarCloud>();
    genie->SetUnlockedAvatar(&kind);
    auto* placed = GameObject::Create("Avatar")->AddComponent<Avatar>();
    placed->avatarTemplate = &kind;
    auto* other = GameObject::Create("Other")->AddComponent<Avatar>();

    // This avatar has no matching template and goes first: once the flag is set, a wrong match
    // could no longer be noticed.
    GameEventDispatcher::AvatarSwapped(other, nullptr);
    EXPECT_FALSE(genie->unlockedAvatarUsed) << "another avatar is not the unlocked one";
    GameEventDispatcher::AvatarSwapped(placed, nullptr);
    EXPECT_TRUE(genie->unlockedAvatarUsed);
    EXPECT_EQ(settings->stock(), 3);
}

TEST_F(GenieFixture, AJarOtherThanTheRewardJarEndsTheVisitAndMovesTheGenie) {
    auto* reward = GameObject::Create("RewardJar")->AddComponent<RewardVase>();
    auto* coins = GameObject::Create("CoinsJar")->AddComponent<CoinsVase>();
    GameObject* genieGo = GameObject::Create("Genie");
    auto* mover = genieGo->AddComponent<GenieMover>();
    int moved = 0;
    mover->OnVaseOpened.AddListener([&] { ++moved; });
    auto visit = std::make_shared<GenieState>();
    manager->gameState = visit;
    // The state was assigned directly and never entered, so its handler is registered by hand. The
    // local shared pointer keeps the state alive after the manager replaces it, until the matching
    // removal at the end.
    GameEventDispatcher::OnVaseOpened.Add(visit.get(), &GenieState::OnVaseOpened);

    GameEventDispatcher::VaseOpened(reward);
    engine.Step(DT);
    // The very same state object must still be in place, not merely another one of its type.
    EXPECT_EQ(manager->gameState, visit);
    EXPECT_EQ(moved, 0);

    GameEventDispatcher::VaseOpened(coins);
    engine.Step(DT);
    EXPECT_NE(dynamic_cast<VaseOpenedState*>(manager->gameState.get()), nullptr);
    EXPECT_EQ(moved, 1);
    GameEventDispatcher::OnVaseOpened.Remove(visit.get(), &GenieState::OnVaseOpened);
}

TEST(GeniePrize, TheHeightPrizeGrowsWithTheLevelAndItsGemsStayWithinTheGiftBudget) {
    struct Case {
        int level;
        int budget;
        int coins;
        int gems;
    };
    // Coins are 100 per level. Gems equal the level, held between zero and the budget: level 5
    // gives 5 gems with a budget of 10, 3 with a budget of 3, and none with a budget of -2.
    const std::vector<Case> cases{
        {1, 10, 100, 1}, {5, 10, 500, 5}, {5, 0, 500, 0}, {5, 3, 500, 3}, {5, -2, 500, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + ", budget " + std::to_string(c.budget));
        const GeniePrizeStage::Prize prize = GeniePrizeStage::PrizeFor(c.level, c.budget);
        EXPECT_EQ(prize.coins, c.coins);
        EXPECT_EQ(prize.gems, c.gems);
    }
}

} // namespace

TEST_F(GenieFixture, AnotherUnlockLeavesTheUnlockStageRunningUntilItsOwnGemIsBroken) {
    auto* genie = GameObject::Create("Genie")->AddComponent<RegularGenie>();
    engine.Step(DT);
    // The gem's cloud, as the cloud factory would have made it on the stage's entry.
    // Kept asleep, so its gem stays whole until the test breaks it.
    GameObject* cloud = GameObject::Create("Cloud");
    cloud->SetActive(false);
    genie->unlockCloud = cloud->AddComponent<UnlockAvatarCloud>();
    genie->SetupStages({.unlock = true, .level = true});
    // Placed before the first stage, so NextStage enters index 0, the unlock stage. The cloud is
    // set beforehand because that stage works with it from its entry.
    genie->currentStage = -1;
    genie->NextStage();
    ASSERT_EQ(genie->currentStage, 0);
    ASSERT_NE(genie->unlockCloud, nullptr);
    auto* jarsAvatar = GameObject::Create("FromARevealJar")->AddComponent<Avatar>();

    GameEventDispatcher::AvatarUnlocked(jarsAvatar);
    engine.RunFrames(5, DT);
    EXPECT_EQ(genie->currentStage, 0) << "the stage's gem is still whole";

    genie->unlockCloud->locked = false;
    // The same avatar is announced a second time, so the broken gem is the one difference from the
    // attempt above.
    GameEventDispatcher::AvatarUnlocked(jarsAvatar);
    engine.RunFrames(5, DT);
    // Any later stage is accepted, since the visit may pass through more than one within five
    // frames.
    EXPECT_GT(genie->currentStage, 0);
}
