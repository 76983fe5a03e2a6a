/*
 * Runs the fusion screen on top of the platform object. Entering shows the platform and subscribes
 * to the three fusion results; leaving hides it and unsubscribes. In between, Update polls the
 * platform for the odds and the target rarity and rewrites the labels, while each result event
 * goes through ShowMessage, which lets a single message routine run at a time. Labels, roots and
 * singletons are null-checked, so a missing one is skipped.
 */
#include "avatars/FusionScreen.h"

#include <algorithm>
#include <cmath>

#include "avatars/Avatar.h"
#include "avatars/AvatarSettings.h"
#include "avatars/FusionPlatform.h"
#include "avatars/FusionSceneTransition.h"
#include "core/GameEventDispatcher.h"
#include "core/GameManager.h"
#include "economy/GenieUIPanel.h"
#include "engine/Audio.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Template.h"
#include "engine/UIGraphics.h"
#include "services/I18NSupport.h"
#include "services/Services.h"

namespace {

std::string Localize(const std::string& key) {
    auto* i18n = MarrowgateUtils::Services::GetInstance().GetI18NSupport();
    return i18n != nullptr ? i18n->LocalizeString(key) : key;
}

void SetShown(const engine::Ref<engine::GameObject>& root, bool shown) {
    if (root != nullptr) root->SetActive(shown);
}

engine::GameObject* ManagerObject() {
    GameManager* manager = GameManager::Instance();
    return manager != nullptr ? manager->gameObject() : nullptr;
}

} // namespace

// Clamping first turns the -1 of an empty platform into 0 and keeps the result within 0 to 100.
// With the default rounding mode, 0.125 gives 12.5 and then 12, while 0.375 gives 37.5 and then
// 38.
int FusionScreen::SuccessPercent(float successProb) {
    const float p = std::clamp(successProb, 0.0f, 1.0f);
    // An exact half goes to the even neighbour.
    return static_cast<int>(std::nearbyint(p * 100));
}

void FusionScreen::OnEnter(engine::Vector2 transitionDir) {
    engine::Audio::PostEvent("sfx_ui_fuse_screen_enter", ManagerObject());
    for (auto* root : {&successRoot, &failRoot, &refundRoot}) SetShown(*root, false);
    SimpleScreenCanvas::OnEnter(transitionDir);
    if (FusionPlatform* platform = FusionPlatform::Instance()) platform->Show();
    // The flag keeps a second OnEnter with no exit in between from adding the handlers twice,
    // which would handle each result twice.
    if (!subscribed_) {
        GameEventDispatcher::OnFusionSuccess.Add(this, &FusionScreen::OnFusionSuccess);
        GameEventDispatcher::OnFusionFail.Add(this, &FusionScreen::OnFusionFail);
        FusionPlatform::OnFusionRefunded.Add(this, &FusionScreen::OnFusionRefunded);
        subscribed_ = true;
    }
}

void FusionScreen::OnExit(engine::Vector2 transitionDir) {
    engine::Audio::PostEvent("sfx_ui_fuse_screen_exit", ManagerObject());
    SimpleScreenCanvas::OnExit(transitionDir);
    if (FusionPlatform* platform = FusionPlatform::Instance()) platform->Hide();
    Unsubscribe();
}

void FusionScreen::OnGoingBack() {
    SimpleScreenCanvas::OnGoingBack();
    if (GenieUIPanel* panel = GenieUIPanel::CurrentPanel.get()) panel->ShowWelcomeTip();
    if (FusionSceneTransition* transition = FusionSceneTransition::Instance()) transition->Out();
}

void FusionScreen::OnDestroy() {
    Unsubscribe();
    SimpleScreenCanvas::OnDestroy();
}

void FusionScreen::Unsubscribe() {
    // Both OnExit and OnDestroy come here, so the second call has to do nothing.
    if (!subscribed_) return;
    GameEventDispatcher::OnFusionSuccess.Remove(this, &FusionScreen::OnFusionSuccess);
    GameEventDispatcher::OnFusionFail.Remove(this, &FusionScreen::OnFusionFail);
    FusionPlatform::OnFusionRefunded.Remove(this, &FusionScreen::OnFusionRefunded);
    subscribed_ = false;
}

void FusionScreen::Update() {
    SimpleScreenCanvas::Update();
    const FusionPlatform* platform = FusionPlatform::Instance();
    // Without a platform the -1 clamps to 0, so the labels read 0% and 100%.
    const float prob = platform != nullptr ? platform->GetSuccessProb() : -1;
    const int percent = SuccessPercent(prob);
    if (fusionProbLabel != nullptr) fusionProbLabel->SetText(engine::Format(PROBS_FORMAT, percent));
    // Subtracting the rounded number keeps the two labels adding up to 100, as in 38 and 62.
    if (fusionFailProbLabel != nullptr)
        fusionFailProbLabel->SetText(engine::Format(PROBS_FORMAT, 100 - percent));
    if (fusionRarityLabel != nullptr) {
        const Avatar::AvatarRarity rarity =
            platform != nullptr ? platform->GetSuccessAvatarRarity() : Avatar::AvatarRarity::Basic;
        fusionRarityLabel->SetText(Localize(FusionPlatform::RarityKey(rarity)));
    }
}

void FusionScreen::OnFusionSuccess(const engine::Template* newAvatar) {
    if (successAvNameLabel != nullptr && newAvatar != nullptr) {
        const AvatarSettings* settings = AvatarSettings::GetSettings(newAvatar);
        successAvNameLabel->SetText(settings != nullptr ? settings->avatarName : newAvatar->name());
    }
    ShowMessage(successRoot.get());
}

void FusionScreen::OnFusionFail() { ShowMessage(failRoot.get()); }

void FusionScreen::OnFusionRefunded() { ShowMessage(refundRoot.get()); }

void FusionScreen::ShowMessage(engine::GameObject* root) {
    // A message still waiting from the last result is stopped first; otherwise its final step
    // could hide the new message early. With results 1.5 seconds apart and the same root, the
    // second would vanish after 0.5 seconds.
    StopRoutine(messageRoutine_);
    messageRoutine_ = StartRoutine(Message(engine::Ref<engine::GameObject>(root)));
}

engine::Routine FusionScreen::Message(engine::Ref<engine::GameObject> root) {
    for (auto* other : {&successRoot, &failRoot, &refundRoot}) SetShown(*other, false);
    SetShown(root, true);
    // Real time keeps the message up for 2 seconds even when game time is paused or scaled.
    co_await engine::WaitForSecondsRealtime(MESSAGE_DURATION);
    SetShown(root, false);
}
