#pragma once

#include <memory>
#include <type_traits>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "ui/Interpolation.h"

namespace engine {
class GameObject;
}

// Ticks every interpolation once per frame in scaled time, so they all freeze while the game is
// paused. The list is static and outlives the component and scene reloads; interpolations whose
// targets went with a scene end silently on their next step. One controller per scene: a second
// one removes its own object.
class InterpolationController final : public engine::Component {
public:
    // A new interpolation in state NotInitialized, owned by the list; arm it with its Init.
    template <class T>
    static T* CreateInterpolation() {
        static_assert(std::is_base_of_v<Interpolation, T>, "T must be an Interpolation kind");
        auto owned = std::make_unique<T>();
        T* raw = owned.get();
        interpolations.push_back(std::move(owned));
        return raw;
    }

    // Takes it out of the list without writing or calling back; false when it was not there.
    static bool Stop(const Interpolation* interpolation);
    // Takes out every interpolation whose target belongs to `go` (not its children).
    static bool StopGameObject(const engine::GameObject* go);

    // One walk with `dt`, then the ended ones are dropped (what Update does each frame).
    static void Tick(float dt);

    static InterpolationController* Instance() { return instance.get(); }

    static std::vector<std::unique_ptr<Interpolation>> interpolations;

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    static engine::Ref<InterpolationController> instance;
    // Set while Tick walks the list: a Stop from an end callback must not free the
    // interpolation that is still running its step.
    static bool walking_;
    static std::vector<std::unique_ptr<Interpolation>> stoppedDuringWalk_;
};
