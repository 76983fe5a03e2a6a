#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/Math.h"
#include "engine/PhysicsPairTable.h"
#include "engine/Ref.h"

namespace engine {

class GameObject;
class Rigidbody;

// What OnCollisionEnter/Stay/Exit tell a component, seen from its own object's side.
struct Collision {
    Collider* collider = nullptr;     // the other collider
    Rigidbody* rigidbody = nullptr;   // the other collider's body, or null
    GameObject* gameObject = nullptr; // the other collider's object
    Vector3 relativeVelocity;         // the other body's velocity minus this side's
    Vector3 point;                    // where the two touch (z: midway between their depths)
};

// A ray's hit in the play plane.
struct RaycastHit {
    Collider* collider = nullptr;
    Vector2 point;
    Vector2 normal; // of the surface hit, unit length
    float distance = 0;
};

// The physics of one engine: the colliders and bodies in play, the step that moves the bodies and
// tracks contacts, and the queries. Made on first use; it runs once per fixed step, after
// FixedUpdate. Each step:
//   1. bodies move (see Rigidbody);
//   2. every pair of colliders that overlaps is in contact, a moving body's colliders counting
//      the whole way they moved in the step (so a fast body can't jump over a thin collider);
//   3. contacts new in this step get Enter, those still touching Stay, then those that no longer
//      touch Exit (each group in the order the contacts began).
// A pair makes contacts when its layers don't ignore each other and one side has a body; two
// solid colliders also need a body that is not kinematic (triggers report against kinematic and
// static colliders, collisions only involve a simulated body). Colliders of one body never touch.
// If either collider is a trigger both objects get OnTrigger*, else OnCollision*; the callbacks
// go to the enabled components of the two collider objects while those are active, the older
// collider's side (lower instance id) first. A collider that leaves the world (switched off, its
// object deactivated or destroyed) ends its contacts at once with exits to whoever still listens;
// one that leaves inside a contact callback has its exits told right after that contact's.
class PhysicsWorld final : public EngineModule {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    static PhysicsWorld& Get() { return Engine::Get().GetModule<PhysicsWorld>(); }

    // One fixed step of `dt` seconds; the engine's physics hook runs it with the fixed step.
    void Step(float dt);

    Vector3 gravity() const { return gravity_; }
    void SetGravity(Vector3 gravity) { gravity_ = gravity; }
    bool queriesHitTriggers() const { return queriesHitTriggers_; }
    void SetQueriesHitTriggers(bool value) { queriesHitTriggers_ = value; }
    void IgnoreLayerCollision(int a, int b, bool ignore);
    bool GetIgnoreLayerCollision(int a, int b) const;

    // Colliders in the world (enabled, on active objects), in no particular order.
    const std::vector<Collider*>& colliders() const { return colliders_; }
    // Whether a query with this layer mask sees the collider.
    bool QuerySees(const Collider& collider, uint32_t layerMask) const;

    size_t contactCount() const { return contacts_.size(); }

private:
    friend class Collider;
    friend class GameObject;
    friend class Rigidbody;

    // Two colliders in touch. Colliders leave the world before they die, taking their contacts
    // with them, so the collider pointers stay good; bodies may die unseen, hence Ref.
    struct Contact {
        Collider* a = nullptr; // the lower instance id
        Collider* b = nullptr;
        GameObject* objectA = nullptr;
        GameObject* objectB = nullptr;
        // Only collisions tell bodies: a trigger contact holds none, which spares a look at
        // each body's liveness every step.
        Ref<Rigidbody> bodyA, bodyB;
        Vector3 point;
        bool trigger = false;
        bool told = false; // its Enter has gone out, so it owes an Exit
        uint64_t serial = 0;
        uint64_t lastStep = 0;
        uint64_t key = 0;
        size_t liveSlot = 0; // in live_
    };
    enum class Phase { Enter, Stay, Exit };
    struct Telling {
        uint64_t serial;
        uint64_t key;
        Phase phase;
        Contact* contact; // still this contact while its serial matches (see TellContacts)
    };
    // What telling a contact needs, copied out of it before any callback runs.
    struct Told {
        Collider* a;
        Collider* b;
        GameObject* objectA;
        GameObject* objectB;
        Rigidbody* bodyA;
        Rigidbody* bodyB;
        Vector3 point;
        bool trigger;
    };

    // The step's view of one collider, a line of its own: what the pair search reads, then the
    // shape, whose corners are copied only up to its count, so a circle's or a capsule's entry
    // writes one line, not two.
    struct alignas(64) Entry {
        Collider* collider;
        int32_t body; // in bodies_ and bodySteps_ (in the step: enabled on an active object), or -1
        int32_t id;
        int32_t swept = -1; // its shape over the step's move, in swept_, when it moved
        int8_t layer;
        bool trigger;
        bool simulated; // has a body that is not kinematic
        detail::PlaneShape shape;
    };
    // An entry's box (swept when it moved), packed for the pair search.
    struct Box {
        Vector2 lo, hi;
        bool hasBody;
    };
    struct CellRange {
        int x0, y0, x1, y1;
    };

    // The object's layer changed: its colliders in the world take the new one.
    static void LayerChanged(const GameObject& o);
    void AddCollider(Collider* c);
    void RemoveCollider(Collider* c);
    void ForgetCollider(Collider* c);
    void NoteContactKey(Collider& c, uint64_t key);
    void TidyContactKeys(Collider& c);
    void AddBody(Rigidbody* b);
    void RemoveBody(Rigidbody* b);

    static bool Moves(const Rigidbody& b);
    static bool Still(const Rigidbody& b);
    // Whether a collider's body may have changed since the colliders' bodies were last found.
    bool BodiesMoved() const;
    void Integrate(float dt, bool relink);
    void FindBodies();
    size_t BodySlot(const Transform* t) const;
    void ClearBodyTable();
    void AddToBodyTable(const Transform* t, size_t body);
    struct BodyEntry;
    // The body of a collider on the transform, found on it or the nearest parent that has one.
    const BodyEntry* BodyOf(const Transform* collider) const;
    void FindTouchingPairs();
    // Fills the entry of collider i from its shape as placed now (its swept shape joins swept_
    // when it moved); gives its box.
    Box FillEntry(Entry& e, size_t i, const detail::PlaneShape& shape);
    void FindApartPairs(uint32_t looked, int32_t n);
    void LayOutSlots(uint32_t looked);
    void BuildGrid();
    CellRange CellsOf(Vector2 lo, Vector2 hi) const;
    bool PairTouches(const Entry& a, const Entry& b) const;
    Rigidbody* BodyOf(const Entry& e) const {
        return e.body >= 0 ? bodies_[static_cast<size_t>(e.body)] : nullptr;
    }
    Vector2 MoveOf(const Entry& e) const {
        return e.body >= 0 ? bodySteps_[static_cast<size_t>(e.body)].move : Vector2::zero();
    }
    const detail::PlaneShape& SweptShape(const Entry& e) const {
        return e.swept >= 0 ? swept_[static_cast<size_t>(e.swept)] : e.shape;
    }
    static Vector3 ContactPointOf(const Entry& a, const Entry& b);
    void UpdateContacts();
    void TellContacts();
    void Tell(const Contact& contact, Phase phase);
    static bool QuietStay(const Collider& self, bool trigger, Phase phase);
    void TellObject(Collider& self, GameObject* receiver, Collider* other, GameObject* otherObject,
                    Rigidbody* selfBody, Rigidbody* otherBody, const Told& told, Phase phase);
    static void PrefetchComponents(const GameObject& o);
    void FlushEndedContacts();
    static uint64_t Key(int32_t a, int32_t b);
    Contact& AddContact(uint64_t key, Contact contact);
    void EraseContact(Contact& contact);

    Vector3 gravity_{0, -9.81f, 0};
    bool queriesHitTriggers_ = true;
    std::array<uint32_t, 32> ignoredLayers_{}; // bit b of row a: layers a and b don't touch

    std::vector<Collider*> colliders_;
    std::vector<Rigidbody*> bodies_;
    // The transform of each, place for place: a component's transform is its object's for life.
    std::vector<const Transform*> colliderTransforms_;
    // The layer of each collider's object, place for place, so the pair search reads no object;
    // the objects tell the world when their layer changes.
    std::vector<int32_t> colliderLayers_;
    // The form of each, place for place, so the step reads no collider; a collider tells the
    // world when its form changes.
    std::vector<detail::ColliderForm> colliderForms_;
    // The body of each collider, place for place, as the step last found it (its place in
    // bodies_, -1 for none, kBodyUnknown for a collider not looked at yet). A collider's body
    // hangs on which bodies are in the world, in what order, and on its parents: it stands
    // while no body comes or goes (bodiesChanged_) and no transform changes parent.
    static constexpr int32_t kBodyUnknown = -2;
    std::vector<int32_t> colliderBodies_;
    bool bodiesChanged_ = true;
    bool bodyUnknown_ = true; // some collider's body is kBodyUnknown
    uint64_t seenParentings_ = 0;
    std::vector<Transform*> bodyTransforms_;
    // Of each body, place for place: nonzero while the step would only read it (kinematic,
    // with no MovePosition or forces pending), so a crowd moved by hand costs the step no body
    // at all; kStillKept once its entry in bodySteps_ says so too. A body tells the world when
    // that may have changed.
    static constexpr uint8_t kStillKept = 2;
    std::vector<uint8_t> bodyStill_;
    // Live contacts by pair key. A contact keeps its place in contactStore_ while it lives (the
    // deque never moves its elements); places freed go to later contacts.
    PhysicsPairTable<Contact> contacts_;
    std::deque<Contact> contactStore_;
    std::vector<Contact*> freeContacts_;
    // Every live contact, packed: the step's look for ended contacts walks this, asking memory
    // ahead.
    std::vector<Contact*> live_;
    uint64_t stepCount_ = 0;
    uint64_t nextSerial_ = 1;
    int telling_ = 0;                    // > 0 while contact callbacks run
    std::vector<Contact> endedContacts_; // owed exits of colliders that left the world

    // Scratch of the step, kept to spare allocations.
    std::vector<Entry> entries_;
    size_t entryCount_ = 0; // the step's entries, from the first of entries_
    std::vector<detail::PlaneShape> swept_;
    std::vector<Box> boxes_;
    // The step's bodies by transform, each with its place in bodies_, made only in a step that
    // finds the colliders' bodies again; its slots are kept small. What the pair search reads of
    // a body, its move and kind, is beside it in bodySteps_, so the search reads no body.
    struct BodyEntry {
        const Transform* transform = nullptr;
        int32_t body = -1;
    };
    struct BodyStep {
        Vector2 move;
        bool kinematic = false;
    };
    std::vector<BodyEntry> bodyTable_;
    std::vector<BodyStep> bodySteps_;
    Vector2 gridOrigin_;
    float cellSize_ = 1;
    int gridWidth_ = 1, gridHeight_ = 1;
    std::vector<CellRange> cells_; // of each entry
    // The step holds each layer some body looks into apart, in a slot of its own, so a collider
    // looks only at the layers it touches: crowds of a layer that ignores itself cost nothing to
    // each other. A slot's entries are listed (from `first` in listed_) or in the grid's cells.
    struct Slot {
        int32_t layer;
        int32_t count;
        int32_t fill; // of its list, while it is made
        int32_t grid; // its cells' place in the grid, or -1 when listed
        int32_t first = 0;
    };
    std::array<int32_t, 32> layerSlot_{}; // of each layer in the step, -1 for none
    std::vector<Slot> slots_;
    std::vector<int32_t> listed_;
    int32_t gridded_ = 0;
    std::vector<int32_t> cellStart_, cellFill_, cellItems_, stamps_; // slot by slot, cell by cell
    struct Touching {
        int32_t a, b; // entry indices, lower id first
        uint64_t key;
    };
    std::vector<Touching> touching_;
    std::vector<std::pair<int32_t, int32_t>> fresh_;
    std::vector<Telling> toTell_;
    std::vector<Contact> toEnd_;
    std::vector<std::unique_ptr<std::vector<Component*>>> snapshots_; // one per telling depth
    int snapshotDepth_ = 0;

    Engine::HookId hook_ = 0;
};

// The physics facade the game calls; it works on the engine's PhysicsWorld.
class Physics {
public:
    static constexpr uint32_t AllLayers = 0xFFFFFFFFu;

    // Default (0, -9.81, 0).
    static Vector3 gravity();
    static void SetGravity(Vector3 gravity);
    // Whether queries (raycasts, overlaps, pointer raycasts) see triggers; default true.
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool value);
    // The layer matrix: ignored pairs of layers (0..31, either order) never touch.
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);

    // Rays in the play plane (z of origin and direction ignored); a ray starting inside a collider
    // hits it at distance 0. The nearest hit, or all of them nearest first.
    static std::optional<RaycastHit> Raycast(Vector3 origin, Vector3 direction,
                                             float maxDistance = Mathf::Infinity,
                                             uint32_t layerMask = AllLayers);
    static std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction,
                                              float maxDistance = Mathf::Infinity,
                                              uint32_t layerMask = AllLayers);
    // Colliders whose shape meets a circle or holds a point in the plane.
    static std::vector<Collider*> OverlapCircle(Vector3 center, float radius,
                                                uint32_t layerMask = AllLayers);
    static std::vector<Collider*> OverlapPoint(Vector3 point, uint32_t layerMask = AllLayers);
};

} // namespace engine
