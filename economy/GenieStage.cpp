/*
 * Implements the steps of a genie visit, each as a stage that the genie enters and leaves in turn.
 * Enter stores the genie and calls OnEnter, which sets the scene and usually subscribes to an
 * event. That event, or a timed routine for the coins, calls Genie::NextStage; OnExit then undoes
 * the subscriptions and calls Done, which makes the genie enter the following stage. The stages
 * work on the same genie, shelf, camera and HUD, so each sets up what it needs on entry.
 */
#include "economy/GenieStage.h"

#include <algorithm>

#include "avatars/AvatarCloudFactory.h"
#include "avatars/CloudSlot.h"
#include "avatars/GoToFussionScreenButton.h"
#include "avatars/UnlockAvatarCloud.h"
#include "core/BuildState.h"
#include "core/BuildTimeBar.h"
#include "core/BuildTimeManager.h"
#include "core/GameColor.h"
#include "core/GameEventDispatcher.h"
#include "core/GameManager.h"
#include "core/LevelController.h"
#include "core/Utils.h"
#include "economy/CoinGiver.h"
#include "economy/CoinsVase.h"
#include "economy/CurrencyUI.h"
#include "economy/GenieDialogMng.h"
#include "economy/GenieReferences.h"
#include "economy/RegularGenie.h"
#include "economy/RewardVase.h"
#include "economy/UnlockManager.h"
#include "economy/Vases.h"
#include "engine/GameObject.h"
#include "engine/LayoutGroup.h"
#include "engine/Trace.h"
#include "engine/Transform.h"
#include "monetisation/IStore.h"
#include "services/I18NSupport.h"
#include "services/IPersistentStorage.h"
#include "services/Services.h"
#include "ui/GeneralUI.h"
#include "ui/UIObjectTransitionController.h"
#include "ui/UIWidgetMaker.h"

namespace {

// Falls back to the key itself when there is no localisation service, so a caller still has a text
// to show.
std::string Localised(const char* key) {
    if (auto* i18n = MarrowgateUtils::Services::GetInstance().GetI18NSupport())
        return i18n->GetString(key);
    return key;
}

void Say(const char* key, float delay) {
    if (GenieDialogMng* dialogs = GenieDialogMng::Instance())
        dialogs->ShowDialog(Localised(key), delay);
}

// Where the genie's shelf stands for a stage; its jars glide after their places.
void PlaceShelf(Genie* genie, engine::Vector2 position) {
    if (genie == nullptr || genie->vases == nullptr || genie->vases->vasesLayout == nullptr) return;
    genie->vases->vasesLayout->transform()->SetLocalPosition({position.x, position.y, 0});
}

CurrencyUI* HudCoins() {
    GeneralUI* hud = GeneralUI::Instance();
    return hud != nullptr ? hud->coinsUI.get() : nullptr;
}

GenieReferences* References() {
    GameManager* manager = GameManager::Instance();
    return manager != nullptr ? manager->genieReferences.get() : nullptr;
}

// Names the stage for the trace. A stage that matches none of the casts is reported as
// GenieVasesStage, so a new stage type needs a line of its own here.
const char* StageName(const GenieStage& stage) {
    if (dynamic_cast<const GenieUnlockStage*>(&stage)) return "GenieUnlockStage";
    if (dynamic_cast<const GenieCoinsStage*>(&stage)) return "GenieCoinsStage";
    if (dynamic_cast<const GeniePrizeStage*>(&stage)) return "GeniePrizeStage";
    if (dynamic_cast<const GenieFirstVaseStage*>(&stage)) return "GenieFirstVaseStage";
    if (dynamic_cast<const GenieGameOverVaseStage*>(&stage)) return "GenieGameOverVaseStage";
    return "GenieVasesStage";
}

} // namespace

void GenieStage::Enter(Genie* genie) {
    // Stored first, because OnEnter reaches the genie through genie().
    genie_ = genie;
    engine::Trace::Emit("GenieStage", {{"stage", StageName(*this)}});
    OnEnter();
}

// Enters the next stage before it returns, so OnExit calls it last, after its own clean-up.
// Otherwise that clean-up would run on top of the new stage's setup.
void GenieStage::Done() {
    if (genie_ != nullptr) genie_->DoneExitStage();
}

// --- unlock ---

void GenieUnlockStage::OnEnter() {
    GameEventDispatcher::OnAvatarUnlocked.Add(this, &GenieUnlockStage::OnAvatarUnlocked);
    GenieReferences* refs = References();
    if (refs != nullptr && regularGenie != nullptr)
        regularGenie->MoveCameraTo(refs->unlockCameraReference.get(), refs->unlockCameraZoom);
    if (GameColor* color = GameColor::Instance()) color->EnterUnlock();
    Say(AVATAR_FOUND_TIP, 1.0f);
    // Taken once and kept, because the genie and its cloud must show the same avatar.
    const engine::Template* avatar = UnlockManager::ConsumeNextUnlock();
    if (regularGenie == nullptr) return;
    regularGenie->SetUnlockedAvatar(avatar);
    if (AvatarCloudFactory* factory = AvatarCloudFactory::Instance(); factory != nullptr) {
        CloudSlot* slot = regularGenie->unlockCloudSlot != nullptr
                              ? regularGenie->unlockCloudSlot->GetComponent<CloudSlot>()
                              : nullptr;
        regularGenie->unlockCloud =
            factory->CreateUnlockAvatarCloud(avatar, regularGenie->transform()->position(), slot);
    }
    // The button stays hidden during the unlock; OnExit brings it back after a delay.
    regularGenie->UpdateCloseButton(true);
}

void GenieUnlockStage::OnAvatarUnlocked(Avatar* /*avatar*/) {
    // Another unlock (a reward jar's avatar, say) while this stage's gem is still whole leaves
    // the stage running.
    if (regularGenie != nullptr && regularGenie->unlockCloud != nullptr &&
        regularGenie->unlockCloud->locked)
        return;
    // Reached once this stage's cloud is no longer locked, or when there is no cloud to wait for.
    if (genie() != nullptr) genie()->NextStage();
}

// Only unsubscribes and does not call Done, so a genie that is being destroyed can use it without
// starting another stage.
void GenieUnlockStage::Abort() {
    GameEventDispatcher::OnAvatarUnlocked.Remove(this, &GenieUnlockStage::OnAvatarUnlocked);
}

void GenieUnlockStage::OnExit() {
    Abort();
    GenieReferences* refs = References();
    // Returns the camera from the unlock view to the regular one that this visit uses.
    if (refs != nullptr && regularGenie != nullptr)
        regularGenie->MoveCameraTo(refs->cameraReference.get(), refs->cameraZoom);
    if (GameColor* color = GameColor::Instance()) color->ExitUnlock();
    if (BuildState::lastBuildLvlCompleted && genie() != nullptr) genie()->ClearDialog();
    if (regularGenie != nullptr) {
        // The timer runs on the genie, since this stage is over by the time it ends. The reference
        // is checked because the genie may have gone in the meantime.
        regularGenie->StartRoutine(Utils::DelayedExecute(
            [genie = engine::Ref<RegularGenie>(regularGenie)] {
                if (genie != nullptr) genie->UpdateCloseButton(false);
            },
            READY_BUTTON_DELAY));
    }
    Done();
}

// --- coins ---

void GenieCoinsStage::OnEnter() {
    // The routine waits for PRE_DRAIN_DELAY before it starts the conversion, which leaves time for
    // the label and the bar's pivot to be set up below.
    if (genie() != nullptr) genie()->StartRoutine(Conversion());
    if (genie() != nullptr) genie()->UpdateCloseButton(false);
    BuildTimeManager* buildTime = BuildTimeManager::Instance();
    buildBar = buildTime != nullptr ? buildTime->GetBuildTimeBar() : nullptr;
    // Without a build time manager the reward is 0, and the trace and the label still go out with
    // that amount.
    const int32_t coins = buildTime != nullptr ? buildTime->GetTotalRewardCoins() : 0;
    // Banked before the show: the flying coins only count the HUD up.
    if (CoinGiver* wallet = CoinGiver::Instance()) {
        wallet->GiveCoins(coins);
        wallet->SaveCurrencyToStore();
        MarrowgateUtils::Services::GetInstance().GetPersistentStorage().SaveAll();
    }
    engine::Trace::Emit("TimeReward", {{"coins", coins}});
    UIWidgetMaker* maker = UIWidgetMaker::Instance();
    rewardLabel = maker != nullptr
                      ? maker->MakeRewardLabel(rewardLabelOffset, coins, Localised(TIME_REWARD))
                      : nullptr;
    // The conversion's coins fly from the label; the bar's own pivot comes back on exit, or a
    // later conversion would lose its pivot with the label.
    if (buildBar != nullptr && rewardLabel != nullptr) {
        barPivot = buildBar->coinsPivot;
        buildBar->SetPivot(rewardLabel->transform());
    }
}

// Uses the label's own exit transition if it has one. Having no label is fine: it may never have
// been made.
void GenieCoinsStage::LeaveLabel() {
    if (rewardLabel == nullptr) return;
    if (auto* transition = rewardLabel->GetComponent<UIObjectTransitionController>()) {
        transition->Exit();
    } else {
        // Without an exit of its own the label would stay on through the rest of the visit.
        engine::Destroy(rewardLabel.get());
    }
}

// Plays the coin show in timed steps: hold the counter, start the conversion, dismiss the label,
// then move to the next stage. NextStage leads to OnExit, which gives the bar its pivot back. The
// counter is looked up a second time at the end, because the HUD may have changed during the
// waits.
engine::Routine GenieCoinsStage::Conversion() {
    CurrencyUI* counter = HudCoins();
    if (counter != nullptr) counter->SetUpdateInRealTime(false);
    co_await engine::WaitForSeconds(PRE_DRAIN_DELAY);
    if (BuildTimeManager* buildTime = BuildTimeManager::Instance()) buildTime->SetConvertMode();
    co_await engine::WaitForSeconds(DRAIN_DELAY);
    LeaveLabel();
    co_await engine::WaitForSeconds(EXIT_DELAY);
    if (genie() != nullptr) genie()->NextStage();
    // The counter shows the banked balance again, whatever coins were still on their way.
    if (counter = HudCoins(); counter != nullptr) counter->SetUpdateInRealTime(true);
}

void GenieCoinsStage::OnExit() {
    // barPivot is set only when OnEnter redirected the bar to the label; otherwise the bar still
    // has its own pivot and is left alone.
    if (buildBar != nullptr && barPivot != nullptr) buildBar->SetPivot(barPivot.get());
    if (buildBar != nullptr) buildBar->UpdateVisibility(false);
    Done();
}

// --- prize ---

GeniePrizeStage::Prize GeniePrizeStage::PrizeFor(int32_t levelCounter, int32_t giftGemsBudget) {
    // Levels count from 1, so the first level gives 0 here and yields the base amounts.
    const int32_t past = levelCounter - 1;
    // Grows with the level but is then capped by the gift budget, which the coins are not. With a
    // base of 5, a step of 2 and level 4 this is 5 + 2 * 3 = 11, and a budget of 8 cuts it to 8. A
    // negative budget counts as 0, which also keeps the clamp's bounds in order.
    const int32_t gems = prizeVaseBaseGems + prizeVaseIncrGems * past;
    return {prizeVaseBaseCoins + past * prizeVaseIncrCoins,
            std::clamp(gems, 0, std::max(giftGemsBudget, 0))};
}

void GeniePrizeStage::OnEnter() {
    readyToGoTutorial = false;
    if (genie() != nullptr) genie()->UpdateCloseButton(true);
    PlaceShelf(genie(), vaseLayoutPos);
    const LevelController* levels = LevelController::Instance();
    MarrowgateUtils::IStore* store = MarrowgateUtils::Services::GetInstance().GetStore();
    // Without a level controller the prize is that of level 1; without a store it has no gems.
    const Prize prize = PrizeFor(levels != nullptr ? levels->GetLevelCounter() : 1,
                                 store != nullptr ? store->GetGiftVCCount("gems") : 0);
    // Subscribed before the jar is added, so its opening cannot be missed.
    GameEventDispatcher::OnVaseOpened.Add(this, &GeniePrizeStage::OnVaseOpened);
    if (genie() != nullptr && genie()->vases != nullptr)
        genie()->vases->AddHeightVase(prize.coins, prize.gems);
    Say(HEIGHT_PRIZE, 0.3f);
}

void GeniePrizeStage::OnVaseOpened(Vase* /*vase*/) {
    // The shelf is emptied before the next stage begins, so that stage does not inherit the prize
    // jar.
    if (genie() != nullptr && genie()->vases != nullptr) genie()->vases->Clear();
    if (genie() != nullptr) genie()->NextStage();
}

void GeniePrizeStage::OnExit() {
    // Removed before anything else, so a jar opened in a later stage does not clear the shelf
    // again.
    GameEventDispatcher::OnVaseOpened.Remove(this, &GeniePrizeStage::OnVaseOpened);
    if (GoToFussionScreenButton::requiredFusionTutorial()) {
        // The genie's exit then reloads the scene, so the menu shows the fusion button's unlock.
        Say(FOLLOW_ME, 1.0f);
        readyToGoTutorial = true;
    } else {
        Say(PICK_TIP, 1.0f);
    }
    Done();
}

// --- first jar ---

void GenieFirstVaseStage::OnEnter() {
    GameEventDispatcher::OnVaseOpened.Add(this, &GenieFirstVaseStage::OnVaseOpened);
    if (genie() != nullptr) genie()->UpdateCloseButton(false);
}

// A reward jar does not count as the first jar and leaves the stage running. A coins jar also
// hides the unlock and checks the close button again before the stage moves on; other jars just
// move it on.
void GenieFirstVaseStage::OnVaseOpened(Vase* vase) {
    if (dynamic_cast<RewardVase*>(vase) != nullptr) return;
    if (dynamic_cast<CoinsVase*>(vase) != nullptr) {
        if (auto* regular = dynamic_cast<RegularGenie*>(genie())) regular->HideUnlock();
        if (genie() != nullptr) genie()->UpdateCloseButton(false);
    }
    if (genie() != nullptr) genie()->NextStage();
}

void GenieFirstVaseStage::Unsubscribe() {
    GameEventDispatcher::OnVaseOpened.Remove(this, &GenieFirstVaseStage::OnVaseOpened);
}

void GenieFirstVaseStage::OnExit() {
    // Has to come before Done, or this handler would still be listening when the next stage is
    // entered.
    Unsubscribe();
    Done();
}

// --- game-over jar ---

void GenieGameOverVaseStage::OnEnter() {
    GameEventDispatcher::OnVaseOpened.Add(this, &GenieGameOverVaseStage::OnVaseOpened);
    if (genie() != nullptr) genie()->UpdateCloseButton(false);
}

void GenieGameOverVaseStage::OnVaseOpened(Vase* vase) {
    // Any jar but a reward jar ends the stage; unlike the first-jar stage, a coins jar gets no
    // special treatment.
    if (dynamic_cast<RewardVase*>(vase) == nullptr && genie() != nullptr) genie()->NextStage();
}

void GenieGameOverVaseStage::Unsubscribe() {
    GameEventDispatcher::OnVaseOpened.Remove(this, &GenieGameOverVaseStage::OnVaseOpened);
}

void GenieGameOverVaseStage::OnExit() {
    Unsubscribe();
    Done();
}

// --- the shelf ---

void GenieVasesStage::OnEnter() {
    PlaceShelf(genie(), vaseLayoutPos);
    GameEventDispatcher::OnVaseOpened.Add(this, &GenieVasesStage::OnVaseOpened);
    if (genie() == nullptr) return;
    // The handle is kept so that OnVaseOpened can cancel the delayed button.
    delayedUpdateCloseButton = genie()->StartRoutine(Utils::DelayedExecute(
        [g = engine::Ref<Genie>(genie())] {
            if (g != nullptr) g->UpdateCloseButton(false);
        },
        READY_BUTTON_DELAY));
}

// Unlike the other jar stages, this one never calls NextStage: several jars may be opened, and
// only the close button reacts.
void GenieVasesStage::OnVaseOpened(Vase* vase) {
    if (vase == nullptr || genie() == nullptr) return;
    if (dynamic_cast<RewardVase*>(vase) != nullptr) {
        // The pending timer is stopped before the button is hidden; otherwise it could show the
        // button again while the reward jar is open.
        genie()->StopRoutine(delayedUpdateCloseButton);
        genie()->UpdateCloseButton(true);
    } else if (dynamic_cast<CoinsVase*>(vase) != nullptr) {
        // Only a regular genie has an unlock to hide; for another kind the cast gives null.
        if (auto* regular = dynamic_cast<RegularGenie*>(genie())) regular->HideUnlock();
        genie()->UpdateCloseButton(false);
    }
}

void GenieVasesStage::Unsubscribe() {
    GameEventDispatcher::OnVaseOpened.Remove(this, &GenieVasesStage::OnVaseOpened);
}

void GenieVasesStage::OnExit() {
    // The shelf moves to its end place before the jars close and the genie goes on.
    PlaceShelf(genie(), vaseLayoutEndPos);
    Unsubscribe();
    if (genie() != nullptr && genie()->vases != nullptr) genie()->vases->Close();
    Done();
}
