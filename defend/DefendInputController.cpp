/*
 * Turns touches into charge, aim and shoot calls on the avatars' weapons. Avatar events and
 * OnEnable() maintain the roster in shooters, from which TouchStart() picks a weapon and binds it
 * to the finger in touches. Later phases of that finger go to the bound weapon, whichever avatar
 * is nearest by then. Lifting the finger, a pause or switching the controller off releases the
 * weapon through Shoot(), so a charge begun here is ended here as long as the shooter still
 * exists.
 */
#include "defend/DefendInputController.h"

#include <algorithm>
#include <cmath>

#include "avatars/Avatar.h"
#include "avatars/AvatarSlot.h"
#include "core/GameEventDispatcher.h"
#include "core/GameManager.h"
#include "defend/IShooter.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Input.h"

namespace {
engine::Component* AsComponent(IShooter* shooter) {
    // IShooter is a separate interface, so this cross-cast finds the component behind it; the
    // result is null if the shooter is not a component.
    return dynamic_cast<engine::Component*>(shooter);
}
} // namespace

void DefendInputController::Awake() {
    Singleton::Awake();
    if (IsDuplicate()) return;
    // Subscribed from Awake() to OnDestroy() and not per enable, so the roster follows swaps,
    // captures and rescues even while input is switched off.
    GameEventDispatcher::OnAvatarSwapped.Add(this, &DefendInputController::HandleAvatarSwapped);
    GameEventDispatcher::OnAvatarCaptured.Add(this, &DefendInputController::HandleAvatarCaptured);
    GameEventDispatcher::OnAvatarRescued.Add(this, &DefendInputController::HandleAvatarRescued);
    GameEventDispatcher::OnGamePaused.Add(this, &DefendInputController::HandleGamePaused);
}

void DefendInputController::OnDestroy() {
    if (!IsDuplicate()) {
        GameEventDispatcher::OnAvatarSwapped.Remove(this,
                                                    &DefendInputController::HandleAvatarSwapped);
        GameEventDispatcher::OnAvatarCaptured.Remove(this,
                                                     &DefendInputController::HandleAvatarCaptured);
        GameEventDispatcher::OnAvatarRescued.Remove(this,
                                                    &DefendInputController::HandleAvatarRescued);
        GameEventDispatcher::OnGamePaused.Remove(this, &DefendInputController::HandleGamePaused);
    }
    Singleton::OnDestroy();
}

void DefendInputController::OnEnable() {
    GameManager* manager = GameManager::Instance();
    if (manager == nullptr) return;
    // Picks up avatars that were already standing on the tower. Repeated enabling adds no
    // duplicates, since registration skips objects already listed.
    for (const engine::Ref<AvatarSlot>& slot : manager->avatarSlots) {
        if (slot != nullptr && !slot->IsFree()) RegisterAvatarShooter(slot->Avatar());
    }
}

void DefendInputController::OnDisable() {
    // A finger still down leaves its avatar charging: let it go without a shot.
    for (auto& [finger, track] : touches) {
        if (track.ShooterAlive()) track.shooter->Shoot({0, 1}, 0);
    }
    touches.clear();
}

void DefendInputController::Update() {
    GameManager* manager = GameManager::Instance();
    // While paused no touch phase is processed; HandleGamePaused() has already let go of the
    // fingers held at that moment.
    if (manager != nullptr && manager->Paused) return;
    for (const engine::Touch& touch : engine::Input::touches()) {
        switch (touch.phase) {
        case engine::TouchPhase::Began:
            TouchStart(touch.position, touch.fingerId);
            break;
        case engine::TouchPhase::Moved:
            UpdateLookAtShooter(touch.fingerId, touch.position);
            break;
        case engine::TouchPhase::Ended:
        case engine::TouchPhase::Canceled:
            TouchEnd(touch.position, touch.fingerId);
            break;
        case engine::TouchPhase::Stationary:
            break;
        }
    }
    // Cleared after the whole batch, so a shooter fired by one finger stays barred for other
    // touches handled in this same frame.
    firedWeaponsList.clear();
}

std::vector<engine::Ref<engine::GameObject>>::iterator
DefendInputController::Find(engine::GameObject* object) {
    return std::find_if(
        shooters.begin(), shooters.end(),
        [object](const engine::Ref<engine::GameObject>& r) { return r.get() == object; });
}

// Accepts an avatar only if its object carries an IShooter, and lists each object once. New
// entries go to the end, which is what decides ties in findNearestShooter().
void DefendInputController::RegisterAvatarShooter(Avatar* avatar) {
    if (avatar == nullptr || avatar->gameObject() == nullptr) return;
    engine::GameObject* object = avatar->gameObject();
    if (object->GetComponent<IShooter>() == nullptr) return;
    if (Find(object) != shooters.end()) return;
    shooters.emplace_back(object);
}

// Affects future picks only: a finger already bound to this avatar keeps its entry in touches.
void DefendInputController::UnregisterAvatarShooter(Avatar* avatar) {
    if (avatar == nullptr || avatar->gameObject() == nullptr) return;
    engine::GameObject* object = avatar->gameObject();
    if (object->GetComponent<IShooter>() == nullptr) return;
    auto it = Find(object);
    if (it != shooters.end()) shooters.erase(it);
}

engine::Vector3 DefendInputController::ScreenToWorld(engine::Vector2 position) {
    engine::Camera* camera = engine::Camera::main();
    if (camera == nullptr) return {position.x, position.y, 0};
    // The distance from the camera to the plane z = 0: a camera at z = -10 gives a depth of 10.
    // Without a camera the raw pixel coordinates are returned.
    const float depth = -camera->transform()->position().z;
    return camera->ScreenToWorldPoint({position.x, position.y, depth});
}

DefendInputController::Nearest DefendInputController::findNearestShooter(engine::Vector2 position) {
    const float touchX = ScreenToWorld(position).x;
    Nearest nearest;
    float best = 0;
    for (const engine::Ref<engine::GameObject>& object : shooters) {
        if (object == nullptr) continue;
        IShooter* shooter = object->GetComponent<IShooter>();
        if (shooter == nullptr || !shooter->CanShoot()) continue;
        const float distance = std::abs(object->transform()->position().x - touchX);
        // The null test accepts the first candidate whatever its distance, so the initial 0 in
        // best is never compared. The strict comparison keeps the earlier one on a tie. With
        // avatars at x = -2 and x = 1 and a touch at x = 0, the distances are 2 and 1 and the
        // second wins.
        if (nearest.shooter == nullptr || distance < best) {
            nearest = {shooter, object.get()};
            best = distance;
        }
    }
    return nearest;
}

void DefendInputController::TouchStart(engine::Vector2 position, int fingerId) {
    // A finger already followed keeps its shooter and its start point; a repeated start must not
    // charge a second weapon.
    if (touches.contains(fingerId)) return;
    if (static_cast<int>(touches.size()) >= maxSimultaneousTouches) return;
    IShooter* shooter = findNearestShooter(position).shooter;
    // Nothing is recorded when no weapon can shoot, so the later moves and lift of this finger are
    // ignored.
    if (shooter == nullptr) return;
    // A finger lifted earlier this frame fired it: the new finger does not pass to another avatar.
    if (std::find(firedWeaponsList.begin(), firedWeaponsList.end(), shooter) !=
        firedWeaponsList.end())
        return;
    shooter->Charge();
    // The component reference is stored beside the raw pointer because the pointer alone cannot
    // tell whether the avatar was destroyed while the finger was down.
    touches[fingerId] = TouchTrack{position, shooter, AsComponent(shooter)};
}

void DefendInputController::UpdateLookAtShooter(int fingerId, engine::Vector2 position) {
    auto it = touches.find(fingerId);
    if (it == touches.end() || !it->second.ShooterAlive()) return;
    it->second.shooter->LookAt(ScreenToWorld(position));
}

void DefendInputController::TouchEnd(engine::Vector2 position, int fingerId) {
    auto it = touches.find(fingerId);
    if (it == touches.end()) return;
    // Copied because erasing invalidates the iterator. The entry goes before Shoot() is called, so
    // a reset triggered by the shot does not find this finger and release it twice.
    const TouchTrack track = it->second;
    touches.erase(it);
    if (!track.ShooterAlive()) return;
    const float height = static_cast<float>(std::max(1, engine::Screen::height()));
    // Dividing by the height makes a swipe independent of resolution: 540 pixels straight up on a
    // 1080-pixel screen give strength 0.5 and direction (0, 1). The lower bound of 1 prevents
    // division by zero.
    const engine::Vector2 swipe = (position - track.start) / height;
    const float strength = swipe.magnitude();
    // A tap without movement has no direction, and normalising it would divide by zero; it is
    // passed on as a zero vector with zero strength.
    const engine::Vector2 direction = strength > 0 ? swipe / strength : engine::Vector2{0, 0};
    firedWeaponsList.push_back(track.shooter);
    track.shooter->Shoot(direction, strength);
}

void DefendInputController::ResetShooters() {
    // The fingers are moved out first, so the loop stays valid if a shot leads back into code that
    // changes touches. The clear is needed because a moved-from map has no guaranteed content.
    const std::map<int, TouchTrack> held = std::move(touches);
    touches.clear();
    for (const auto& [finger, track] : held) {
        if (track.ShooterAlive()) track.shooter->Shoot({0, 0}, 0);
    }
}

void DefendInputController::ResetShooter(IShooter* shooter) {
    for (auto it = touches.begin(); it != touches.end(); ++it) {
        if (it->second.shooter != shooter) continue;
        // The mouse entry is left charged and tracked, and the search ends there.
        if (it->first == FINGERID_MOUSE) return;
        const TouchTrack track = it->second;
        touches.erase(it);
        if (track.ShooterAlive()) track.shooter->Shoot({0, 0}, 0);
        return;
    }
}

void DefendInputController::HandleAvatarSwapped(Avatar* avatarIn, Avatar* avatarOut) {
    // Either avatar may be null, as when a slot is only filled or only emptied; both calls ignore
    // null.
    UnregisterAvatarShooter(avatarOut);
    RegisterAvatarShooter(avatarIn);
}

void DefendInputController::HandleAvatarCaptured(Avatar* avatar, engine::GameObject* /*bird*/) {
    UnregisterAvatarShooter(avatar);
}

void DefendInputController::HandleAvatarRescued(Avatar* avatar) { RegisterAvatarShooter(avatar); }

void DefendInputController::HandleGamePaused() { ResetShooters(); }
