/*
 * Shows or hides its canvas group each frame by the fusion platform's avatar count, and passes a
 * press on to the platform's Clear.
 */
#include "avatars/ClearFussionButton.h"

#include "avatars/FusionPlatform.h"
#include "engine/GameObject.h"
#include "engine/UICanvasGroup.h"

namespace {

void SetShown(engine::CanvasGroup* group, bool shown) {
    if (group == nullptr) return;
    // Alpha alone would leave an unseen button that still takes taps, so all three switch
    // together.
    group->SetAlpha(shown ? 1 : 0);
    group->SetInteractable(shown);
    group->SetBlocksRaycasts(shown);
}

} // namespace

void ClearFussionButton::Start() {
    if (canvasGroup == nullptr) canvasGroup = GetComponent<engine::CanvasGroup>();
    SetShown(canvasGroup.get(), false);
}

void ClearFussionButton::Update() {
    const FusionPlatform* platform = FusionPlatform::Instance();
    SetShown(canvasGroup.get(), platform != nullptr && platform->getAvatarCount() > 0);
}

void ClearFussionButton::Clear() {
    if (FusionPlatform* platform = FusionPlatform::Instance()) platform->Clear();
}
