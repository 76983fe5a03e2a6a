/*
 * Places the avatar clouds evenly on a circle, turns them by drag or by leftover speed, and keeps
 * track of which one is in front. Initialize waits for the services, then fills two parallel lists
 * and derives the angle between neighbours. Rotate moves the clouds and leaves behind the front
 * element and its remaining angle; Coast uses the angle for its pull, and the selection methods
 * use the element to find the avatar. Outside a drag each frame coasts, and once the disc is slow
 * enough the front cloud gets its draw order, label and hint.
 */
#include "avatars/AvatarDisc.h"

#include <cmath>
#include <numbers>

#include "avatars/AvatarCloudFactory.h"
#include "avatars/AvatarSettings.h"
#include "avatars/GalleryAvatarCloud.h"
#include "avatars/RarityTag.h"
#include "core/FollowIngameObject.h"
#include "core/Pool.h"
#include "core/Utils.h"
#include "economy/UnlockManager.h"
#include "engine/Audio.h"
#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/Time.h"
#include "engine/Trace.h"
#include "engine/Transform.h"
#include "services/Services.h"
#include "ui/TutorialHandManager.h"
#include "ui/UIWidgetMaker.h"

namespace {

constexpr float PI = std::numbers::pi_v<float>;

void HideStatsHint() {
    if (TutorialHandManager* hints = TutorialHandManager::Instance())
        hints->DisableTapAvatarStats();
}

} // namespace

void AvatarDisc::Awake() { elements.clear(); }

void AvatarDisc::Start() { StartRoutine(Initialize()); }

engine::Routine AvatarDisc::Initialize() {
    using MarrowgateUtils::Services;
    if (!Services::FullInitReady()) {
        engine::RoutineHandle wait = Services::WaitForInit();
        // The wait handle may already have ended, so readiness itself is polled afterwards, every
        // 0.1 seconds, before anything asks which avatars are unlocked.
        if (wait.IsRunning()) co_await wait;
        while (!Services::FullInitReady()) co_await engine::WaitForSeconds(0.1f);
    }
    // The order matters: UpdateParams divides the circle by the number of elements that Populate
    // has just made.
    Populate();
    UpdateParams();
}

void AvatarDisc::Populate() {
    elements.clear();
    cloudElements.clear();
    AvatarCloudFactory* factory = AvatarCloudFactory::Instance();
    if (factory == nullptr) return;
    for (AvatarSettings* settings : AvatarSettings::All()) {
        if (settings->avatarTemplate == nullptr) continue;
        GalleryAvatarCloud* cloud = factory->CreateGalleryAvatarCloud(settings->avatarTemplate);
        if (cloud == nullptr) continue;
        if (!UnlockManager::IsAvatarUnlocked(*settings))
            AvatarCloud::Blacken(cloud->currentAvatar.get());
        cloud->transform()->SetParent(elementsTransform.get(), false);
        // Both lists grow together, so an index means the same cloud in each; GetSelectedCloud
        // depends on this. A skipped avatar enters neither list and leaves no gap on the circle.
        cloudElements.emplace_back(cloud);
        elements.emplace_back(cloud->transform());
    }
}

void AvatarDisc::UpdateParams() {
    // Eight avatars stand 2 * PI / 8, about 0.785 radians, apart. An empty disc gets 0 instead of
    // a division by zero.
    dTheta = elements.empty() ? 0 : 2 * PI / static_cast<float>(elements.size());
}

void AvatarDisc::Rotate(float delta) {
    phi = Utils::WrapToPi(phi + delta);
    snapTheta = PI;
    closestElement.Reset();
    for (size_t b = 0; b < elements.size(); ++b) {
        // With eight elements and phi at 0.3, element 0 lies at 0.3 and element 7 at about 5.80,
        // which wraps to -0.49. Element 0 is nearer, so it becomes the front and snapTheta ends as
        // 0.3.
        const float angle = Utils::WrapToPi(dTheta * static_cast<float>(b) + phi);
        engine::Transform* element = elements[b].get();
        // Strictly nearer: the first of equals stays in front.
        if (std::fabs(angle) < std::fabs(snapTheta)) {
            snapTheta = angle;
            closestElement = element;
        }
        if (element == nullptr) continue;
        // Angle 0 lands at z = -radius, the point nearest the viewer, and a quarter turn lands at
        // x = radius.
        element->SetLocalPosition({radius * std::sin(angle), 0, -radius * std::cos(angle)});
        const float scale = scaleCurve.Evaluate(std::fabs(angle) / PI);
        element->SetLocalScale({scale, scale, scale});
    }
}

void AvatarDisc::Update() {
    if (!dragging) Coast(engine::Time::deltaTime());
}

void AvatarDisc::Coast(float dt) {
    velocity -= velocity * scrollParams.drag * dt;
    // snapTheta is what the last Rotate left. At 0.3 with a factor of 1 the pull is 0.3 radians
    // per second; subtracting it turns phi back until the front element is at 0. The clamp limits
    // the pull in both directions.
    const float snap = std::clamp(scrollParams.snapFactor * snapTheta,
                                  -scrollParams.maxSnapVelocity, scrollParams.maxSnapVelocity);
    Rotate((velocity - snap) * dt);
    ShowFront(std::fabs(velocity) < 1);
}

// Runs on each frame without a drag, so tutoHandEnabled keeps the hint from being enabled again
// every time. A disc still moving skips the label, hint and trace, but the clouds behind the front
// one still return to their draw order.
void AvatarDisc::ShowFront(bool stillEnough) {
    GalleryAvatarCloud* front = GetSelectedCloud();
    if (stillEnough) {
        if (front != nullptr) front->BringToFront();
        Avatar* avatar = GetSelectedAvatar();
        const bool unlocked =
            avatar != nullptr && UnlockManager::IsAvatarUnlocked(avatar->avatarTemplate);
        TutorialHandManager* hints = TutorialHandManager::Instance();
        if (avatar != nullptr && !unlocked) {
            tutoHandEnabled = false;
            HideStatsHint();
        } else if (unlocked && !tutoHandEnabled) {
            if (hints != nullptr) hints->EnableTapAvatarStats();
            tutoHandEnabled = true;
        }
        if (avatar != nullptr) {
            const AvatarSettings* settings = AvatarSettings::GetSettings(avatar->avatarTemplate);
            UpdateRarityTag(settings != nullptr ? settings->rarity : Avatar::AvatarRarity::Common,
                            avatar->transform());
            if (avatar != tracedFront_) {
                tracedFront_ = avatar;
                engine::Trace::Emit("GalleryFront", {{"avatar", avatar->avatarName}});
            }
        }
    }
    for (const engine::Ref<GalleryAvatarCloud>& cloud : cloudElements)
        if (cloud != nullptr && cloud.get() != front) cloud->BackToOriginalDrawOrder();
}

GalleryAvatarCloud* AvatarDisc::GetSelectedCloud() const {
    for (size_t i = 0; i < elements.size() && i < cloudElements.size(); ++i)
        if (closestElement != nullptr && elements[i] == closestElement)
            return cloudElements[i].get();
    return nullptr;
}

Avatar* AvatarDisc::GetSelectedAvatar() const {
    GalleryAvatarCloud* cloud = GetSelectedCloud();
    return cloud != nullptr ? cloud->currentAvatar.get() : nullptr;
}

void AvatarDisc::OnPointerDown() {
    // Keeps the speed that this touch stopped, so OnPointerClick can tell a tap that halts a
    // moving disc from a tap on a resting one.
    velocityOnClick = velocity;
    velocity = 0;
}

void AvatarDisc::OnBeginDrag() {
    dragging = true;
    // Length is the value the disc also starts with, meaning no rarity shown. Storing it makes the
    // next settling differ, so the label is attached again even if the new front avatar has the
    // same rarity as the old one.
    UpdateRarityTag(Avatar::AvatarRarity::Length, nullptr);
}

void AvatarDisc::OnDrag(float motion) {
    HideStatsHint();
    tutoHandEnabled = false;
    // During a drag this is the last step in radians, not a speed. At a factor of 0.01, 5 pixels
    // turn the disc by 0.05; if that frame took 0.02 seconds, Release makes it 2.5 radians per
    // second.
    velocity = scrollParams.scrollFactor * motion;
    Rotate(velocity);
}

void AvatarDisc::OnEndDrag() { Release(engine::Time::deltaTime()); }

void AvatarDisc::Release(float dt) {
    dragging = false;
    // The last step becomes a speed per second; a frame that took no time leaves none to give.
    velocity = dt > 0 ? velocity / dt : 0;
}

void AvatarDisc::OnPointerClick() {
    if (std::fabs(velocity) >= velocityZero || std::fabs(velocityOnClick) >= velocityZero) return;
    Avatar* avatar = GetSelectedAvatar();
    if (avatar == nullptr || !UnlockManager::IsAvatarUnlocked(avatar->avatarTemplate)) return;
    onAvatarClicked.Raise(avatar);
    if (TutorialHandManager* hints = TutorialHandManager::Instance())
        hints->EnterAvatarStatsScreen();
    engine::Audio::PostEvent(PRESS_AVATAR_SFX, gameObject());
}

void AvatarDisc::UpdateRarityTag(Avatar::AvatarRarity rarity, engine::Transform* followTarget) {
    if (rarity == currAvatarRarity) return;
    currAvatarRarity = rarity;
    if (rarityTag == nullptr) {
        if (UIWidgetMaker* maker = UIWidgetMaker::Instance())
            rarityTag = maker->MakeRarityLabel(rarity, rarityTagTarget.get());
    }
    if (rarityTag == nullptr) return;
    if (followTarget != nullptr) {
        if (auto* follow = rarityTag->GetComponent<FollowIngameObject>())
            follow->Setup(followTarget, rarityLabelOffset);
    }
    rarityTag->SetRarity(rarity);
}

void AvatarDisc::OnDestroy() {
    if (rarityTag != nullptr) Pool::Destroy(rarityTag->gameObject());
    rarityTag.Reset();
    HideStatsHint();
}
