#pragma once

#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "ui/SimpleScreenCanvas.h"

namespace engine {
class CanvasGroup;
class GameObject;
class Image;
class Template;
class Text;
} // namespace engine
class Avatar;
class AvatarDisc;
class AvatarDiscEventSystemHandler;

// The gallery: the camera closes in on a disc of every avatar at the gallery's place, the screen
// relays its touches to the disc and shows four numbers of the player's record; tapping the
// front avatar opens its stats page.
class AvatarGalleryScreen : public SimpleScreenCanvas {
public:
    engine::Ref<AvatarDiscEventSystemHandler> diskEvent;
    const engine::Template* avatarGalleryTemplate = nullptr;
    const engine::Template* avatarStatsScreenTemplate = nullptr;
    engine::Ref<engine::Image> discEventHandler;
    engine::Ref<engine::CanvasGroup> uiElementsCG;
    engine::Ref<engine::Text> towerHeight;
    engine::Ref<engine::Text> charsUnlocked;
    engine::Ref<engine::Text> bestScore;
    engine::Ref<engine::Text> maxCombo;
    engine::Ref<engine::GameObject> avatarGallery;
    engine::Ref<AvatarDisc> disc;
    bool exiting = false;
    float prevZoom = 0;
    // Where the camera looked before the screen took it to the gallery's place.
    engine::Vector3 prevPosition;

    void CreateAvatarGallery();
    void OnAvatarClicked(Avatar* avatar);

protected:
    void OnEnter(engine::Vector2 transitionDir) override;
    void OnExit(engine::Vector2 transitionDir) override;
    void OnFocus() override;
    void OnUnfocus() override;

private:
    void FillRecord();
    engine::Routine DestroyAvatarGallery();
};
