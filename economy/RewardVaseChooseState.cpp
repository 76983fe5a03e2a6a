/*
 * Settles which of two reward jars a player keeps: the one still pending or a newly earned one.
 * Entering prepares the old jar and asks the first question. A yes opens the old jar, whose
 * opening event makes the new jar the pending one, and its finish callback then leaves the state.
 * A no leads to a second question, where a yes drops the new jar and puts the old one back on the
 * shelf. Both endings switch to ContinueState.
 */
#include "economy/RewardVaseChooseState.h"

#include <memory>

#include "core/ContinueState.h"
#include "core/GameEventDispatcher.h"
#include "core/GameManager.h"
#include "core/GameOverReferences.h"
#include "core/SmoothFollow.h"
#include "economy/ChooseRewardScreen.h"
#include "economy/Genie.h"
#include "economy/RewardVase.h"
#include "economy/Vases.h"
#include "engine/Transform.h"
#include "monetisation/IGameTimer.h"
#include "monetisation/IStore.h"
#include "services/I18NSupport.h"
#include "services/Services.h"
#include "ui/OverlayScreen.h"
#include "ui/ScreenCanvas.h"
#include "ui/UIWidgetMaker.h"

using MarrowgateUtils::Services;

namespace {

// Without a localisation service the key itself is returned, so a dialog still has some text to
// show.
std::string Localize(const char* key) {
    auto* i18n = Services::GetInstance().GetI18NSupport();
    return i18n != nullptr ? i18n->LocalizeString(key) : key;
}

// Null when there is no genie or it has no shelf, so callers test one result instead of two.
Vases* ShelfOf(const engine::Ref<Genie>& genie) {
    return genie != nullptr ? genie->vases.get() : nullptr;
}

} // namespace

engine::Routine RewardVaseChooseState::OnEnter() {
    firstDialog = Localize(FIRST_DIALOG_TEXT);
    secondDialog = Localize(SECOND_DIALOG_TEXT);
    // The event is handed a bare this, so listening_ records the registration and OnExit undoes it
    // once.
    GameEventDispatcher::OnVaseOpened.Add(this, &RewardVaseChooseState::onVaseOpened);
    listening_ = true;
    genie = Genie::currentGenie;

    GameManager* manager = GameManager::Instance();
    const GameOverReferences* refs =
        manager != nullptr ? manager->gameOverReferences.get() : nullptr;
    // With no references canvas stays null, and OnExit then skips both its wait and the removal.
    if (refs != nullptr) canvas = ScreenCanvas::AddScreen(refs->rewardChangeScreen);

    Vases* shelf = ShelfOf(genie);
    const int32_t savedLevel = manager != nullptr ? manager->rewardLevel() : 0;
    oldVaseGO = shelf != nullptr ? shelf->GetRewardVase(savedLevel) : nullptr;
    oldVase = oldVaseGO != nullptr ? oldVaseGO->GetComponent<RewardVase>() : nullptr;
    if (oldVaseGO != nullptr) {
        if (refs != nullptr && refs->oldRewardSlot != nullptr) {
            // It glides in from the left to the old jar's place.
            oldVaseGO->transform()->SetPosition(refs->oldRewardSlot->position() +
                                                startPositionOffset);
            if (auto* follow = oldVaseGO->GetComponent<SmoothFollow>())
                follow->SetTarget(refs->oldRewardSlot.get());
        }
        if (oldVase != nullptr) {
            if (oldVase->vaseObj != nullptr) oldVase->vaseObj->SetActive(true);
            // The level comes before SetTimer because the store timer is named after the level.
            oldVase->SetJarLevel(savedLevel);
            oldVase->SetTimer();
            oldVase->Init();
            // The jar stores this callback, so it holds the state weakly: it neither keeps the
            // state alive nor calls into one that is gone.
            std::weak_ptr<RewardVaseChooseState> self =
                std::static_pointer_cast<RewardVaseChooseState>(shared_from_this());
            oldVase->finishOpening = [self] {
                if (auto state = self.lock()) state->FinishOpenOldVase();
            };
        }
        if (OverlayScreen* overlay = OverlayScreen::Instance()) overlay->Add(oldVaseGO.get());
    }
    ShowQuestion(firstDialog, &RewardVaseChooseState::FirstDialogYes,
                 &RewardVaseChooseState::FirstDialogNo);
    co_return;
}

engine::Routine RewardVaseChooseState::OnExit() {
    if (GameManager* manager = GameManager::Instance()) manager->ConsumeGameOver();
    if (MarrowgateUtils::IStore* store = Services::GetInstance().GetStore())
        store->ResetProductPriceFactor(CONTINUE_VASE_SKU, 1);
    if (listening_) {
        listening_ = false;
        GameEventDispatcher::OnVaseOpened.Remove(this, &RewardVaseChooseState::onVaseOpened);
    }
    // The choice screen may still be arriving; it leaves once it is on top.
    while (canvas != nullptr && ScreenCanvas::GetCurrentScreenCanvas() != canvas.get())
        co_await engine::NextFrame{};
    // RemoveScreen is not told which screen to drop, hence the wait above for this one to be
    // current.
    if (canvas != nullptr) ScreenCanvas::RemoveScreen();
}

void RewardVaseChooseState::ShowQuestion(const std::string& text,
                                         void (RewardVaseChooseState::*yes)(),
                                         void (RewardVaseChooseState::*no)()) {
    UIWidgetMaker* maker = UIWidgetMaker::Instance();
    if (maker == nullptr) return;
    std::weak_ptr<RewardVaseChooseState> self =
        std::static_pointer_cast<RewardVaseChooseState>(shared_from_this());
    // Turns a member function into a button callback. The lock holds the state for the whole call,
    // so an answer that changes state cannot destroy it midway.
    auto bind = [self](void (RewardVaseChooseState::*answer)()) {
        return [self, answer] {
            if (auto state = self.lock()) (state.get()->*answer)();
        };
    };
    screen = maker->MakeChooseRewardScreen(text, bind(yes), bind(no));
}

// Clearing the reference makes a second call do nothing.
void RewardVaseChooseState::HideQuestion() {
    if (screen != nullptr) screen->HideDialog();
    screen.Reset();
}

// Takes the new jar and the genie off the overlay; SecondDialogExit does the same for the old jar
// and the genie.
void RewardVaseChooseState::LeaveOverlay() const {
    OverlayScreen* overlay = OverlayScreen::Instance();
    if (overlay == nullptr) return;
    if (newVase != nullptr) overlay->Remove(newVase->gameObject());
    if (genie != nullptr) overlay->Remove(genie->gameObject());
}

void RewardVaseChooseState::FirstDialogYes() {
    // The question stays until the jar really opens (it may have to be paid for first).
    if (oldVase != nullptr) oldVase->Open();
}

// The event can report other jars, so only the old one counts. The null test matters too: with no
// old jar, a null vase would otherwise match.
void RewardVaseChooseState::onVaseOpened(Vase* vase) {
    if (vase == nullptr || vase != oldVase.get()) return;
    HideQuestion();
    GameManager* manager = GameManager::Instance();
    if (manager != nullptr && newVase != nullptr) {
        // The opening cleared the pending jar: the new one takes its place.
        manager->SetRewardLevel(newVase->jarLevel);
        manager->SetRewardAvailable(true);
    }
    if (newVase != nullptr) {
        newVase->SetTimer();
        // The new jar's countdown is held while the old jar's rewards are shown; FinishOpenOldVase
        // resumes it.
        if (newVase->rewardTimer != nullptr) {
            newVase->rewardTimer->ConsumeRound();
            newVase->rewardTimer->Pause();
        }
    }
}

// Reached through the finishOpening callback set in OnEnter. The new jar's Init and RegisterEvents
// wait until here, so it is set up only when the old one is done.
void RewardVaseChooseState::FinishOpenOldVase() {
    LeaveOverlay();
    if (newVase != nullptr) {
        if (newVase->rewardTimer != nullptr) newVase->rewardTimer->Resume();
        newVase->Init();
        newVase->RegisterEvents();
    }
    if (GameManager* manager = GameManager::Instance()) manager->ChangeState<ContinueState>();
}

void RewardVaseChooseState::FirstDialogNo() {
    HideQuestion();
    ShowQuestion(secondDialog, &RewardVaseChooseState::SecondDialogYes,
                 &RewardVaseChooseState::SecondDialogNo);
}

// Returns to the first question, so the two alternate until one is answered yes.
void RewardVaseChooseState::SecondDialogNo() {
    HideQuestion();
    ShowQuestion(firstDialog, &RewardVaseChooseState::FirstDialogYes,
                 &RewardVaseChooseState::FirstDialogNo);
}

void RewardVaseChooseState::SecondDialogYes() {
    HideQuestion();
    if (Vases* shelf = ShelfOf(genie); shelf != nullptr && newVase != nullptr)
        shelf->RemoveVasePuff(newVase.get());
    // Leaving needs a timed wait, so it runs as a routine on the manager while this button
    // callback returns at once.
    if (GameManager* manager = GameManager::Instance()) manager->StartRoutine(SecondDialogExit());
}

engine::Routine RewardVaseChooseState::SecondDialogExit() {
    co_await engine::WaitForSeconds(exitDelay);
    // The old jar stays the pending one, its timer untouched.
    if (Vases* shelf = ShelfOf(genie); shelf != nullptr && oldVaseGO != nullptr)
        shelf->AddExistingVase(oldVaseGO.get());
    // Only RegisterEvents is needed here, as OnEnter already ran Init on the old jar.
    if (oldVase != nullptr) oldVase->RegisterEvents();
    if (OverlayScreen* overlay = OverlayScreen::Instance()) {
        if (oldVaseGO != nullptr) overlay->Remove(oldVaseGO.get());
        if (genie != nullptr) overlay->Remove(genie->gameObject());
    }
    if (GameManager* manager = GameManager::Instance()) manager->ChangeState<ContinueState>();
}
