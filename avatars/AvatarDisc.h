#pragma once

#include <vector>

#include "avatars/Avatar.h"
#include "engine/AnimationCurve.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace engine {
class Transform;
}
class GalleryAvatarCloud;
class RarityTag;

// The gallery's turntable: every avatar stands on a cloud on a circle seen edge-on, the front one
// nearest the viewer. Dragging sideways spins it; let go, it coasts, slows down and settles with
// the nearest avatar in front. Locked avatars are black silhouettes.
class AvatarDisc : public engine::Component {
public:
    static constexpr const char* PRESS_AVATAR_SFX = "sfx_ui_button";
    // Below this speed the disc counts as still for a tap.
    static constexpr float velocityZero = 0.0001f;

    struct ScrollParameters {
        // Radians per pixel of horizontal pointer motion.
        float scrollFactor = 1;
        // Share of the coasting speed lost per second.
        float drag = 0.1f;
        // Pull towards the front, per second, for each radian off it.
        float snapFactor = 1;
        float maxSnapVelocity = 1;
    };

    engine::Ref<engine::Transform> elementsTransform;
    float radius = 1;
    ScrollParameters scrollParams;
    // Scale by the angular distance from the front, as a fraction of pi.
    engine::AnimationCurve scaleCurve = engine::AnimationCurve::EaseInOut(0, 1, 1, 0);
    engine::Ref<engine::Transform> rarityTagTarget;
    float phi = 0;
    float dTheta = 0;
    bool dragging = false;
    float velocity = 0;
    float snapTheta = 0;
    float velocityOnClick = 0;
    engine::Ref<engine::Transform> closestElement;
    std::vector<engine::Ref<engine::Transform>> elements;
    std::vector<engine::Ref<GalleryAvatarCloud>> cloudElements;
    engine::Event<Avatar*> onAvatarClicked;
    engine::Ref<RarityTag> rarityTag;
    Avatar::AvatarRarity currAvatarRarity = Avatar::AvatarRarity::Length;
    static inline const engine::Vector3 rarityLabelOffset{0, -1.47f, 0};
    bool tutoHandEnabled = false;

    // Relay entry points of the gallery screen's touch surface.
    void OnPointerClick();
    void OnPointerDown();
    void OnBeginDrag();
    // `motion`: horizontal pointer motion since the last event, in pixels.
    void OnDrag(float motion);
    void OnEndDrag();

    void Rotate(float delta);
    Avatar* GetSelectedAvatar() const;
    GalleryAvatarCloud* GetSelectedCloud() const;
    void Populate();
    void UpdateParams();
    void UpdateRarityTag(Avatar::AvatarRarity rarity, engine::Transform* followTarget);
    // Lets go after a drag whose last step took `dt` seconds.
    void Release(float dt);
    // One coasting and settling step of `dt` seconds; what every frame runs unless dragging.
    void Coast(float dt);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::Routine Initialize();
    void ShowFront(bool stillEnough);

    // The front avatar last traced, so each settling is written once.
    const Avatar* tracedFront_ = nullptr;
};
