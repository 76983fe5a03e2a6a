#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/FrameClock.h"
#include "engine/FrameHooks.h"
#include "engine/Input.h"
#include "engine/InputState.h"
#include "engine/ObjectStore.h"
#include "engine/Ref.h"
#include "engine/Render.h"
#include "engine/Routine.h"
#include "engine/RoutineScheduler.h"
#include "engine/Scene.h"
#include "engine/SceneSet.h"
#include "engine/StepLists.h"

namespace engine {

class Component;
class GameObject;
class Transform;
namespace detail {
struct SearchMiss;
}

// Supplies each frame's raw input (window events, a script, or nothing).
class IInputSource {
public:
    virtual ~IInputSource() = default;
    virtual InputFrame Poll(int64_t frame) = 0;
};

// A service of the engine that lives as long as the engine (physics, animators, the pointer
// dispatcher...). Made on first use; destroyed after every object, in reverse order of making.
class EngineModule {
public:
    virtual ~EngineModule() = default;
};

// The running engine: runs the frame (see FramePhase) over its parts, the object store, the
// scenes, the clock, the input state, the step lists, the routines and the render back end, and
// carries objects and components through their lives. Exactly one exists at a time; the game
// and the tests make one and drive it frame by frame. Destroying it destroys every object (with
// their callbacks).
class Engine {
public:
    struct Options {
        int screenWidth = 540;
        int screenHeight = 960;
        float fixedDeltaTime = 0.02f;
    };

    Engine();
    explicit Engine(Options options);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Get();
    static bool Exists();

    // One frame of `unscaledDelta` seconds of real time.
    void Step(float unscaledDelta);
    void RunFrames(int frames, float unscaledDelta);

    // OnApplicationQuit to every component, then every object is destroyed. Idempotent.
    void Shutdown();

    void SetInputSource(IInputSource* source) { inputSource_ = source; }
    void SetRenderBackend(std::unique_ptr<IRenderBackend> backend);
    IRenderBackend& renderBackend() { return *backend_; }
    // Real-time clock in seconds; by default it is the sum of the frames' real steps, so a
    // fixed-step run is exactly repeatable. A window run installs a wall clock.
    void SetRealtimeClock(std::function<double()> clock) {
        clock_.SetRealtimeClock(std::move(clock));
    }

    // Loads the opening scene at once, before the first frame (later loads go through
    // SceneManager and happen after the frame that asks).
    void LoadFirstScene(const std::string& name);

    // Extra work at a phase (physics simulation, animators, rendering, tracing). Hooks run in the
    // order added, after the phase's own component steps.
    using HookId = FrameHooks::Id;
    HookId AddHook(FramePhase phase, std::function<void()> hook) {
        return hooks_.Add(phase, std::move(hook));
    }
    void RemoveHook(HookId id) { hooks_.Remove(id); }

    // The engine's module of type T, made on first use.
    template <class T>
    T& GetModule() {
        for (auto& [type, module] : modules_)
            if (type == std::type_index(typeid(T))) return static_cast<T&>(*module);
        auto module = std::make_unique<T>();
        T& ref = *module;
        modules_.emplace_back(std::type_index(typeid(T)), std::move(module));
        return ref;
    }
    template <class T>
    T* FindModule() {
        for (auto& [type, module] : modules_)
            if (type == std::type_index(typeid(T))) return static_cast<T*>(module.get());
        return nullptr;
    }

    // Counters for tests and the headless summary.
    size_t liveObjectCount() const { return objects_.liveCount(); }
    size_t liveRoutineCount() const { return routines_.liveCount(); }
    // Components in a step's list (asleep or not): those that take the step, once it has run.
    size_t listedForStep(FrameStep step) const { return steps_.Listed(step); }
    // The same with the holes the list has not closed yet.
    size_t slotsForStep(FrameStep step) const { return steps_.Slots(step); }
    FramePhase currentPhase() const { return phase_; }

    // Runs `build` with creation callbacks held back; Awake and OnEnable then run for everything
    // it made, in creation order, as if it had been loaded together.
    void BuildBatch(const std::function<void()>& build);

    // Rises with every change of a parent, an active or enabled flag or an object's components;
    // what is worked out from those is kept against it. No two engines of a process share a
    // value.
    uint64_t hierarchyVersion() const { return hierarchyVersion_; }

    // Fruitless scene searches (FindObjectOfType) kept until a component they would find is
    // added, or comes active for a search of active objects only. Far fewer changes than the
    // hierarchy version counts can answer one, so a fight that spawns every frame still keeps
    // the scene's absent singletons unsearched.
    void RememberMiss(detail::SearchMiss& miss);
    bool Remembers(const detail::SearchMiss& miss) const;

    // The parts behind Time, Input, Application, Screen, SceneManager and the routines.
    FrameClock& clock() { return clock_; }
    InputState& input() { return input_; }
    ApplicationState& application() { return application_; }
    SceneSet& scenes() { return scenes_; }
    RoutineScheduler& routines() { return routines_; }

private:
    // The objects' lives: made, woken, switched on and off, destroyed.
    friend class Object;
    friend class GameObject;
    friend class Component;
    friend class Transform;
    friend void DontDestroyOnLoad(GameObject*);

    // Notices every enabled component receives.
    enum class ApplicationNotice { Focus, Pause, Quit };

    // Objects.
    GameObject* NewGameObject(std::string name);
    void ComponentAdded(Component* c);
    void DestroyDeferred(Object* obj, float delay);
    void DestroyNow(Object* obj);
    void DestroyGameObjectNow(GameObject* go);
    void DestroyComponentNow(Component* c);
    void SetActive(GameObject* go, bool value);
    void HierarchyActivityChanged(GameObject* root);
    void ActivateComponent(Component* c);
    void DeactivateComponent(Component* c);
    void ComponentEnabledChanged(Component* c);
    void AddRoot(Scene* scene, GameObject* go, int index = -1);
    void RemoveRoot(GameObject* go);
    void HierarchyChanged() { hierarchyVersion_ = ++lastHierarchyVersion_; }
    // Forgets the remembered misses that `c` answers: `added` for a new component, otherwise it
    // has just come active.
    void ComponentAppeared(Component* c, bool added);

    // Frame parts.
    void ProcessInput();
    void RunPhysics();
    void RunUpdate();
    void RunLateUpdate();
    void FlushPendingAwake();
    void ProcessDestroyQueue();
    void ProcessSceneLoad();
    void LoadSceneNow(const std::string& name);
    void UnloadScene(Scene* scene);
    void BroadcastApplication(ApplicationNotice notice, bool value);

    static Engine* current_;

    Options options_;
    FramePhase phase_ = FramePhase::Input;
    bool shutDown_ = false;
    static inline uint64_t lastHierarchyVersion_ = 0;
    uint64_t hierarchyVersion_ = ++lastHierarchyVersion_;
    static inline uint64_t lastSerial_ = 0;
    const uint64_t serial_ = ++lastSerial_; // no two engines of a process share one
    std::vector<detail::SearchMiss*> misses_;

    FrameClock clock_;
    InputState input_;
    ApplicationState application_;
    IInputSource* inputSource_ = nullptr;
    ObjectStore objects_;
    SceneSet scenes_;
    StepLists steps_;
    RoutineScheduler routines_{clock_};
    // Creation callbacks held back while a batch builds.
    int buildDepth_ = 0;
    std::vector<Ref<Component>> pendingAwake_;

    std::unique_ptr<IRenderBackend> backend_;
    FrameHooks hooks_;
    std::vector<std::pair<std::type_index, std::unique_ptr<EngineModule>>> modules_;
};

} // namespace engine
