#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/Input.h"
#include "engine/Ref.h"
#include "engine/Render.h"
#include "engine/Routine.h"
#include "engine/Scene.h"

namespace engine {

class Component;
class GameObject;
class Transform;

// The parts of a frame, in the order they run. Every frame is:
//   Input       - the back end's events become touches, keys and focus, pause and quit notices
//   Physics     - zero or more fixed steps (scaled time): FixedUpdate, then the physics hooks
//                 (simulation and contacts), then routines waiting for the fixed step
//   Update      - Start for components that have not started, then Update
//   Routines    - suspended routines whose wait is over resume
//   Animate     - animators advance
//   LateUpdate  - LateUpdate
//   Render      - cameras draw through the render back end
//   EndOfFrame  - routines waiting for the end of the frame resume
//   Destroy     - deferred destroys take effect
//   SceneLoad   - a scene load asked for during the frame happens
// Start also runs before the first fixed step of a frame, so that a component always starts
// before its first physics or per-frame step.
enum class FramePhase {
    Input,
    Physics,
    Update,
    Routines,
    Animate,
    LateUpdate,
    Render,
    EndOfFrame,
    Destroy,
    SceneLoad
};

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

// The running engine: owns every object, the scenes, the clock, the input state, the routines
// and the render back end. Exactly one exists at a time; the game and the tests make one and
// drive it frame by frame. Destroying it destroys every object (with their callbacks).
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
    void SetRealtimeClock(std::function<double()> clock);

    // Loads the opening scene at once, before the first frame (later loads go through
    // SceneManager and happen after the frame that asks).
    void LoadFirstScene(const std::string& name);

    // Extra work at a phase (physics simulation, animators, rendering, tracing). Hooks run in the
    // order added, after the phase's own component steps.
    using HookId = int;
    HookId AddHook(FramePhase phase, std::function<void()> hook);
    void RemoveHook(HookId id);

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
    size_t liveObjectCount() const { return objects_.size(); }
    size_t liveRoutineCount() const { return liveRoutines_; }
    FramePhase currentPhase() const { return phase_; }

    // Runs `build` with creation callbacks held back; Awake and OnEnable then run for everything
    // it made, in creation order, as if it had been loaded together.
    void BuildBatch(const std::function<void()>& build);

private:
    friend class Object;
    friend class GameObject;
    friend class Component;
    friend class Transform;
    friend class Template;
    friend class SceneManager;
    friend class Time;
    friend class Input;
    friend class Screen;
    friend class Application;
    friend void DontDestroyOnLoad(GameObject*);
    friend void detail::SetWait(std::coroutine_handle<RoutinePromise>, detail::Wait);
    friend struct RoutinePromise;
    friend class RoutineHandle;
    friend struct Routine::NestedAwaiter;

    // Objects.
    GameObject* NewGameObject(std::string name);
    void AddToStore(std::unique_ptr<GameObject> go);
    void RemoveFromStore(GameObject* go);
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
    Scene* NewScene(std::string name);

    // Steps.
    void ListForSteps(Component* c);
    void UnlistForSteps(Component* c);
    void RunStarts();
    void CompactStepList();
    template <class F>
    void ForEachStepping(F&& f);

    // Routines.
    RoutineHandle StartRoutine(Component* host, Routine routine);
    void StopRoutine(const std::shared_ptr<detail::RoutineState>& s);
    void StopAllRoutines(Component* host);
    void StepRoutine(const std::shared_ptr<detail::RoutineState>& s);
    void FinishRoutine(const std::shared_ptr<detail::RoutineState>& s, bool completed);
    void Park(const std::shared_ptr<detail::RoutineState>& s);
    void ResumeList(std::vector<std::shared_ptr<detail::RoutineState>>& list, bool timeChecks);

    // Frame parts.
    void ProcessInput();
    void RunPhysics();
    void RunUpdate();
    void RunLateUpdate();
    void RunHooks(FramePhase phase);
    void FlushPendingAwake();
    void ProcessDestroyQueue();
    void ProcessSceneLoad();
    void LoadSceneNow(const std::string& name);
    void UnloadScene(Scene* scene);
    void BroadcastApplication(int kind, bool value);

    static Engine* current_;

    Options options_;
    FramePhase phase_ = FramePhase::Input;

    // Object store.
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<std::unique_ptr<Scene>> scenes_;
    Scene* activeScene_ = nullptr;
    Scene* persistentScene_ = nullptr;
    std::map<std::string, SceneBuilder> sceneBuilders_;
    std::string pendingLoad_;
    std::shared_ptr<AsyncOperation> pendingAsync_;
    bool loadPending_ = false;
    Event<Scene&, LoadSceneMode> sceneLoaded_;
    int buildDepth_ = 0;
    std::vector<Ref<Component>> pendingAwake_;
    std::vector<Ref<Object>> destroyQueue_;
    // Destroyed objects stay allocated until the end of the frame, so raw pointers held by the
    // code that destroyed them stay safe to touch (they already compare equal to none).
    std::vector<std::unique_ptr<Object>> graveyard_;
    std::vector<std::pair<double, Ref<Object>>> delayedDestroys_;
    bool shutDown_ = false;

    // Steps.
    std::vector<Component*> stepList_;
    size_t stepHoles_ = 0;
    int iterating_ = 0;
    std::vector<Ref<Component>> pendingStart_;

    // Routines.
    std::vector<std::shared_ptr<detail::RoutineState>> waiting_;
    std::vector<std::shared_ptr<detail::RoutineState>> endOfFrame_;
    std::vector<std::shared_ptr<detail::RoutineState>> fixedWaiting_;
    size_t liveRoutines_ = 0;

    // Time.
    double time_ = 0;
    double unscaledTime_ = 0;
    double fixedTime_ = 0;
    double realtimeBase_ = 0;
    float deltaTime_ = 0;
    float unscaledDeltaTime_ = 0;
    float timeScale_ = 1;
    float fixedDeltaTime_ = 0.02f;
    float maximumDeltaTime_ = 0.3333333f;
    int64_t frameCount_ = 0;
    bool inFixedStep_ = false;
    std::function<double()> realtimeClock_;

    // Input and application state.
    IInputSource* inputSource_ = nullptr;
    std::vector<Touch> touches_;
    std::vector<bool> keysHeld_, keysDown_, keysUp_;
    bool multiTouch_ = true;
    bool focused_ = true;
    Vector2 requestedResolution_;
    bool quitRequested_ = false;
    int targetFrameRate_ = -1;
    std::string persistentDataPath_;
    std::string streamingAssetsPath_;

    // Rendering and hooks.
    std::unique_ptr<IRenderBackend> backend_;
    struct Hook {
        HookId id;
        FramePhase phase;
        std::function<void()> fn;
    };
    std::vector<Hook> hooks_;
    HookId nextHookId_ = 1;
    std::vector<std::pair<std::type_index, std::unique_ptr<EngineModule>>> modules_;
};

} // namespace engine
