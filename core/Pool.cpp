/*
 * Hands out copies of templates and takes them back for reuse. The static calls pass to the live
 * pool: InstantiateTemplate reuses the copy retired last or makes one with a PoolHandler on its
 * root, and DestroySpawn runs the return calls and stacks the copy, inactive, under its template's
 * instance id. For each hand-out the handler's DoAwake resets the call flags, Update delivers the
 * awakes and starts still due and then switches itself off, and DoDestroy ends it. PoolStack fills
 * the stacks early by making copies and returning them.
 */
#include "core/Pool.h"

#include "engine/ScratchLists.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "services/Log.h"
#include "services/Services.h"

using MarrowgateUtils::Log;

// --- PoolHandler ---

namespace {
// Depth first, this object first, inactive objects too: the order the pool calls them in.
void CollectParts(const engine::GameObject* go, std::vector<engine::Component*>& poolables,
                  std::vector<IPoolDestroyHandler*>& destroyHandlers) {
    for (const auto& c : go->components()) {
        if (engine::ComponentAs<IPoolable>(c.get()) != nullptr) poolables.push_back(c.get());
        if (auto* h = engine::ComponentAs<IPoolDestroyHandler>(c.get()))
            destroyHandlers.push_back(h);
    }
    for (engine::Transform* child : go->transform()->children())
        CollectParts(child->gameObject(), poolables, destroyHandlers);
}
} // namespace

void PoolHandler::FindPoolables() {
    const uint64_t stamp = gameObject()->partsStamp();
    // An unchanged stamp keeps the cached lists, so reusing a copy whose parts stayed the same
    // costs no hierarchy walk.
    if (stamp == partsStamp_) return;
    partsStamp_ = stamp;
    std::vector<engine::Component*> found;
    destroyHandlers_.clear();
    CollectParts(gameObject(), found, destroyHandlers_);
    poolables_.clear();
    for (engine::Component* c : found)
        poolables_.push_back(
            {engine::Ref<engine::Component>(c), engine::ComponentAs<IPoolable>(c)});
}

void PoolHandler::DoAwake() {
    // Search first, since the flags and counts below are set per list entry. Update doesn't
    // search, so a poolable added during the hand-out gets its PoolAwake and PoolStart only at the
    // next one.
    FindPoolables();
    for (Poolable& p : poolables_) p.awakeCalled = p.startCalled = false;
    remainingAwakes_ = remainingStarts_ = static_cast<int32_t>(poolables_.size());
    awakeFrame_ = engine::Time::frameCount();
    // Update switched the component off when nothing was left to call; it must run again for the
    // starts and for parts that are still inactive.
    SetEnabled(true);
    // Must be set before the awakes, whose loop stops as soon as alive_ is false.
    alive_ = true;
    CallRemainingAwakes();
}

void PoolHandler::DoDestroy() {
    // Cleared at the return and not after the first awake, so late awakes and the starts of the
    // first hand-out still receive true.
    firstTime_ = false;
    // Set before any poolable is called: a PoolOnDestroy that returns this copy again then finds
    // it destroyed, and DestroySpawn stops there instead of recursing.
    alive_ = false;
    FindPoolables();
    // Copy first: a poolable's return may change the hierarchy. The copy is lent (a return made
    // from inside a return gets its own), so a return allocates nothing for it.
    static engine::ScratchLists<Poolable> copies;
    const engine::ScratchLists<Poolable>::Lease lease(copies);
    std::vector<Poolable>& poolables = lease.list();
    poolables.assign(poolables_.begin(), poolables_.end());
    // The raw poolable pointer is valid only while its component lives, and an earlier
    // PoolOnDestroy in this loop may have destroyed it.
    for (const Poolable& p : poolables)
        if (p.component != nullptr) p.poolable->PoolOnDestroy();
}

void PoolHandler::CallRemainingAwakes() {
    for (size_t i = 0; i < poolables_.size(); ++i) {
        Poolable& p = poolables_[i];
        const engine::Component* c = p.component.get();
        // Parts under an inactive object are skipped, not dropped: the flag stays false, so a
        // later Update calls them once they are active.
        if (p.awakeCalled || c == nullptr || !c->gameObject()->activeInHierarchy()) continue;
        // Flag and count are written before the call because PoolAwake may return the copy, and
        // that return can rebuild poolables_ and leave p dangling.
        p.awakeCalled = true;
        --remainingAwakes_;
        p.poolable->PoolAwake(firstTime_);
        if (!alive_) return; // returned from inside its own hand-out
    }
}

void PoolHandler::CallRemainingStarts() {
    for (size_t i = 0; i < poolables_.size(); ++i) {
        Poolable& p = poolables_[i];
        const engine::Component* c = p.component.get();
        // A start never comes before its own awake.
        if (p.startCalled || !p.awakeCalled || c == nullptr ||
            !c->gameObject()->activeInHierarchy())
            continue;
        p.startCalled = true;
        --remainingStarts_;
        p.poolable->PoolStart(firstTime_);
        if (!alive_) return;
    }
}

void PoolHandler::Update() {
    if (!alive_) return;
    CallRemainingAwakes();
    // A copy handed out in frame 10 gets its starts in frame 11 at the earliest. A part that
    // becomes active in frame 15 gets its awake and its start in that same Update.
    if (alive_ && engine::Time::frameCount() > awakeFrame_) CallRemainingStarts();
    if (!alive_) return;
    // Poolables destroyed since the hand-out wait for nothing.
    int32_t awakes = 0, starts = 0;
    for (const Poolable& p : poolables_) {
        if (p.component == nullptr) continue;
        if (!p.awakeCalled) ++awakes;
        if (!p.startCalled) ++starts;
    }
    remainingAwakes_ = awakes;
    remainingStarts_ = starts;
    // One poolable that stays inactive keeps Update running until it is activated, destroyed or
    // the copy is returned.
    if (remainingAwakes_ == 0 && remainingStarts_ == 0) SetEnabled(false);
}

void PoolHandler::OnDestroy() {
    // Destroyed for real: every poolable hears of it once more, retired or not.
    alive_ = true;
    DoDestroy();
}

// --- Pool ---

Pool* Pool::instance() {
    if (instance_ == nullptr) {
        Pool* found = engine::FindObjectOfType<Pool>(false);
        if (found != nullptr) {
            instance_ = found;
            found->freeSpawns_.clear();
        }
    }
    return instance_.get();
}

void Pool::Awake() {
    // Calling instance() also registers a pool when none is live yet. A surplus pool removes only
    // its own component, and the object it sits on stays.
    if (instance() != this) {
        Log::i("Pool instance already exists. Deleting this one.");
        engine::Destroy(this);
    }
}

engine::GameObject* Pool::Instantiate(const engine::Template& source) {
    if (Pool* pool = instance()) return pool->InstantiateTemplate(source, nullptr, nullptr);
    return source.Instantiate();
}

engine::GameObject* Pool::Instantiate(const engine::Template& source, engine::Vector3 position,
                                      engine::Quaternion rotation) {
    if (Pool* pool = instance()) return pool->InstantiateTemplate(source, &position, &rotation);
    return source.Instantiate(position, rotation);
}

void Pool::Destroy(engine::GameObject* sceneObject) {
    if (sceneObject == nullptr) {
        Log::e("Pool.Destroy called with no object");
        return;
    }
    if (Pool* pool = instance()) {
        pool->DestroySpawn(sceneObject, false);
    } else {
        engine::Destroy(sceneObject);
    }
}

void Pool::WeakDestroy(const engine::Ref<engine::GameObject>& sceneObject) {
    if (sceneObject == nullptr) return;
    if (Pool* pool = instance()) {
        pool->DestroySpawn(sceneObject.get(), true);
    } else {
        engine::Destroy(sceneObject.get());
    }
}

int32_t Pool::GetAvailableAmount(const engine::Template& source) {
    Pool* pool = instance();
    return pool != nullptr ? pool->AvailableAmount(source) : 0;
}

void Pool::DoFreeTemplatePool(const engine::Template& source) {
    if (Pool* pool = instance()) pool->FreeTemplatePool(source);
}

// The count includes retired copies destroyed elsewhere that no hand-out has dropped from the
// stack yet.
int32_t Pool::AvailableAmount(const engine::Template& source) const {
    auto it = freeSpawns_.find(source.GetInstanceID());
    return it == freeSpawns_.end() ? 0 : static_cast<int32_t>(it->second.size());
}

void Pool::FreeTemplatePool(const engine::Template& source) {
    auto it = freeSpawns_.find(source.GetInstanceID());
    if (it == freeSpawns_.end()) return;
    // The stack is emptied before anything is destroyed, so a callback that reaches the pool can't
    // change the list being walked. Copies in use are not on the stack and stay untouched.
    std::vector<engine::Ref<engine::GameObject>> copies = std::move(it->second);
    it->second.clear();
    for (const auto& copy : copies)
        if (copy != nullptr) engine::Destroy(copy.get());
}

// Position and rotation come together or not at all: the creation path tests only position before
// it reads both. With neither, the template's own pose is used.
engine::GameObject* Pool::InstantiateTemplate(const engine::Template& source,
                                              const engine::Vector3* position,
                                              const engine::Quaternion* rotation) {
    const int32_t key = source.GetInstanceID();
    auto it = freeSpawns_.find(key);
    if (it != freeSpawns_.end()) {
        auto& copies = it->second;
        // A retired copy destroyed by someone else is dropped, not handed out.
        while (!copies.empty() && copies.back() == nullptr) copies.pop_back();
        if (!copies.empty()) {
            engine::GameObject* copy = copies.back().get();
            // Taken off the stack before DoAwake, so a PoolAwake that instantiates the same
            // template can't receive this copy too.
            copies.pop_back();
            auto* handler = copy->GetComponent<PoolHandler>();
            engine::Transform* t = copy->transform();
            t->SetParent(nullptr, true);
            t->SetPositionAndRotation(position ? *position : source.position(),
                                      rotation ? *rotation : source.rotation());
            // Activation comes before DoAwake, which skips inactive objects; the pose is already
            // set, so PoolAwake sees the final one.
            copy->SetActive(true);
            handler->DoAwake();
            return copy;
        }
    }
    engine::GameObject* copy =
        position != nullptr ? source.Instantiate(*position, *rotation) : source.Instantiate();
    auto* handler = copy->AddComponent<PoolHandler>();
    // The id must be in place before DoAwake: PoolAwake may return the copy at once, and
    // DestroySpawn files it under this id.
    handler->templateInstanceId_ = key;
    copy->SetActive(true);
    handler->DoAwake();
    return copy;
}

void Pool::DestroySpawn(engine::GameObject* sceneObject, bool weak) {
    auto* handler = sceneObject->GetComponent<PoolHandler>();
    if (handler != nullptr && handler->IsDestroyed()) {
        if (!weak)
            Log::w("{0} ({1}) is already destroyed",
                   static_cast<const engine::GameObject*>(sceneObject), sceneObject->name(),
                   sceneObject->GetInstanceID());
        return;
    }
    std::vector<IPoolDestroyHandler*> destroyHandlers;
    if (handler != nullptr) {
        // Parts may have changed since the hand-out, so the list is refreshed, then copied because
        // a HandleDestroy call may trigger another search.
        handler->FindPoolables();
        destroyHandlers = handler->destroyHandlers_;
    } else {
        sceneObject->GetComponentsInChildren(destroyHandlers, true);
    }
    if (handler == nullptr && destroyHandlers.empty()) {
        engine::Destroy(sceneObject);
        return;
    }
    for (IPoolDestroyHandler* h : destroyHandlers) h->HandleDestroy();
    // An object the pool did not make is left to its destroy handlers; here it is neither stacked
    // nor destroyed.
    if (handler == nullptr) return;

    engine::Ref<engine::GameObject> copy(sceneObject);
    handler->DoDestroy();
    if (copy == nullptr) return; // a poolable destroyed its own object
    freeSpawns_[handler->templateInstanceId_].push_back(copy);
    sceneObject->SetActive(false);
    sceneObject->transform()->SetParent(transform(), true);
}

// --- PoolStack ---

void PoolStack::Awake() { StartRoutine(Fill()); }

engine::Routine PoolStack::Fill() {
    engine::RoutineHandle wait = MarrowgateUtils::Services::WaitForInit();
    if (!wait.IsRunning()) co_return; // no hub to wait for (logged by the hub)
    co_await wait;
    for (const TemplateCount& entry : stack) {
        if (entry.entryTemplate == nullptr) continue;
        // All copies are made before any is returned. Returning each at once would hand the same
        // copy out again, so a count of 3 would leave one copy instead of three. Copies already
        // retired are used first: with 2 on the stack, a count of 5 makes 3 new ones.
        std::vector<engine::Ref<engine::GameObject>> copies;
        for (int32_t i = 0; i < entry.count; ++i)
            copies.emplace_back(Pool::Instantiate(*entry.entryTemplate));
        // This return ends each new copy's first hand-out, so its first use in play gets firstTime
        // false.
        for (const auto& copy : copies)
            if (copy != nullptr) Pool::Destroy(copy.get());
    }
}
