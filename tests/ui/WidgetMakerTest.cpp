/*
 * Tests how UIWidgetMaker places widgets in the canvas, locks the screen, queues pamphlets and
 * runs the loading overlay and the dialogs. The tests fill the maker's template slots with small
 * objects built in code, call its Make methods, then read the scene at once or after stepping
 * frames by hand. WidgetFixture adds the last layer's parent and the overlay and dialog templates;
 * DialogFixture adds a screen beneath and a journal of callbacks. The screen lock runs through
 * many of the tests: it counts its holders, and it has to be back at zero once an overlay or a
 * dialog has closed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "avatars/RarityTag.h"
#include "core/FollowIngameObject.h"
#include "economy/BuyLoadingDialog.h"
#include "engine/Animator.h"
#include "engine/AnimatorController.h"
#include "engine/UICanvasGroup.h"
#include "engine/UIControls.h"
#include "engine/UIGraphics.h"
#include "services/IQueueable.h"
#include "tests/ui/ScreenTestSupport.h"
#include "ui/DialogScreen.h"

using engine::GameObject;
using engine::Template;
using namespace screentest;
using Order = UIWidgetMaker::Order;

namespace {

// A full-screen pamphlet that leaves the factory's queue as it goes, as the game's do.
class TestPamphlet final : public engine::Component, public MarrowgateUtils::IQueueable {
public:
    // Starts as true, so only a change to false, or back to true after that, proves that the maker
    // called Hide or Show.
    bool showing = true;
    void Hide() override { showing = false; }
    void Show() override { showing = true; }

protected:
    void OnDestroy() override {
        // Instance() may give null, and then there is no queue left to leave.
        if (UIWidgetMaker* maker = UIWidgetMaker::Instance()) maker->RemoveFromQueue(this);
    }
};

const Template* Plain(const std::string& name) {
    return &Template::Register(name,
                               [](GameObject& root) { engine::RectTransform::Require(&root); });
}

const Template* Overlay() {
    // Being static, the controller is made on the first call and shared by later ones, and the
    // builder below can use it without capturing it. It has the Visible switch but a single state,
    // so setting the switch leads nowhere.
    static auto controller = engine::AnimatorController::Create(
        {.name = "Overlay",
         .parameters = {{.name = "Visible", .type = engine::AnimatorParameterType::Bool}},
         .layers = {{.name = "Base", .states = {{.name = "Idle"}}}}});
    return &Template::Register("WidgetOverlay", [](GameObject& root) {
        engine::RectTransform::Require(&root);
        root.AddComponent<engine::CanvasGroup>();
        root.AddComponent<engine::Animator>()->SetRuntimeAnimatorController(controller);
        // Added last, so the canvas group and the animator are already on the object by then.
        root.AddComponent<BuyLoadingDialog>();
    });
}

// Builds by hand the parts that DialogScreen points to. Each caption sits on its button object
// itself, so switching a button off takes its caption along.
const Template* Dialog() {
    return &Template::Register("WidgetDialog", [](GameObject& root) {
        engine::RectTransform::Require(&root);
        auto* dialog = root.AddComponent<DialogScreen>();
        dialog->cg = root.AddComponent<engine::CanvasGroup>();
        // Captures the root by reference, which holds because it is called only while this builder
        // runs.
        auto child = [&](const char* name) {
            GameObject* go = GameObject::Create(name);
            go->transform()->SetParent(root.transform(), false);
            return go;
        };
        dialog->dialogText = child("Text")->AddComponent<engine::Text>();
        GameObject* ok = child("Ok");
        dialog->okButton = ok;
        dialog->okButtonText = ok->AddComponent<engine::Text>();
        GameObject* cancel = child("Cancel");
        dialog->cancelButton = cancel;
        dialog->cancelButtonText = cancel->AddComponent<engine::Text>();
        dialog->genie = child("Genie");
    });
}

class WidgetFixture : public ScreenFixture {
protected:
    void BuildMore() override {
        // A direct child of the maker, so its sibling index can be compared with those of widgets
        // placed around it.
        GameObject* last = GameObject::Create("LastParent");
        last->transform()->SetParent(maker->transform(), false);
        maker->lastLastParent = engine::RectTransform::Require(last);
        maker->BuyloadingScreen = {Overlay(), Order::Dialogs};
        maker->dialogScreen = {Dialog(), Order::Dialogs};
    }
    BuyLoadingDialog* OverlayDialog() const {
        return maker->buyLoadingDialog != nullptr
                   ? maker->buyLoadingDialog->GetComponent<BuyLoadingDialog>()
                   : nullptr;
    }
};

} // namespace

TEST_F(WidgetFixture, LocksNestAndAReleaseWithoutALockDoesNothing) {
    // The count must stop at zero. If this release took it to -1, the two locks below would bring
    // it to 1 and the next release to 0, and the screen would count as free while one lock is
    // still held.
    maker->LockScreen(false);
    EXPECT_FALSE(maker->IsScreenLocked());
    maker->LockScreen(true);
    maker->LockScreen(true);
    maker->LockScreen(false);
    EXPECT_TRUE(maker->IsScreenLocked());
    maker->LockScreen(false);
    EXPECT_FALSE(maker->IsScreenLocked());
}

TEST_F(WidgetFixture, EachLayerPutsTheWidgetInItsPlace) {
    // Three children to start with: the screens' parent, the last layer's parent and one more.
    GameObject* other = GameObject::Create("Other");
    other->transform()->SetParent(maker->transform(), false);
    struct Case {
        Order order;
        engine::Transform* parent;
        int index; // -1: last
    };
    // The widgets stay in the scene from case to case, so the order matters: the one made for
    // First is among the five children that the next case counts.
    const Case cases[] = {
        {Order::First, maker->transform(), 0},
        {Order::PreScreenCanvas, maker->transform(), 2}, // five children, itself counted, less 3
        {Order::ScreenCanvas, maker->screenCanvasParent->transform(), -1},
        {Order::Last, maker->lastLastParent->transform(), -1},
        {Order::Dialogs, maker->transform(), -1},
    };
    for (const Case& c : cases) {
        maker->genieScreen = {Plain("WidgetLayer"), c.order};
        GameObject* made = maker->MakeGenieScreen();
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->transform()->parent(), c.parent) << static_cast<int>(c.order);
        // The new widget is already in childCount, so the last place is childCount - 1.
        int expected = c.index >= 0 ? c.index : c.parent->childCount() - 1;
        EXPECT_EQ(made->transform()->GetSiblingIndex(), expected) << static_cast<int>(c.order);
        EXPECT_EQ(made->name(), "WidgetLayer");
    }
}

// A tag made while dialogs are open still lands under the last layer's pamphlets.
TEST_F(WidgetFixture, AWidgetBeforeTheScreensStaysUnderTheLastLayerWhileDialogsAreOpen) {
    // The maker now has five children, six with the widget. Six less 3 would be index 3, beyond
    // LastParent, so the place must follow from where LastParent stands and not from the number of
    // children.
    for (const char* name : {"Other", "Dialog", "Dialog"})
        GameObject::Create(name)->transform()->SetParent(maker->transform(), false);
    maker->genieScreen = {Plain("WidgetTag"), Order::PreScreenCanvas};
    // The second tag must also land directly before LastParent, which puts it after the first.
    for (int i = 0; i < 2; ++i) {
        GameObject* made = maker->MakeGenieScreen();
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->transform()->GetSiblingIndex() + 1,
                  maker->lastLastParent->transform()->GetSiblingIndex());
    }
}

TEST_F(WidgetFixture, AWidgetKindWithoutTemplateMakesNothing) {
    // Swallows what is logged during the call; the previous sink goes back afterwards so that
    // later tests log as usual.
    engine::Debug::Sink previous = engine::Debug::SetSink([](engine::LogType, std::string_view) {});
    EXPECT_EQ(maker->MakeKillLabel(nullptr), nullptr);
    engine::Debug::SetSink(std::move(previous));
}

TEST_F(WidgetFixture, TheOverlayShowsOnceWithOneLock) {
    maker->MakeBuyLoadingDialog("", nullptr, "", "CANCEL_BTN", false, true, true);
    // The overlay is already up, so this call must not take a second lock: the single removal
    // below could not release both.
    maker->MakeBuyLoadingDialog("", nullptr, "", "CANCEL_BTN", false, true, true);
    EXPECT_TRUE(maker->isLoadingDialogVisible());
    EXPECT_EQ(Locks(), 1u);
    maker->RemoveLoadingDialog();
    EXPECT_FALSE(maker->isLoadingDialogVisible());
    EXPECT_FALSE(maker->ischeckingTimeOut());
    EXPECT_EQ(Locks(), 0u);
}

TEST_F(WidgetFixture, TheOverlayTimesOutInRealTimeEvenWhilePaused) {
    std::vector<std::string> errors;
    UIWidgetMaker::OnTimeOutError.AddListener([&](std::string msg) { errors.push_back(msg); },
                                              maker);
    // Stops game time, so only a clock that ignores the time scale can run the overlay out. Before
    // `::` the name engine means the namespace, while `engine.` below is the fixture's own member.
    engine::Time::SetTimeScale(0);
    maker->MakeBuyLoadingDialog("", nullptr, "", "", false, true, true);
    engine.RunFrames(79, DT); // 9.875 s
    EXPECT_TRUE(maker->isLoadingDialogVisible());
    EXPECT_TRUE(maker->IsScreenLocked());
    // Now 81 frames of 0.125 s have passed, 10.125 s. Together with the check at 9.875 s this
    // brackets the limit closely around ten seconds.
    engine.RunFrames(2, DT);
    EXPECT_FALSE(maker->isLoadingDialogVisible());
    EXPECT_FALSE(maker->IsScreenLocked());
    // Exactly one entry: the time-out is reported once, not again in the second frame.
    EXPECT_EQ(errors, (std::vector<std::string>{"timeout"}));
}

TEST_F(WidgetFixture, ALateAnswerAfterATimeOutLeavesTheNextOverlayUp) {
    maker->MakeBuyLoadingDialog("", nullptr, "", "", false, true, true);
    // 90 frames make 11.25 s, well past the time-out. The overlay closed by itself, so the removal
    // for this purchase is still to come.
    engine.RunFrames(90, DT);
    ASSERT_FALSE(maker->isLoadingDialogVisible());
    // The next purchase shows the overlay, then the first purchase's answer comes at last.
    maker->MakeBuyLoadingDialog("", nullptr, "", "", false, true, true);
    // This uses up the removal left over from the timed-out overlay, so the new one keeps its
    // lock. The two frames that follow would bring out a removal that was merely put off.
    maker->RemoveLoadingDialog();
    engine.RunFrames(2, DT);
    EXPECT_TRUE(maker->isLoadingDialogVisible());
    EXPECT_EQ(Locks(), 1u);
    // Its own answer closes it.
    maker->RemoveLoadingDialog();
    EXPECT_FALSE(maker->isLoadingDialogVisible());
    EXPECT_EQ(Locks(), 0u);
}

TEST_F(WidgetFixture, ARemovalBeforeTheOverlayShowsClosesTheNextOneAsSoonAsItIsUp) {
    // Nothing is up and nothing has timed out, so this removal is remembered for the next overlay
    // instead of being dropped. The frames that pass in between do not use it up.
    maker->RemoveLoadingDialog();
    engine.RunFrames(3, DT);
    EXPECT_EQ(Locks(), 0u);
    maker->MakeBuyLoadingDialog("", nullptr, "", "", false, true, true);
    // The overlay still comes up and takes its lock; the remembered removal acts in the next frame
    // and gives the lock back.
    EXPECT_EQ(Locks(), 1u);
    engine.Step(DT);
    EXPECT_FALSE(maker->isLoadingDialogVisible());
    EXPECT_EQ(Locks(), 0u);
}

TEST_F(WidgetFixture, TheNewestPamphletShowsAndTheOlderComesBackWhenItGoes) {
    auto pamphlet = [](const std::string& name) {
        return &Template::Register(name, [](GameObject& root) {
            engine::RectTransform::Require(&root);
            root.AddComponent<TestPamphlet>();
        });
    };
    maker->zorblesScreen = {pamphlet("WidgetZorbles"), Order::Last};
    maker->specialOfferScreen = {pamphlet("WidgetOffer"), Order::Last};
    maker->StartQueue();
    // The queue runs from oldest to newest, so index 0 is the zorbles pamphlet and index 1 the
    // offer made after it.
    ASSERT_EQ(maker->queuedPamphlets.size(), 2u);
    auto* older = dynamic_cast<TestPamphlet*>(maker->queuedPamphlets[0].get());
    auto* newer = dynamic_cast<TestPamphlet*>(maker->queuedPamphlets[1].get());
    EXPECT_FALSE(older->showing);
    EXPECT_TRUE(newer->showing);
    // Stretched over the whole canvas.
    auto* rect = newer->GetComponent<engine::RectTransform>();
    EXPECT_EQ(rect->anchorMin(), engine::Vector2(0, 0));
    EXPECT_EQ(rect->anchorMax(), engine::Vector2(1, 1));

    // Destroying the pamphlet runs its OnDestroy, which takes it off the queue, and that removal
    // is what must show the older one again.
    engine::DestroyImmediate(newer->gameObject());
    EXPECT_TRUE(older->showing);
    engine::DestroyImmediate(older->gameObject());
    EXPECT_TRUE(maker->queuedPamphlets.empty());
    maker->RemoveFromQueue(older); // not queued: nothing
}

TEST_F(WidgetFixture, ARarityLabelFollowsItsTargetAndShowsOnlyItsRarity) {
    maker->rarityLabel = {
        &Template::Register("WidgetRarity",
                            [](GameObject& root) {
                                engine::RectTransform::Require(&root);
                                root.AddComponent<FollowIngameObject>();
                                auto* tag = root.AddComponent<RarityTag>();
                                // The five roots are stored in child order, so index i in the
                                // tag's list is also child i of the label.
                                for (int i = 0; i < 5; ++i) {
                                    GameObject* rarity = GameObject::Create("Rarity");
                                    rarity->transform()->SetParent(root.transform(), false);
                                    tag->raritiesRoots.emplace_back(rarity);
                                }
                            }),
        Order::Last};
    GameObject* target = GameObject::Create("Avatar");
    RarityTag* tag = maker->MakeRarityLabel(Avatar::AvatarRarity::Rare, target->transform());
    ASSERT_NE(tag, nullptr);
    std::vector<bool> shown;
    for (int i = 0; i < 5; ++i)
        shown.push_back(tag->transform()->GetChild(i)->gameObject()->activeSelf());
    // Rare switches on the root at index 2 and the other four off.
    EXPECT_EQ(shown, (std::vector<bool>{false, false, true, false, false}));
    EXPECT_EQ(tag->GetComponent<FollowIngameObject>()->target(), target->transform());

    // No rarity (`Length`) hides the label.
    tag->SetRarity(Avatar::AvatarRarity::Length);
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(tag->transform()->GetChild(i)->gameObject()->activeSelf()) << i;
}

TEST_F(WidgetFixture, AFadingLabelForACanvasPointStandsOnItUnchanged) {
    maker->fadingLabel = {Plain("WidgetFading"), Order::Last};
    GameObject* target = GameObject::Create("Target");
    // The label must take this position over as it stands; a projection through a camera, as for a
    // point in the world, would normally move it.
    target->transform()->SetPosition({120, 340, 0});
    GameObject* label = maker->MakeFadingLabel(target->transform(), false, true);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->transform()->position(), engine::Vector3(120, 340, 0));
}

namespace {

class DialogFixture : public WidgetFixture {
protected:
    ScreenCanvas* below = nullptr;
    // One entry for each callback, such as "callback 1 locked". The number is the exit state, 0
    // after OkDialog and 1 after CancelDialog; the last word tells whether the screen was still
    // locked during the call.
    std::vector<std::string> journal;

    void SetUp() override {
        WidgetFixture::SetUp();
        below = ScreenCanvas::AddScreen(MakeScreen("DialogBelow"));
        // A failed assertion here makes GoogleTest skip the test body, so no dialog test runs on a
        // half-made setup.
        ASSERT_GT(Settle(), 0);
    }
    DialogScreen* Open(const std::string& ok, bool withCallback, bool backIfOk = true) {
        DialogScreen::Callback callback;
        if (withCallback) {
            callback = [this](DialogScreen::ExitState state) {
                journal.push_back("callback " + std::to_string(static_cast<int>(state)) +
                                  (maker->IsScreenLocked() ? " locked" : " free"));
            };
        }
        maker->MakeDialog("Hello", callback, ok, "CANCEL_BTN", true, true, backIfOk);
        // Found by type, so an earlier dialog has to be destroyed before the next one is opened.
        return engine::FindObjectOfType<DialogScreen>(false);
    }
};

} // namespace

TEST_F(DialogFixture, ButtonsShowByCaptionAndCallback) {
    struct Case {
        const char* ok;
        bool callback;
        bool okShown, cancelShown;
    };
    // An empty OK caption hides the OK button, and a missing callback hides Cancel, since there is
    // then nobody to tell the choice to.
    const Case cases[] = {
        {"OK_BTN", true, true, true},
        {"", true, false, true},
        {"OK_BTN", false, true, false},
    };
    for (const Case& c : cases) {
        DialogScreen* dialog = Open(c.ok, c.callback);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->okButton->activeSelf(), c.okShown) << c.ok << c.callback;
        EXPECT_EQ(dialog->cancelButton->activeSelf(), c.cancelShown) << c.ok << c.callback;
        EXPECT_EQ(dialog->cancelButtonText->text(), "CANCEL_BTN");
        EXPECT_EQ(dialog->dialogText->text(), "Hello");
        dialog->ExitDialog();
        // Four frames to close and one to be destroyed, so the next case finds its own dialog.
        engine.RunFrames(5, DT);
        EXPECT_FALSE(maker->IsScreenLocked());
    }
}

TEST_F(DialogFixture, ItOpensAndClosesInFourTenthsAndCallsBackBeforeReleasingTheLock) {
    DialogScreen* dialog = Open("OK_BTN", true);
    EXPECT_TRUE(maker->IsScreenLocked());
    EXPECT_FALSE(below->IsVisible());
    EXPECT_FALSE(dialog->cg->interactable());
    engine.RunFrames(3, DT); // 0.375 s
    EXPECT_FALSE(dialog->cg->interactable());
    // The fourth frame reaches 0.5 s, past the 0.4 s of the opening, and only now do the buttons
    // react.
    engine.Step(DT);
    EXPECT_TRUE(dialog->cg->interactable());

    dialog->CancelDialog();
    // The screen below returns as soon as closing starts, while the callback waits for the end.
    EXPECT_TRUE(below->IsVisible());
    EXPECT_FALSE(dialog->cg->interactable());
    engine.RunFrames(3, DT);
    EXPECT_TRUE(journal.empty());
    engine.Step(DT);
    // The entry says "locked" although the screen is free right after this frame, which proves
    // that the callback runs before the release.
    EXPECT_EQ(journal, (std::vector<std::string>{"callback 1 locked"}));
    EXPECT_FALSE(maker->IsScreenLocked());
    engine.Step(DT);
    EXPECT_EQ(engine::FindObjectOfType<DialogScreen>(false), nullptr);
}

TEST_F(DialogFixture, OkWithoutTransitionBackLeavesTheScreenBelowHidden) {
    // OkDialog is called directly, without waiting for the opening to finish.
    Open("OK_BTN", true, false)->OkDialog();
    engine.RunFrames(5, DT);
    EXPECT_FALSE(below->IsVisible());
    EXPECT_EQ(journal, (std::vector<std::string>{"callback 0 locked"}));

    // The first half left the screen hidden, so it is shown again before the second. There the
    // same flag is passed, but it concerns OK only, and Cancel still brings the screen back.
    ScreenCanvas::Show(true);
    Open("OK_BTN", true, false)->CancelDialog();
    engine.RunFrames(5, DT);
    EXPECT_TRUE(below->IsVisible());
}
