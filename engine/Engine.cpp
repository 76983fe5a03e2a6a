/*
 * Drives the frame and carries objects through waking, enabling, disabling and destruction. Step
 * runs the phases in a fixed order, and destruction and scene loads asked for during a frame wait
 * for its last two phases. Callbacks may create, switch or destroy anything, so the code holds
 * objects through Ref, checks them again after a callback, and sets its state flags before calling
 * out. Destroyed objects first become unreachable through Ref, then lie in a graveyard until the
 * frame ends, which keeps raw pointers further up the call stack valid. The constructor registers
 * the engine as the current one, and both scenes must exist before any object is made.
 */
#include "engine/Engine.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/HeapPages.h"
#include "engine/ScratchLists.h"
#include "engine/Time.h"
#include "engine/Trace.h"

namespace engine {

Engine* Engine::current_ = nullptr;

Engine::Engine() : Engine(Options{}) {}

Engine::Engine(Options options) : options_(options), clock_(options.fixedDeltaTime) {
    if (current_ != nullptr) {
        Debug::LogError("A second engine was created while one is running");
        std::abort();
    }
    current_ = this;
    HeapPages::Start(hooks_);
    Time::clock_ = &clock_;
    backend_ = std::make_unique<NullRenderBackend>(options.screenWidth, options.screenHeight);
    scenes_.persistent_ = scenes_.New("DontDestroyOnLoad");
    scenes_.active_ = scenes_.New("Untitled");
}

Engine::~Engine() {
    // Without an explicit Shutdown the objects still go, with their callbacks, but no quit notice.
    if (!shutDown_) {
        for (Scene* s : {scenes_.active_, scenes_.persistent_}) UnloadScene(s);
        shutDown_ = true;
    }
    // The current pointer and Time's clock are cleared last, so destructors that run here can
    // still reach the engine through Get.
    routines_.Clear();
    objects_.Clear();
    while (!modules_.empty()) modules_.pop_back();
    hooks_.Clear();
    current_ = nullptr;
    Time::clock_ = nullptr;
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
    // A null argument brings back the null back end at the size of the one it replaces, so the
    // screen size does not jump.
    if (!backend)
        backend = std::make_unique<NullRenderBackend>(backend_->width(), backend_->height());
    backend_ = std::move(backend);
}

void Engine::LoadFirstScene(const std::string& name) { LoadSceneNow(name); }

// --- The frame ---

void Engine::Step(float unscaledDelta) {
    if (shutDown_) return;
    if (unscaledDelta < 0) unscaledDelta = 0;

    clock_.BeginFrame(unscaledDelta);

    phase_ = FramePhase::Input;
    ProcessInput();
    hooks_.Run(FramePhase::Input);

    phase_ = FramePhase::Physics;
    RunPhysics();

    phase_ = FramePhase::Update;
    RunUpdate();
    hooks_.Run(FramePhase::Update);

    phase_ = FramePhase::Routines;
    routines_.ResumeFrameWaits();
    hooks_.Run(FramePhase::Routines);

    phase_ = FramePhase::Animate;
    hooks_.Run(FramePhase::Animate);

    phase_ = FramePhase::LateUpdate;
    RunLateUpdate();
    hooks_.Run(FramePhase::LateUpdate);

    phase_ = FramePhase::Render;
    // The null back end skips the drawing, but the phase's hooks still run.
    if (!backend_->isNull()) detail::RenderScene(*backend_);
    hooks_.Run(FramePhase::Render);

    phase_ = FramePhase::EndOfFrame;
    routines_.ResumeEndOfFrame();
    hooks_.Run(FramePhase::EndOfFrame);

    phase_ = FramePhase::Destroy;
    ProcessDestroyQueue();
    hooks_.Run(FramePhase::Destroy);

    phase_ = FramePhase::SceneLoad;
    ProcessSceneLoad();
    hooks_.Run(FramePhase::SceneLoad);

    // Memory of what died this frame is released only here, when no component callback of the
    // frame is still running.
    objects_.ClearGraveyard();
    phase_ = FramePhase::Input;
}

void Engine::RunFrames(int frames, float unscaledDelta) {
    for (int i = 0; i < frames && !shutDown_; ++i) Step(unscaledDelta);
}

void Engine::Shutdown() {
    if (shutDown_) return;
    // Quit goes out while every object is still alive; the teardown callbacks follow with the
    // unloading.
    BroadcastApplication(ApplicationNotice::Quit, true);
    for (Scene* s : {scenes_.active_, scenes_.persistent_}) UnloadScene(s);
    objects_.ClearGraveyard();
    shutDown_ = true;
}

void Engine::RunPhysics() {
    // Starts run before the first fixed step and again after each one, so a component made during
    // a step gets its Start before the next step reaches it. A frame may take no fixed step at
    // all.
    steps_.RunStarts();
    clock_.SetInFixedStep(true);
    while (clock_.TakeFixedStep()) {
        steps_.Run(FrameStep::Fixed);
        hooks_.Run(FramePhase::Physics);
        routines_.ResumeFixedStep();
        steps_.RunStarts();
    }
    clock_.SetInFixedStep(false);
}

void Engine::RunUpdate() {
    steps_.RunStarts();
    steps_.Run(FrameStep::Update);
}

void Engine::RunLateUpdate() { steps_.Run(FrameStep::Late); }

// --- Input and application notices ---

void Engine::ProcessInput() {
    input_.BeginFrame();
    InputFrame in =
        inputSource_ != nullptr ? inputSource_->Poll(clock_.frameCount()) : InputFrame{};

    // A real back end knows its own size; the null one takes what the input reports.
    if (in.resizeWidth > 0 && in.resizeHeight > 0 && backend_->isNull())
        static_cast<NullRenderBackend&>(*backend_).Resize(in.resizeWidth, in.resizeHeight);
    input_.ApplyPointers(in.pointers, clock_.unscaledDeltaTime());
    input_.ApplyKeys(in.keysDown, in.keysUp);

    // A negative focus means nothing was reported. Only a change is broadcast: a report of 1 while
    // already focused does nothing, whereas a pause report below is passed on each time it comes.
    if (in.focus >= 0 && (in.focus == 1) != application_.focused) {
        application_.focused = in.focus == 1;
        Trace::Emit("ApplicationFocus", {{"focused", application_.focused}});
        BroadcastApplication(ApplicationNotice::Focus, application_.focused);
    }
    if (in.pause >= 0) {
        Trace::Emit("ApplicationPause", {{"paused", in.pause == 1}});
        BroadcastApplication(ApplicationNotice::Pause, in.pause == 1);
    }
    // Only recorded here; the frame goes on to its end.
    if (in.quit) application_.quitRequested = true;
}

void Engine::BroadcastApplication(ApplicationNotice notice, bool value) {
    for (const Ref<Component>& ref : steps_.Enabled()) {
        // An earlier callback in this loop may have destroyed this component, so it is looked up
        // just before its own call.
        Component* c = ref.get();
        if (c == nullptr) continue;
        switch (notice) {
        case ApplicationNotice::Focus:
            c->OnApplicationFocus(value);
            break;
        case ApplicationNotice::Pause:
            c->OnApplicationPause(value);
            break;
        case ApplicationNotice::Quit:
            c->OnApplicationQuit();
            break;
        }
    }
}

// --- Objects ---

GameObject* Engine::NewGameObject(std::string name) {
    std::unique_ptr<GameObject> go(new GameObject(std::move(name)));
    GameObject* raw = go.get();
    auto t = std::unique_ptr<Transform>(new Transform());
    t->gameObject_ = raw;
    t->transform_ = t.get();
    t->typeIndex_ = detail::TypeIndexOf<Transform>();
    // The transform is wired by hand and counts as awoken from the start, so it never enters the
    // queue of components waiting for Awake.
    t->awoken_ = true;
    raw->transform_ = t.get();
    raw->components_.push_back(std::move(t));
    objects_.Add(std::move(go));
    AddRoot(scenes_.active_, raw);
    ComponentAppeared(raw->transform_, true);
    return raw;
}

// A negative index, or one at or past the end, appends. With three roots, index 1 inserts before
// the second and renumbers from slot 1 on, because each root records its own position.
void Engine::AddRoot(Scene* scene, GameObject* go, int index) {
    go->rootScene_ = scene;
    if (index < 0 || index >= scene->rootCount()) {
        go->rootSlot_ = scene->roots_.size();
        scene->roots_.push_back(go);
        return;
    }
    std::vector<GameObject*>& roots = scene->roots();
    roots.insert(roots.begin() + index, go);
    scene->Renumber(static_cast<size_t>(index));
}

void Engine::RemoveRoot(GameObject* go) {
    if (go->rootScene_ == nullptr) return;
    // During an unload the slot stays in place, and the cleared rootScene_ marks it for
    // UnloadScene to erase afterwards in one pass.
    if (!go->rootScene_->unloading_) go->rootScene_->ClearSlot(go);
    go->rootScene_ = nullptr;
}

void Engine::RememberMiss(detail::SearchMiss& miss) {
    // The miss carries the serial of the engine that lists it, which prevents a second entry.
    // Serials start at 1, so 0 means not remembered, and a miss left from an earlier engine never
    // matches a later one.
    if (miss.engine == serial_) return;
    miss.engine = serial_;
    misses_.push_back(&miss);
}

bool Engine::Remembers(const detail::SearchMiss& miss) const { return miss.engine == serial_; }

void Engine::ComponentAppeared(Component* c, bool added) {
    for (size_t i = 0; i < misses_.size();) {
        detail::SearchMiss* miss = misses_[i];
        // A new component can answer either kind of search. One that merely comes active matters
        // only to searches of active objects, since the others could already find it while it was
        // inactive.
        if ((added || !miss->includeInactive) && miss->isA(c)) {
            miss->engine = 0;
            // The last entry fills the gap and the index stays put, so that entry is checked too:
            // dropping A from A, B, C leaves C, B and looks at C next.
            misses_[i] = misses_.back();
            misses_.pop_back();
        } else {
            ++i;
        }
    }
}

namespace detail {
bool Remembers(const SearchMiss& miss) { return Engine::Get().Remembers(miss); }
void RememberMiss(SearchMiss& miss) { Engine::Get().RememberMiss(miss); }
} // namespace detail

void Engine::ComponentAdded(Component* c) {
    HierarchyChanged();
    ComponentAppeared(c, true);
    c->gameObject_->transform_->MarkLayoutDirty(); // a rectangle may have come or gone
    if (buildDepth_ > 0) {
        pendingAwake_.emplace_back(c);
        return;
    }
    // On an inactive object nothing is called yet; Awake comes when the object first becomes
    // active.
    if (c->gameObject_->activeInHierarchy_) ActivateComponent(c);
}

void Engine::BuildBatch(const std::function<void()>& build) {
    ++buildDepth_;
    build();
    // Batches nest: only the end of the outermost one wakes what was made.
    if (--buildDepth_ == 0) FlushPendingAwake();
}

void Engine::FlushPendingAwake() {
    std::vector<Ref<Component>> batch;
    // Taken out before any callback, because an Awake may run a batch of its own and fill the
    // pending list again. Components on inactive objects are passed over and wake when their
    // object is activated.
    batch.swap(pendingAwake_);
    for (const Ref<Component>& ref : batch) {
        Component* c = ref.get();
        if (c != nullptr && c->gameObject_->activeInHierarchy_) ActivateComponent(c);
    }
    // The buffer goes back for the next batch, unless the callbacks started one.
    batch.clear();
    if (pendingAwake_.empty()) pendingAwake_.swap(batch);
}

void Engine::ActivateComponent(Component* c) {
    Ref<Component> ref(c);
    if (!c->awoken_) {
        if (buildDepth_ > 0) return; // woken when the batch ends
        // Set before the call, so switching the object off and on inside Awake can't run Awake a
        // second time.
        c->awoken_ = true;
        c->Awake();
        // Awake may have destroyed the component or switched its object off; enabling must not
        // follow then.
        if (ref == nullptr || !c->gameObject_->activeInHierarchy_) return;
    }
    if (c->enabled_ && !c->onEnableCalled_) {
        // The flag pairs each OnEnable with one OnDisable. It is set, and the component listed,
        // before the callback, so a component that disables itself inside OnEnable is properly
        // unlisted again.
        c->onEnableCalled_ = true;
        steps_.List(c);
        if (!c->started_) steps_.QueueStart(c);
        c->OnEnable();
    }
}

void Engine::DeactivateComponent(Component* c) {
    if (!c->onEnableCalled_) return;
    c->onEnableCalled_ = false;
    steps_.Unlist(c);
    c->OnDisable();
}

void Engine::ComponentEnabledChanged(Component* c) {
    // On an inactive or unawoken component only the flag changes; ActivateComponent reads it
    // later.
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
    // An object whose state stays the same ends the walk, since nothing below it can change
    // either. Activating a parent whose child is switched off itself leaves that child's whole
    // subtree alone.
    if (now == go->activeInHierarchy()) return;
    changedAny = true;
    out.emplace_back(go);
    for (Transform* child : t->children()) CollectActivityChange(child, now, out, changedAny);
}
} // namespace

void Engine::SetActive(GameObject* go, bool value) {
    if (go->activeSelf_ == value) return;
    go->activeSelf_ = value;
    go->NoteActivityChange();
    HierarchyActivityChanged(go);
}

void Engine::HierarchyActivityChanged(GameObject* root) {
    Transform* parent = root->transform_->parent_;
    bool parentActive = parent == nullptr || parent->gameObject_->activeInHierarchy_;
    // The list of changed objects is lent (callbacks below may come back here with lists of
    // their own): a pooled copy's hand-out and return allocate nothing for it.
    static ScratchLists<Ref<GameObject>> lists;
    const ScratchLists<Ref<GameObject>>::Lease lease(lists);
    std::vector<Ref<GameObject>>& changed = lease.list();
    bool any = false;
    CollectActivityChange(root->transform_, parentActive, changed, any);
    if (!any) return;
    HierarchyChanged();
    const bool activating = root->activeSelf_ && parentActive;
    // All changed objects get the same value, because a change spreads down in one direction only.
    // Writing them all before the callbacks lets each callback see the whole subtree in its new
    // state.
    for (const Ref<GameObject>& ref : changed) ref->activeInHierarchy_ = activating;
    if (activating && !misses_.empty()) {
        for (const Ref<GameObject>& ref : changed)
            for (const auto& c : ref->components_) ComponentAppeared(c.get(), false);
    }
    for (const Ref<GameObject>& ref : changed) {
        GameObject* go = ref.get();
        // A callback may have switched this object back or destroyed it. The nested call has then
        // dealt with its components, so this pass leaves it alone.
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
                // Switching an object off stops its components' routines; disabling a single
                // component does not.
                if (cref != nullptr) routines_.StopAll(c);
            }
            if (ref == nullptr || go->activeInHierarchy_ != activating) break;
        }
    }
}

void Engine::DestroyDeferred(Object* obj, float delay) {
    if (delay > 0) {
        // At time 3 a delay of 2 falls due at 5. The request flag stays clear, so an immediate
        // destroy can still come first.
        objects_.QueueDestroyAt(clock_.time() + delay, obj);
        return;
    }
    if (obj->destroyRequested_) return;
    obj->destroyRequested_ = true;
    objects_.QueueDestroy(obj);
}

void Engine::DestroyNow(Object* obj) {
    if (Component* c = obj->ToComponent())
        DestroyComponentNow(c);
    else
        DestroyGameObjectNow(static_cast<GameObject*>(obj));
}

namespace {
void CollectSubtree(Transform* t, std::vector<Ref<GameObject>>& out) {
    out.emplace_back(t->gameObject());
    for (Transform* child : t->children()) CollectSubtree(child, out);
}
} // namespace

void Engine::DestroyGameObjectNow(GameObject* go) {
    if (go->liveness_->target == nullptr) return;
    // A callback that destroys the object again, or a child already marked below, ends here.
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
            if (cref != nullptr) routines_.StopAll(c);
        }
    }
    for (const Ref<GameObject>& ref : subtree) {
        GameObject* o = ref.get();
        if (o == nullptr) continue;
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            // OnDestroy goes only to components whose Awake has run, and the flag keeps it to one
            // call.
            if (c->awoken_ && c != o->transform_ && !c->destroyedCalled_) {
                c->destroyedCalled_ = true;
                c->OnDestroy();
            }
        }
    }

    // Whatever the callbacks hung under the object goes with it, without callbacks of its own
    // beyond stopping and the disable that pairs an enable (it was made during the object's
    // death, or woken by it): a class-wide registry such as the renderers' keeps no dead entry.
    subtree.clear();
    if (go->liveness_->target == nullptr) return;
    CollectSubtree(go->transform_, subtree);

    Transform* t = go->transform_;
    // Only the top object is unlinked; its descendants stay attached to it and go along.
    if (t->parent_ != nullptr) {
        detail::EraseSibling(t->parent_->children_, t);
        t->parent_->gameObject_->NotePartsChange();
        t->parent_ = nullptr;
    } else {
        RemoveRoot(go);
    }

    // Raw pointers are needed from here on, since a Ref gives null once its object is marked dead.
    std::vector<GameObject*> dead;
    dead.reserve(subtree.size());
    for (const Ref<GameObject>& ref : subtree) {
        GameObject* o = ref.get();
        if (o == nullptr) continue;
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            DeactivateComponent(c);
            steps_.Unlist(c);
            routines_.StopAll(c);
            c->MarkDead();
        }
        o->MarkDead();
        dead.push_back(o);
    }
    // Out of the store into the graveyard; they are already unreachable through Ref.
    for (GameObject* o : dead) objects_.Remove(o);
    HierarchyChanged();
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
    routines_.StopAll(c);
    if (c->awoken_ && !c->destroyedCalled_) {
        c->destroyedCalled_ = true;
        c->OnDestroy();
    }
    // If OnDestroy destroyed the whole object, this component is already dead and the object's
    // list must not be touched.
    if (ref == nullptr) return;
    // Done again because the callbacks may have started routines or enabled the component once
    // more.
    steps_.Unlist(c);
    routines_.StopAll(c);
    c->MarkDead();
    auto& list = go->components_;
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].get() == c) {
            // Moved to the graveyard rather than freed, since the call may come from one of the
            // component's own methods.
            objects_.Bury(std::move(list[i]));
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            go->NotePartsChange();
            break;
        }
    }
    HierarchyChanged();
    go->transform_->MarkLayoutDirty();
}

void Engine::ProcessDestroyQueue() {
    // Timed requests that have come due join the ordinary queue first, where an object already
    // asked for is not queued twice.
    for (const Ref<Object>& ref : objects_.TakeDue(clock_.time()))
        if (Object* o = ref.get()) DestroyDeferred(o, 0);
    // OnDestroy may destroy more; those go in this same pass.
    while (objects_.HasQueued()) {
        for (const Ref<Object>& ref : objects_.TakeQueued())
            if (Object* o = ref.get()) DestroyNow(o);
    }
}

// --- Scenes ---

void Engine::UnloadScene(Scene* scene) {
    if (scene == nullptr) return;
    // A copy of the roots, because destroying one may destroy or create others.
    std::vector<Ref<GameObject>> roots;
    for (GameObject* go : scene->roots()) roots.emplace_back(go);
    scene->unloading_ = true;
    for (const Ref<GameObject>& ref : roots)
        if (GameObject* go = ref.get()) DestroyGameObjectNow(go);
    scene->unloading_ = false;
    // What the teardown callbacks made stays; everything destroyed goes.
    std::erase_if(scene->roots_, [scene](GameObject* go) { return go->rootScene_ != scene; });
    scene->Renumber();
}

void Engine::ProcessSceneLoad() {
    std::optional<SceneSet::PendingLoad> load = scenes_.TakePendingLoad();
    if (!load) return;
    LoadSceneNow(load->name);
    if (load->op) {
        load->op->progress_ = 1.0f;
        load->op->done_ = true;
    }
}

void Engine::LoadSceneNow(const std::string& name) {
    // Looked up before anything is torn down, so an unknown name leaves the current scene as it
    // is.
    const SceneBuilder* registered = scenes_.Builder(name);
    if (registered == nullptr) {
        Debug::LogError("Scene '" + name + "' couldn't be loaded: it is not registered");
        return;
    }
    SceneBuilder builder = *registered; // the build may register scenes
    Scene* old = scenes_.active_;
    UnloadScene(old);
    old->loaded_ = false;

    // The new scene becomes active before the build, because new objects are added to the active
    // scene. The old one is dropped only after its remaining roots have moved over.
    Scene* scene = scenes_.active_ = scenes_.New(name);
    scene->loaded_ = false;
    // Objects made by the old scene's teardown callbacks land in the new scene.
    for (GameObject* go : std::vector<GameObject*>(old->roots())) {
        RemoveRoot(go);
        AddRoot(scene, go);
    }
    scenes_.Drop(old);
    BuildBatch(builder);
    scenes_.active_->loaded_ = true;
    Trace::Emit("SceneLoaded", {{"scene", name}});
    // Listeners run after the Awake and OnEnable calls of the build, but before the new
    // components' Start, which waits for the next RunStarts.
    scenes_.sceneLoaded_.Raise(*scenes_.active_, LoadSceneMode::Single);
}

} // namespace engine
