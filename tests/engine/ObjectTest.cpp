#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/SpriteRenderer.h"
#include "engine/Template.h"
#include "engine/Time.h"
#include "tests/engine/TestSupport.h"

using namespace engine;
using enginetest::Journal;
using enginetest::kDt;
using enginetest::Recorder;
using Lines = std::vector<std::string>;

namespace {

struct ObjectFixture : ::testing::Test {
    Journal journal; // outlives the engine, whose teardown still reports
    Engine engine;

    Recorder* MakeRecorder(const std::string& name, GameObject* parent = nullptr) {
        GameObject* go = GameObject::Create(name);
        if (parent != nullptr) go->transform()->SetParent(parent->transform(), false);
        return go->AddComponent<Recorder>(&journal, name);
    }
};

Routine LogEachPhase(Journal* j) {
    co_await NextFrame{};
    j->Add("routine.NextFrame");
    co_await EndOfFrame{};
    j->Add("routine.EndOfFrame");
}

} // namespace

// The one place the order of a frame is checked end to end.
TEST_F(ObjectFixture, AFrameRunsItsPartsInTheEnginesOrder) {
    for (auto [phase, name] : {std::pair{FramePhase::Input, "Input"},
                               {FramePhase::Physics, "Physics"},
                               {FramePhase::Update, "Update"},
                               {FramePhase::Routines, "Routines"},
                               {FramePhase::Animate, "Animate"},
                               {FramePhase::LateUpdate, "LateUpdate"},
                               {FramePhase::Render, "Render"},
                               {FramePhase::EndOfFrame, "EndOfFrame"},
                               {FramePhase::Destroy, "Destroy"},
                               {FramePhase::SceneLoad, "SceneLoad"}}) {
        std::string label = std::string("hook.") + name;
        engine.AddHook(phase, [this, label] { journal.Add(label); });
    }
    Recorder* rec = MakeRecorder("c");
    rec->StartRoutine(LogEachPhase(&journal));
    rec->onUpdate = [rec] { Destroy(rec->gameObject()); };
    EXPECT_EQ(journal.lines, (Lines{"c.Awake", "c.OnEnable"}));
    journal.Clear();

    engine.Step(0.02f); // exactly one fixed step
    EXPECT_EQ(
        journal.lines,
        (Lines{"hook.Input", "c.Start", "c.FixedUpdate", "hook.Physics", "c.Update", "hook.Update",
               "routine.NextFrame", "hook.Routines", "hook.Animate", "c.LateUpdate",
               "hook.LateUpdate", "hook.Render", "routine.EndOfFrame", "hook.EndOfFrame",
               "c.OnDisable", "c.OnDestroy", "hook.Destroy", "hook.SceneLoad"}));
}

TEST_F(ObjectFixture, FixedStepsFollowScaledTime) {
    MakeRecorder("c");
    struct Case {
        float scale;
        float dt;
        int steps;
    };
    int total = 0;
    for (Case c : {Case{1, 0.05f, 2}, Case{1, 0.01f, 1}, Case{0, 0.05f, 0}, Case{0.5f, 0.04f, 1}}) {
        Time::SetTimeScale(c.scale);
        journal.Clear();
        engine.Step(c.dt);
        int steps = static_cast<int>(
            std::count(journal.lines.begin(), journal.lines.end(), "c.FixedUpdate"));
        total += steps;
        EXPECT_EQ(steps, c.steps) << "scale " << c.scale << " dt " << c.dt;
    }
    // 0.05 + 0.01 + 0 + 0.02 seconds of scaled time hold exactly four steps of 0.02.
    EXPECT_EQ(total, 4);
}

namespace {
// Notes the step Time gives each per-frame step.
class ClockReader : public Component {
public:
    float fixedSeen = -1, updateSeen = -1;

protected:
    void FixedUpdate() override { fixedSeen = Time::deltaTime(); }
    void Update() override { updateSeen = Time::deltaTime(); }
};
} // namespace

// Time reads the clock of the engine that runs now: a new engine's, once the last one is gone.
TEST(TimeTest, ReadsTheRunningEnginesClockInEachStep) {
    for (float dt : {0.05f, 0.01f}) {
        Engine engine;
        EXPECT_EQ(Time::frameCount(), 0);
        EXPECT_EQ(Time::deltaTime(), 0.0f);
        auto* reader = GameObject::Create("clock")->AddComponent<ClockReader>();
        engine.Step(dt);
        engine.Step(dt);
        EXPECT_EQ(Time::frameCount(), 2);
        EXPECT_EQ(reader->updateSeen, dt);
        EXPECT_EQ(reader->fixedSeen, 0.02f) << "the fixed step inside a fixed step";
        EXPECT_EQ(Time::timeAsDouble(), 2.0 * static_cast<double>(dt));
        EXPECT_EQ(Time::deltaTime(), dt);
    }
}

TEST_F(ObjectFixture, DestroyIsDeferredToTheEndOfTheFrameAndNullsReferences) {
    Recorder* parent = MakeRecorder("parent");
    Recorder* child = MakeRecorder("child", parent->gameObject());
    Ref<GameObject> parentRef(parent->gameObject());
    Ref<Recorder> childRef(child);
    bool seenAliveAfterDestroy = false;
    parent->onUpdate = [&] {
        Destroy(parent->gameObject());
        Destroy(parent->gameObject()); // a second request changes nothing
    };
    child->onUpdate = [&] { seenAliveAfterDestroy = parentRef != nullptr; };
    engine.AddHook(FramePhase::LateUpdate, [&] {
        EXPECT_NE(parentRef, nullptr);
        EXPECT_TRUE(parentRef->IsDestroyRequested());
    });
    journal.Clear();
    engine.Step(kDt);
    EXPECT_TRUE(seenAliveAfterDestroy);
    EXPECT_EQ(parentRef, nullptr);
    EXPECT_EQ(childRef, nullptr);
    EXPECT_EQ(std::count(journal.lines.begin(), journal.lines.end(), "parent.OnDestroy"), 1);
    EXPECT_EQ(std::count(journal.lines.begin(), journal.lines.end(), "child.OnDestroy"), 1);
    EXPECT_EQ(engine.liveObjectCount(), 0u);
}

// What the destroy callbacks switch on under a dying object goes with it; whatever was enabled
// is disabled first, so registries kept by enable and disable (the renderers') hold no dead one.
TEST_F(ObjectFixture, WhatADyingObjectsCallbacksSwitchOnUnderItIsDisabledBeforeItGoes) {
    struct Case {
        const char* name;
        bool madeDuringDeath; // else an inactive child woken during it
    };
    for (const Case& c : {Case{"made", true}, Case{"woken", false}}) {
        SCOPED_TRACE(c.name);
        journal.Clear();
        Recorder* parent = MakeRecorder("parent");
        GameObject* sleeper = GameObject::Create("sleeper");
        sleeper->SetActive(false);
        sleeper->transform()->SetParent(parent->transform());
        if (!c.madeDuringDeath) sleeper->AddComponent<Recorder>(&journal, "late");
        parent->onDestroy = [&, made = c.madeDuringDeath, root = parent->gameObject()] {
            if (made) {
                GameObject* late = GameObject::Create("late");
                late->AddComponent<Recorder>(&journal, "late");
                late->transform()->SetParent(root->transform());
            } else {
                sleeper->SetActive(true);
            }
        };
        Destroy(parent->gameObject());
        engine.Step(kDt);
        EXPECT_EQ(std::count(journal.lines.begin(), journal.lines.end(), "late.OnEnable"), 1);
        EXPECT_EQ(std::count(journal.lines.begin(), journal.lines.end(), "late.OnDisable"), 1);
        EXPECT_EQ(engine.liveObjectCount(), 0u);
    }
}

TEST_F(ObjectFixture, DestroyingAComponentLeavesItsObject) {
    Recorder* rec = MakeRecorder("c");
    auto* other = rec->gameObject()->AddComponent<enginetest::Host>();
    Ref<Recorder> ref(rec);
    Destroy(rec);
    engine.Step(kDt);
    EXPECT_EQ(ref, nullptr);
    EXPECT_EQ(other->GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(other->gameObject()->components().size(), 2u); // transform and host
}

// A second singleton destroys its own object at once from its creation step.
class SelfDestroying : public Component {
protected:
    void Awake() override { DestroyImmediate(gameObject()); }
};

TEST_F(ObjectFixture, AnObjectDestroyedInsideItsOwnAwakeIsNoneAtOnce) {
    GameObject* go = GameObject::Create("dup");
    auto* comp = go->AddComponent<SelfDestroying>();
    EXPECT_EQ(Ref<SelfDestroying>(comp), nullptr);
    EXPECT_EQ(Ref<GameObject>(go), nullptr);
    EXPECT_EQ(FindObjectOfType<SelfDestroying>(), nullptr);
    engine.Step(kDt); // the memory goes at the end of the frame; nothing may touch it later
}

TEST_F(ObjectFixture, ActivationDrivesEnableDisableAndWakesLateComers) {
    Recorder* parent = MakeRecorder("parent");
    GameObject* childGo = GameObject::Create("child");
    childGo->SetActive(false);
    childGo->transform()->SetParent(parent->transform());
    childGo->AddComponent<Recorder>(&journal, "child");
    EXPECT_EQ(journal.lines, (Lines{"parent.Awake", "parent.OnEnable"})); // child sleeps

    childGo->SetActive(true);
    EXPECT_EQ(journal.lines.back(), "child.OnEnable");
    journal.Clear();
    parent->gameObject()->SetActive(false);
    EXPECT_EQ(journal.lines, (Lines{"parent.OnDisable", "child.OnDisable"}));
    EXPECT_FALSE(childGo->activeInHierarchy());
    EXPECT_TRUE(childGo->activeSelf());

    journal.Clear();
    parent->gameObject()->SetActive(true);
    parent->SetEnabled(false);
    parent->SetEnabled(true);
    EXPECT_EQ(journal.lines,
              (Lines{"parent.OnEnable", "child.OnEnable", "parent.OnDisable", "parent.OnEnable"}));
}

namespace {
// Runs a hook when its object's activity turns it on or off.
class ActivityHook : public Component {
public:
    std::function<void()> onEnable, onDisable;

protected:
    void OnEnable() override {
        if (onEnable) onEnable();
    }
    void OnDisable() override {
        if (onDisable) onDisable();
    }
};
} // namespace

TEST_F(ObjectFixture, AnActivityChangeMadeFromAnotherOnesCallbacksLeavesTheOuterOneWhole) {
    // p with children a and b; q with child c. Turning p off or on turns q the same way from
    // a's callback, in the middle of p's subtree.
    Recorder* p = MakeRecorder("p");
    Recorder* a = MakeRecorder("a", p->gameObject());
    MakeRecorder("b", p->gameObject());
    Recorder* q = MakeRecorder("q");
    MakeRecorder("c", q->gameObject());
    auto* hook = a->gameObject()->AddComponent<ActivityHook>();
    hook->onDisable = [q] { q->gameObject()->SetActive(false); };
    hook->onEnable = [q] { q->gameObject()->SetActive(true); };

    journal.Clear();
    p->gameObject()->SetActive(false);
    EXPECT_EQ(journal.lines,
              (Lines{"p.OnDisable", "a.OnDisable", "q.OnDisable", "c.OnDisable", "b.OnDisable"}));
    journal.Clear();
    p->gameObject()->SetActive(true);
    EXPECT_EQ(journal.lines,
              (Lines{"p.OnEnable", "a.OnEnable", "q.OnEnable", "c.OnEnable", "b.OnEnable"}));
    // Alone again: a change hears only its own subtree.
    journal.Clear();
    q->gameObject()->SetActive(false);
    EXPECT_EQ(journal.lines, (Lines{"q.OnDisable", "c.OnDisable"}));
}

TEST_F(ObjectFixture, StartRunsOnceBeforeTheFirstStepAndLateComersWaitAFrame) {
    Recorder* first = MakeRecorder("a");
    first->logUpdates = false;
    first->onUpdate = [&] {
        if (Time::frameCount() == 1) {
            Recorder* late = MakeRecorder("b");
            late->logUpdates = true;
        }
    };
    engine.Step(kDt);
    engine.Step(kDt);
    Lines b;
    for (const auto& l : journal.lines)
        if (l.rfind("b.", 0) == 0 && l != "b.FixedUpdate") b.push_back(l);
    // No LateUpdate in the frame it was made; Start before its first Update next frame.
    EXPECT_EQ(b, (Lines{"b.Awake", "b.OnEnable", "b.Start", "b.Update", "b.LateUpdate"}));
    EXPECT_EQ(std::count(journal.lines.begin(), journal.lines.end(), "a.Start"), 1);
}

TEST_F(ObjectFixture, ADisabledComponentStartsOnlyOnceEnabled) {
    GameObject* go = GameObject::Create("c");
    engine.BuildBatch([&] {
        auto* rec = go->AddComponent<Recorder>(&journal, "c");
        rec->SetEnabled(false);
    });
    engine.RunFrames(2, kDt);
    EXPECT_EQ(journal.lines, (Lines{"c.Awake"}));
    go->GetComponent<Recorder>()->logUpdates = false;
    go->GetComponent<Recorder>()->SetEnabled(true);
    engine.Step(kDt);
    EXPECT_EQ(journal.lines, (Lines{"c.Awake", "c.OnEnable", "c.Start"}));
}

namespace {
class Wired : public Component {
public:
    Wired* partner = nullptr;
    int seenPartnerValue = -1;
    int value = 0;

protected:
    void Awake() override { seenPartnerValue = partner != nullptr ? partner->value : -2; }
};
} // namespace

TEST_F(ObjectFixture, TemplatesBuildTheWholeTreeBeforeAnyOfItWakes) {
    const Template& t = Template::Register("Pair", [](GameObject& root) {
        auto* a = root.AddComponent<Wired>();
        GameObject* child = GameObject::Create("Child");
        child->transform()->SetParent(root.transform(), false);
        child->transform()->SetLocalPosition({0, 1, 0});
        auto* b = child->AddComponent<Wired>();
        a->partner = b;
        b->value = 7;
    });
    GameObject* parent = GameObject::Create("Holder");
    parent->transform()->SetPosition({10, 0, 0});
    GameObject* copy = t.Instantiate({1, 2, 0}, Quaternion::identity(), parent->transform());
    EXPECT_EQ(copy->name(), "Pair(Clone)");
    EXPECT_EQ(copy->sourceTemplate(), &t);
    EXPECT_EQ(copy->GetComponent<Wired>()->seenPartnerValue, 7);
    EXPECT_EQ(copy->transform()->parent(), parent->transform());
    EXPECT_EQ(copy->transform()->position(), (Vector3{1, 2, 0}));
    EXPECT_EQ(copy->transform()->Find("Child")->position(), (Vector3{1, 3, 0}));
    EXPECT_EQ(Template::Find("Pair"), &t);
    EXPECT_NE(t.GetInstanceID(), 0);
}

TEST_F(ObjectFixture, TransformsComposeAndReparentKeepingWorldOrLocalPlacement) {
    GameObject* p = GameObject::Create("p");
    p->transform()->SetPosition({10, 0, 0});
    p->transform()->SetLocalRotation(Quaternion::Euler(0, 0, 90));
    p->transform()->SetLocalScale({2, 2, 2});
    GameObject* c = GameObject::Create("c");
    c->transform()->SetParent(p->transform(), false);
    c->transform()->SetLocalPosition({1, 0, 0});
    auto near = [](Vector3 a, Vector3 b) { return Vector3::Distance(a, b) < 1e-4f; };
    EXPECT_TRUE(near(c->transform()->position(), {10, 2, 0}));
    EXPECT_NEAR(c->transform()->eulerAngles().z, 90, 1e-3);

    c->transform()->SetParent(nullptr, true);
    EXPECT_TRUE(near(c->transform()->position(), {10, 2, 0}));
    EXPECT_TRUE(near(c->transform()->localScale(), {2, 2, 2}));

    c->transform()->SetParent(p->transform(), true);
    EXPECT_TRUE(near(c->transform()->localPosition(), {1, 0, 0}));
    p->transform()->SetPosition({0, 0, 0});
    EXPECT_TRUE(near(c->transform()->position(), {0, 2, 0})); // children follow their parent

    enginetest::LogCapture log;
    p->transform()->SetParent(c->transform());
    EXPECT_EQ(log.errors.size(), 1u);
    EXPECT_EQ(p->transform()->parent(), nullptr);
}

namespace {
// The world matrix worked out from the local values alone, as a transform that never cached one
// would have it.
Matrix4x4 FreshWorld(const Transform* t) {
    Matrix4x4 local = Matrix4x4::TRS(t->localPosition(), t->localRotation(), t->localScale());
    return t->parent() != nullptr ? FreshWorld(t->parent()) * local : local;
}
} // namespace

// World placements are cached and marked stale down the tree; a parent whose children are all
// stale already stops the marking there. Every case below moves, reads and re-parents in an order
// where a stale flag left wrong would show as a child out of place. Nothing is read between the
// steps except where a step reads.
TEST_F(ObjectFixture, ChildrenFollowEveryMoveWhateverWasReadInBetween) {
    enum class Op { Move, Turn, Scale, Read, ParentKeepingWorld, ParentKeepingLocal, Unparent };
    struct Step {
        Op op;
        int node;
        int other = 0; // the new parent
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    // Nodes: 0 root, 1 under root, 2 under 1, 3 under root.
    const Case cases[] = {
        {"moved twice, nothing read", {{Op::Move, 0}, {Op::Move, 0}}},
        {"child read between two moves", {{Op::Move, 0}, {Op::Read, 1}, {Op::Move, 0}}},
        {"grandchild read, then its parent's parent moves twice",
         {{Op::Move, 0}, {Op::Read, 2}, {Op::Move, 0}, {Op::Move, 0}}},
        {"middle read, its child never",
         {{Op::Move, 0}, {Op::Read, 1}, {Op::Move, 0}, {Op::Move, 1}, {Op::Move, 0}}},
        {"turned and scaled between reads of a sibling",
         {{Op::Turn, 0}, {Op::Read, 3}, {Op::Scale, 0}, {Op::Turn, 1}, {Op::Scale, 0}}},
        {"re-parented keeping its world place under a stale parent",
         {{Op::Move, 0}, {Op::ParentKeepingWorld, 2, 3}, {Op::Move, 0}, {Op::Move, 3}}},
        {"re-parented keeping its local place, then read and moved",
         {{Op::Move, 1}, {Op::ParentKeepingLocal, 2, 3}, {Op::Read, 2}, {Op::Move, 0}}},
        {"taken out, read, and put back",
         {{Op::Move, 1},
          {Op::Unparent, 2},
          {Op::Read, 2},
          {Op::ParentKeepingWorld, 2, 1},
          {Op::Move, 1},
          {Op::Move, 0}}},
        {"the moved child's parent moved after it",
         {{Op::Move, 0},
          {Op::Move, 1},
          {Op::Read, 0},
          {Op::Move, 0},
          {Op::Read, 1},
          {Op::Move, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Transform* t[4];
        for (Transform*& node : t) node = GameObject::Create("node")->transform();
        t[1]->SetParent(t[0], false);
        t[2]->SetParent(t[1], false);
        t[3]->SetParent(t[0], false);
        t[1]->SetLocalPosition({1, 0, 0});
        t[2]->SetLocalPosition({0, 1, 0});
        t[3]->SetLocalPosition({0, 0, 1});
        for (Transform* node : t) node->localToWorldMatrix(); // all cached to begin with
        float k = 1;
        for (const Step& s : c.steps) {
            k += 1;
            Transform* node = t[s.node];
            switch (s.op) {
            case Op::Move:
                node->SetPosition({k, -k, 0.5f * k});
                break;
            case Op::Turn:
                node->SetLocalRotation(Quaternion::Euler(0, 0, 15 * k));
                break;
            case Op::Scale:
                node->SetLocalScale({k, 2, 1});
                break;
            case Op::Read:
                node->position();
                break;
            case Op::ParentKeepingWorld:
                node->SetParent(t[s.other], true);
                break;
            case Op::ParentKeepingLocal:
                node->SetParent(t[s.other], false);
                break;
            case Op::Unparent:
                node->SetParent(nullptr, false);
                break;
            }
        }
        for (int i = 0; i < 4; ++i) {
            const Matrix4x4 expected = FreshWorld(t[i]);
            const Matrix4x4& cached = t[i]->localToWorldMatrix();
            for (int e = 0; e < 16; ++e) EXPECT_EQ(cached.m[e], expected.m[e]) << "node " << i;
        }
    }
}

// A root that only moved since its matrix was last worked out keeps all of it but the
// translation; anything else that changed its matrix must have it worked out whole again.
TEST_F(ObjectFixture, ARootThatOnlyMovedSinceItsLastReadIsPlacedAsIfWorkedOutAfresh) {
    enum class Op { Move, Turn, Scale, Read, UnderOther, OnItsOwn };
    struct Case {
        const char* name;
        std::vector<Op> ops;
    };
    const Case cases[] = {
        {"moved after a read", {Op::Read, Op::Move, Op::Read, Op::Move}},
        {"turned after a read, then moved", {Op::Read, Op::Turn, Op::Move}},
        {"scaled after a read, then moved", {Op::Read, Op::Scale, Op::Move}},
        {"turned and read, then moved twice", {Op::Turn, Op::Read, Op::Move, Op::Read, Op::Move}},
        {"read as a child, taken out, then moved",
         {Op::UnderOther, Op::Read, Op::OnItsOwn, Op::Move}},
        {"read as a root, in and out of a parent unread, then moved",
         {Op::Read, Op::UnderOther, Op::OnItsOwn, Op::Move}},
        {"read as a root, turned as a child, taken out, then moved",
         {Op::Read, Op::UnderOther, Op::Turn, Op::OnItsOwn, Op::Move}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Transform* other = GameObject::Create("other")->transform();
        other->SetLocalPosition({5, 0, 0});
        other->SetLocalRotation(Quaternion::Euler(0, 0, 60));
        other->SetLocalScale({3, 3, 1});
        Transform* t = GameObject::Create("node")->transform();
        t->SetLocalRotation(Quaternion::Euler(0, 0, 20));
        t->SetLocalScale({2, 1, 1});
        float k = 1;
        for (Op op : c.ops) {
            k += 1;
            switch (op) {
            case Op::Move:
                t->SetLocalPosition({k, -k, 0.5f * k});
                break;
            case Op::Turn:
                t->SetLocalRotation(Quaternion::Euler(0, 0, 15 * k));
                break;
            case Op::Scale:
                t->SetLocalScale({k, 2, 1});
                break;
            case Op::Read:
                t->position();
                break;
            case Op::UnderOther:
                t->SetParent(other, false);
                break;
            case Op::OnItsOwn:
                t->SetParent(nullptr, false);
                break;
            }
        }
        const Matrix4x4 expected = FreshWorld(t);
        for (int e = 0; e < 16; ++e) EXPECT_EQ(t->localToWorldMatrix().m[e], expected.m[e]);
    }
}

// A reader keeps a transform's subtree stamp to skip what lies below while nothing there moved;
// every change below must raise it, however many changes came between two reads.
TEST_F(ObjectFixture, TheSubtreeStampRisesWithEveryChangeBelowAndOnlyThen) {
    enum class Op { Move, SameMove, Turn, Scale, ReparentTo3, Adopt3, MoveOther };
    struct Case {
        const char* name;
        Op op;
        int node;        // 0 root, 1 under 0, 2 under 1, 3 another root
        bool changes[4]; // whose stamps change
    };
    const Case cases[] = {
        {"the deepest moved", Op::Move, 2, {true, true, true, false}},
        {"the middle moved", Op::Move, 1, {true, true, false, false}},
        {"the root moved", Op::Move, 0, {true, false, false, false}},
        {"the deepest written where it is", Op::SameMove, 2, {false, false, false, false}},
        {"the deepest turned", Op::Turn, 2, {true, true, true, false}},
        {"the middle scaled", Op::Scale, 1, {true, true, false, false}},
        {"the deepest taken under the other root", Op::ReparentTo3, 2, {true, true, true, true}},
        {"the other root taken under the deepest", Op::Adopt3, 2, {true, true, true, true}},
        {"the other root moved", Op::MoveOther, 3, {false, false, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Transform* t[4];
        for (Transform*& node : t) node = GameObject::Create("node")->transform();
        t[1]->SetParent(t[0], false);
        t[2]->SetParent(t[1], false);
        t[2]->SetLocalPosition({0, 1, 0});
        uint64_t before[4];
        for (int i = 0; i < 4; ++i) before[i] = t[i]->subtreeStamp();
        for (int i = 0; i < 4; ++i) EXPECT_EQ(t[i]->subtreeStamp(), before[i]) << "read twice";
        // Two changes before the next read: the second must not stop at what the first marked.
        for (int round = 0; round < 2; ++round) {
            Transform* node = t[c.node];
            const float x = 3.0f + static_cast<float>(round);
            switch (c.op) {
            case Op::Move:
            case Op::MoveOther:
                node->SetLocalPosition({x, 0, 0});
                break;
            case Op::SameMove:
                node->SetLocalPosition(node->localPosition());
                break;
            case Op::Turn:
                node->SetLocalRotation(Quaternion::Euler(0, 0, 10 * x));
                break;
            case Op::Scale:
                node->SetLocalScale({x, x, 1});
                break;
            case Op::ReparentTo3:
                if (round == 0) node->SetParent(t[3], false);
                break;
            case Op::Adopt3:
                if (round == 0) t[3]->SetParent(node, false);
                break;
            }
            // A move to another parent is made once; the second round changes nothing.
            const bool acted = round == 0 || (c.op != Op::ReparentTo3 && c.op != Op::Adopt3);
            for (int i = 0; i < 4; ++i) {
                SCOPED_TRACE(i);
                const uint64_t now = t[i]->subtreeStamp();
                EXPECT_EQ(now != before[i], acted && c.changes[i]);
                before[i] = now;
            }
        }
    }
}

TEST_F(ObjectFixture, TheActivityStampRisesWithEverySwitchOnOrUnderTheObject) {
    enum class Op { Deactivate, Activate, Disable, DisableTwice, Move };
    struct Case {
        const char* name;
        Op op;
        int node;        // 0 root, 1 under 0, 2 under 1 (inactive at first), 3 another root
        bool changes[4]; // whose stamps rise
    };
    const Case cases[] = {
        {"the middle switched off", Op::Deactivate, 1, {true, true, false, false}},
        {"the inactive deepest switched on", Op::Activate, 2, {true, true, true, false}},
        {"the root switched off", Op::Deactivate, 0, {true, false, false, false}},
        {"the deepest's component disabled", Op::Disable, 2, {true, true, true, false}},
        {"a component disabled that already was",
         Op::DisableTwice,
         1,
         {false, false, false, false}},
        {"the middle moved", Op::Move, 1, {false, false, false, false}},
        {"the other root switched off", Op::Deactivate, 3, {false, false, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* o[4];
        for (GameObject*& node : o) node = GameObject::Create("node");
        o[1]->transform()->SetParent(o[0]->transform(), false);
        o[2]->transform()->SetParent(o[1]->transform(), false);
        o[2]->SetActive(false);
        Recorder* rec = o[c.node]->AddComponent<Recorder>(&journal, "rec");
        if (c.op == Op::DisableTwice) rec->SetEnabled(false);
        uint64_t before[4];
        for (int i = 0; i < 4; ++i) before[i] = o[i]->activityStamp();
        switch (c.op) {
        case Op::Deactivate:
            o[c.node]->SetActive(false);
            break;
        case Op::Activate:
            o[c.node]->SetActive(true);
            break;
        case Op::Disable:
        case Op::DisableTwice:
            rec->SetEnabled(false);
            break;
        case Op::Move:
            o[c.node]->transform()->SetLocalPosition({1, 2, 0});
            break;
        }
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(o[i]->activityStamp() != before[i], c.changes[i]);
        }
    }
}

// Changes below that nobody read yet leave their chain stamped; a transform moved from there
// under another parent must still raise the new parent's stamp.
TEST_F(ObjectFixture, TheSubtreeStampOfANewParentRisesWhateverTheChildCarried) {
    Transform* root = GameObject::Create("root")->transform();
    Transform* child = GameObject::Create("child")->transform();
    Transform* other = GameObject::Create("other")->transform();
    child->SetParent(root, false);
    const uint64_t otherBefore = other->subtreeStamp();
    const uint64_t rootBefore = root->subtreeStamp();
    child->SetLocalPosition({1, 0, 0}); // not read
    child->SetParent(other, false);
    EXPECT_NE(other->subtreeStamp(), otherBefore);
    EXPECT_NE(root->subtreeStamp(), rootBefore);
}

// Readers skip their work while a transform's world stamp stays: it must change with every move
// that reaches the transform, however far up it was made, and with nothing else.
TEST_F(ObjectFixture, TheWorldStampChangesWithEveryMoveThatReachesIt) {
    enum class Op { Move, SameMove, SignedZero, Turn, SameTurn, Scale, Reparent, MoveOther };
    struct Case {
        const char* name;
        Op op;
        int node; // 0 root, 1 under root, 2 under 1 (the one watched), 3 another root
        bool changes;
    };
    const Case cases[] = {
        {"its own move", Op::Move, 2, true},
        {"its parent's parent moved", Op::Move, 0, true},
        {"its parent turned", Op::Turn, 1, true},
        {"its parent's parent scaled", Op::Scale, 0, true},
        {"moved under another parent", Op::Reparent, 2, true},
        {"its parent moved under another root", Op::Reparent, 1, true},
        {"its parent written where it is", Op::SameMove, 1, false},
        {"its parent's parent turned as it is", Op::SameTurn, 0, false},
        {"a zero written with the other sign", Op::SignedZero, 2, true},
        {"another root moved", Op::MoveOther, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Transform* t[4];
        for (Transform*& node : t) node = GameObject::Create("node")->transform();
        t[1]->SetParent(t[0], false);
        t[2]->SetParent(t[1], false);
        t[0]->SetLocalRotation(Quaternion::Euler(0, 0, 30));
        t[1]->SetLocalPosition({1, 2, 0});
        t[2]->SetLocalPosition({0, 1, 0});
        const uint64_t before = t[2]->worldStamp();
        EXPECT_EQ(t[2]->worldStamp(), before) << "read twice";
        EXPECT_NE(t[1]->worldStamp(), before) << "stamps of two transforms never match";
        Transform* node = t[c.node];
        switch (c.op) {
        case Op::Move:
        case Op::MoveOther:
            node->SetPosition({3, 4, 5});
            break;
        case Op::SameMove:
            node->SetLocalPosition(node->localPosition());
            break;
        case Op::SignedZero:
            node->SetLocalPosition({0, 1, -0.0f});
            break;
        case Op::Turn:
            node->SetLocalRotation(Quaternion::Euler(0, 0, 45));
            break;
        case Op::SameTurn:
            node->SetLocalRotation(node->localRotation());
            break;
        case Op::Scale:
            node->SetLocalScale({2, 2, 1});
            break;
        case Op::Reparent:
            node->SetParent(t[3], false);
            break;
        }
        EXPECT_EQ(t[2]->worldStamp() != before, c.changes);
        const Matrix4x4 expected = FreshWorld(t[2]);
        for (int e = 0; e < 16; ++e) EXPECT_EQ(t[2]->localToWorldMatrix().m[e], expected.m[e]);
    }
}

TEST_F(ObjectFixture, SiblingOrderAndPathLookups) {
    GameObject* root = GameObject::Create("root");
    std::vector<GameObject*> kids;
    for (const char* n : {"a", "b", "c"}) {
        kids.push_back(GameObject::Create(n));
        kids.back()->transform()->SetParent(root->transform());
    }
    GameObject* deep = GameObject::Create("deep");
    deep->transform()->SetParent(kids[1]->transform());
    kids[2]->transform()->SetAsFirstSibling();
    EXPECT_EQ(root->transform()->GetChild(0)->gameObject(), kids[2]);
    EXPECT_EQ(kids[0]->transform()->GetSiblingIndex(), 1);
    EXPECT_EQ(root->transform()->Find("b/deep"), deep->transform());
    EXPECT_EQ(root->transform()->Find("b/nothing"), nullptr);
}

namespace {
struct ITestInterface {
    virtual ~ITestInterface() = default;
    virtual int Answer() const = 0;
};
class Answering : public Component, public ITestInterface {
public:
    int Answer() const override { return 42; }
};
} // namespace

TEST_F(ObjectFixture, LookupsByTypeInterfaceChildrenParentsAndScene) {
    GameObject* root = GameObject::Create("root");
    GameObject* hidden = GameObject::Create("hidden");
    hidden->transform()->SetParent(root->transform());
    hidden->SetActive(false);
    auto* answering = hidden->AddComponent<Answering>();

    EXPECT_EQ(root->GetComponentInChildren<ITestInterface>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<ITestInterface>(true), answering);
    EXPECT_EQ(hidden->GetComponentInParent<Transform>(), hidden->transform());
    EXPECT_EQ(FindObjectOfType<Answering>(), nullptr);
    EXPECT_EQ(FindObjectOfType<Answering>(true), answering);
    hidden->SetActive(true);
    EXPECT_EQ(FindObjectOfType<ITestInterface>()->Answer(), 42);

    Ref<ITestInterface> viaInterface(answering);
    EXPECT_EQ(viaInterface, Ref<Answering>(answering));
    Destroy(hidden);
    engine.Step(kDt);
    EXPECT_EQ(viaInterface, nullptr);
}

namespace {
struct Lookup : Component {};
struct Other : Component {};
} // namespace

// A fruitless search is remembered, so it must be forgotten by every change that can bring a
// component into its reach.
TEST_F(ObjectFixture, ASearchThatFoundNothingLooksAgainAfterEveryChangeThatCouldAnswerIt) {
    const auto find = [] { return FindObjectOfType<Lookup>(); };
    EXPECT_EQ(find(), nullptr);
    EXPECT_EQ(find(), nullptr) << "asked again, still none";

    GameObject* holder = GameObject::Create("holder");
    EXPECT_EQ(find(), nullptr) << "an empty object answers nothing";
    holder->AddComponent<Other>();
    EXPECT_EQ(find(), nullptr);
    auto* added = holder->AddComponent<Lookup>();
    EXPECT_EQ(find(), added) << "a component added";

    Destroy(holder);
    engine.Step(kDt);
    EXPECT_EQ(find(), nullptr);
    GameObject* sleeping = GameObject::Create("sleeping");
    sleeping->SetActive(false);
    auto* woken = sleeping->AddComponent<Lookup>();
    EXPECT_EQ(find(), nullptr);
    EXPECT_EQ(FindObjectOfType<Lookup>(true), woken) << "inactive ones on request";
    sleeping->SetActive(true);
    EXPECT_EQ(find(), woken) << "its object activated";

    GameObject* shelf = GameObject::Create("shelf");
    shelf->SetActive(false);
    sleeping->transform()->SetParent(shelf->transform());
    EXPECT_EQ(find(), nullptr);
    sleeping->transform()->SetParent(nullptr);
    EXPECT_EQ(find(), woken) << "taken out from under an inactive parent";
}

namespace {
struct SpecialLookup : Lookup {};
struct ILookedFor {
    virtual ~ILookedFor() = default;
};
struct LookedForByInterface : Component, ILookedFor {};
} // namespace

// A remembered miss is forgotten only by a component that is a T, so every way a T can come is
// checked: as a derived type, through an interface, made inside a build batch before it wakes,
// and busy changes of everything else in between, which must not hide it.
TEST_F(ObjectFixture, ASearchThatFoundNothingFindsEveryKindOfTheTypeThatComesLater) {
    EXPECT_EQ(FindObjectOfType<Lookup>(), nullptr);
    EXPECT_EQ(FindObjectOfType<ILookedFor>(), nullptr);
    EXPECT_EQ(FindObjectOfType<ILookedFor>(true), nullptr);

    // Changes that bring no T keep the misses.
    for (int i = 0; i < 3; ++i) {
        GameObject* busy = GameObject::Create("busy");
        busy->AddComponent<Other>();
        busy->SetActive(false);
        busy->SetActive(true);
        Destroy(busy);
    }
    engine.Step(kDt);
    EXPECT_EQ(FindObjectOfType<Lookup>(), nullptr);

    auto* derived = GameObject::Create("derived")->AddComponent<SpecialLookup>();
    EXPECT_EQ(FindObjectOfType<Lookup>(), derived) << "a derived type answers the base's search";

    GameObject* shelf = GameObject::Create("shelf");
    shelf->SetActive(false);
    LookedForByInterface* made = nullptr;
    engine.BuildBatch([&] {
        GameObject* holder = GameObject::Create("holder");
        holder->transform()->SetParent(shelf->transform());
        made = holder->AddComponent<LookedForByInterface>();
        EXPECT_EQ(FindObjectOfType<ILookedFor>(true), made) << "found before it wakes";
    });
    EXPECT_EQ(FindObjectOfType<ILookedFor>(), nullptr) << "still under an inactive parent";
    shelf->SetActive(true);
    EXPECT_EQ(FindObjectOfType<ILookedFor>(), made) << "its parent activated";
}

TEST(ObjectSearchTest, ANewEngineStartsWithNoneOfTheLastOnesFruitlessSearches) {
    {
        Engine first;
        EXPECT_EQ(FindObjectOfType<Lookup>(), nullptr);
        first.Shutdown();
    }
    Engine next;
    // The very first change of the new engine, so its version could meet the old one's.
    auto* fresh = GameObject::Create("fresh")->AddComponent<Lookup>();
    EXPECT_EQ(FindObjectOfType<Lookup>(), fresh);
    next.Shutdown();
}

// A freed object's memory and liveness slot go to the objects made after it: what referred to the
// old one stays none, and a reference or listener taken while it was dying is never live.
TEST_F(ObjectFixture, ReferencesToAFreedObjectStayNoneWhenItsMemoryAndSlotAreReused) {
    for (const bool immediate : {false, true}) {
        SCOPED_TRACE(immediate ? "destroyed at once" : "destroyed at the end of the frame");
        Recorder* old = MakeRecorder("old");
        GameObject* oldObject = old->gameObject();
        const Ref<GameObject> objectRef(oldObject);
        const Ref<Recorder> componentRef(old);
        const Ref<Component> copied = componentRef;
        const Ref<Transform> transformRef(oldObject->transform());
        int heard = 0;
        Event<> event;
        event.AddListener([&] { ++heard; }, old);
        if (immediate) {
            DestroyImmediate(oldObject);
            // Still allocated until the frame ends, and already none.
            EXPECT_EQ(Ref<GameObject>(oldObject), nullptr);
            event.AddListener([&] { ++heard; }, oldObject);
        } else {
            Destroy(oldObject);
        }
        engine.Step(kDt);
        // Enough of the same kinds that the old memory and slots are handed out again.
        std::vector<Recorder*> made;
        for (int i = 0; i < 32; ++i) made.push_back(MakeRecorder("new"));
        EXPECT_EQ(objectRef, nullptr);
        EXPECT_EQ(componentRef, nullptr);
        EXPECT_EQ(copied, nullptr);
        EXPECT_EQ(transformRef, nullptr);
        event.Raise();
        EXPECT_EQ(heard, 0);
        for (Recorder* r : made) {
            const Ref<Recorder> ref(r);
            EXPECT_EQ(ref.get(), r);
            EXPECT_NE(ref, componentRef);
            EXPECT_EQ(Ref<GameObject>(r->gameObject()).get(), r->gameObject());
        }
        for (Recorder* r : made) DestroyImmediate(r->gameObject());
        engine.Step(kDt);
    }
}

TEST_F(ObjectFixture, InstanceIdsAreUniqueAndNonZero) {
    std::set<int32_t> ids;
    for (int i = 0; i < 100; ++i) {
        GameObject* go = GameObject::Create();
        ids.insert(go->GetInstanceID());
        ids.insert(go->transform()->GetInstanceID());
    }
    EXPECT_EQ(ids.size(), 200u);
    EXPECT_EQ(ids.count(0), 0u);
}

namespace {

// Components that each take some of the per-frame steps, for the order in which they are called.
class Stepper : public Component {
public:
    Stepper(Journal* journal, std::string tag) : journal_(journal), tag_(std::move(tag)) {}

protected:
    void Log(const char* step) { journal_->Add(tag_ + "." + step); }

private:
    Journal* journal_;
    std::string tag_;
};
class IdleStepper : public Stepper {
    using Stepper::Stepper;
};
class UpdateStepper : public Stepper {
    using Stepper::Stepper;

protected:
    void Update() override { Log("Update"); }
};
class InheritedUpdateStepper : public UpdateStepper {
    using UpdateStepper::UpdateStepper;
};
class LateStepper : public Stepper {
    using Stepper::Stepper;

protected:
    void LateUpdate() override { Log("LateUpdate"); }
};
class FixedAndUpdateStepper : public UpdateStepper {
    using UpdateStepper::UpdateStepper;

protected:
    void FixedUpdate() override { Log("FixedUpdate"); }
};
class AllStepper : public FixedAndUpdateStepper {
    using FixedAndUpdateStepper::FixedAndUpdateStepper;

protected:
    void LateUpdate() override { Log("LateUpdate"); }
};

} // namespace

TEST_F(ObjectFixture, EachStepReachesTheComponentsThatTakeItInTheOrderTheyWereEnabled) {
    GameObject* go = GameObject::Create("steppers");
    go->AddComponent<AllStepper>(&journal, "a");
    go->AddComponent<IdleStepper>(&journal, "idle");
    auto* fixed = go->AddComponent<FixedAndUpdateStepper>(&journal, "f");
    go->AddComponent<LateStepper>(&journal, "l");
    go->AddComponent<InheritedUpdateStepper>(&journal, "u");
    engine.Step(0.02f);
    fixed->SetEnabled(false); // re-enabled, it steps after the others
    fixed->SetEnabled(true);
    auto* late = go->AddComponent<UpdateStepper>(&journal, "new");

    const Lines frame{"a.FixedUpdate", "f.FixedUpdate", "a.Update",     "u.Update",
                      "f.Update",      "new.Update",    "a.LateUpdate", "l.LateUpdate"};
    for (int i = 0; i < 3; ++i) {
        journal.Clear();
        engine.Step(0.02f);
        EXPECT_EQ(journal.lines, frame) << "frame " << i;
    }
    // Those that don't take a step have left its list.
    EXPECT_EQ(engine.listedForStep(FrameStep::Fixed), 2u);
    EXPECT_EQ(engine.listedForStep(FrameStep::Update), 4u);
    EXPECT_EQ(engine.listedForStep(FrameStep::Late), 2u);
    // Switched off and on again, an idle component still takes no step, and the others keep
    // their order.
    go->GetComponent<IdleStepper>()->SetEnabled(false);
    go->GetComponent<IdleStepper>()->SetEnabled(true);
    late->SetEnabled(false);
    journal.Clear();
    engine.Step(0.02f);
    EXPECT_EQ(journal.lines, (Lines{"a.FixedUpdate", "f.FixedUpdate", "a.Update", "u.Update",
                                    "f.Update", "a.LateUpdate", "l.LateUpdate"}));
}

TEST_F(ObjectFixture, AStepThatShutsTheEngineDownEndsTheFrameSafely) {
    Recorder* quitter = MakeRecorder("quitter");
    MakeRecorder("after");
    quitter->onUpdate = [this] { engine.Shutdown(); };
    engine.Step(kDt);
    EXPECT_EQ(engine.liveObjectCount(), 0u);
    engine.Step(kDt); // a shut-down engine runs no more frames
}

TEST_F(ObjectFixture, QuitAndFocusNoticesReachEnabledComponents) {
    struct Script : IInputSource {
        InputFrame Poll(int64_t frame) override {
            InputFrame f;
            if (frame == 1) f.focus = 0;
            if (frame == 2) f.pause = 1;
            return f;
        }
    } script;
    engine.SetInputSource(&script);
    MakeRecorder("c")->logUpdates = false;
    journal.Clear();
    engine.RunFrames(2, kDt);
    engine.Shutdown();
    EXPECT_EQ(journal.lines,
              (Lines{"c.FocusLost", "c.Start", "c.Pause", "c.Quit", "c.OnDisable", "c.OnDestroy"}));
}

TEST_F(ObjectFixture, ATemplateKnowsItsOwnPlacementWhereverACopyWasPut) {
    const Template& t = Template::Register("Placed", [](GameObject& root) {
        root.transform()->SetPosition({3, 4, 0});
        root.transform()->SetRotation(Quaternion::Euler(0, 0, 30));
    });
    GameObject* copy = t.Instantiate({1, 2, 0}, Quaternion::identity());
    EXPECT_EQ(copy->transform()->position(), (Vector3{1, 2, 0}));
    EXPECT_EQ(t.position(), (Vector3{3, 4, 0}));
    EXPECT_NEAR(t.rotation().eulerAngles().z, 30, 1e-3);
}

namespace {
// Shows its object's picture again as it goes, as a part that restores a look on its way out.
struct ShowsPictureOnDisable : Component {
    Ref<SpriteRenderer> picture;
    void OnDisable() override {
        if (picture != nullptr) picture->SetEnabled(true);
    }
};
} // namespace

// A renderer switched on by its dying object's teardown is not drawn after it is freed.
TEST_F(ObjectFixture, ARendererSwitchedOnWhileItsObjectDiesLeavesTheDrawList) {
    const size_t before = Renderer::allRenderers().size();
    GameObject* go = GameObject::Create("Dying");
    // The picture is disabled first, then the part that shows it again.
    auto* picture = go->AddComponent<SpriteRenderer>();
    auto* restorer = go->AddComponent<ShowsPictureOnDisable>();
    picture->SetEnabled(false);
    restorer->picture = picture;
    engine.Step(kDt);
    Destroy(go);
    engine.Step(kDt);
    EXPECT_EQ(Renderer::allRenderers().size(), before);
}

namespace {

// Logs its number in each step it takes; one of them may change the crowd mid-walk.
class CrowdStepper : public Component {
public:
    CrowdStepper(std::vector<int>* log, int id) : log_(log), id_(id) {}
    std::function<void()> onUpdate;

protected:
    void Update() override {
        log_->push_back(id_);
        if (onUpdate) onUpdate();
    }
    void LateUpdate() override { log_->push_back(-1 - id_); }

private:
    std::vector<int>* log_;
    int id_;
};

} // namespace

// A crowd long enough that the walk asks memory ahead, with every kind of change made to it
// between frames and mid-walk: each step must keep the order in which its components were
// enabled.
TEST_F(ObjectFixture, ACrowdKeepsItsStepOrderThroughChangesBetweenFramesAndMidWalk) {
    constexpr int kCrowd = 1200;
    std::vector<int> log;
    GameObject* parent = GameObject::Create("parent");
    std::vector<CrowdStepper*> steppers;
    for (int i = 0; i < kCrowd; ++i) {
        GameObject* go = GameObject::Create("c" + std::to_string(i));
        // A block in the middle hangs below one parent.
        if (i >= 100 && i < 110) go->transform()->SetParent(parent->transform(), false);
        steppers.push_back(go->AddComponent<CrowdStepper>(&log, i));
    }
    engine.Step(kDt);

    // Every step of one frame: the Update order, then the late steps in theirs.
    const auto frame = [](const std::vector<int>& order, const std::vector<int>& late) {
        std::vector<int> out = order;
        for (int id : late) out.push_back(-1 - id);
        return out;
    };
    std::vector<int> order;
    for (int i = 0; i < kCrowd; ++i) order.push_back(i);

    // The parent switched off and on: its children come back after everyone else, in order.
    parent->SetActive(false);
    parent->SetActive(true);
    order.erase(order.begin() + 100, order.begin() + 110);
    for (int i = 100; i < 110; ++i) order.push_back(i);
    log.clear();
    engine.Step(kDt);
    ASSERT_EQ(log, frame(order, order));

    // Mid-walk, from the fifth: one ahead destroyed at once, one ahead disabled, one ahead
    // switched off and on, one behind switched off and on, and a new one added.
    CrowdStepper* added = nullptr;
    bool changed = false;
    steppers[5]->onUpdate = [&] {
        if (changed) return;
        changed = true;
        DestroyImmediate(steppers[700]->gameObject());
        steppers[800]->SetEnabled(false);
        steppers[900]->SetEnabled(false);
        steppers[900]->SetEnabled(true);
        steppers[2]->SetEnabled(false);
        steppers[2]->SetEnabled(true);
        added = steppers[10]->gameObject()->AddComponent<CrowdStepper>(&log, kCrowd);
    };
    std::vector<int> updated, late;
    for (int id : order)
        if (id != 700 && id != 800 && id != 900) updated.push_back(id);
    // Those switched on again join the late steps at the end, in the order they came back; the
    // new one waits for its Start.
    for (int id : updated)
        if (id != 2) late.push_back(id);
    late.push_back(900);
    late.push_back(2);
    log.clear();
    engine.Step(kDt);
    ASSERT_EQ(log, frame(updated, late));
    ASSERT_NE(added, nullptr);

    // The next frame: every step in the new order, the new one last.
    late.push_back(kCrowd);
    for (int i = 0; i < 2; ++i) {
        log.clear();
        engine.Step(kDt);
        ASSERT_EQ(log, frame(late, late)) << "frame " << i;
    }
}

namespace {

// Logs its number in each Update; told to, it sleeps in the step after taking it.
class Sleeper : public Component {
public:
    Sleeper(std::vector<int>* log, int id) : log_(log), id_(id) {}
    bool sleepy = false;
    std::function<void()> onUpdate;
    void Wake() {
        sleepy = false;
        WakeStep(FrameStep::Update);
    }

protected:
    void Update() override {
        log_->push_back(id_);
        if (onUpdate) onUpdate();
        if (sleepy) SleepStep(FrameStep::Update);
    }

private:
    std::vector<int>* log_;
    int id_;
};

} // namespace

// A sleeping component is passed over in its step and, woken, takes it again in its place: woken
// between frames, mid-walk ahead of the walk (the same frame) and behind it (the next), after
// it was switched off and on, and after the list closed its holes.
TEST_F(ObjectFixture, ASleepingComponentIsPassedOverAndWokenStepsInItsPlace) {
    constexpr int kCrowd = 600; // long enough that the walk asks memory ahead
    std::vector<int> log;
    std::vector<Sleeper*> sleepers;
    std::vector<int> order;
    for (int i = 0; i < kCrowd; ++i) {
        sleepers.push_back(GameObject::Create("s")->AddComponent<Sleeper>(&log, i));
        sleepers.back()->sleepy = i % 3 == 0;
        order.push_back(i);
    }
    const auto awake = [&] {
        std::vector<int> out;
        for (int id : order)
            if (!sleepers[static_cast<size_t>(id)]->sleepy) out.push_back(id);
        return out;
    };
    // One frame's steps, in the order they were taken.
    const auto frame = [&] {
        log.clear();
        engine.Step(kDt);
        return log;
    };
    ASSERT_EQ(frame(), order); // everyone steps once, and every third falls asleep
    ASSERT_EQ(frame(), awake());

    sleepers[300]->Wake();
    ASSERT_EQ(frame(), awake());

    sleepers[10]->onUpdate = [&] {
        sleepers[450]->Wake();
        sleepers[3]->Wake();
        sleepers[10]->onUpdate = nullptr;
    };
    // 450 steps in its place this frame, 3 from the next.
    std::vector<int> expected;
    for (int id : order)
        if (!sleepers[static_cast<size_t>(id)]->sleepy || id == 450) expected.push_back(id);
    ASSERT_EQ(frame(), expected);
    ASSERT_EQ(frame(), awake());

    // Switched off and on asleep, it joins the end still asleep.
    sleepers[597]->SetEnabled(false);
    sleepers[597]->SetEnabled(true);
    order.erase(std::find(order.begin(), order.end(), 597));
    order.push_back(597);
    ASSERT_EQ(frame(), awake());
    sleepers[597]->Wake();
    ASSERT_EQ(frame(), awake());

    // Enough of the wakeful ones go that the list closes its holes: the marks move with their
    // components.
    const auto goes = [&](int id) {
        return id >= 100 && id < 500 && id != 300 && id != 450 &&
               !sleepers[static_cast<size_t>(id)]->sleepy;
    };
    for (int id = 100; id < 500; ++id)
        if (goes(id)) DestroyImmediate(sleepers[static_cast<size_t>(id)]->gameObject());
    std::erase_if(order, [](int id) { return id >= 100 && id < 500 && id % 3 != 0; });
    ASSERT_EQ(frame(), awake());
    sleepers[150]->Wake();
    ASSERT_EQ(frame(), awake());
}

namespace {

// Two classes of one layout whose Updates log their number differently, so that a step called
// for the wrong class shows.
class PlainStepper : public Component {
public:
    PlainStepper(std::vector<int>* log, int id) : log_(log), id_(id) {}

protected:
    void Update() override { log_->push_back(id_); }
    std::vector<int>* log_;
    int id_;
};
class NegatingStepper : public PlainStepper {
public:
    using PlainStepper::PlainStepper;

protected:
    void Update() override { log_->push_back(-id_); }
};

} // namespace

// Components of different classes share a step's list: as it closes its holes, each keeps its own
// class's step.
TEST_F(ObjectFixture, ClosingAStepListsHolesKeepsEachComponentsOwnStep) {
    constexpr int kCrowd = 400;
    std::vector<int> log;
    std::vector<GameObject*> objects;
    for (int i = 1; i <= kCrowd; ++i) {
        objects.push_back(GameObject::Create("m"));
        if (i % 2 == 0)
            objects.back()->AddComponent<PlainStepper>(&log, i);
        else
            objects.back()->AddComponent<NegatingStepper>(&log, i);
    }
    engine.Step(kDt);
    // Every third goes: enough that the list closes its holes.
    std::vector<int> expected;
    for (int i = 1; i <= kCrowd; ++i) {
        if (i % 3 == 0)
            DestroyImmediate(objects[static_cast<size_t>(i - 1)]);
        else
            expected.push_back(i % 2 == 0 ? i : -i);
    }
    for (int frame = 0; frame < 2; ++frame) {
        log.clear();
        engine.Step(kDt);
        ASSERT_EQ(log, expected) << "frame " << frame;
    }
}

// Holes too few to close at once are closed after a frame that made none, keeping the order; a
// list that loses a component every frame keeps its holes until they are a quarter of it.
TEST_F(ObjectFixture, AStepListClosesHolesAFrameLeftAsTheyWere) {
    constexpr int kCrowd = 400;
    std::vector<int> log;
    std::vector<GameObject*> objects;
    for (int i = 0; i < kCrowd; ++i) {
        objects.push_back(GameObject::Create("m"));
        objects.back()->AddComponent<PlainStepper>(&log, i);
    }
    engine.Step(kDt);
    std::vector<int> expected;
    for (int i = 0; i < kCrowd; ++i) {
        if (i % 10 == 0)
            DestroyImmediate(objects[static_cast<size_t>(i)]);
        else
            expected.push_back(i);
    }
    const auto frame = [&] {
        log.clear();
        engine.Step(kDt);
        return log;
    };
    ASSERT_EQ(frame(), expected); // the first walk after the holes were made keeps them
    EXPECT_EQ(engine.slotsForStep(FrameStep::Update), size_t{kCrowd});
    ASSERT_EQ(frame(), expected); // the next, after a frame that made none, closes them
    EXPECT_EQ(engine.slotsForStep(FrameStep::Update), expected.size());
    ASSERT_EQ(frame(), expected);

    for (int i = 1; i <= 5; ++i) {
        DestroyImmediate(objects[static_cast<size_t>(i)]);
        std::erase(expected, i);
        ASSERT_EQ(frame(), expected) << "churn " << i;
    }
    EXPECT_EQ(engine.slotsForStep(FrameStep::Update), expected.size() + 5);
}
