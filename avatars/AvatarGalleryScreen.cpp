/*
 * Runs the gallery from entry to exit: it remembers the camera's place and zoom, sends the camera
 * to the gallery, builds the gallery object from its template and grows it there. The disc found
 * inside gets its touches through diskEvent and reports taps through onAvatarClicked, which opens
 * the stats page. Leaving is spread over time: OnExit sends the camera back and starts a routine
 * that waits a frame, unsubscribes from the disc and shrinks the gallery, and the end of the
 * shrinking destroys it.
 */
#include "avatars/AvatarGalleryScreen.h"

#include <memory>

#include "avatars/AvatarDisc.h"
#include "avatars/AvatarDiscEventSystemHandler.h"
#include "avatars/AvatarStatsScreen.h"
#include "avatars/GalleryReferences.h"
#include "core/CameraController.h"
#include "core/GameManager.h"
#include "core/GamePlayStats.h"
#include "core/Tower.h"
#include "economy/Genie.h"
#include "economy/UnlockManager.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Template.h"
#include "engine/UICanvasGroup.h"
#include "engine/UIGraphics.h"
#include "ui/Interpolation.h"
#include "ui/InterpolationController.h"

namespace {

// The zoom and the camera's travel share this duration, so they run side by side in both
// directions.
constexpr float ZOOM_TIME = 1;
constexpr float GROW_TIME = 0.1f;

void SetTopBirds(bool shown) {
    GameManager* manager = GameManager::Instance();
    if (manager != nullptr && manager->tower != nullptr && manager->tower->topBirds != nullptr)
        manager->tower->topBirds->SetActive(shown);
}

void SetNumber(const engine::Ref<engine::Text>& label, int number) {
    if (label != nullptr) label->SetText(engine::Format("{0:D}", number));
}

const GalleryReferences* References() {
    const GameManager* manager = GameManager::Instance();
    return manager != nullptr ? manager->galleryReferences.get() : nullptr;
}

} // namespace

// A number is written only if both its source and its label exist; otherwise the label keeps the
// text it had. Seven unlocked avatars out of forty read "7/40".
void AvatarGalleryScreen::FillRecord() {
    GameManager* manager = GameManager::Instance();
    if (manager != nullptr && manager->tower != nullptr)
        SetNumber(towerHeight, manager->tower->Height());
    if (UnlockManager* unlocks = UnlockManager::Instance();
        unlocks != nullptr && charsUnlocked != nullptr)
        charsUnlocked->SetText(engine::Format(
            "{0:D}/{1:D}", static_cast<int>(unlocks->GetUnlockedAvatarsButNotActive().size()),
            unlocks->GetAvatarCount()));
    if (manager != nullptr && manager->gameplayStats != nullptr) {
        SetNumber(bestScore, manager->gameplayStats->BestScore());
        SetNumber(maxCombo, manager->gameplayStats->MaxCombo());
    }
}

void AvatarGalleryScreen::OnEnter(engine::Vector2 transitionDir) {
    FillRecord();
    if (Genie* genie = Genie::currentGenie.get()) genie->ClearDialog();
    if (CameraController* camera = CameraController::Instance()) {
        // Zoom and position must be read before the new targets are set, because OnExit sends the
        // camera back to these values.
        prevZoom = camera->GetZoom();
        camera->SetZoom(0, std::make_unique<CameraSmoothZoom>(ZOOM_TIME));
        // The menu's genie, jars and title stand over the tower: the gallery has a place of its
        // own in the sky, and the camera goes there with the zoom.
        const GalleryReferences* refs = References();
        if (refs != nullptr && refs->cameraReference != nullptr) {
            prevPosition = camera->GetPosition();
            camera->SetPosition(refs->cameraReference->position(),
                                std::make_unique<CameraSmoothPositioning>(ZOOM_TIME));
        }
    }
    SetTopBirds(true);
    CreateAvatarGallery();
    SimpleScreenCanvas::OnEnter(transitionDir);
}

void AvatarGalleryScreen::CreateAvatarGallery() {
    if (avatarGalleryTemplate == nullptr) return;
    engine::GameObject* gallery = avatarGalleryTemplate->Instantiate();
    avatarGallery = gallery;
    // The template's own scale is the target of the growth, so it is read before the scale is set
    // to zero. Read afterwards it would be zero, and the gallery would never appear.
    const engine::Vector3 scale = gallery->transform()->localScale();
    gallery->transform()->SetLocalScale({0, 0, 0});
    auto* grow = InterpolationController::CreateInterpolation<ScaleInterpolation>();
    grow->Init(gallery->transform(), scale, InterpolationFunctions::EaseOutSine, GROW_TIME, 0);
    disc = gallery->GetComponentInChildren<AvatarDisc>();
    // A gallery without a disc passes null here, and the handler then ignores touches.
    if (diskEvent != nullptr) diskEvent->SetDisc(disc.get());
    if (disc != nullptr) disc->onAvatarClicked.Add(this, &AvatarGalleryScreen::OnAvatarClicked);
    const GameManager* manager = GameManager::Instance();
    const GalleryReferences* refs = manager != nullptr ? manager->galleryReferences.get() : nullptr;
    if (refs != nullptr && refs->galleryReference != nullptr)
        gallery->transform()->SetPosition(refs->galleryReference->position());
}

void AvatarGalleryScreen::OnExit(engine::Vector2 /*transitionDir*/) {
    if (CameraController* camera = CameraController::Instance()) {
        camera->SetZoom(prevZoom, std::make_unique<CameraSmoothZoom>(ZOOM_TIME));
        const GalleryReferences* refs = References();
        if (refs != nullptr && refs->cameraReference != nullptr)
            camera->SetPosition(prevPosition, std::make_unique<CameraSmoothPositioning>(ZOOM_TIME));
    }
    // Set before the base class's exit, so that an OnUnfocus arriving from then on leaves the
    // numbers visible instead of blanking them.
    exiting = true;
    // Hosted by the screen's own routine runner, which outlives the screen's exit report.
    StartRoutine(DestroyAvatarGallery());
    SimpleScreenCanvas::OnExit({0, 0});
}

engine::Routine AvatarGalleryScreen::DestroyAvatarGallery() {
    co_await engine::NextFrame{};
    // Unhooked before the shrinking starts, so a tap on the shrinking disc no longer opens a stats
    // page.
    if (disc != nullptr) disc->onAvatarClicked.Remove(this, &AvatarGalleryScreen::OnAvatarClicked);
    if (avatarGallery == nullptr) co_return;
    // The closing callback holds its own reference to the gallery and nothing of the screen, so it
    // still works if the screen is gone by then. The gallery may have gone first too, hence the
    // check inside.
    engine::Ref<engine::GameObject> gallery = avatarGallery;
    auto* shrink = InterpolationController::CreateInterpolation<ScaleInterpolation>();
    shrink->Init(gallery->transform(), engine::Vector3{0, 0, 0}, InterpolationFunctions::EaseInSine,
                 GROW_TIME, 0, [gallery](engine::GameObject*) {
                     if (gallery != nullptr) engine::Destroy(gallery.get());
                     SetTopBirds(false);
                 });
}

void AvatarGalleryScreen::OnFocus() {
    if (discEventHandler != nullptr) discEventHandler->SetRaycastTarget(true);
    if (uiElementsCG != nullptr) uiElementsCG->SetAlpha(1);
    SimpleScreenCanvas::OnFocus();
}

// The counterpart of OnFocus: without focus the surface takes no touches for the disc and the
// screen's elements are transparent, until OnFocus restores both.
void AvatarGalleryScreen::OnUnfocus() {
    if (discEventHandler != nullptr) discEventHandler->SetRaycastTarget(false);
    if (!exiting && uiElementsCG != nullptr) uiElementsCG->SetAlpha(0);
    SimpleScreenCanvas::OnUnfocus();
}

void AvatarGalleryScreen::OnAvatarClicked(Avatar* avatar) {
    if (avatar == nullptr) return;
    // The cast gives null both for a missing screen and for one of another type. The avatar's
    // template is assigned after AddScreen returns, so the stats page cannot read it during that
    // call.
    auto* stats =
        dynamic_cast<AvatarStatsScreen*>(ScreenCanvas::AddScreen(avatarStatsScreenTemplate));
    if (stats != nullptr) stats->avatarTemplate = avatar->avatarTemplate;
}
