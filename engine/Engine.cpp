#include "engine/Engine.h"

#include <algorithm>
#include <cstdlib>

#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Trace.h"

namespace engine {

Engine* Engine::current_ = nullptr;

Engine::Engine() : Engine(Options{}) {}

Engine::Engine(Options options) : options_(options) {
    if (current_ != nullptr) {
        Debug::LogError("A second engine was created while one is running");
        std::abort();
    }
    current_ = this;
    fixedDeltaTime_ = options.fixedDeltaTime;
    const auto keyCount = static_cast<size_t>(KeyCode::Count);
    keysHeld_.assign(keyCount, false);
    keysDown_.assign(keyCount, false);
    keysUp_.assign(keyCount, false);
    backend_ = std::make_unique<NullRenderBackend>(options.screenWidth, options.screenHeight);
    persistentScene_ = NewScene("DontDestroyOnLoad");
    activeScene_ = NewScene("Untitled");
}

Engine::~Engine() {
    // Without an explicit Shutdown the objects still go, with their callbacks, but no quit notice.
    if (!shutDown_) {
        for (Scene* s : {activeScene_, persistentScene_}) UnloadScene(s);
        shutDown_ = true;
    }
    waiting_.clear();
    endOfFrame_.clear();
    fixedWaiting_.clear();
    graveyard_.clear();
    objects_.clear();
    while (!modules_.empty()) modules_.pop_back();
    hooks_.clear();
    current_ = nullptr;
}

Engine& Engine::Get() {
    if (current_ == nullptr) {
        Debug::LogError("The engine is used before it was created");
        std::abort();
    }
    return *current_;
}

bool Engine::Exists() { return current_ != nullptr; }

void Engine::SetRenderBackend(std::unique_ptr<IRenderBackend> backend) {
    if (!backend)
        backend = std::make_unique<NullRenderBackend>(backend_->width(), backend_->height());
    backend_ = std::move(backend);
}

void Engine::SetRealtimeClock(std::function<double()> clock) {
    // The clock reads on from where the frame clock stands, so real-time waits never jump.
    realtimeClock_ = std::move(clock);
    if (realtimeClock_) realtimeBase_ = realtimeClock_() - unscaledTime_;
}

void Engine::LoadFirstScene(const std::string& name) { LoadSceneNow(name); }

Engine::HookId Engine::AddHook(FramePhase phase, std::function<void()> hook) {
    HookId id = nextHookId_++;
    hooks_.push_back(Hook{id, phase, std::move(hook)});
    return id;
}

void Engine::RemoveHook(HookId id) {
    std::erase_if(hooks_, [id](const Hook& h) { return h.id == id; });
}

void Engine::RunHooks(FramePhase phase) {
    // Hooks may add or remove hooks; walk a copy of the ids.
    std::vector<HookId> ids;
    for (const Hook& h : hooks_)
        if (h.phase == phase) ids.push_back(h.id);
    for (HookId id : ids) {
        auto it =
            std::find_if(hooks_.begin(), hooks_.end(), [id](const Hook& h) { return h.id == id; });
        if (it != hooks_.end()) {
            auto fn = it->fn; // the hook may remove itself
            fn();
        }
    }
}

// --- The frame ---

void Engine::Step(float unscaledDelta) {
    if (shutDown_) return;
    if (unscaledDelta < 0) unscaledDelta = 0;

    ++frameCount_;
    unscaledDeltaTime_ = unscaledDelta;
    unscaledTime_ += unscaledDelta;
    deltaTime_ = std::min(unscaledDelta, maximumDeltaTime_) * timeScale_;
    time_ += deltaTime_;

    phase_ = FramePhase::Input;
    ProcessInput();
    RunHooks(FramePhase::Input);

    phase_ = FramePhase::Physics;
    RunPhysics();

    phase_ = FramePhase::Update;
    RunUpdate();
    RunHooks(FramePhase::Update);

    phase_ = FramePhase::Routines;
    ResumeList(waiting_, true);
    RunHooks(FramePhase::Routines);

    phase_ = FramePhase::Animate;
    RunHooks(FramePhase::Animate);

    phase_ = FramePhase::LateUpdate;
    RunLateUpdate();
    RunHooks(FramePhase::LateUpdate);

    phase_ = FramePhase::Render;
    if (!backend_->isNull()) detail::RenderScene(*backend_);
    RunHooks(FramePhase::Render);

    phase_ = FramePhase::EndOfFrame;
    ResumeList(endOfFrame_, false);
    RunHooks(FramePhase::EndOfFrame);

    phase_ = FramePhase::Destroy;
    ProcessDestroyQueue();
    RunHooks(FramePhase::Destroy);

    phase_ = FramePhase::SceneLoad;
    ProcessSceneLoad();
    RunHooks(FramePhase::SceneLoad);

    graveyard_.clear();
    phase_ = FramePhase::Input;
}

void Engine::RunFrames(int frames, float unscaledDelta) {
    for (int i = 0; i < frames && !shutDown_; ++i) Step(unscaledDelta);
}

void Engine::Shutdown() {
    if (shutDown_) return;
    BroadcastApplication(2, true);
    for (Scene* s : {activeScene_, persistentScene_}) UnloadScene(s);
    graveyard_.clear();
    shutDown_ = true;
}

template <class F>
void Engine::ForEachStepping(F&& f) {
    ++iterating_;
    const size_t n = stepList_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = stepList_[i];
        if (c == nullptr || !c->started_) continue;
        f(c);
    }
    --iterating_;
    CompactStepList();
}

void Engine::RunStarts() {
    // Components enabled by a Start start in the same pass.
    while (!pendingStart_.empty()) {
        std::vector<Ref<Component>> batch;
        batch.swap(pendingStart_);
        for (const Ref<Component>& ref : batch) {
            Component* c = ref.get();
            if (c == nullptr || c->started_ || !c->onEnableCalled_) continue;
            c->started_ = true;
            c->Start();
        }
    }
}

void Engine::RunPhysics() {
    RunStarts();
    inFixedStep_ = true;
    // Fixed steps follow scaled time; a tiny tolerance keeps N steps of dt from losing one to
    // rounding.
    while (fixedTime_ + fixedDeltaTime_ <= time_ + 1e-7) {
        fixedTime_ += fixedDeltaTime_;
        ForEachStepping([](Component* c) { c->FixedUpdate(); });
        RunHooks(FramePhase::Physics);
        ResumeList(fixedWaiting_, false);
        RunStarts();
    }
    inFixedStep_ = false;
}

void Engine::RunUpdate() {
    RunStarts();
    ForEachStepping([](Component* c) { c->Update(); });
}

void Engine::RunLateUpdate() {
    ForEachStepping([](Component* c) { c->LateUpdate(); });
}

void Engine::ListForSteps(Component* c) {
    if (c->stepIndex_ >= 0) return;
    c->stepIndex_ = static_cast<int32_t>(stepList_.size());
    stepList_.push_back(c);
}

void Engine::UnlistForSteps(Component* c) {
    if (c->stepIndex_ < 0) return;
    stepList_[static_cast<size_t>(c->stepIndex_)] = nullptr;
    c->stepIndex_ = -1;
    ++stepHoles_;
    CompactStepList();
}

void Engine::CompactStepList() {
    if (iterating_ > 0 || stepHoles_ == 0) return;
    // Keeps the order; worth it only once holes pile up.
    if (stepHoles_ * 4 < stepList_.size() && stepHoles_ < 64) return;
    size_t out = 0;
    for (Component* c : stepList_) {
        if (c == nullptr) continue;
        c->stepIndex_ = static_cast<int32_t>(out);
        stepList_[out++] = c;
    }
    stepList_.resize(out);
    stepHoles_ = 0;
}

// --- Input and application notices ---

void Engine::ProcessInput() {
    // Ended touches leave; the rest stand still until told otherwise.
    std::erase_if(touches_, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = Vector2::zero();
    }
    std::fill(keysDown_.begin(), keysDown_.end(), false);
    std::fill(keysUp_.begin(), keysUp_.end(), false);

    InputFrame in = inputSource_ != nullptr ? inputSource_->Poll(frameCount_) : InputFrame{};

    // A real back end knows its own size; the null one takes what the input reports.
    if (in.resizeWidth > 0 && in.resizeHeight > 0 && backend_->isNull())
        static_cast<NullRenderBackend&>(*backend_).Resize(in.resizeWidth, in.resizeHeight);
    for (const InputFrame::Pointer& p : in.pointers) {
        if (!multiTouch_ && p.fingerId != 0) continue;
        auto it = std::find_if(touches_.begin(), touches_.end(),
                               [&](const Touch& t) { return t.fingerId == p.fingerId; });
        switch (p.kind) {
        case InputFrame::Pointer::Kind::Down:
            if (it == touches_.end()) {
                Touch t;
                t.fingerId = p.fingerId;
                t.phase = TouchPhase::Began;
                t.position = t.rawPosition = p.position;
                t.deltaTime = unscaledDeltaTime_;
                touches_.push_back(t);
            }
            break;
        case InputFrame::Pointer::Kind::Move:
            if (it != touches_.end()) {
                it->deltaPosition += p.position - it->position;
                it->position = p.position;
                it->deltaTime = unscaledDeltaTime_;
                if (it->phase != TouchPhase::Began) it->phase = TouchPhase::Moved;
            }
            break;
        case InputFrame::Pointer::Kind::Up:
        case InputFrame::Pointer::Kind::Cancel:
            if (it != touches_.end()) {
                it->deltaPosition += p.position - it->position;
                it->position = p.position;
                it->phase = p.kind == InputFrame::Pointer::Kind::Up ? TouchPhase::Ended
                                                                    : TouchPhase::Canceled;
            }
            break;
        }
    }
    for (KeyCode k : in.keysDown) {
        auto i = static_cast<size_t>(k);
        if (i == 0 || i >= keysHeld_.size()) continue;
        if (!keysHeld_[i]) keysDown_[i] = true;
        keysHeld_[i] = true;
    }
    for (KeyCode k : in.keysUp) {
        auto i = static_cast<size_t>(k);
        if (i == 0 || i >= keysHeld_.size()) continue;
        if (keysHeld_[i]) keysUp_[i] = true;
        keysHeld_[i] = false;
    }

    if (in.focus >= 0 && (in.focus == 1) != focused_) {
        focused_ = in.focus == 1;
        Trace::Emit("ApplicationFocus", {{"focused", focused_}});
        BroadcastApplication(0, focused_);
    }
    if (in.pause >= 0) {
        Trace::Emit("ApplicationPause", {{"paused", in.pause == 1}});
        BroadcastApplication(1, in.pause == 1);
    }
    if (in.quit) quitRequested_ = true;
}

void Engine::BroadcastApplication(int kind, bool value) {
    std::vector<Ref<Component>> targets;
    for (Component* c : stepList_)
        if (c != nullptr) targets.emplace_back(c);
    for (const Ref<Component>& ref : targets) {
        Component* c = ref.get();
        if (c == nullptr) continue;
        if (kind == 0)
            c->OnApplicationFocus(value);
        else if (kind == 1)
            c->OnApplicationPause(value);
        else
            c->OnApplicationQuit();
    }
}

// --- Objects ---

Scene* Engine::NewScene(std::string name) {
    auto scene = std::make_unique<Scene>();
    scene->name_ = std::move(name);
    scene->loaded_ = true;
    Scene* raw = scene.get();
    scenes_.push_back(std::move(scene));
    return raw;
}

GameObject* Engine::NewGameObject(std::string name) {
    std::unique_ptr<GameObject> go(new GameObject(std::move(name)));
    GameObject* raw = go.get();
    auto t = std::unique_ptr<Transform>(new Transform());
    t->gameObject_ = raw;
    t->awoken_ = true;
    raw->transform_ = t.get();
    raw->components_.push_back(std::move(t));
    AddToStore(std::move(go));
    AddRoot(activeScene_, raw);
    return raw;
}

void Engine::AddToStore(std::unique_ptr<GameObject> go) {
    go->storeIndex_ = objects_.size();
    objects_.push_back(std::move(go));
}

void Engine::AddRoot(Scene* scene, GameObject* go, int index) {
    go->rootScene_ = scene;
    auto& roots = scene->roots_;
    if (index < 0 || index >= static_cast<int>(roots.size()))
        roots.push_back(go);
    else
        roots.insert(roots.begin() + index, go);
}

void Engine::RemoveRoot(GameObject* go) {
    if (go->rootScene_ == nullptr) return;
    if (!go->rootScene_->unloading_) std::erase(go->rootScene_->roots_, go);
    go->rootScene_ = nullptr;
}

void Engine::ComponentAdded(Component* c) {
    if (buildDepth_ > 0) {
        pendingAwake_.emplace_back(c);
        return;
    }
    if (c->gameObject_->activeInHierarchy_) ActivateComponent(c);
}

void Engine::BuildBatch(const std::function<void()>& build) {
    ++buildDepth_;
    build();
    if (--buildDepth_ == 0) FlushPendingAwake();
}

void Engine::FlushPendingAwake() {
    std::vector<Ref<Component>> batch;
    batch.swap(pendingAwake_);
    for (const Ref<Component>& ref : batch) {
        Component* c = ref.get();
        if (c != nullptr && c->gameObject_->activeInHierarchy_) ActivateComponent(c);
    }
}

void Engine::ActivateComponent(Component* c) {
    Ref<Component> ref(c);
    if (!c->awoken_) {
        if (buildDepth_ > 0) return; // woken when the batch ends
        c->awoken_ = true;
        c->Awake();
        if (ref == nullptr || !c->gameObject_->activeInHierarchy_) return;
    }
    if (c->enabled_ && !c->onEnableCalled_) {
        c->onEnableCalled_ = true;
        ListForSteps(c);
        if (!c->started_) pendingStart_.push_back(ref);
        c->OnEnable();
    }
}

void Engine::DeactivateComponent(Component* c) {
    if (!c->onEnableCalled_) return;
    c->onEnableCalled_ = false;
    UnlistForSteps(c);
    c->OnDisable();
}

void Engine::ComponentEnabledChanged(Component* c) {
    if (!c->gameObject_->activeInHierarchy_ || !c->awoken_) return;
    if (c->enabled_)
        ActivateComponent(c);
    else
        DeactivateComponent(c);
}

namespace {
// Objects whose active-in-hierarchy flag changes when `t`'s parent state becomes `parentActive`;
// updates the flags and lists the objects in hierarchy order.
void CollectActivityChange(Transform* t, bool parentActive, std::vector<Ref<GameObject>>& out,
                           bool& changedAny) {
    GameObject* go = t->gameObject();
    bool now = go->activeSelf() && parentActive;
    if (now == go->activeInHierarchy()) return;
    changedAny = true;
    out.emplace_back(go);
    for (Transform* child : t->children()) CollectActivityChange(child, now, out, changedAny);
}
} // namespace

void Engine::SetActive(GameObject* go, bool value) {
    if (go->activeSelf_ == value) return;
    go->activeSelf_ = value;
    HierarchyActivityChanged(go);
}

void Engine::HierarchyActivityChanged(GameObject* root) {
    Transform* parent = root->transform_->parent_;
    bool parentActive = parent == nullptr || parent->gameObject_->activeInHierarchy_;
    std::vector<Ref<GameObject>> changed;
    bool any = false;
    CollectActivityChange(root->transform_, parentActive, changed, any);
    if (!any) return;
    const bool activating = root->activeSelf_ && parentActive;
    for (const Ref<GameObject>& ref : changed) ref->activeInHierarchy_ = activating;
    for (const Ref<GameObject>& ref : changed) {
        GameObject* go = ref.get();
        if (go == nullptr || go->activeInHierarchy_ != activating) continue;
        // Index loop: callbacks may add components to this object.
        for (size_t i = 0; i < go->components_.size(); ++i) {
            Component* c = go->components_[i].get();
            if (c == go->transform_) continue; // placement only: no callbacks
            Ref<Component> cref(c);
            if (activating) {
                ActivateComponent(c);
            } else {
                DeactivateComponent(c);
                if (cref != nullptr) StopAllRoutines(c);
            }
            if (ref == nullptr || go->activeInHierarchy_ != activating) break;
        }
    }
}

void Engine::DestroyDeferred(Object* obj, float delay) {
    if (delay > 0) {
        delayedDestroys_.emplace_back(time_ + delay, Ref<Object>(obj));
        return;
    }
    if (obj->destroyRequested_) return;
    obj->destroyRequested_ = true;
    destroyQueue_.emplace_back(obj);
}

void Engine::DestroyNow(Object* obj) {
    if (auto* go = dynamic_cast<GameObject*>(obj))
        DestroyGameObjectNow(go);
    else if (auto* c = dynamic_cast<Component*>(obj))
        DestroyComponentNow(c);
}

namespace {
void CollectSubtree(Transform* t, std::vector<Ref<GameObject>>& out) {
    out.emplace_back(t->gameObject());
    for (Transform* child : t->children()) CollectSubtree(child, out);
}
} // namespace

void Engine::DestroyGameObjectNow(GameObject* go) {
    if (go->liveness_->target == nullptr) return;
    if (go->dying_) return;
    go->destroyRequested_ = true;

    std::vector<Ref<GameObject>> subtree;
    CollectSubtree(go->transform_, subtree);
    for (const Ref<GameObject>& ref : subtree) ref->dying_ = true;

    // Disable first, then destroy, each in hierarchy order.
    for (const Ref<GameObject>& ref : subtree) {
        GameObject* o = ref.get();
        if (o == nullptr) continue;
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            Ref<Component> cref(c);
            DeactivateComponent(c);
            if (cref != nullptr) StopAllRoutines(c);
        }
    }
    for (const Ref<GameObject>& ref : subtree) {
        GameObject* o = ref.get();
        if (o == nullptr) continue;
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (c->awoken_ && c != o->transform_ && !c->destroyedCalled_) {
                c->destroyedCalled_ = true;
                c->OnDestroy();
            }
        }
    }

    // Whatever the callbacks hung under the object goes with it, without callbacks of its own
    // beyond stopping (it was made during the object's death).
    subtree.clear();
    if (go->liveness_->target == nullptr) return;
    CollectSubtree(go->transform_, subtree);

    Transform* t = go->transform_;
    if (t->parent_ != nullptr) {
        std::erase(t->parent_->children_, t);
        t->parent_ = nullptr;
    } else {
        RemoveRoot(go);
    }

    std::vector<GameObject*> dead;
    for (const Ref<GameObject>& ref : subtree) {
        GameObject* o = ref.get();
        if (o == nullptr) continue;
        for (auto& c : o->components_) {
            UnlistForSteps(c.get());
            StopAllRoutines(c.get());
            c->MarkDead();
        }
        o->MarkDead();
        dead.push_back(o);
    }
    // Out of the store into the graveyard; they are already unreachable through Ref.
    for (GameObject* o : dead) RemoveFromStore(o);
}

void Engine::RemoveFromStore(GameObject* o) {
    size_t i = o->storeIndex_;
    graveyard_.push_back(std::move(objects_[i]));
    if (i != objects_.size() - 1) {
        objects_[i] = std::move(objects_.back());
        objects_[i]->storeIndex_ = i;
    }
    objects_.pop_back();
}

void Engine::DestroyComponentNow(Component* c) {
    if (c->liveness_->target == nullptr || c->dying_) return;
    GameObject* go = c->gameObject_;
    if (c == go->transform_) {
        Debug::LogError("Can't destroy the Transform of \"" + go->name() +
                        "\"; destroy the object instead");
        return;
    }
    c->dying_ = true;
    c->destroyRequested_ = true;
    Ref<Component> ref(c);
    DeactivateComponent(c);
    StopAllRoutines(c);
    if (c->awoken_ && !c->destroyedCalled_) {
        c->destroyedCalled_ = true;
        c->OnDestroy();
    }
    if (ref == nullptr) return;
    UnlistForSteps(c);
    StopAllRoutines(c);
    c->MarkDead();
    auto& list = go->components_;
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].get() == c) {
            graveyard_.push_back(std::move(list[i]));
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
}

void Engine::ProcessDestroyQueue() {
    for (size_t i = 0; i < delayedDestroys_.size();) {
        if (delayedDestroys_[i].first <= time_ + 1e-7) {
            if (Object* o = delayedDestroys_[i].second.get()) DestroyDeferred(o, 0);
            delayedDestroys_.erase(delayedDestroys_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    // OnDestroy may destroy more; those go in this same pass.
    while (!destroyQueue_.empty()) {
        std::vector<Ref<Object>> batch;
        batch.swap(destroyQueue_);
        for (const Ref<Object>& ref : batch)
            if (Object* o = ref.get()) DestroyNow(o);
    }
}

// --- Scenes ---

void Engine::UnloadScene(Scene* scene) {
    if (scene == nullptr) return;
    std::vector<Ref<GameObject>> roots;
    for (GameObject* go : scene->roots_) roots.emplace_back(go);
    scene->unloading_ = true;
    for (const Ref<GameObject>& ref : roots)
        if (GameObject* go = ref.get()) DestroyGameObjectNow(go);
    scene->unloading_ = false;
    // What the teardown callbacks made stays; everything destroyed goes.
    std::erase_if(scene->roots_, [scene](GameObject* go) { return go->rootScene_ != scene; });
}

void Engine::ProcessSceneLoad() {
    if (!loadPending_) return;
    loadPending_ = false;
    std::string name = std::move(pendingLoad_);
    auto op = std::move(pendingAsync_);
    pendingLoad_.clear();
    pendingAsync_.reset();
    LoadSceneNow(name);
    if (op) {
        op->progress_ = 1.0f;
        op->done_ = true;
    }
}

void Engine::LoadSceneNow(const std::string& name) {
    auto it = sceneBuilders_.find(name);
    if (it == sceneBuilders_.end()) {
        Debug::LogError("Scene '" + name + "' couldn't be loaded: it is not registered");
        return;
    }
    SceneBuilder builder = it->second;
    Scene* old = activeScene_;
    UnloadScene(old);
    old->loaded_ = false;

    activeScene_ = NewScene(name);
    activeScene_->loaded_ = false;
    // Objects made by the old scene's teardown callbacks land in the new scene.
    for (GameObject* go : std::vector<GameObject*>(old->roots_)) {
        RemoveRoot(go);
        AddRoot(activeScene_, go);
    }
    std::erase_if(scenes_, [old](const std::unique_ptr<Scene>& s) { return s.get() == old; });
    BuildBatch(builder);
    activeScene_->loaded_ = true;
    Trace::Emit("SceneLoaded", {{"scene", name}});
    sceneLoaded_.Raise(*activeScene_, LoadSceneMode::Single);
}

} // namespace engine
