#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/Template.h"

// A component that resets itself for reuse instead of being made anew.
class IPoolable {
public:
    virtual ~IPoolable() = default;
    // The copy is handed out (or first made); reset state here.
    virtual void PoolAwake(bool firstTime) = 0;
    // The copy's next per-frame step after the hand-out; start behaviour here.
    virtual void PoolStart(bool firstTime) = 0;
    // The copy goes back to the pool, or is destroyed for real; may run twice in a row.
    virtual void PoolOnDestroy() = 0;
};

// Told just before its copy goes back to the pool.
class IPoolDestroyHandler {
public:
    virtual ~IPoolDestroyHandler() = default;
    virtual void HandleDestroy() = 0;
};

// Added by the pool to the root of every copy it makes; relays hand-outs and returns to the
// copy's poolables.
class PoolHandler : public engine::Component {
public:
    int32_t templateInstanceId() const { return templateInstanceId_; }
    bool firstTime() const { return firstTime_; }
    bool IsDestroyed() const { return !alive_; }

    void DoAwake();
    void DoDestroy();

protected:
    void Update() override;
    void OnDestroy() override;

private:
    friend class Pool;

    // A poolable of the copy, seen through the component that implements it.
    struct Poolable {
        engine::Ref<engine::Component> component;
        IPoolable* poolable = nullptr;
        bool awakeCalled = false;
        bool startCalled = false;
    };

    // The copy's poolables and destroy handlers, searched again only when its parts changed.
    void FindPoolables();
    void CallRemainingAwakes();
    void CallRemainingStarts();

    int32_t templateInstanceId_ = 0;
    std::vector<Poolable> poolables_;
    std::vector<IPoolDestroyHandler*> destroyHandlers_;
    // The copy's parts stamp when they were searched; never 0 once this handler is on it.
    uint64_t partsStamp_ = 0;
    int32_t remainingAwakes_ = 0;
    int32_t remainingStarts_ = 0;
    // Starts wait for a later frame than the hand-out's.
    int64_t awakeFrame_ = -1;
    bool firstTime_ = true;
    bool alive_ = false;
};

// Keeps, per template, a stack of retired copies so frequent objects are reused instead of made
// and destroyed during play. Without a pool in the scene the static operations fall back to
// plain creation and destruction.
class Pool : public engine::Component {
public:
    // The registered pool, searching the scene when none is live; none without a pool.
    static Pool* instance();

    static engine::GameObject* Instantiate(const engine::Template& source);
    static engine::GameObject* Instantiate(const engine::Template& source, engine::Vector3 position,
                                           engine::Quaternion rotation);
    static void Destroy(engine::GameObject* sceneObject);
    // Accepts none, destroyed objects and copies already back in the pool.
    static void WeakDestroy(const engine::Ref<engine::GameObject>& sceneObject);
    static int32_t GetAvailableAmount(const engine::Template& source);
    static void DoFreeTemplatePool(const engine::Template& source);

    int32_t AvailableAmount(const engine::Template& source) const;
    void FreeTemplatePool(const engine::Template& source);

protected:
    void Awake() override;

private:
    engine::GameObject* InstantiateTemplate(const engine::Template& source,
                                            const engine::Vector3* position,
                                            const engine::Quaternion* rotation);
    void DestroySpawn(engine::GameObject* sceneObject, bool weak);

    static inline engine::Ref<Pool> instance_;
    std::unordered_map<int32_t, std::vector<engine::Ref<engine::GameObject>>> freeSpawns_;
};

// Fills the pool with copies of some templates once the service hub is ready, moving their
// creation cost to the start of the scene.
class PoolStack : public engine::Component {
public:
    struct TemplateCount {
        // `template` is a reserved word, hence the longer name.
        const engine::Template* entryTemplate = nullptr;
        int32_t count = 0;
    };

    std::vector<TemplateCount> stack;

protected:
    void Awake() override;

private:
    engine::Routine Fill();
};
