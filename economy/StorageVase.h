#pragma once

#include <functional>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace engine {
class Animator;
class GameObject;
class Transform;
} // namespace engine

// Slides in, swallows rewards that go to the player's inventory one by one, shows that they were
// stored, slides out and calls back. Its caller locks the screen; the jar releases the lock.
class StorageVase : public engine::Component {
public:
    static constexpr const char* STORE_VASE_CLOSE_SFX = "sfx_ui_storejar_close";
    static constexpr const char* STORE_VASE_STORE_SFX = "sfx_ui_storejar_store";
    static constexpr const char* OPEN_SFX = "sfx_ui_storeanimation_open";
    static constexpr const char* CLOSE_SFX = "sfx_ui_storeanimation_close";
    static constexpr float enterTime = 1;
    static constexpr float exitTime = 1;
    static constexpr float openingTime = 0.25f;
    static constexpr float closingTime = 0.25f;
    static constexpr float delayBetweenObjects = 0.25f;
    static constexpr float objectStoringTime = 1;
    static constexpr float scaleFactor = 0.1f;
    static constexpr const char* openHash = "Open";
    static constexpr const char* spitHash = "Spit";
    static constexpr const char* stayOpenHash = "StayOpen";
    static constexpr const char* closeHash = "Close";
    // Canvas units the stored label rises.
    static constexpr float LABEL_RISE = 200;

    // The jar's mouth.
    engine::Ref<engine::Transform> entryPoint;
    engine::Vector3 sourcePos{20, 0, 0};
    engine::Vector3 sinkPos{-20, 0, 0};
    engine::Vector3 originPosition;
    engine::Ref<engine::Animator> animator;
    std::function<void()> onEndCallback;
    bool initialized = false;

    void Store(const std::vector<engine::GameObject*>& objects, std::function<void()> callback);
    void Store(const std::vector<engine::GameObject*>& objects) { Store(objects, {}); }
    void Initialize();
    void StoreObject(engine::GameObject* object);
    void ShowStoredLabel();

protected:
    void Awake() override;
    void Start() override { Initialize(); }

private:
    engine::Routine StoreRoutine(std::vector<engine::Ref<engine::GameObject>> objects);
    engine::Routine Swallow(engine::Ref<engine::GameObject> object);
    // The callback, the lock released, the shelf's prices back, and the jar back to the pool.
    void Finish();
};
