#include "engine/Physics.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <string>

#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Rigidbody.h"
#include "engine/Time.h"

namespace engine {

namespace {

// How many places ahead the step's walks over colliders and contacts ask memory for what they
// will read.
constexpr size_t kFetchAhead = 8;
// Up to this many tests of a body against a collider, the pair search tries every pair.
constexpr size_t kFewPairs = 2048;
// A layer of up to this many colliders in the step is looked through whole rather than gridded.
constexpr int32_t kListedLayer = 8;

bool ValidLayer(int layer) { return layer >= 0 && layer < 32; }

// Exactly (+0, +0, +0), bit for bit: a -0 left in place would not be the zero written.
bool IsPositiveZero(Vector3 v) {
    return (std::bit_cast<uint32_t>(v.x) | std::bit_cast<uint32_t>(v.y) |
            std::bit_cast<uint32_t>(v.z)) == 0;
}

// Out-of-range layers behave as the default layer.
int LayerOf(const Collider& c) {
    int layer = c.gameObject()->layer();
    return ValidLayer(layer) ? layer : 0;
}

} // namespace

PhysicsWorld::PhysicsWorld() {
    hook_ = Engine::Get().AddHook(FramePhase::Physics, [this] { Step(Time::fixedDeltaTime()); });
}

PhysicsWorld::~PhysicsWorld() {
    if (Engine::Exists()) Engine::Get().RemoveHook(hook_);
}

uint64_t PhysicsWorld::Key(int32_t a, int32_t b) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32) | static_cast<uint32_t>(b);
}

// --- Layers and queries ---

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (!ValidLayer(a) || !ValidLayer(b)) {
        Debug::LogError("IgnoreLayerCollision: layers must be 0 to 31, not " + std::to_string(a) +
                        " and " + std::to_string(b));
        return;
    }
    const uint32_t bitA = 1u << a, bitB = 1u << b;
    if (ignore) {
        ignoredLayers_[a] |= bitB;
        ignoredLayers_[b] |= bitA;
    } else {
        ignoredLayers_[a] &= ~bitB;
        ignoredLayers_[b] &= ~bitA;
    }
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
    if (!ValidLayer(a) || !ValidLayer(b)) {
        Debug::LogError("GetIgnoreLayerCollision: layers must be 0 to 31, not " +
                        std::to_string(a) + " and " + std::to_string(b));
        return false;
    }
    return (ignoredLayers_[a] >> b) & 1u;
}

bool PhysicsWorld::QuerySees(const Collider& collider, uint32_t layerMask) const {
    if (((layerMask >> LayerOf(collider)) & 1u) == 0) return false;
    return queriesHitTriggers_ || !collider.isTrigger();
}

// --- Membership ---

void PhysicsWorld::AddCollider(Collider* c) {
    if (c->worldIndex_ >= 0) return;
    c->worldIndex_ = static_cast<int32_t>(colliders_.size());
    colliders_.push_back(c);
    colliderTransforms_.push_back(c->transform());
    colliderLayers_.push_back(LayerOf(*c));
    colliderForms_.push_back(c->Form());
    colliderBodies_.push_back(kBodyUnknown);
    bodyUnknown_ = true;
}

void PhysicsWorld::LayerChanged(const GameObject& o) {
    for (const auto& component : o.components()) {
        const Collider* c = ComponentAs<Collider>(component.get());
        if (c != nullptr && c->worldIndex_ >= 0)
            Get().colliderLayers_[static_cast<size_t>(c->worldIndex_)] = LayerOf(*c);
    }
}

void PhysicsWorld::ForgetCollider(Collider* c) {
    if (c->worldIndex_ < 0) return;
    auto i = static_cast<size_t>(c->worldIndex_);
    colliders_[i] = colliders_.back();
    colliders_[i]->worldIndex_ = static_cast<int32_t>(i);
    colliders_.pop_back();
    colliderTransforms_[i] = colliderTransforms_.back();
    colliderTransforms_.pop_back();
    colliderLayers_[i] = colliderLayers_.back();
    colliderLayers_.pop_back();
    colliderForms_[i] = colliderForms_.back();
    colliderForms_.pop_back();
    colliderBodies_[i] = colliderBodies_.back();
    colliderBodies_.pop_back();
    c->worldIndex_ = -1;
    if (c->contactCount_ > 0) {
        TidyContactKeys(*c);
        for (uint64_t key : c->contactKeys_) {
            Contact& k = *contacts_.Find(key);
            --k.a->contactCount_;
            --k.b->contactCount_;
            EraseContact(k);
        }
    }
    c->contactKeys_.clear();
}

PhysicsWorld::Contact& PhysicsWorld::AddContact(uint64_t key, Contact contact) {
    contact.key = key;
    contact.liveSlot = live_.size();
    Contact* stored = nullptr;
    if (freeContacts_.empty()) {
        stored = &contactStore_.emplace_back(std::move(contact));
    } else {
        stored = freeContacts_.back();
        freeContacts_.pop_back();
        *stored = std::move(contact);
    }
    contacts_.Insert(key, stored);
    live_.push_back(stored);
    return *stored;
}

void PhysicsWorld::EraseContact(Contact& contact) {
    const size_t slot = contact.liveSlot;
    live_[slot] = live_.back();
    live_[slot]->liveSlot = slot;
    live_.pop_back();
    contacts_.Erase(contact.key);
    // The bodies' references go now, as the contact's would have; the cleared serial tells a
    // telling under way that the contact is gone.
    contact = Contact{};
    freeContacts_.push_back(&contact);
}

void PhysicsWorld::NoteContactKey(Collider& c, uint64_t key) {
    c.contactKeys_.push_back(key);
    if (c.contactKeys_.size() > 2 * static_cast<size_t>(c.contactCount_) + 16) TidyContactKeys(c);
}

// Down to the keys of its live contacts, each once. A key names its two colliders for good (ids
// are never reused), so a live contact under a collider's key is one of its own.
void PhysicsWorld::TidyContactKeys(Collider& c) {
    std::vector<uint64_t>& keys = c.contactKeys_;
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    std::erase_if(keys, [this](uint64_t key) { return contacts_.Find(key) == nullptr; });
}

void PhysicsWorld::RemoveCollider(Collider* c) {
    if (c->worldIndex_ < 0) return;
    // The exits are owed to contacts whose enter went out; they go in contact order.
    const size_t first = endedContacts_.size();
    if (c->contactCount_ > 0) {
        TidyContactKeys(*c);
        for (uint64_t key : c->contactKeys_) {
            const Contact& k = *contacts_.Find(key);
            if (k.told) endedContacts_.push_back(k);
        }
    }
    std::sort(endedContacts_.begin() + static_cast<std::ptrdiff_t>(first), endedContacts_.end(),
              [](const Contact& x, const Contact& y) { return x.serial < y.serial; });
    ForgetCollider(c);
    if (telling_ == 0) FlushEndedContacts();
}

void PhysicsWorld::AddBody(Rigidbody* b) {
    if (b->worldIndex_ >= 0) return;
    b->worldIndex_ = static_cast<int32_t>(bodies_.size());
    bodies_.push_back(b);
    bodyTransforms_.push_back(b->transform());
    bodyStill_.push_back(Still(*b) ? 1 : 0);
    bodiesChanged_ = true;
}

void PhysicsWorld::RemoveBody(Rigidbody* b) {
    if (b->worldIndex_ < 0) return;
    auto i = static_cast<size_t>(b->worldIndex_);
    bodies_[i] = bodies_.back();
    bodies_[i]->worldIndex_ = static_cast<int32_t>(i);
    bodies_.pop_back();
    bodyTransforms_[i] = bodyTransforms_.back();
    bodyTransforms_.pop_back();
    // The body moved into the place keeps its mark but not its entry in bodySteps_.
    bodyStill_[i] = bodyStill_.back() != 0 ? 1 : 0;
    bodyStill_.pop_back();
    b->worldIndex_ = -1;
    bodiesChanged_ = true;
}

// --- The step ---

void PhysicsWorld::Step(float dt) {
    if (telling_ > 0) {
        Debug::LogError("Physics step asked for from inside a contact callback; ignored");
        return;
    }
    ++stepCount_;
    const bool relink = BodiesMoved();
    Integrate(dt, relink);
    if (relink) FindBodies();
    FindTouchingPairs();
    UpdateContacts();
}

// Whether the step may move a body: by its velocity, or to the place MovePosition gave.
bool PhysicsWorld::Moves(const Rigidbody& b) { return !b.isKinematic_ || b.hasMoveTarget_; }

// Whether the step would do nothing to the body but read it.
bool PhysicsWorld::Still(const Rigidbody& b) {
    return !Moves(b) && IsPositiveZero(b.acceleration_);
}

bool PhysicsWorld::BodiesMoved() const {
    return bodiesChanged_ || bodyUnknown_ || Transform::parentings() != seenParentings_;
}

void PhysicsWorld::Integrate(float dt, bool relink) {
    // The table of bodies the colliders' bodies are found by, when they are, is filled on the
    // way: the walk has each body in hand.
    if (relink) ClearBodyTable();
    bodySteps_.resize(bodies_.size());
    for (size_t i = 0; i < bodies_.size(); ++i) {
        // Bodies are asked for ahead, then the transforms of those the step moves: listed beside
        // the bodies, they need no wait on the body to be found. A still body is not read.
        if (i + 2 * kFetchAhead < bodies_.size() && bodyStill_[i + 2 * kFetchAhead] == 0) {
            // A body's own fields, first and last, span less than a line.
            const Rigidbody* ahead = bodies_[i + 2 * kFetchAhead];
            __builtin_prefetch(&ahead->isKinematic_);
            __builtin_prefetch(&ahead->worldIndex_);
        }
        if (i + kFetchAhead < bodies_.size() && bodyStill_[i + kFetchAhead] == 0 &&
            Moves(*bodies_[i + kFetchAhead]))
            bodyTransforms_[i + kFetchAhead]->PrefetchPlacement();
        Transform* t = bodyTransforms_[i];
        if (bodyStill_[i] != 0) {
            // Still in the last step too, its entry says so already.
            if (bodyStill_[i] != kStillKept) {
                bodySteps_[i] = {Vector2::zero(), true};
                bodyStill_[i] = kStillKept;
            }
            if (relink) AddToBodyTable(t, i);
            continue;
        }
        Rigidbody* b = bodies_[i];
        if (!Moves(*b)) {
            // Placed by its transform alone, it stays where it is: a crowd moved by hand costs
            // no look at its placement here, and no write to a body with no forces pending.
            if (!IsPositiveZero(b->acceleration_)) b->acceleration_ = Vector3::zero();
            bodySteps_[i] = {Vector2::zero(), b->isKinematic_};
            if (relink) AddToBodyTable(t, i);
            bodyStill_[i] = 1;
            continue;
        }
        const Vector3 from = t->position();
        Vector3 to = b->hasMoveTarget_ ? b->moveTarget_ : from;
        if (!b->isKinematic_) {
            Vector3 a = b->acceleration_;
            if (b->useGravity_) a += gravity_;
            b->velocity_ += a * dt;
            b->velocity_ *= 1.0f / (1.0f + b->drag_ * dt);
            to += b->velocity_ * dt;
        }
        if (!(to == from)) t->SetPosition(to);
        b->acceleration_ = Vector3::zero();
        b->hasMoveTarget_ = false;
        bodySteps_[i] = {(to - from).xy(), b->isKinematic_};
        if (relink) AddToBodyTable(t, i);
        bodyStill_[i] = Still(*b) ? 1 : 0;
    }
}

// An open-addressed table of the step's bodies by object: the colliders' look-up of their body
// runs for every collider every step.
size_t PhysicsWorld::BodySlot(const Transform* t) const {
    auto h = static_cast<size_t>(reinterpret_cast<uintptr_t>(t) >> 4) * 0x9E3779B97F4A7C15ull;
    return (h >> 20) & (bodyTable_.size() - 1);
}

void PhysicsWorld::ClearBodyTable() {
    size_t size = 16;
    while (size < bodies_.size() * 2) size *= 2;
    bodyTable_.assign(size, BodyEntry{});
}

// The first body of an object holds its slot.
void PhysicsWorld::AddToBodyTable(const Transform* t, size_t body) {
    const size_t mask = bodyTable_.size() - 1;
    size_t i = BodySlot(t);
    while (bodyTable_[i].transform != nullptr && bodyTable_[i].transform != t) i = (i + 1) & mask;
    if (bodyTable_[i].transform == nullptr) bodyTable_[i] = {t, static_cast<int32_t>(body)};
}

const PhysicsWorld::BodyEntry* PhysicsWorld::BodyOf(const Transform* collider) const {
    for (const Transform* t = collider; t != nullptr; t = t->parent()) {
        for (size_t i = BodySlot(t); bodyTable_[i].transform != nullptr;
             i = (i + 1) & (bodyTable_.size() - 1))
            if (bodyTable_[i].transform == t) return &bodyTable_[i];
    }
    return nullptr;
}

// Each collider's body from the table, for this step and those after it while they stand.
void PhysicsWorld::FindBodies() {
    for (size_t i = 0; i < colliders_.size(); ++i) {
        // The table's slots hang on the transform's address alone.
        if (i + kFetchAhead < colliders_.size())
            __builtin_prefetch(&bodyTable_[BodySlot(colliderTransforms_[i + kFetchAhead])]);
        const BodyEntry* body = BodyOf(colliderTransforms_[i]);
        colliderBodies_[i] = body != nullptr ? body->body : -1;
    }
    bodiesChanged_ = false;
    bodyUnknown_ = false;
    seenParentings_ = Transform::parentings();
}

PhysicsWorld::Box PhysicsWorld::FillEntry(Entry& e, size_t i, const detail::PlaneShape& shape) {
    e.collider = colliders_[i];
    e.body = colliderBodies_[i];
    e.id = colliderForms_[i].id;
    e.swept = -1;
    e.layer = static_cast<int8_t>(colliderLayers_[i]);
    e.trigger = colliderForms_[i].trigger;
    e.simulated = e.body >= 0 && !bodySteps_[static_cast<size_t>(e.body)].kinematic;
    e.shape.count = shape.count;
    e.shape.radius = shape.radius;
    e.shape.lo = shape.lo;
    e.shape.hi = shape.hi;
    std::copy(shape.points, shape.points + shape.count, e.shape.points);
    const Vector2 move = MoveOf(e);
    if (move == Vector2::zero()) return {e.shape.lo, e.shape.hi, e.body >= 0};
    e.swept = static_cast<int32_t>(swept_.size());
    const detail::PlaneShape& s = swept_.emplace_back(detail::Swept(e.shape, move));
    return {s.lo, s.hi, true};
}

void PhysicsWorld::FindTouchingPairs() {
    // A circle's or a capsule's entry, both corners included, ends within its first line.
    static_assert(offsetof(Entry, shape) + offsetof(detail::PlaneShape, points) +
                      2 * sizeof(Vector2) <=
                  alignof(Entry));
    swept_.clear();
    boxes_.clear();
    touching_.clear();
    // Only colliders with a body look for partners: without bodies nothing touches.
    if (bodies_.empty()) {
        entryCount_ = 0;
        return;
    }
    // The layers some body looks into. A collider on none of them is looked at by no one: with a
    // body it looks for partners itself (see FindApartPairs), without one it meets nothing.
    uint32_t looked = 0;
    for (size_t i = 0; i < colliders_.size(); ++i)
        if (colliderBodies_[i] >= 0)
            looked |= ~ignoredLayers_[static_cast<size_t>(colliderLayers_[i])];
    const auto isLooked = [this, looked](size_t i) {
        return ((looked >> colliderLayers_[i]) & 1u) != 0;
    };
    // Every field of an entry is set each step, so the list keeps its slots from step to step
    // (and never shrinks: slots made anew would be written whole).
    if (entries_.size() < colliders_.size()) entries_.resize(colliders_.size());
    size_t count = 0;
    bool apart = false; // some body's collider is on a layer no one looks into
    // From the last collider to the first: the frame's late steps walked the crowd in the order
    // it came into the world, so the transforms they touched last are the ones still in the
    // cache, and the frame steps after this walk begin where it ends. Entries are listed in
    // this order.
    for (size_t i = colliders_.size(); i-- > 0;) {
        // The walk waits on memory, not work: ask for the transforms' placements ahead, only
        // the lines that are read (the walk asks for more than memory delivers at once). What it
        // reads of a collider and its body is listed beside it.
        if (i >= 2 * kFetchAhead && isLooked(i - 2 * kFetchAhead))
            colliderTransforms_[i - 2 * kFetchAhead]->PrefetchPlacement();
        if (!isLooked(i)) {
            apart |= colliderBodies_[i] >= 0;
            continue;
        }
        const detail::PlaneShape shape =
            detail::WorldShapeOf(colliderForms_[i], *colliderTransforms_[i]);
        if (!std::isfinite(shape.lo.x + shape.lo.y + shape.hi.x + shape.hi.y))
            continue; // lost far away: out of the step
        boxes_.push_back(FillEntry(entries_[count++], i, shape));
    }
    entryCount_ = count;
    if (count == 0) return;

    // Only colliders with a body look for partners: two still colliders never touch.
    const auto n = static_cast<int32_t>(count);
    auto consider = [this](int32_t i, const Box& a, const Entry& ea, int32_t j) {
        const Box& b = boxes_[static_cast<size_t>(j)];
        // Found from j's side: of two colliders with bodies, the one earlier in the world's list
        // (the later entry) looks, and the pair is tested from its side.
        if (b.hasBody && j > i) return;
        if (a.hi.x < b.lo.x || b.hi.x < a.lo.x || a.hi.y < b.lo.y || b.hi.y < a.lo.y) return;
        const Entry& eb = entries_[static_cast<size_t>(j)];
        if (!PairTouches(ea, eb)) return;
        if (ea.id < eb.id)
            touching_.push_back({i, j, Key(ea.id, eb.id)});
        else
            touching_.push_back({j, i, Key(eb.id, ea.id)});
    };
    // With few bodies, each looks at every collider: cheaper than laying out a grid, which costs
    // in proportion to its cells. The pairs found are the same; their order tells nothing, as
    // what is told is sorted by contact.
    size_t looking = 0;
    for (const Box& b : boxes_) looking += b.hasBody ? 1 : 0;
    if (looking * count <= kFewPairs) {
        for (int32_t i = 0; i < n; ++i) {
            const Box& a = boxes_[static_cast<size_t>(i)];
            if (!a.hasBody) continue;
            const Entry& ea = entries_[static_cast<size_t>(i)];
            const uint32_t ignored = ignoredLayers_[static_cast<size_t>(ea.layer)];
            for (int32_t j = 0; j < n; ++j) {
                if (j == i || ((ignored >> entries_[static_cast<size_t>(j)].layer) & 1u)) continue;
                consider(i, a, ea, j);
            }
        }
        if (apart) {
            LayOutSlots(looked);
            if (gridded_ > 0) stamps_.assign(count, -1);
            FindApartPairs(looked, n);
        }
        return;
    }

    LayOutSlots(looked);
    const size_t cellCount = static_cast<size_t>(gridWidth_) * static_cast<size_t>(gridHeight_);
    if (gridded_ > 0) stamps_.assign(count, -1);
    for (int32_t i = 0; i < n; ++i) {
        const Box& a = boxes_[static_cast<size_t>(i)];
        if (!a.hasBody) continue;
        const Entry& ea = entries_[static_cast<size_t>(i)];
        const uint32_t ignored = ignoredLayers_[static_cast<size_t>(ea.layer)];
        for (const Slot& slot : slots_) {
            if ((ignored >> slot.layer) & 1u) continue;
            if (slot.grid < 0) {
                // Listed whole: each of its colliders comes up once.
                for (int32_t k = slot.first; k < slot.first + slot.count; ++k) {
                    const int32_t j = listed_[static_cast<size_t>(k)];
                    if (j != i) consider(i, a, ea, j);
                }
                continue;
            }
            const CellRange r = cells_[static_cast<size_t>(i)];
            const size_t first = static_cast<size_t>(slot.grid) * cellCount;
            for (int cy = r.y0; cy <= r.y1; ++cy) {
                for (int cx = r.x0; cx <= r.x1; ++cx) {
                    const size_t cell = first +
                                        static_cast<size_t>(cy) * static_cast<size_t>(gridWidth_) +
                                        static_cast<size_t>(cx);
                    for (int32_t k = cellStart_[cell]; k < cellStart_[cell + 1]; ++k) {
                        const int32_t j = cellItems_[static_cast<size_t>(k)];
                        int32_t& stamp = stamps_[static_cast<size_t>(j)];
                        if (j == i || stamp == i) continue;
                        stamp = i;
                        consider(i, a, ea, j);
                    }
                }
            }
        }
    }
    if (apart) FindApartPairs(looked, n);
}

// The bodies' colliders on layers no one looks into (a crowd of birds, which ignore one another):
// each looks at the laid-out entries of the layers it touches, none of which has a body (the
// layer matrix is symmetric), as a looker among the entries would, and is written an entry of
// its own only once its box meets one of theirs. A crowd that meets little writes nothing.
void PhysicsWorld::FindApartPairs(uint32_t looked, int32_t n) {
    const size_t cellCount = static_cast<size_t>(gridWidth_) * static_cast<size_t>(gridHeight_);
    const auto apart = [this, looked](size_t i) {
        return colliderBodies_[i] >= 0 && ((looked >> colliderLayers_[i]) & 1u) == 0;
    };
    int32_t stamp = n; // each looker's own in stamps_, above every entry's index
    // The same way round as the walk that lists the entries, for the same reason.
    for (size_t i = colliders_.size(); i-- > 0;) {
        if (i >= 2 * kFetchAhead && apart(i - 2 * kFetchAhead))
            colliderTransforms_[i - 2 * kFetchAhead]->PrefetchPlacement();
        if (!apart(i)) continue;
        const detail::PlaneShape shape =
            detail::WorldShapeOf(colliderForms_[i], *colliderTransforms_[i]);
        if (!std::isfinite(shape.lo.x + shape.lo.y + shape.hi.x + shape.hi.y)) continue;
        // Its box, swept when it moved, as its entry's would be.
        Box a{shape.lo, shape.hi, true};
        const Vector2 move = bodySteps_[static_cast<size_t>(colliderBodies_[i])].move;
        if (!(move == Vector2::zero())) {
            const detail::PlaneShape swept = detail::Swept(shape, move);
            a.lo = swept.lo;
            a.hi = swept.hi;
        }
        int32_t self = -1; // its entry, once it has one
        auto consider = [&](int32_t j) {
            const Box& b = boxes_[static_cast<size_t>(j)];
            if (a.hi.x < b.lo.x || b.hi.x < a.lo.x || a.hi.y < b.lo.y || b.hi.y < a.lo.y) return;
            if (self < 0) {
                self = static_cast<int32_t>(entryCount_);
                if (entryCount_ == entries_.size()) entries_.emplace_back();
                boxes_.push_back(FillEntry(entries_[entryCount_++], i, shape));
            }
            const Entry& ea = entries_[static_cast<size_t>(self)];
            const Entry& eb = entries_[static_cast<size_t>(j)];
            if (!PairTouches(ea, eb)) return;
            if (ea.id < eb.id)
                touching_.push_back({self, j, Key(ea.id, eb.id)});
            else
                touching_.push_back({j, self, Key(eb.id, ea.id)});
        };
        const uint32_t ignored = ignoredLayers_[static_cast<size_t>(colliderLayers_[i])];
        ++stamp;
        for (const Slot& slot : slots_) {
            if ((ignored >> slot.layer) & 1u) continue;
            if (slot.grid < 0) {
                for (int32_t k = slot.first; k < slot.first + slot.count; ++k)
                    consider(listed_[static_cast<size_t>(k)]);
                continue;
            }
            const CellRange r = CellsOf(a.lo, a.hi);
            const size_t first = static_cast<size_t>(slot.grid) * cellCount;
            for (int cy = r.y0; cy <= r.y1; ++cy) {
                for (int cx = r.x0; cx <= r.x1; ++cx) {
                    const size_t cell = first +
                                        static_cast<size_t>(cy) * static_cast<size_t>(gridWidth_) +
                                        static_cast<size_t>(cx);
                    for (int32_t k = cellStart_[cell]; k < cellStart_[cell + 1]; ++k) {
                        const int32_t j = cellItems_[static_cast<size_t>(k)];
                        if (stamps_[static_cast<size_t>(j)] == stamp) continue;
                        stamps_[static_cast<size_t>(j)] = stamp;
                        consider(j);
                    }
                }
            }
        }
    }
}

// Inline: both searches ask it for every looker.
[[gnu::always_inline]] inline PhysicsWorld::CellRange PhysicsWorld::CellsOf(Vector2 lo,
                                                                            Vector2 hi) const {
    const float perCell = 1.0f / cellSize_;
    auto cell = [perCell](float v, float origin, int count) {
        float x = (v - origin) * perCell;
        return static_cast<int>(x >= 0 ? std::min(x, static_cast<float>(count - 1)) : 0.0f);
    };
    return {cell(lo.x, gridOrigin_.x, gridWidth_), cell(lo.y, gridOrigin_.y, gridHeight_),
            cell(hi.x, gridOrigin_.x, gridWidth_), cell(hi.y, gridOrigin_.y, gridHeight_)};
}

// The entries by layer, for the layers some body looks into (bit by bit in `looked`): a layer
// no body looks at is never laid out (a crowd of birds, which ignore one another, looked at by
// no one), and a layer of few colliders is listed whole, which costs a looker less than its cells
// of a grid cost the step. The rest share one grid.
void PhysicsWorld::LayOutSlots(uint32_t looked) {
    layerSlot_.fill(-1);
    slots_.clear();
    for (size_t i = 0; i < entryCount_; ++i) {
        const Entry& e = entries_[i];
        if (((looked >> e.layer) & 1u) == 0) continue;
        int32_t& slot = layerSlot_[static_cast<size_t>(e.layer)];
        if (slot < 0) {
            slot = static_cast<int32_t>(slots_.size());
            slots_.push_back({e.layer, 0, 0, -1});
        }
        ++slots_[static_cast<size_t>(slot)].count;
    }
    gridded_ = 0;
    int32_t listedCount = 0;
    for (Slot& slot : slots_) {
        if (slot.count <= kListedLayer) {
            slot.first = listedCount;
            listedCount += slot.count;
        } else {
            slot.grid = gridded_++;
        }
    }
    listed_.resize(static_cast<size_t>(listedCount));
    for (size_t i = 0; i < entryCount_; ++i) {
        const int32_t slot = layerSlot_[static_cast<size_t>(entries_[i].layer)];
        if (slot < 0) continue;
        Slot& s = slots_[static_cast<size_t>(slot)];
        if (s.grid < 0) listed_[static_cast<size_t>(s.first + s.fill++)] = static_cast<int32_t>(i);
    }
    if (gridded_ > 0) BuildGrid();
}

// A uniform grid over every collider's box (its swept box for a moving one), cells twice the
// size of an average collider; colliders far apart coarsen it rather than blow it up. It holds
// the gridded slots apart, each over the same cells.
void PhysicsWorld::BuildGrid() {
    Vector2 lo = boxes_[0].lo, hi = boxes_[0].hi;
    float extent = 0;
    for (const Box& b : boxes_) {
        lo = {std::min(lo.x, b.lo.x), std::min(lo.y, b.lo.y)};
        hi = {std::max(hi.x, b.hi.x), std::max(hi.y, b.hi.y)};
        extent += std::max(b.hi.x - b.lo.x, b.hi.y - b.lo.y);
    }
    const double maxCells = 8.0 * static_cast<double>(entryCount_) + 64;
    cellSize_ = std::max(2 * extent / static_cast<float>(entryCount_), 1e-3f);
    const float width = std::min(hi.x - lo.x, 1e30f), height = std::min(hi.y - lo.y, 1e30f);
    auto cellsAcross = [this](float span) {
        return static_cast<double>(std::floor(span / cellSize_)) + 1;
    };
    for (double cells = cellsAcross(width) * cellsAcross(height); cells > maxCells;
         cells = cellsAcross(width) * cellsAcross(height))
        cellSize_ *= std::max(1.05f, static_cast<float>(std::sqrt(cells / maxCells)));
    gridOrigin_ = lo;
    gridWidth_ = static_cast<int>(cellsAcross(width));
    gridHeight_ = static_cast<int>(cellsAcross(height));

    // Counting sort of the gridded slots' entries into their cells.
    const auto cellCount = static_cast<size_t>(gridWidth_ * gridHeight_);
    // The first cell of an entry's slot, or none when its slot is listed or not laid out.
    constexpr size_t kNone = SIZE_MAX;
    auto firstCellOf = [&](size_t i) {
        const int32_t slot = layerSlot_[static_cast<size_t>(entries_[i].layer)];
        if (slot < 0) return kNone;
        const int32_t grid = slots_[static_cast<size_t>(slot)].grid;
        return grid < 0 ? kNone : static_cast<size_t>(grid) * cellCount;
    };
    cells_.clear();
    for (const Box& b : boxes_) cells_.push_back(CellsOf(b.lo, b.hi));
    cellStart_.assign(static_cast<size_t>(gridded_) * cellCount + 1, 0);
    for (size_t i = 0; i < entryCount_; ++i) {
        const size_t first = firstCellOf(i);
        if (first == kNone) continue;
        const CellRange r = cells_[i];
        for (int cy = r.y0; cy <= r.y1; ++cy)
            for (int cx = r.x0; cx <= r.x1; ++cx)
                ++cellStart_[first + static_cast<size_t>(cy * gridWidth_ + cx) + 1];
    }
    for (size_t c = 1; c < cellStart_.size(); ++c) cellStart_[c] += cellStart_[c - 1];
    cellItems_.resize(static_cast<size_t>(cellStart_.back()));
    cellFill_.assign(cellStart_.begin(), cellStart_.end() - 1);
    for (size_t i = 0; i < entryCount_; ++i) {
        const size_t first = firstCellOf(i);
        if (first == kNone) continue;
        const CellRange r = cells_[i];
        for (int cy = r.y0; cy <= r.y1; ++cy)
            for (int cx = r.x0; cx <= r.x1; ++cx)
                cellItems_[static_cast<size_t>(
                    cellFill_[first + static_cast<size_t>(cy * gridWidth_ + cx)]++)] =
                    static_cast<int32_t>(i);
    }
}

bool PhysicsWorld::PairTouches(const Entry& a, const Entry& b) const {
    // Layers that ignore each other never meet here: the pair search skips them.
    if (a.body >= 0 && a.body == b.body) return false;
    if (!a.trigger && !b.trigger && !a.simulated && !b.simulated) return false;
    // Touching where both ended up settles it (and is cheaper than the sweep); otherwise, seen
    // from b, a moved by the difference of their moves.
    if (detail::Overlaps(a.shape, b.shape)) return true;
    const Vector2 moveA = MoveOf(a), moveB = MoveOf(b);
    if (moveA == moveB) return false;
    if (moveB == Vector2::zero()) return detail::Overlaps(SweptShape(a), b.shape);
    if (moveA == Vector2::zero()) return detail::Overlaps(a.shape, SweptShape(b));
    return detail::Overlaps(detail::Swept(a.shape, moveA - moveB), b.shape);
}

Vector3 PhysicsWorld::ContactPointOf(const Entry& a, const Entry& b) {
    Vector2 p = detail::ContactPoint(a.shape, b.shape);
    float za = a.collider->transform()->position().z;
    float zb = b.collider->transform()->position().z;
    return {p.x, p.y, (za + zb) * 0.5f};
}

void PhysicsWorld::UpdateContacts() {
    toTell_.clear();
    toEnd_.clear();
    fresh_.clear();
    // Memory is asked for each pair's table slot ahead, then for the contact it names.
    for (size_t p = 0; p < kFetchAhead && p < touching_.size(); ++p)
        contacts_.Prefetch(touching_[p].key);
    for (size_t p = 0; p < touching_.size(); ++p) {
        if (p + kFetchAhead < touching_.size()) contacts_.Prefetch(touching_[p + kFetchAhead].key);
        if (p + kFetchAhead / 2 < touching_.size())
            if (const Contact* ahead = contacts_.Find(touching_[p + kFetchAhead / 2].key)) {
                __builtin_prefetch(ahead);
                __builtin_prefetch(&ahead->lastStep);
            }
        const auto [ia, ib, key] = touching_[p];
        const Entry& a = entries_[static_cast<size_t>(ia)];
        const Entry& b = entries_[static_cast<size_t>(ib)];
        const bool trigger = a.trigger || b.trigger;
        Contact* found = contacts_.Find(key);
        if (found != nullptr && found->trigger != trigger) {
            // A collider turned trigger (or back): the old kind of contact ends, a new begins.
            Contact& k = *found;
            if (k.told) toEnd_.push_back(k);
            --k.a->contactCount_;
            --k.b->contactCount_;
            EraseContact(k);
            found = nullptr;
        }
        if (found == nullptr) {
            fresh_.emplace_back(ia, ib);
            continue;
        }
        Contact& k = *found;
        k.lastStep = stepCount_;
        if (!trigger) {
            if (Rigidbody* body = BodyOf(a); k.bodyA.get() != body) k.bodyA = body;
            if (Rigidbody* body = BodyOf(b); k.bodyB.get() != body) k.bodyB = body;
            k.point = ContactPointOf(a, b);
        }
        toTell_.push_back({k.serial, key, Phase::Stay, &k});
    }
    // An erased contact's slot takes the last one, which is looked at next; the exits are
    // sorted below, so the order of this walk tells nothing.
    for (size_t i = 0; i < live_.size();) {
        if (i + kFetchAhead < live_.size()) __builtin_prefetch(live_[i + kFetchAhead]);
        Contact& k = *live_[i];
        if (k.lastStep == stepCount_) {
            ++i;
            continue;
        }
        if (k.told) toEnd_.push_back(k);
        --k.a->contactCount_;
        --k.b->contactCount_;
        EraseContact(k);
    }

    // New contacts begin in the order their colliders were made.
    std::sort(fresh_.begin(), fresh_.end(), [this](const auto& x, const auto& y) {
        const Entry& xa = entries_[static_cast<size_t>(x.first)];
        const Entry& ya = entries_[static_cast<size_t>(y.first)];
        if (xa.id != ya.id) return xa.id < ya.id;
        return entries_[static_cast<size_t>(x.second)].id <
               entries_[static_cast<size_t>(y.second)].id;
    });
    for (const auto& [ia, ib] : fresh_) {
        const Entry& a = entries_[static_cast<size_t>(ia)];
        const Entry& b = entries_[static_cast<size_t>(ib)];
        Contact k;
        k.a = a.collider;
        k.b = b.collider;
        k.objectA = a.collider->gameObject();
        k.objectB = b.collider->gameObject();
        k.trigger = a.trigger || b.trigger;
        if (!k.trigger) {
            k.bodyA = BodyOf(a);
            k.bodyB = BodyOf(b);
            k.point = ContactPointOf(a, b);
        }
        k.serial = nextSerial_++;
        k.lastStep = stepCount_;
        ++k.a->contactCount_;
        ++k.b->contactCount_;
        const uint64_t key = Key(a.id, b.id);
        NoteContactKey(*k.a, key);
        NoteContactKey(*k.b, key);
        Contact& stored = AddContact(key, std::move(k));
        toTell_.push_back({stored.serial, key, Phase::Enter, &stored});
    }
    TellContacts();
}

void PhysicsWorld::TellContacts() {
    // Told in the order the contacts began. Callbacks may end contacts but make none (a step
    // never runs inside one), and an ended contact is cleared where it lies (serial 0, no
    // colliders or objects), so a contact taken for telling is still its own exactly while its
    // serial stands; a cleared one is passed over.
    std::sort(toTell_.begin(), toTell_.end(),
              [](const Telling& x, const Telling& y) { return x.serial < y.serial; });
    std::sort(toEnd_.begin(), toEnd_.end(),
              [](const Contact& x, const Contact& y) { return x.serial < y.serial; });
    ++telling_;
    auto standing = [](const Telling& t) { return t.contact->serial == t.serial; };
    // A stay that tells neither side needs neither side's components.
    auto quiet = [](const Telling& t) {
        return QuietStay(*t.contact->a, t.contact->trigger, t.phase) &&
               QuietStay(*t.contact->b, t.contact->trigger, t.phase);
    };
    for (size_t i = 0; i < toTell_.size(); ++i) {
        // As in the pair search: contacts ahead, then the colliders and objects of those nearer,
        // then the colliders' liveness and the objects' lists of components, and nearer still
        // the components themselves, which telling looks through on both sides.
        if (i + 2 * kFetchAhead < toTell_.size())
            __builtin_prefetch(toTell_[i + 2 * kFetchAhead].contact);
        if (i + kFetchAhead < toTell_.size() && standing(toTell_[i + kFetchAhead])) {
            const Contact* ahead = toTell_[i + kFetchAhead].contact;
            __builtin_prefetch(ahead->a);
            __builtin_prefetch(ahead->b);
            __builtin_prefetch(ahead->objectA);
            __builtin_prefetch(ahead->objectB);
        }
        if (i + kFetchAhead * 3 / 4 < toTell_.size()) {
            const Telling& ahead = toTell_[i + kFetchAhead * 3 / 4];
            if (standing(ahead) && !quiet(ahead)) {
                __builtin_prefetch(ahead.contact->a->liveness());
                __builtin_prefetch(ahead.contact->b->liveness());
                __builtin_prefetch(ahead.contact->objectA->components().data());
                __builtin_prefetch(ahead.contact->objectB->components().data());
            }
        }
        if (i + kFetchAhead / 2 < toTell_.size()) {
            const Telling& ahead = toTell_[i + kFetchAhead / 2];
            if (standing(ahead) && !quiet(ahead)) {
                PrefetchComponents(*ahead.contact->objectA);
                PrefetchComponents(*ahead.contact->objectB);
            }
        }
        const Telling& t = toTell_[i];
        if (!standing(t)) continue;
        if (t.phase == Phase::Enter) t.contact->told = true;
        Tell(*t.contact, t.phase);
        FlushEndedContacts();
    }
    for (const Contact& k : toEnd_) {
        Tell(k, Phase::Exit);
        FlushEndedContacts();
    }
    --telling_;
}

void PhysicsWorld::PrefetchComponents(const GameObject& o) {
    for (const auto& c : o.components()) {
        __builtin_prefetch(c.get());
        __builtin_prefetch(&c->idleSteps_);
    }
}

void PhysicsWorld::FlushEndedContacts() {
    ++telling_;
    // Exits told here may end more contacts; they join the end of the list.
    for (size_t i = 0; i < endedContacts_.size(); ++i) Tell(endedContacts_[i], Phase::Exit);
    endedContacts_.clear();
    --telling_;
}

namespace {

// Objects destroyed during a frame stay allocated until its end, and contacts are told within the
// frame that saw them, so the raw pointers below are safe to test.
bool Alive(const Object* o) { return o != nullptr && o->liveness()->target != nullptr; }

} // namespace

void PhysicsWorld::Tell(const Contact& contact, Phase phase) {
    // Taken before any callback runs: callbacks may end the contact.
    Told t;
    t.a = contact.a;
    t.b = contact.b;
    t.objectA = contact.objectA;
    t.objectB = contact.objectB;
    t.bodyA = contact.trigger ? nullptr : contact.bodyA.get();
    t.bodyB = contact.trigger ? nullptr : contact.bodyB.get();
    t.point = contact.point;
    t.trigger = contact.trigger;
    // A collider destroyed inside a callback takes its side out of the rest of the telling.
    if (!QuietStay(*t.a, t.trigger, phase) && Alive(t.a))
        TellObject(*t.a, t.objectA, t.b, t.objectB, t.bodyA, t.bodyB, t, phase);
    if (!QuietStay(*t.b, t.trigger, phase) && Alive(t.b))
        TellObject(*t.b, t.objectB, t.a, t.objectA, t.bodyB, t.bodyA, t, phase);
}

// A collider's object found with nothing to tell of a stay keeps that answer while the hierarchy
// version stands: a component only comes to take stays by being added or switched on (or its
// object coming active), which raises the version; one that stops taking them makes the answer
// truer. Colliders destroyed in this frame are still allocated, so the look is safe.
bool PhysicsWorld::QuietStay(const Collider& self, bool trigger, Phase phase) {
    return phase == Phase::Stay &&
           self.quietStays_[trigger ? 1 : 0] == Engine::Get().hierarchyVersion();
}

void PhysicsWorld::TellObject(Collider& self, GameObject* receiver, Collider* other,
                              GameObject* otherObject, Rigidbody* selfBody, Rigidbody* otherBody,
                              const Told& t, Phase phase) {
    // Most contacts stand for many steps and nearly no component takes stays: an object with
    // none to tell costs no snapshot, and is not looked through again while nothing changes.
    const uint8_t noStay = phase != Phase::Stay ? 0 : t.trigger ? kNoTriggerStay : kNoCollisionStay;
    auto told = [noStay](const Component* c) {
        return c->onEnableCalled_ && (c->idleSteps_ & noStay) == 0;
    };
    if (noStay != 0 && (!receiver->activeInHierarchy() ||
                        std::none_of(receiver->components().begin(), receiver->components().end(),
                                     [&told](const auto& c) { return told(c.get()); }))) {
        self.quietStays_[t.trigger ? 1 : 0] = Engine::Get().hierarchyVersion();
        return;
    }
    if (!receiver->activeInHierarchy()) return;
    Collision collision;
    if (!t.trigger) {
        collision.collider = other;
        collision.rigidbody = Alive(otherBody) ? otherBody : nullptr;
        collision.gameObject = otherObject;
        Vector3 mine = Alive(selfBody) ? selfBody->velocity() : Vector3::zero();
        Vector3 theirs = Alive(otherBody) ? otherBody->velocity() : Vector3::zero();
        collision.relativeVelocity = theirs - mine;
        collision.point = t.point;
    }
    // A snapshot: callbacks may add, remove, switch off or destroy components (a destroyed one is
    // switched off first). One list per depth of nested telling, kept between steps.
    if (static_cast<size_t>(snapshotDepth_) == snapshots_.size())
        snapshots_.push_back(std::make_unique<std::vector<Component*>>());
    std::vector<Component*>& targets = *snapshots_[static_cast<size_t>(snapshotDepth_++)];
    for (const auto& c : receiver->components())
        if (told(c.get())) targets.push_back(c.get());
    for (Component* c : targets) {
        if (!c->onEnableCalled_) continue;
        if (t.trigger) {
            switch (phase) {
            case Phase::Enter:
                c->OnTriggerEnter(other);
                break;
            case Phase::Stay:
                c->OnTriggerStay(other);
                break;
            case Phase::Exit:
                c->OnTriggerExit(other);
                break;
            }
        } else {
            switch (phase) {
            case Phase::Enter:
                c->OnCollisionEnter(collision);
                break;
            case Phase::Stay:
                c->OnCollisionStay(collision);
                break;
            case Phase::Exit:
                c->OnCollisionExit(collision);
                break;
            }
        }
    }
    targets.clear();
    --snapshotDepth_;
}

// --- The facade ---

Vector3 Physics::gravity() { return PhysicsWorld::Get().gravity(); }
void Physics::SetGravity(Vector3 gravity) { PhysicsWorld::Get().SetGravity(gravity); }
bool Physics::queriesHitTriggers() { return PhysicsWorld::Get().queriesHitTriggers(); }
void Physics::SetQueriesHitTriggers(bool value) {
    PhysicsWorld::Get().SetQueriesHitTriggers(value);
}

void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    PhysicsWorld::Get().IgnoreLayerCollision(layerA, layerB, ignore);
}

bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) {
    return PhysicsWorld::Get().GetIgnoreLayerCollision(layerA, layerB);
}

std::vector<RaycastHit> Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                            uint32_t layerMask) {
    std::vector<RaycastHit> hits;
    Vector2 d = direction.xy();
    if (d.sqrMagnitude() == 0) {
        Debug::LogError("Physics raycast with no direction in the plane");
        return hits;
    }
    d = d / d.magnitude();
    const PhysicsWorld& world = PhysicsWorld::Get();
    for (Collider* c : world.colliders()) {
        if (!world.QuerySees(*c, layerMask)) continue;
        RaycastHit hit;
        if (!detail::Raycast(c->WorldShape(), origin.xy(), d, maxDistance, hit.distance,
                             hit.normal))
            continue;
        hit.collider = c;
        hit.point = origin.xy() + d * hit.distance;
        hits.push_back(hit);
    }
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
        return a.distance < b.distance;
    });
    return hits;
}

std::optional<RaycastHit> Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance,
                                           uint32_t layerMask) {
    std::vector<RaycastHit> hits = RaycastAll(origin, direction, maxDistance, layerMask);
    if (hits.empty()) return std::nullopt;
    return hits.front();
}

std::vector<Collider*> Physics::OverlapCircle(Vector3 center, float radius, uint32_t layerMask) {
    std::vector<Collider*> found;
    if (!(radius >= 0)) {
        Debug::LogError("OverlapCircle: radius must be 0 or more, not " + std::to_string(radius));
        return found;
    }
    detail::PlaneShape circle;
    circle.points[0] = center.xy();
    circle.count = 1;
    circle.radius = radius;
    circle.UpdateBounds();
    const PhysicsWorld& world = PhysicsWorld::Get();
    for (Collider* c : world.colliders())
        if (world.QuerySees(*c, layerMask) && detail::Overlaps(c->WorldShape(), circle))
            found.push_back(c);
    return found;
}

std::vector<Collider*> Physics::OverlapPoint(Vector3 point, uint32_t layerMask) {
    return OverlapCircle(point, 0, layerMask);
}

} // namespace engine
