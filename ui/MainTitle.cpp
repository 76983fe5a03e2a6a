/*
 * Slides the logo in from an offset and, when a jar other than a RewardVase opens, slides it out
 * again and destroys it. Awake sets up the entry and Start subscribes to two events. Either event,
 * once acted on, ends both subscriptions, so the first to come decides whether the logo leaves or
 * stays.
 */
#include "ui/MainTitle.h"

#include "core/ContinueReferences.h"
#include "core/GameEventDispatcher.h"
#include "core/GameManager.h"
#include "economy/RewardVase.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "ui/Interpolation.h"
#include "ui/InterpolationController.h"

namespace {
constexpr float SLIDE_TIME = 0.5f;
constexpr float ENTRY_DELAY = 1;
// The logo lingers out of view before it goes.
constexpr float DESTROY_DELAY = 1;
} // namespace

engine::Vector3 MainTitle::RestingPosition() const {
    GameManager* manager = GameManager::Instance();
    if (manager != nullptr && manager->continueReferences != nullptr &&
        manager->continueReferences->titleReference != nullptr)
        return manager->continueReferences->titleReference->localPosition();
    return transform()->localPosition();
}

void MainTitle::Awake() {
    // Must be read before the move below: without a title reference it is the logo's own local
    // position, which that move changes.
    const engine::Vector3 resting = RestingPosition();
    transform()->SetPosition(transform()->position() + exitOffset);
    // After the 1 s delay the slide takes 0.5 s, so the logo is in place about 1.5 s after Awake.
    auto* slide = InterpolationController::CreateInterpolation<PositionInterpolation>();
    slide->Init(transform(), resting, InterpolationFunctions::EaseInOutExpo, SLIDE_TIME,
                ENTRY_DELAY, true);
}

void MainTitle::Start() {
    GameEventDispatcher::OnVaseOpened.Add(this, &MainTitle::OnVaseOpened);
    GameEventDispatcher::OnAvatarBuild.Add(this, &MainTitle::OnAvatarBuild);
    listening_ = true;
}

void MainTitle::OnVaseOpened(Vase* vase) {
    if (dynamic_cast<RewardVase*>(vase) != nullptr) return;
    leaving_ = true;
    // A jar opened before the logo has arrived: it turns back from where it is.
    InterpolationController::StopGameObject(gameObject());
    // The old slide has to be stopped first, or two would move the same transform. Without a title
    // reference the goal is measured from where the logo is now, by default 10 further up.
    auto* slide = InterpolationController::CreateInterpolation<PositionInterpolation>();
    slide->Init(transform(), RestingPosition() + exitOffset, InterpolationFunctions::EaseInOutExpo,
                SLIDE_TIME, 0, true,
                [](engine::GameObject* go) { engine::Destroy(go, DESTROY_DELAY); });
    // Further jars would otherwise restart the exit slide.
    RemoveHandlers();
}

// Dropping the jar handler as well is what makes the logo stay.
void MainTitle::OnAvatarBuild(Avatar*) { RemoveHandlers(); }

void MainTitle::RemoveHandlers() {
    if (!listening_) return;
    GameEventDispatcher::OnVaseOpened.Remove(this, &MainTitle::OnVaseOpened);
    GameEventDispatcher::OnAvatarBuild.Remove(this, &MainTitle::OnAvatarBuild);
    listening_ = false;
}

void MainTitle::OnDestroy() { RemoveHandlers(); }
