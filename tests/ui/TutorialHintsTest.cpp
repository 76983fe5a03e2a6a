/*
 * Checks when the tutorial's hands appear, when they go and what can hide them all at once. The
 * main fixture boots the services, builds a manager whose hands are bare objects and steps frames;
 * tests then call the manager's operations or raise dispatcher events, and read active flags, the
 * hide counter and the canvas group's alpha. A second fixture adds a game manager with a
 * three-slot tower to follow the slot hands through their move and point cycle. The services must
 * be ready before a manager is made, and teardown resets the shared dispatcher, services and time
 * scale. The last test stands apart: it builds the hint canvas in an engine of its own and
 * measures the captions.
 */
#include <gtest/gtest.h>

#include "tests/services/SignedAssets.h"

#include <functional>
#include <string>
#include <vector>

#include "avatars/Avatar.h"
#include "avatars/AvatarSlot.h"
#include "avatars/FusionParchment.h"
#include "content/AvatarTemplates.h"
#include "content/TutorialContent.h"
#include "core/BuildState.h"
#include "core/GameEventDispatcher.h"
#include "core/GameManager.h"
#include "core/GamePlayStats.h"
#include "economy/TutorialGenieState.h"
#include "engine/Animator.h"
#include "engine/AnimatorController.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Template.h"
#include "engine/Time.h"
#include "engine/UICanvasGroup.h"
#include "engine/UIGraphics.h"
#include "engine/UIRectTransform.h"
#include "services/IPersistentStorage.h"
#include "services/PlatformServices.h"
#include "services/Services.h"
#include "ui/TutorialHandManager.h"
#include "ui/TutorialHands.h"

using engine::GameObject;
using MarrowgateUtils::Services;

namespace {

constexpr float DT = 1.0f / 60.0f;
// Given to every hand that has a wait, in place of its own, so that tests can stop clearly before
// or after it: 30 frames at DT.
constexpr float WAIT = 0.5f;

// The hands' manager on a booted hub, each hand a bare object of its own.
class TutorialHints : public testing::Test {
protected:
    // Declared before the engine and so destroyed after it: both data paths of the engine point
    // into this folder.
    SignedAssets assets;
    engine::Engine engine;
    // Belongs to the game object that MakeManager creates; a second call points it at the new
    // manager.
    TutorialHandManager* hints = nullptr;

    // The paths and the signed settings are set before the services object exists, so the boot
    // finds them from its first frame.
    void SetUp() override {
        engine::Application::SetStreamingAssetsPath(assets.dir.string());
        engine::Application::SetPersistentDataPath(assets.dir.string());
        assets.Sign("settings", R"({"store": {}, "adnetwork": {}})");
        engine.BuildBatch([&] {
            GameObject::Create(MarrowgateUtils::PlatformServices::OBJECT_NAME)
                ->AddComponent<MarrowgateUtils::PlatformServices>();
        });
        // The boot is spread over frames. The bound of 1000 steps, under 17 s of game time, turns
        // a stuck boot into a failed assertion instead of an endless loop.
        for (int i = 0; i < 1000 && !Services::FullInitReady(); ++i) engine.Step(DT);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on with
        // services that are not ready.
        ASSERT_TRUE(Services::FullInitReady());
        MakeManager();
    }
    // The engine goes first, while the dispatcher and the services still exist for the components
    // it destroys. The time scale is put back because a test may leave it at 0 when it fails
    // half-way.
    void TearDown() override {
        engine.Shutdown();
        GameEventDispatcher::ClearAll();
        Services::DestroyInstance();
        engine::Time::SetTimeScale(1);
    }

    // Also called a second time by the test that imitates a restart. Inside the batch the
    // components have not woken yet, so every hand has its root and its wait before the manager
    // starts.
    void MakeManager() {
        engine.BuildBatch([&] {
            GameObject* go = GameObject::Create("TutorialHands");
            go->AddComponent<engine::CanvasGroup>();
            hints = go->AddComponent<TutorialHandManager>();
            // The list holds base pointers while root and wait are set on the concrete kinds, so
            // each hand is told apart by a cast. The build hand gets no wait because it shows at
            // once.
            for (TutorialHandMoment* hint : hints->tutoHands) {
                GameObject* root = GameObject::Create(hint->name);
                root->transform()->SetParent(go->transform(), false);
                // Inactive from the start, so an active root later means that its hand was shown.
                root->SetActive(false);
                if (auto* simple = dynamic_cast<THSimpleTuto*>(hint)) {
                    simple->root = root;
                    simple->waitTime = WAIT;
                } else if (auto* fuse = dynamic_cast<THDragToFuse*>(hint)) {
                    fuse->root = root;
                    fuse->waitTime = WAIT;
                } else if (auto* build = dynamic_cast<THTapToBuild*>(hint)) {
                    build->root = root;
                }
            }
        });
        // The manager starts during this frame; the check after it makes sure of that before a
        // test arms a hand.
        engine.Step(DT);
        ASSERT_TRUE(hints->Initialized());
    }
    // Steps whole frames until the summed time reaches the request, so it may overrun by about a
    // frame. Callers keep their checks a few frames away from the moment of a change.
    void Run(float seconds) {
        for (float t = 0; t < seconds; t += DT) engine.Step(DT);
    }
    // One canvas group above all the roots makes the hands invisible together, without touching
    // the active flag of any single hand.
    float Alpha() const { return hints->canvasGroup->alpha(); }
};

// Looks at the root's own flag, not at the alpha above it, so a hand that is armed and shown while
// the hands are hidden still counts as shown.
bool Shown(const engine::Ref<GameObject>& root) { return root != nullptr && root->activeSelf(); }

// One row of the table below. The functions take the manager as an argument, so a row holds no
// pointer to a particular one.
struct HintCase {
    const char* name;
    std::function<void(TutorialHandManager&)> enable, disable;
    // The lambdas for this field spell out their reference return type; without it they would
    // return a copy, not the manager's own hand.
    std::function<THSimpleTuto&(TutorialHandManager&)> hint;
};

// Every simple hand's pair of operations arms and hides its own hand, and only that one.
TEST_F(TutorialHints, EachOperationPairArmsAndHidesItsOwnHand) {
    using M = TutorialHandManager;
    // Operation and hand do not always share a name: EnableOpenVase drives tapToOpenIntroJar, and
    // EnableTapHeightRewardJar drives tapRewardJar. A new simple hand needs a row of its own,
    // since the table is written out by hand. The fuse and build hands follow other rules and have
    // their own tests.
    const std::vector<HintCase> cases{
        {"shootToVase", [](M& h) { h.EnableShootToVase(); }, [](M& h) { h.DisableShootToVase(); },
         [](M& h) -> THSimpleTuto& { return h.shootToVase; }},
        {"tapToOpenIntroJar", [](M& h) { h.EnableOpenVase(); }, [](M& h) { h.DisableOpenVase(); },
         [](M& h) -> THSimpleTuto& { return h.tapToOpenIntroJar; }},
        {"dragToTower", [](M& h) { h.EnableDragToTower(); }, [](M& h) { h.DisableDragToTower(); },
         [](M& h) -> THSimpleTuto& { return h.dragToTower; }},
        {"tapToGetReward", [](M& h) { h.EnableTapToGetReward(); },
         [](M& h) { h.DisableTapToGetReward(); },
         [](M& h) -> THSimpleTuto& { return h.tapToGetReward; }},
        {"tapRewardJar", [](M& h) { h.EnableTapHeightRewardJar(); },
         [](M& h) { h.DisableTapHeightRewardJar(); },
         [](M& h) -> THSimpleTuto& { return h.tapRewardJar; }},
        {"tapTapCristal", [](M& h) { h.EnableTapCristal(); }, [](M& h) { h.DisableTapCristal(); },
         [](M& h) -> THSimpleTuto& { return h.tapTapCristal; }},
        {"dragNewAvatar", [](M& h) { h.EnableDragNewAvatar(); },
         [](M& h) { h.DisableDragNewAvatar(); },
         [](M& h) -> THSimpleTuto& { return h.dragNewAvatar; }},
        {"tapAvatarStats", [](M& h) { h.EnableTapAvatarStats(); },
         [](M& h) { h.DisableTapAvatarStats(); },
         [](M& h) -> THSimpleTuto& { return h.tapAvatarStats; }},
        {"tapFussionBtn", [](M& h) { h.EnableTapToFussion(); },
         [](M& h) { h.DisableTapToFussion(); },
         [](M& h) -> THSimpleTuto& { return h.tapFussionBtn; }},
    };
    // All rows share one manager, so each pass must leave its hand hidden, or the count of shown
    // hands in the next pass would be 2.
    for (const HintCase& c : cases) {
        SCOPED_TRACE(c.name);
        THSimpleTuto& hint = c.hint(*hints);
        EXPECT_EQ(hint.name, c.name);
        c.enable(*hints);
        // 0.4 s of the 0.5 s wait. The second run brings the total to 0.6 s, past its end.
        Run(WAIT * 0.8f);
        EXPECT_FALSE(Shown(hint.root)) << "not before its wait";
        Run(WAIT * 0.4f);
        EXPECT_TRUE(Shown(hint.root));
        size_t shown = 0;
        // The manager's children are the hands' roots, so counting the active ones also catches an
        // operation that arms a second hand.
        for (engine::Transform* root : hints->gameObject()->transform()->children())
            shown += root->gameObject()->activeSelf() ? 1 : 0;
        EXPECT_EQ(shown, 1u) << "only its own hand";
        // No frame is stepped before the check: hiding takes effect within the call.
        c.disable(*hints);
        EXPECT_FALSE(Shown(hint.root));
        // Disabled before its wait ends: it never shows.
        c.enable(*hints);
        Run(WAIT * 0.5f);
        c.disable(*hints);
        // Only 0.25 s of the wait had passed. Another full second is twice the wait, so a
        // countdown left running would have shown the hand by now.
        Run(WAIT * 2);
        EXPECT_FALSE(Shown(hint.root));
    }
}

// Hide requests nest: the hands stay invisible until the last one is released, and a release
// with none open leaves the counter at 0. Hands keep arming and showing meanwhile.
TEST_F(TutorialHints, HideRequestsNestAndHandsKeepCountingWhileHidden) {
    // With no request open the hands are visible, and the release that follows must change
    // nothing.
    EXPECT_EQ(Alpha(), 1);
    hints->ShowTutorialHand();
    EXPECT_EQ(hints->hideCounter, 0);
    EXPECT_EQ(Alpha(), 1);

    // The pause and the store screen each open a request of their own through the dispatcher,
    // which takes the counter to 2.
    GameEventDispatcher::GamePaused();
    GameEventDispatcher::OpenStoreScreen(true);
    EXPECT_EQ(hints->hideCounter, 2);
    EXPECT_EQ(Alpha(), 0);
    hints->EnableShootToVase();
    engine::Time::SetTimeScale(0); // the pause: the hands wait in real time
    // With the time scale at 0 these 0.75 s pass in unscaled time only, and that is enough to end
    // the wait.
    Run(WAIT * 1.5f);
    EXPECT_TRUE(Shown(hints->shootToVase.root)) << "armed and shown, only invisible";
    GameEventDispatcher::GameUnpaused();
    engine::Time::SetTimeScale(1);
    EXPECT_EQ(hints->hideCounter, 1);
    EXPECT_EQ(Alpha(), 0) << "the store screen still holds its request";
    GameEventDispatcher::CloseStoreScreen();
    EXPECT_EQ(hints->hideCounter, 0);
    EXPECT_EQ(Alpha(), 1);
    // One close too many. If the counter fell to -1, the next hide request would only bring it
    // back to 0 and the hands would stay visible.
    GameEventDispatcher::CloseStoreScreen();
    EXPECT_EQ(hints->hideCounter, 0);
}

// The tap-to-build hand follows the game state alone: shown at once in a build phase, hidden
// at any other change.
TEST_F(TutorialHints, TheBuildHandShowsAtOnceInTheBuildPhaseAndGoesWithIt) {
    // Plain local states are enough, because the test raises the event itself: the state being
    // left comes first, the one being entered second.
    BuildState build;
    TutorialGenieState genie;
    GameEventDispatcher::StateChanged(&genie, &build);
    EXPECT_TRUE(Shown(hints->tapToBuild.root));
    GameEventDispatcher::StateChanged(&build, &genie);
    EXPECT_FALSE(Shown(hints->tapToBuild.root));
    // A change that does not involve the build phase must not bring the hand back.
    GameEventDispatcher::StateChanged(&genie, &genie);
    EXPECT_FALSE(Shown(hints->tapToBuild.root));
}

// The drag-to-fuse hand goes at the first avatar swap after it was armed.
TEST_F(TutorialHints, TheFuseHandGoesAtTheFirstSwap) {
    hints->EnableDragToFuse();
    hints->EnableDragToFuse(); // armed twice, one handler
    Run(WAIT * 1.2f);
    EXPECT_TRUE(Shown(hints->dragToFuse.root));
    // The swap itself is the signal, so the event needs no avatars here.
    GameEventDispatcher::AvatarSwapped(nullptr, nullptr);
    EXPECT_FALSE(Shown(hints->dragToFuse.root));
    // The first swap does not use the hand up; it can be armed again. This time the swap comes
    // 0.25 s into the wait and must cancel it, so the hand is still hidden a full second later.
    hints->EnableDragToFuse();
    Run(WAIT * 0.5f);
    GameEventDispatcher::AvatarSwapped(nullptr, nullptr);
    Run(WAIT * 2);
    EXPECT_FALSE(Shown(hints->dragToFuse.root));
}

// The fusion parchment holds one hide request while its tutorial page is switched to and gives
// it back once, at the next switch to another screen: never another owner's request.
TEST_F(TutorialHints, TheFusionParchmentHidesTheHandsForItsPageOnly) {
    // Two pages with nothing on them: the parchment tells screens apart by their template, not by
    // their content.
    const engine::Template& page =
        engine::Template::Register("ParchmentTestPage", [](GameObject&) {});
    const engine::Template& other =
        engine::Template::Register("ParchmentTestOther", [](GameObject&) {});
    FusionParchment* parchment = nullptr;
    engine.BuildBatch([&] {
        parchment = GameObject::Create("Parchment")->AddComponent<FusionParchment>();
        parchment->fusionTutorial = &page;
    });
    engine.Step(DT);
    // Keeps the counter above 0, so that a release too many by the parchment shows up as a drop
    // from 1 to 0 instead of being absorbed at 0.
    GameEventDispatcher::OpenStoreScreen(true); // another owner's request
    ASSERT_EQ(hints->hideCounter, 1);

    GameEventDispatcher::StartSwitchScreenCanvas(&page);
    EXPECT_TRUE(parchment->tutorialHidden);
    EXPECT_EQ(hints->hideCounter, 2);
    // Counting this switch again would make 3, and the single release on leaving the page would
    // then keep the hands hidden for good.
    GameEventDispatcher::StartSwitchScreenCanvas(&page); // the page switched to again
    EXPECT_EQ(hints->hideCounter, 2);
    GameEventDispatcher::StartSwitchScreenCanvas(&other);
    EXPECT_EQ(hints->hideCounter, 1);
    // The parchment has already given its request back, so neither of these switches may release
    // another.
    GameEventDispatcher::StartSwitchScreenCanvas(nullptr);
    GameEventDispatcher::StartSwitchScreenCanvas(&other);
    EXPECT_EQ(hints->hideCounter, 1) << "the store screen still holds its request";
    EXPECT_EQ(Alpha(), 0);
}

// Once the player has opened an avatar's stats, the stats hand never comes again, also after a
// restart once the record has been saved.
TEST_F(TutorialHints, TheStatsHandNeverReturnsOnceTheStatsWereOpened) {
    auto& storage = Services::GetInstance().GetPersistentStorage();
    hints->EnableTapAvatarStats();
    // Called while the hand is still waiting: it cancels this showing and marks the record, which
    // blocks the next arming too.
    hints->EnterAvatarStatsScreen();
    Run(WAIT * 2);
    EXPECT_FALSE(Shown(hints->tapAvatarStats.root));
    hints->EnableTapAvatarStats();
    Run(WAIT * 2);
    EXPECT_FALSE(Shown(hints->tapAvatarStats.root));
    // The record must be stored before the manager is destroyed, since the new manager can learn
    // of the opened stats only from storage.
    storage.SaveAll();
    ASSERT_TRUE(storage.HasKey(TutorialHandManager::SAVE_KEY)) << "the record is saved";
    EXPECT_EQ(storage.GetKeyVersion(TutorialHandManager::SAVE_KEY),
              TutorialHandManager::SAVE_VERSION);

    // Stands in for a restart: the manager goes while the services stay up. The old pointer is
    // invalid until MakeManager sets it again.
    engine::DestroyImmediate(hints->gameObject());
    MakeManager();
    EXPECT_TRUE(hints->memento->shownStatsHand);
    hints->EnableTapAvatarStats();
    Run(WAIT * 2);
    EXPECT_FALSE(Shown(hints->tapAvatarStats.root));
}

} // namespace

namespace {

// The slot hands over a returning player's tower with `occupied` of its three slots taken.
class SlotHands : public TutorialHints {
protected:
    GameManager* manager = nullptr;
    TutorialHands* hands = nullptr;

    // The height record is stored before the game manager's object exists, so the stats find a
    // height of 5 when they start and the tower counts as one already begun.
    void Build(size_t occupied) {
        auto saved = std::make_shared<GamePlayStats::Memento>();
        saved->height = 5;
        auto& storage = Services::GetInstance().GetPersistentStorage();
        storage.Register(GamePlayStats::SAVE_KEY, saved, GamePlayStats::SAVE_VERSION, false);
        storage.SaveAll();
        engine.BuildBatch([&] {
            GameObject* go = GameObject::Create("GameManager");
            go->AddComponent<GamePlayStats>();
            manager = go->AddComponent<GameManager>();
            for (size_t i = 0; i < 3; ++i) {
                auto* slot = GameObject::Create("AvatarSlot")->AddComponent<AvatarSlot>();
                manager->avatarSlots.emplace_back(slot);
                // Slots fill from the front: with one occupied, slot 0 gets an avatar while slots
                // 1 and 2 stay free.
                if (i >= occupied) continue;
                const engine::Template& white = AvatarTemplate(Avatar::AvatarId::white);
                auto* avatar = white.Instantiate()->GetComponent<Avatar>();
                avatar->Initialize(&white);
                slot->Avatar(avatar);
            }
            GameObject* handsGo = GameObject::Create("SlotHands");
            // Kept inactive until the animator, the slots and the tower are complete, because the
            // hands look at the tower's slots when they start.
            handsGo->SetActive(false);
            auto* animator = handsGo->AddComponent<engine::Animator>();
            // The controller has two looping states and no transitions between them, so a change
            // of state can come only from the hands' own code.
            animator->SetRuntimeAnimatorController(engine::AnimatorController::Create(
                {.name = "Hands",
                 .layers = {{.name = "Base",
                             .states = {{.name = TutorialHands::HANDS_IDLE, .loop = true},
                                        {.name = TutorialHands::HANDS_MOVE, .loop = true}}}}}));
            hands = handsGo->AddComponent<TutorialHands>();
            for (int32_t i = 0; i < 3; ++i) {
                auto* base = GameObject::Create("Base")->AddComponent<engine::Image>();
                auto* hand = GameObject::Create("Hand")->AddComponent<engine::Image>();
                // Ties hand i to tower slot i; the hand is switched off when that slot is taken.
                hands->slots.push_back({.slotBase = base, .slotHand = hand, .avatarSlotIndex = i});
            }
        });
        // The game manager and its slots get this frame to start before the hands wake in the next
        // one.
        engine.Step(DT);
        hands->gameObject()->SetActive(true);
        engine.Step(DT);
    }
    std::string AnimatorState() const {
        return std::string(hands->animator->GetCurrentAnimatorStateInfo(0).name);
    }
    // The slot whose hand shows, or -1.
    int Selected() const {
        int selected = -1;
        // The search does not stop at the first match: with two hands on, the later index is
        // returned.
        for (size_t i = 0; i < hands->slots.size(); ++i)
            if (hands->slots[i].slotHand->gameObject()->activeSelf())
                selected = static_cast<int>(i);
        return selected;
    }
};

// With every slot taken at start, every slot is off; the hands move once, then rest with nothing
// selected.
TEST_F(SlotHands, WithEverySlotTakenTheHandsMoveOnceThenRest) {
    Build(3);
    for (const TutorialHands::Slot& slot : hands->slots) {
        EXPECT_FALSE(slot.enabled);
        EXPECT_FALSE(slot.slotBase->gameObject()->activeSelf());
    }
    EXPECT_EQ(AnimatorState(), TutorialHands::HANDS_MOVE);
    // Just past the 1.2 s move, when the hands would turn to the first free slot if there were
    // one.
    Run(1.3f);
    EXPECT_EQ(AnimatorState(), TutorialHands::HANDS_IDLE);
    EXPECT_EQ(Selected(), -1);
    // With nothing to point at the cycle must not begin again, so the hands are still at rest 3 s
    // later.
    Run(3);
    EXPECT_EQ(AnimatorState(), TutorialHands::HANDS_IDLE);
}

// The hands point at each free slot in turn, 0.8 s each, after their 1.2 s move.
TEST_F(SlotHands, TheHandsPointAtEachFreeSlotInTurn) {
    Build(1);
    EXPECT_FALSE(hands->slots[0].enabled);
    EXPECT_TRUE(hands->slots[1].enabled);
    // The move ends at 1.2 s, slot 1 has its turn until 2.0 s and slot 2 until 2.8 s. The checks
    // fall about 0.05 s into each part, at 1.25, 2.05 and 2.85 s.
    Run(1.25f);
    EXPECT_EQ(Selected(), 1);
    // The slot pointed at takes the enabled alpha, while the other free slot waits at the disabled
    // one.
    EXPECT_FLOAT_EQ(hands->slots[1].slotBase->color().a, hands->enabledAlpha);
    EXPECT_FLOAT_EQ(hands->slots[2].slotBase->color().a, hands->disabledAlpha);
    Run(0.8f);
    EXPECT_EQ(Selected(), 2);
    Run(0.8f);
    EXPECT_EQ(Selected(), -1) << "the cycle begins again with its move";
    EXPECT_EQ(AnimatorState(), TutorialHands::HANDS_MOVE);
}

} // namespace

// Every hint's words keep clear of their box's edges and shrink rather than spill out of it.
TEST(TutorialHintLook, EveryCaptionKeepsClearOfItsBoxsEdges) {
    // An engine of its own without booted services: the captions are measured as built, and no
    // frame is stepped.
    engine::Engine engine;
    engine.BuildBatch([] {
        auto* canvas = engine::GameObject::Create("Canvas");
        // The canvas needs a size of its own, as the rects below it are worked out from their
        // parents.
        engine::RectTransform::Require(canvas)->SetSizeDelta({540, 960});
        TutorialContent::BuildTutorialHints(canvas->transform());
    });
    size_t captions = 0;
    for (engine::Text* text : engine::FindObjectsOfType<engine::Text>(true)) {
        engine::Transform* box = text->transform()->parent();
        // Captions are found by the name of their parent box. The count at the end keeps this
        // filter honest: if the box were renamed, nothing would be measured and the count would be
        // 0.
        if (box == nullptr || box->gameObject()->name() != "Caption") continue;
        ++captions;
        const engine::Rect inner = text->rectTransform()->rect();
        const engine::Rect outer = box->gameObject()->GetComponent<engine::RectTransform>()->rect();
        // The difference in width is both side margins together: in a box 200 wide the text may
        // take at most 176.
        EXPECT_GE(outer.width - inner.width, 2 * 12.0f) << text->text();
        EXPECT_GE(outer.height - inner.height, 2 * 6.0f) << text->text();
        EXPECT_TRUE(text->resizeTextForBestFit()) << text->text();
    }
    EXPECT_EQ(captions, static_cast<size_t>(TutorialHandManager::HINT_COUNT));
    engine.Shutdown();
}
