#pragma once

#include <map>
#include <vector>

#include "core/Singleton.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {
class GameObject;
}
class Avatar;
class IShooter;

// Touch-to-shoot input of the defend phases. A finger that touches down charges the avatar
// standing nearest to it horizontally; while it moves the avatar faces it; when it lifts, the
// swipe, measured in screen heights, is the shot's direction and strength. Several fingers may
// work at once, each with its own avatar. The defend states switch it on and off; while off it
// reads no touches.
class DefendInputController : public Singleton<DefendInputController> {
public:
    static constexpr int FINGERID_MOUSE = -1;

    // One finger being followed: where it touched down (screen pixels) and what it charged.
    struct TouchTrack {
        engine::Vector2 start;
        IShooter* shooter = nullptr;
        // The shooter's component, to know it still exists.
        engine::Ref<engine::Component> shooterComponent;
        bool ShooterAlive() const { return shooter != nullptr && shooterComponent != nullptr; }
    };

    int maxSimultaneousTouches = 4;
    std::map<int, TouchTrack> touches;
    // The avatars' objects that can be picked, in the order they were registered.
    std::vector<engine::Ref<engine::GameObject>> shooters;
    // Shooters that fired during the current frame.
    std::vector<IShooter*> firedWeaponsList;

    // The scene's controller, switched on or off: the awake one is kept, so only a controller
    // that never woke (its object inactive since it was built) costs a search of the scene.
    static DefendInputController* InstanceEvenIfInactive() {
        if (DefendInputController* awake = Instance()) return awake;
        return engine::FindObjectOfType<DefendInputController>(true);
    }

    void RegisterAvatarShooter(Avatar* avatar);
    void UnregisterAvatarShooter(Avatar* avatar);

    void TouchStart(engine::Vector2 position, int fingerId);
    void UpdateLookAtShooter(int fingerId, engine::Vector2 position);
    void TouchEnd(engine::Vector2 position, int fingerId);

    struct Nearest {
        IShooter* shooter = nullptr;
        engine::GameObject* object = nullptr;
    };
    // Among the registered avatars whose weapon can shoot, the one nearest in world x to the
    // screen point; ties go to the one registered first.
    Nearest findNearestShooter(engine::Vector2 position);
    IShooter* findNearestShooterOnly(engine::Vector2 position) {
        return findNearestShooter(position).shooter;
    }

    // Releases every finger's shooter with a zero-strength shot and forgets the fingers.
    void ResetShooters();
    // The same for the finger holding that shooter only (the mouse's excepted).
    void ResetShooter(IShooter* shooter);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;

private:
    // The point on the plane z = 0 under a screen point.
    static engine::Vector3 ScreenToWorld(engine::Vector2 position);
    std::vector<engine::Ref<engine::GameObject>>::iterator Find(engine::GameObject* object);

    void HandleAvatarSwapped(Avatar* avatarIn, Avatar* avatarOut);
    void HandleAvatarCaptured(Avatar* avatar, engine::GameObject* bird);
    void HandleAvatarRescued(Avatar* avatar);
    void HandleGamePaused();
};
