#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/Collider.h"
#include "engine/InputScript.h"
#include "engine/Physics.h"
#include "engine/PhysicsRaycaster.h"
#include "engine/Pointer.h"
#include "engine/Rigidbody.h"
#include "tests/engine/TestSupport.h"

using namespace engine;
using Lines = std::vector<std::string>;

namespace {

constexpr float kStep = 0.02f; // one fixed step per frame

// Writes every contact its object hears as "<object>.<Callback>(<other object>)".
class ContactLog : public Component {
public:
    Lines* log = nullptr;
    std::function<void(Collider*)> onEnter;
    std::function<void(Collider*)> onStay;
    Collision lastCollision;

protected:
    void OnTriggerEnter(Collider* other) override {
        Add("TriggerEnter", other);
        if (onEnter) onEnter(other);
    }
    void OnTriggerStay(Collider* other) override {
        Add("TriggerStay", other);
        if (onStay) onStay(other);
    }
    void OnTriggerExit(Collider* other) override { Add("TriggerExit", other); }
    void OnCollisionEnter(const Collision& c) override {
        lastCollision = c;
        Add("CollisionEnter", c.collider);
        if (onEnter) onEnter(c.collider);
    }
    void OnCollisionStay(const Collision& c) override {
        lastCollision = c;
        Add("CollisionStay", c.collider);
    }
    void OnCollisionExit(const Collision& c) override { Add("CollisionExit", c.collider); }

private:
    void Add(const char* what, Collider* other) {
        log->push_back(name() + "." + what + "(" + other->name() + ")");
    }
};

enum class Body { None, Kinematic, Dynamic };

struct PhysicsFixture : ::testing::Test {
    Lines log; // outlives the engine, whose teardown ends contacts with exits
    Engine engine{Engine::Options{540, 960, kStep}};

    GameObject* Make(const char* name, Vector3 position, Body body = Body::None) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(position);
        go->AddComponent<ContactLog>()->log = &log;
        if (body != Body::None) {
            auto* rb = go->AddComponent<Rigidbody>();
            rb->SetUseGravity(false);
            rb->SetIsKinematic(body == Body::Kinematic);
        }
        return go;
    }
    SphereCollider* Circle(GameObject* go, float radius, bool trigger = false) {
        auto* c = go->AddComponent<SphereCollider>();
        c->SetRadius(radius);
        c->SetIsTrigger(trigger);
        return c;
    }
    BoxCollider* Box(GameObject* go, Vector2 size, bool trigger = false) {
        auto* c = go->AddComponent<BoxCollider>();
        c->SetSize(size);
        c->SetIsTrigger(trigger);
        return c;
    }
    // One frame, one physics step; returns what was heard in it.
    std::string Step() {
        log.clear();
        engine.Step(kStep);
        return Joined();
    }
    std::string Joined() const {
        std::string out;
        for (const std::string& line : log) out += (out.empty() ? "" : " ") + line;
        return out;
    }
};

// Four steps in contact and out again, for each kind of pair: what both sides hear each step.
TEST_F(PhysicsFixture, ContactsBeginStayAndEndByKindOfPair) {
    struct Case {
        const char* name;
        Body moverBody;
        bool moverTrigger;
        Body targetBody;
        bool targetTrigger;
        bool ignoreLayers;
        const char* kind; // "Trigger", "Collision" or "" for no contacts at all
    };
    const Case cases[] = {
        {"dynamic against static", Body::Dynamic, false, Body::None, false, false, "Collision"},
        {"dynamic trigger against static", Body::Dynamic, true, Body::None, false, false,
         "Trigger"},
        {"static trigger against dynamic", Body::None, true, Body::Dynamic, false, false,
         "Trigger"},
        {"kinematic against dynamic", Body::Kinematic, false, Body::Dynamic, false, false,
         "Collision"},
        {"kinematic against static", Body::Kinematic, false, Body::None, false, false, ""},
        {"kinematic against kinematic", Body::Kinematic, false, Body::Kinematic, false, false, ""},
        {"kinematic against static trigger", Body::Kinematic, false, Body::None, true, false,
         "Trigger"},
        {"kinematic trigger against kinematic", Body::Kinematic, true, Body::Kinematic, false,
         false, "Trigger"},
        {"static against static trigger", Body::None, false, Body::None, true, false, ""},
        {"layers ignored", Body::Dynamic, false, Body::None, false, true, ""},
        {"layers ignored, trigger", Body::Dynamic, true, Body::None, true, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* m = Make("m", {5, 0, 0}, c.moverBody);
        Circle(m, 0.5f, c.moverTrigger);
        GameObject* t = Make("t", {0, 0, 3}, c.targetBody); // depth plays no part
        Box(t, {1, 1}, c.targetTrigger);
        m->SetLayer(8);
        t->SetLayer(9);
        Physics::IgnoreLayerCollision(8, 9, c.ignoreLayers);

        const std::string k = c.kind;
        auto both = [&](const char* phase) {
            return k.empty() ? std::string() : "m." + k + phase + "(t) t." + k + phase + "(m)";
        };
        Lines expected{"", both("Enter"), both("Stay"), both("Stay"), both("Exit"), ""};
        Lines heard;
        for (float x : {5.0f, 0.2f, 0.3f, 0.4f, 5.0f, 5.0f}) {
            m->transform()->SetPosition({x, 0, 0});
            heard.push_back(Step());
        }
        EXPECT_EQ(heard, expected);
        DestroyImmediate(m);
        DestroyImmediate(t);
    }
}

TEST_F(PhysicsFixture, TheLayerMatrixIsSymmetricAndChecksItsLayers) {
    Physics::IgnoreLayerCollision(3, 5);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(5, 3));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(3, 4));
    Physics::IgnoreLayerCollision(5, 3, false);
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(3, 5));
    enginetest::LogCapture capture;
    Physics::IgnoreLayerCollision(3, 32);
    EXPECT_EQ(capture.errors.size(), 1u);
}

// A crowd of layers that ignore themselves, made interleaved so their colliders' order crosses
// layers: the pairs that touch begin in collider order whatever layers they are on, and a layer
// change mid-contact ends the pairs it now ignores after the others are told and begins the new.
TEST_F(PhysicsFixture, IgnoredLayersDropOutWithoutChangingTheOrderOfTheRest) {
    Physics::IgnoreLayerCollision(8, 8);
    Physics::IgnoreLayerCollision(9, 9);
    auto make = [&](const char* name, Body body, int layer, bool trigger) {
        GameObject* go = Make(name, {0, 0, 0}, body);
        Circle(go, 0.5f, trigger);
        go->SetLayer(layer);
        return go;
    };
    make("p1", Body::Dynamic, 8, false);
    make("b1", Body::Kinematic, 9, true);
    make("p2", Body::Dynamic, 8, false);
    GameObject* b2 = make("b2", Body::Kinematic, 9, true);
    GameObject* w = Make("w", {0.2f, 0, 0});
    Box(w, {1, 1});
    w->SetLayer(10);
    EXPECT_EQ(Step(), "p1.TriggerEnter(b1) b1.TriggerEnter(p1) p1.TriggerEnter(b2) "
                      "b2.TriggerEnter(p1) p1.CollisionEnter(w) w.CollisionEnter(p1) "
                      "b1.TriggerEnter(p2) p2.TriggerEnter(b1) b1.TriggerEnter(w) "
                      "w.TriggerEnter(b1) p2.TriggerEnter(b2) b2.TriggerEnter(p2) "
                      "p2.CollisionEnter(w) w.CollisionEnter(p2) b2.TriggerEnter(w) "
                      "w.TriggerEnter(b2)");
    b2->SetLayer(8);
    EXPECT_EQ(Step(), "p1.TriggerStay(b1) b1.TriggerStay(p1) p1.CollisionStay(w) "
                      "w.CollisionStay(p1) b1.TriggerStay(p2) p2.TriggerStay(b1) "
                      "b1.TriggerStay(w) w.TriggerStay(b1) p2.CollisionStay(w) "
                      "w.CollisionStay(p2) b2.TriggerStay(w) w.TriggerStay(b2) "
                      "b1.TriggerEnter(b2) b2.TriggerEnter(b1) p1.TriggerExit(b2) "
                      "b2.TriggerExit(p1) p2.TriggerExit(b2) b2.TriggerExit(p2)");
}

// Bodies on a layer that no body looks into (it ignores itself) look for their partners apart
// from the rest, and must find what they find when their layer is looked into, in the same
// order: fast movers over thin walls, kinematic ones moved by hand and still between, triggers,
// a collider on a body's child; with few walls listed whole and with walls in a grid, and with
// bodies of another layer that look among the rest.
TEST_F(PhysicsFixture, BodiesNoOneLooksAtFindWhatTheyWouldIfLookedAt) {
    struct Case {
        const char* name;
        int lanes;
        bool others; // a body of layer 13 in each lane too, coming the other way
    };
    const Case cases[] = {
        {"two lanes, walls listed", 2, false},
        {"ten lanes, walls in a grid", 10, false},
        {"forty lanes with others looking", 40, true},
    };
    Physics::IgnoreLayerCollision(12, 13);
    auto play = [&](const Case& c, bool ignoreSelf) {
        Physics::IgnoreLayerCollision(12, 12, ignoreSelf);
        std::vector<GameObject*> made;
        std::vector<Rigidbody*> byHand;
        for (int k = 0; k < c.lanes; ++k) {
            const float y = static_cast<float>(k);
            const std::string lane = std::to_string(k);
            const int kind = k % 4;
            GameObject* m =
                Make(("m" + lane).c_str(), {-3, y, 0}, kind == 2 ? Body::Kinematic : Body::Dynamic);
            m->SetLayer(12);
            auto* body = m->GetComponent<Rigidbody>();
            if (kind == 2)
                byHand.push_back(body);
            else
                body->SetVelocity({kind == 0 ? 40.0f : 7.0f, 0, 0});
            GameObject* holder = m;
            if (kind == 3) {
                holder = Make(("c" + lane).c_str(), {-3, y, 0});
                holder->transform()->SetParent(m->transform(), true);
                holder->SetLayer(12);
            }
            Circle(holder, 0.3f, kind == 1);
            made.push_back(m);
            if (c.others) {
                GameObject* o = Make(("o" + lane).c_str(), {3, y, 0}, Body::Dynamic);
                o->SetLayer(13);
                o->GetComponent<Rigidbody>()->SetVelocity({-9, 0, 0});
                Circle(o, 0.2f);
                made.push_back(o);
            }
            for (int w = 0; w < 3; ++w) {
                GameObject* wall = Make(("w" + lane + "." + std::to_string(w)).c_str(),
                                        {-1.5f + 1.5f * static_cast<float>(w), y, 0});
                Box(wall, {0.1f, 0.8f}, w == 1);
                made.push_back(wall);
            }
        }
        Lines heard;
        for (int s = 0; s < 16; ++s) {
            if (s % 2 == 0)
                for (Rigidbody* body : byHand)
                    body->MovePosition(body->transform()->position() + Vector3{0.9f, 0, 0});
            heard.push_back(Step());
        }
        for (GameObject* go : made) DestroyImmediate(go);
        return heard;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Lines apart = play(c, true);
        EXPECT_EQ(apart, play(c, false));
        std::string all;
        for (const std::string& line : apart) all += line + " ";
        // The fast one sweeps over all three walls, the slow trigger reaches the first.
        for (const char* heard : {"m0.CollisionEnter(w0.0)", "m0.TriggerEnter(w0.1)",
                                  "m0.CollisionExit(w0.2)", "m1.TriggerStay(w1.0)"})
            EXPECT_NE(all.find(heard), std::string::npos) << heard;
        if (c.lanes > 3) {
            EXPECT_NE(all.find("m2.TriggerExit(w2.1)"), std::string::npos);
            EXPECT_NE(all.find("c3.CollisionEnter(w3.0)"), std::string::npos);
        }
        if (c.others) {
            EXPECT_NE(all.find("o5.CollisionEnter(w5.2)"), std::string::npos);
        }
    }
}

// A collider keeps its own object's layer while others leave the world around it (the last one
// made takes the place of one that leaves), through a layer change while it is out of the world,
// and through one while it is in.
TEST_F(PhysicsFixture, AColliderKeepsItsObjectsLayerAsTheWorldChanges) {
    Physics::IgnoreLayerCollision(8, 9);
    auto make = [&](const char* name, float x, Body body, int layer) {
        GameObject* go = Make(name, {x, 0, 0}, body);
        Circle(go, 0.5f);
        go->SetLayer(layer);
        return go;
    };
    GameObject* a = make("a", 0, Body::Dynamic, 8);
    GameObject* x = make("x", 0.2f, Body::None, 10);
    GameObject* y = make("y", -0.2f, Body::None, 9);
    EXPECT_EQ(Step(), "a.CollisionEnter(x) x.CollisionEnter(a)");
    DestroyImmediate(x);
    EXPECT_EQ(Step(), "");
    y->SetActive(false);
    y->SetLayer(10);
    y->SetActive(true);
    EXPECT_EQ(Step(), "a.CollisionEnter(y) y.CollisionEnter(a)");
    y->SetLayer(9);
    EXPECT_EQ(Step(), "a.CollisionExit(y) y.CollisionExit(a)");
    a->SetLayer(10);
    EXPECT_EQ(Step(), "a.CollisionEnter(y) y.CollisionEnter(a)");
}

// A collider leaving the world ends its contacts right away, with exits to whoever still hears.
TEST_F(PhysicsFixture, LeavingTheWorldEndsContactsAtOnce) {
    struct Case {
        const char* name;
        std::function<void(GameObject* m)> leave;
        Lines atOnce;         // heard during the call
        std::string nextStep; // heard in the step after
    };
    const Case cases[] = {
        {"collider switched off",
         [](GameObject* m) { m->GetComponent<Collider>()->SetEnabled(false); },
         {"m.TriggerExit(t)", "t.TriggerExit(m)"},
         ""},
        // The leaving object's own components go off first, so only the other side hears.
        {"object deactivated",
         [](GameObject* m) { m->SetActive(false); },
         {"t.TriggerExit(m)"},
         ""},
        {"object destroyed at once",
         [](GameObject* m) { DestroyImmediate(m); },
         {"t.TriggerExit(m)"},
         ""},
        // A deferred destroy happens at the end of the frame: one more stay, then the exit.
        {"object destroyed at the end of the frame",
         [](GameObject* m) { Destroy(m); },
         {},
         "m.TriggerStay(t) t.TriggerStay(m) t.TriggerExit(m)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* m = Make("m", {0, 0, 0}, Body::Dynamic);
        Ref<GameObject> mover(m);
        Circle(m, 0.5f, true);
        GameObject* t = Make("t", {0.5f, 0, 0});
        Box(t, {1, 1});
        ASSERT_EQ(Step(), "m.TriggerEnter(t) t.TriggerEnter(m)");
        log.clear();
        c.leave(m);
        EXPECT_EQ(log, c.atOnce);
        EXPECT_EQ(Step(), c.nextStep);
        EXPECT_EQ(Step(), "");
        if (mover != nullptr) DestroyImmediate(mover.get());
        DestroyImmediate(t);
    }
}

// A collider that saw many contacts come and go, one of them changing kind, ends just the live
// ones when it leaves, in the order they began.
TEST_F(PhysicsFixture, ALeavingColliderEndsJustItsLiveContactsInTheOrderTheyBegan) {
    GameObject* area = Make("area", {0, 0, 0});
    Collider* areaCollider = Box(area, {100, 2});
    std::vector<GameObject*> movers;
    auto place = [&](int i, float y) {
        movers[static_cast<size_t>(i)]->transform()->SetPosition(
            {static_cast<float>(i) - 15, y, 0});
    };
    for (int i = 0; i < 30; ++i) {
        movers.push_back(Make(("m" + std::to_string(i)).c_str(), {0, 0, 0}, Body::Dynamic));
        Circle(movers.back(), 0.2f);
        place(i, 0);
    }
    Step();
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 30; i += 2) place(i, 50);
        Step();
        for (int i = 0; i < 30; i += 2) place(i, 0);
        Step();
    }
    movers[1]->GetComponent<Collider>()->SetIsTrigger(true);
    Step();
    for (int i = 0; i < 30; i += 4) place(i, 50);
    Step();

    Lines expected;
    auto exit = [&](int i, const char* kind) {
        const std::string m = "m" + std::to_string(i);
        expected.push_back(std::string("area.") + kind + "Exit(" + m + ")");
        expected.push_back(m + "." + kind + "Exit(area)");
    };
    for (int i = 3; i < 30; i += 2) exit(i, "Collision");
    for (int i = 2; i < 30; i += 4) exit(i, "Collision");
    exit(1, "Trigger");
    log.clear();
    areaCollider->SetEnabled(false);
    EXPECT_EQ(log, expected);
    EXPECT_EQ(PhysicsWorld::Get().contactCount(), 0u);
    EXPECT_EQ(Step(), "");
}

TEST_F(PhysicsFixture, ASwitchedBackColliderBeginsAgain) {
    GameObject* m = Make("m", {0, 0, 0}, Body::Dynamic);
    Collider* c = Circle(m, 0.5f, true);
    Box(Make("t", {0.5f, 0, 0}), {1, 1});
    Step();
    c->SetEnabled(false);
    c->SetEnabled(true);
    EXPECT_EQ(Step(), "m.TriggerEnter(t) t.TriggerEnter(m)");
    EXPECT_EQ(Step(), "m.TriggerStay(t) t.TriggerStay(m)");
}

// A bird hit by two projectiles in the same step handles the first by leaving: the second contact
// is dropped unheard and the first ends with an exit after its enter has reached both sides.
TEST_F(PhysicsFixture, ACallbackThatDeactivatesItsObjectEndsItsOtherContacts) {
    GameObject* bird = Make("bird", {0, 0, 0}, Body::Kinematic);
    Box(bird, {2, 1}, true);
    Circle(Make("b1", {-0.8f, 0, 0}, Body::Dynamic), 0.2f);
    Circle(Make("b2", {0.8f, 0, 0}, Body::Dynamic), 0.2f);
    bird->GetComponent<ContactLog>()->onEnter = [bird](Collider*) { bird->SetActive(false); };
    EXPECT_EQ(Step(), "bird.TriggerEnter(b1) b1.TriggerEnter(bird) b1.TriggerExit(bird)");
    EXPECT_EQ(Step(), "");
}

// Destroying the other side and making new colliders from inside callbacks.
TEST_F(PhysicsFixture, CallbacksMayDestroyAndSpawn) {
    GameObject* bird = Make("bird", {0, 0, 0}, Body::Kinematic);
    Box(bird, {2, 1}, true);
    Circle(Make("b1", {-0.8f, 0, 0}, Body::Dynamic), 0.2f);
    Circle(Make("b2", {0.8f, 0, 0}, Body::Dynamic), 0.2f);
    bird->GetComponent<ContactLog>()->onEnter = [this](Collider* other) {
        if (other->name() == "b1") {
            DestroyImmediate(other->gameObject());
            Circle(Make("spawned", {0, 0.3f, 0}), 0.2f);
        }
    };
    EXPECT_EQ(Step(), "bird.TriggerEnter(b1) bird.TriggerExit(b1) bird.TriggerEnter(b2) "
                      "b2.TriggerEnter(bird)");
    EXPECT_EQ(Step(), "bird.TriggerStay(b2) b2.TriggerStay(bird) bird.TriggerEnter(spawned) "
                      "spawned.TriggerEnter(bird)");
}

// Contacts that go on are told from what the step listed; one ended meanwhile is not told again.
TEST_F(PhysicsFixture, AContactEndedByAnEarlierStayIsNotToldItsOwn) {
    GameObject* bird = Make("bird", {0, 0, 0}, Body::Kinematic);
    Box(bird, {2, 1}, true);
    Circle(Make("b1", {-0.8f, 0, 0}, Body::Dynamic), 0.2f);
    GameObject* b2 = Make("b2", {0.8f, 0, 0}, Body::Dynamic);
    Circle(b2, 0.2f);
    Circle(Make("b3", {0, 0, 0}, Body::Dynamic), 0.2f);
    EXPECT_EQ(Step(), "bird.TriggerEnter(b1) b1.TriggerEnter(bird) bird.TriggerEnter(b2) "
                      "b2.TriggerEnter(bird) bird.TriggerEnter(b3) b3.TriggerEnter(bird)");
    bird->GetComponent<ContactLog>()->onStay = [b2](Collider* other) {
        if (other->name() == "b1") DestroyImmediate(b2);
    };
    EXPECT_EQ(Step(), "bird.TriggerStay(b1) b1.TriggerStay(bird) bird.TriggerExit(b2) "
                      "bird.TriggerStay(b3) b3.TriggerStay(bird)");
    bird->GetComponent<ContactLog>()->onStay = nullptr;
    EXPECT_EQ(Step(), "bird.TriggerStay(b1) b1.TriggerStay(bird) bird.TriggerStay(b3) "
                      "b3.TriggerStay(bird)");
}

// The first enter of a crowd's step switches off every other mover: the contacts it ended, each
// still waiting its turn, go untold, and the rest are told as listed, on through the crowd.
TEST_F(PhysicsFixture, ContactsEndedEarlyInACrowdsStepAreLeftOutOfItsTelling) {
    GameObject* zone = Make("zone", {0, 0, 0}, Body::Kinematic);
    Box(zone, {100, 1}, true);
    std::vector<Collider*> movers;
    for (int i = 0; i < 40; ++i)
        movers.push_back(Circle(Make(("m" + std::to_string(i)).c_str(),
                                     {static_cast<float>(i) * 2 - 40, 0, 0}, Body::Dynamic),
                                0.2f));
    zone->GetComponent<ContactLog>()->onEnter = [&movers](Collider* other) {
        if (other != movers[0]) return;
        for (size_t i = 1; i < movers.size(); i += 2) movers[i]->SetEnabled(false);
    };
    std::string expected;
    for (int i = 0; i < 40; i += 2) {
        const std::string m = "m" + std::to_string(i);
        expected +=
            (i == 0 ? "" : " ") + ("zone.TriggerEnter(" + m + ") " + m) + ".TriggerEnter(zone)";
    }
    EXPECT_EQ(Step(), expected);
    EXPECT_EQ(PhysicsWorld::Get().contactCount(), 20u);
}

// Hears enters and exits only, so stays are not told to it.
class EnterExitLog : public Component {
public:
    Lines* log = nullptr;

protected:
    void OnTriggerEnter(Collider* other) override { Add("TriggerEnter", other); }
    void OnTriggerExit(Collider* other) override { Add("TriggerExit", other); }
    void OnCollisionEnter(const Collision& c) override { Add("CollisionEnter", c.collider); }
    void OnCollisionExit(const Collision& c) override { Add("CollisionExit", c.collider); }

private:
    void Add(const char* what, Collider* other) {
        log->push_back(name() + "." + what + "(" + other->name() + ")");
    }
};

// Stays reach the components that take them, in component order, beside components that take
// none; an object that gains a taker mid-contact hears the next stay. Triggers and collisions.
TEST_F(PhysicsFixture, StaysReachJustTheComponentsThatTakeThem) {
    for (bool trigger : {true, false}) {
        SCOPED_TRACE(trigger ? "trigger" : "collision");
        const std::string k = trigger ? "Trigger" : "Collision";
        // "a": an enter-and-exit listener, then the logger that takes stays; "b": the listener
        // alone, so "b" hears no stay until a logger joins it.
        GameObject* a = GameObject::Create("a");
        a->AddComponent<EnterExitLog>()->log = &log;
        a->AddComponent<ContactLog>()->log = &log;
        Box(a, {1, 1}, trigger);
        GameObject* b = GameObject::Create("b");
        b->transform()->SetPosition({0.3f, 0, 0});
        b->AddComponent<EnterExitLog>()->log = &log;
        b->AddComponent<Rigidbody>()->SetUseGravity(false);
        Circle(b, 0.5f);
        EXPECT_EQ(Step(), "a." + k + "Enter(b) a." + k + "Enter(b) b." + k + "Enter(a)");
        EXPECT_EQ(Step(), "a." + k + "Stay(b)");
        EXPECT_EQ(Step(), "a." + k + "Stay(b)");
        b->AddComponent<ContactLog>()->log = &log;
        EXPECT_EQ(Step(), "a." + k + "Stay(b) b." + k + "Stay(a)");
        b->transform()->SetPosition({5, 0, 0});
        EXPECT_EQ(Step(),
                  "a." + k + "Exit(b) a." + k + "Exit(b) b." + k + "Exit(a) b." + k + "Exit(a)");
        DestroyImmediate(a);
        DestroyImmediate(b);
    }
}

// Takes collision stays and nothing else.
class CollisionStayLog : public Component {
public:
    Lines* log = nullptr;

protected:
    void OnCollisionStay(const Collision& c) override {
        log->push_back(name() + ".OnlyCollisionStay(" + c.collider->name() + ")");
    }
};

// An object that had no stay to hear is not looked through again while nothing changes, so
// every way it can come to hear one mid-contact must show on the next stays: a taker switched
// on, one added inside a batch, and a contact turning from trigger to collision, which changes
// nothing on the objects (quiet for one kind is not quiet for the other).
TEST_F(PhysicsFixture, AQuietObjectHearsTheNextStayOnceItCanTakeOne) {
    struct Case {
        const char* name;
        bool trigger;
        std::function<void(GameObject* b, ContactLog* taker)> change;
        std::string after; // the two steps after the change, " | " between them
    };
    const Case cases[] = {
        {"taker switched on", true, [](GameObject*, ContactLog* taker) { taker->SetEnabled(true); },
         "a.TriggerStay(b) b.TriggerStay(a) | a.TriggerStay(b) b.TriggerStay(a)"},
        {"taker switched on, collision", false,
         [](GameObject*, ContactLog* taker) { taker->SetEnabled(true); },
         "a.CollisionStay(b) b.CollisionStay(a) | a.CollisionStay(b) b.CollisionStay(a)"},
        {"taker added in a batch", true,
         [this](GameObject* b, ContactLog*) {
             Engine::Get().BuildBatch([&] { b->AddComponent<ContactLog>()->log = &log; });
         },
         "a.TriggerStay(b) b.TriggerStay(a) | a.TriggerStay(b) b.TriggerStay(a)"},
        {"trigger turned collision", true,
         [](GameObject* b, ContactLog*) { b->GetComponent<Collider>()->SetIsTrigger(false); },
         "a.CollisionEnter(b) b.CollisionEnter(a) a.TriggerExit(b) b.TriggerExit(a) | "
         "a.CollisionStay(b) b.OnlyCollisionStay(a)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string k = c.trigger ? "Trigger" : "Collision";
        GameObject* a = Make("a", {0, 0, 0});
        Box(a, {1, 1});
        GameObject* b = GameObject::Create("b");
        b->transform()->SetPosition({0.3f, 0, 0});
        b->AddComponent<EnterExitLog>()->log = &log;
        auto* taker = b->AddComponent<ContactLog>();
        taker->log = &log;
        taker->SetEnabled(false);
        // A taker of collision stays leaves "b" quiet for trigger stays alone.
        if (c.trigger) b->AddComponent<CollisionStayLog>()->log = &log;
        b->AddComponent<Rigidbody>()->SetUseGravity(false);
        Circle(b, 0.5f, c.trigger);
        EXPECT_EQ(Step(), "a." + k + "Enter(b) b." + k + "Enter(a)");
        const std::string quiet = "a." + k + "Stay(b)";
        EXPECT_EQ(Step(), quiet);
        EXPECT_EQ(Step(), quiet);
        c.change(b, taker);
        const std::string first = Step();
        EXPECT_EQ(first + " | " + Step(), c.after);
        DestroyImmediate(a);
        DestroyImmediate(b);
    }
}

// Bodies may go while their colliders stay in touch: a collision's side then reads as having
// none, and a trigger contact, which holds no body, goes on or ends as the pair now asks.
TEST_F(PhysicsFixture, ABodyDestroyedMidContactIsSeenGone) {
    for (bool trigger : {true, false}) {
        SCOPED_TRACE(trigger ? "trigger" : "collision");
        const std::string k = trigger ? "Trigger" : "Collision";
        GameObject* wall = Make("wall", {0, 0, 0}, Body::Dynamic);
        Box(wall, {1, 1}, trigger);
        GameObject* m = Make("m", {0.3f, 0, 0}, Body::Dynamic);
        Circle(m, 0.5f);
        EXPECT_EQ(Step(), "wall." + k + "Enter(m) m." + k + "Enter(wall)");
        DestroyImmediate(m->GetComponent<Rigidbody>());
        EXPECT_EQ(Step(), "wall." + k + "Stay(m) m." + k + "Stay(wall)");
        if (!trigger) {
            EXPECT_EQ(wall->GetComponent<ContactLog>()->lastCollision.rigidbody, nullptr);
            EXPECT_EQ(m->GetComponent<ContactLog>()->lastCollision.rigidbody,
                      wall->GetComponent<Rigidbody>());
        }
        // With neither body left the pair makes no contact.
        DestroyImmediate(wall->GetComponent<Rigidbody>());
        EXPECT_EQ(Step(), "wall." + k + "Exit(m) m." + k + "Exit(wall)");
        DestroyImmediate(wall);
        DestroyImmediate(m);
    }
}

// A collider's body is found once and kept from step to step: it must follow every change that
// gives the collider another body, or none, between two steps.
TEST_F(PhysicsFixture, AColliderTakesTheBodyItHasNowAsBodiesAndParentsChange) {
    GameObject* wall = Make("wall", {0, 0, 0});
    Box(wall, {1, 1});
    GameObject* other = Make("other", {9, 0, 0}, Body::Dynamic);
    GameObject* holder = Make("holder", {5, 0, 0}, Body::Dynamic);
    GameObject* m = Make("m", {0.2f, 0, 0});
    Circle(m, 0.25f);
    auto bodySeenByWall = [&] { return wall->GetComponent<ContactLog>()->lastCollision.rigidbody; };
    EXPECT_EQ(Step(), ""); // no body on either side

    m->transform()->SetParent(holder->transform());
    EXPECT_EQ(Step(), "wall.CollisionEnter(m) m.CollisionEnter(wall)");
    EXPECT_EQ(bodySeenByWall(), holder->GetComponent<Rigidbody>());
    // The body before the holder's leaves, so the holder's takes another place in the world.
    DestroyImmediate(other->GetComponent<Rigidbody>());
    auto* own = m->AddComponent<Rigidbody>(); // nearer than the holder's
    own->SetUseGravity(false);
    EXPECT_EQ(Step(), "wall.CollisionStay(m) m.CollisionStay(wall)");
    EXPECT_EQ(bodySeenByWall(), own);
    own->SetEnabled(false);
    EXPECT_EQ(Step(), "wall.CollisionStay(m) m.CollisionStay(wall)");
    EXPECT_EQ(bodySeenByWall(), holder->GetComponent<Rigidbody>());
    m->transform()->SetParent(nullptr);
    EXPECT_EQ(Step(), "wall.CollisionExit(m) m.CollisionExit(wall)");
    own->SetEnabled(true);
    EXPECT_EQ(Step(), "wall.CollisionEnter(m) m.CollisionEnter(wall)");
    EXPECT_EQ(bodySeenByWall(), own);
}

// A still body's step is kept from one step to the next; one that takes another body's place in
// the world must not take that body's move with it.
TEST_F(PhysicsFixture, AStillBodyMovedToAnotherPlaceDoesNotSweepTheWayOfTheBodyBefore) {
    GameObject* fast = Make("fast", {-10, 0, 0}, Body::Dynamic);
    fast->GetComponent<Rigidbody>()->SetVelocity({50, 0, 0}); // a unit a step
    GameObject* still = Make("still", {0, 0, 0}, Body::Kinematic);
    Circle(still, 0.1f, true);
    GameObject* wall = Make("wall", {-0.6f, 0, 0}); // on the way a unit's move would sweep
    Box(wall, {0.2f, 1});
    EXPECT_EQ(Step(), "");
    EXPECT_EQ(Step(), "");
    DestroyImmediate(fast->GetComponent<Rigidbody>());
    EXPECT_EQ(Step(), "");
}

TEST_F(PhysicsFixture, ACollisionTellsEachSideAboutTheOther) {
    GameObject* m = Make("m", {-0.6f, 0, 5}, Body::Dynamic);
    Circle(m, 0.25f);
    m->GetComponent<Rigidbody>()->SetVelocity({3, 0, 0}); // reaches x = -0.54 in the step
    GameObject* wall = Make("wall", {0, 0, 1});
    Box(wall, {1, 1});
    EXPECT_EQ(Step(), "m.CollisionEnter(wall) wall.CollisionEnter(m)");

    const Collision& seenByMover = m->GetComponent<ContactLog>()->lastCollision;
    EXPECT_EQ(seenByMover.gameObject, wall);
    EXPECT_EQ(seenByMover.rigidbody, nullptr);
    EXPECT_EQ(seenByMover.relativeVelocity, Vector3(-3, 0, 0));
    const Collision& seenByWall = wall->GetComponent<ContactLog>()->lastCollision;
    EXPECT_EQ(seenByWall.rigidbody, m->GetComponent<Rigidbody>());
    EXPECT_EQ(seenByWall.relativeVelocity, Vector3(3, 0, 0));
    // Inside both shapes, halfway between their depths.
    Vector2 p = seenByWall.point.xy();
    EXPECT_TRUE(m->GetComponent<Collider>()->OverlapPoint(p)) << p.x << ", " << p.y;
    EXPECT_TRUE(wall->GetComponent<Collider>()->OverlapPoint(p)) << p.x << ", " << p.y;
    EXPECT_EQ(seenByMover.point, seenByWall.point);
    EXPECT_NEAR(seenByWall.point.z, 3, 1e-5f);
}

// A projectile at 26 units a second moves 0.52 a step: never inside a 0.05 wide wall at a step's
// end, yet it must be seen going through.
TEST_F(PhysicsFixture, FastBodiesDoNotPassThroughThinColliders) {
    struct Case {
        const char* name;
        std::function<void(GameObject*)> shape;
        bool kinematic; // moved by MovePosition instead of its velocity
    };
    const Case cases[] = {
        {"circle", [this](GameObject* go) { Circle(go, 0.05f); }, false},
        {"box turned",
         [this](GameObject* go) {
             Box(go, {0.1f, 0.1f});
             go->transform()->SetEulerAngles({0, 0, 30});
         },
         false},
        {"capsule",
         [](GameObject* go) {
             auto* c = go->AddComponent<CapsuleCollider>();
             c->SetRadius(0.03f);
             c->SetHeight(0.2f);
         },
         false},
        {"kinematic circle", [this](GameObject* go) { Circle(go, 0.05f); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* wall = Make("wall", {0, 0, 0});
        Box(wall, {0.05f, 2}, true);
        GameObject* bullet =
            Make("bullet", {-1.3f, 0, 0}, c.kinematic ? Body::Kinematic : Body::Dynamic);
        c.shape(bullet);
        auto* rb = bullet->GetComponent<Rigidbody>();
        rb->SetVelocity({26, 0, 0});
        Lines heard;
        for (int i = 0; i < 4; ++i) {
            if (c.kinematic)
                rb->MovePosition(bullet->transform()->position() + Vector3{0.52f, 0, 0});
            heard.push_back(Step());
        }
        // Ends of the steps: -0.78, -0.26, 0.26, 0.78.
        EXPECT_EQ(heard, (Lines{"", "", "wall.TriggerEnter(bullet) bullet.TriggerEnter(wall)",
                                "wall.TriggerExit(bullet) bullet.TriggerExit(wall)"}));
        EXPECT_NEAR(bullet->transform()->position().x, 0.78f, 1e-4f);
        DestroyImmediate(wall);
        DestroyImmediate(bullet);
    }
}

TEST_F(PhysicsFixture, SweptBodiesTouchOnlyWhatTheirPathMeets) {
    // Past a box's corner: the path's bounding box covers the corner, the path itself does not.
    Box(Make("box", {0, 0, 0}), {1, 1}, true);
    GameObject* bullet = Make("bullet", {-0.2f, 1.5f, 0}, Body::Dynamic);
    Circle(bullet, 0.05f);
    bullet->GetComponent<Rigidbody>()->SetVelocity({85, -85, 0}); // to (1.5, -0.2)
    EXPECT_EQ(Step(), "");

    // Two projectiles crossing each other within one step meet.
    GameObject* left = Make("left", {-0.6f, 5, 0}, Body::Dynamic);
    Circle(left, 0.05f, true);
    left->GetComponent<Rigidbody>()->SetVelocity({40, 0, 0});
    GameObject* right = Make("right", {0.6f, 5, 0}, Body::Dynamic);
    Circle(right, 0.05f);
    right->GetComponent<Rigidbody>()->SetVelocity({-40, 0, 0});
    bullet->SetActive(false);
    EXPECT_EQ(Step(), "left.TriggerEnter(right) right.TriggerEnter(left)");
}

TEST_F(PhysicsFixture, GravityAndDragIntegratePerStep) {
    Physics::SetGravity({0, -10, 0});
    GameObject* go = Make("body", {0, 0, 0}, Body::Dynamic);
    auto* rb = go->GetComponent<Rigidbody>();
    rb->SetUseGravity(true);
    rb->SetDrag(0.5f);
    rb->SetVelocity({2, 0, 0});
    // v = (v + g dt) / (1 + drag dt), then p += v dt, with dt 0.02.
    const Vector3 velocities[] = {{1.980198f, -0.198020f, 0}, {1.960592f, -0.394079f, 0}};
    const Vector3 positions[] = {{0.039604f, -0.003960f, 0}, {0.078816f, -0.011842f, 0}};
    for (int i = 0; i < 2; ++i) {
        Step();
        EXPECT_NEAR(rb->velocity().x, velocities[i].x, 1e-5f) << i;
        EXPECT_NEAR(rb->velocity().y, velocities[i].y, 1e-5f) << i;
        EXPECT_NEAR(go->transform()->position().x, positions[i].x, 1e-5f) << i;
        EXPECT_NEAR(go->transform()->position().y, positions[i].y, 1e-5f) << i;
    }
}

TEST_F(PhysicsFixture, ForceModesActOnceOrForOneStep) {
    struct Case {
        ForceMode mode;
        float atOnce, afterStep, afterTwoSteps; // x velocity
    };
    // Mass 2, a push of 4 along x, steps of 0.02.
    const Case cases[] = {
        {ForceMode::Force, 0, 0.04f, 0.04f},
        {ForceMode::Acceleration, 0, 0.08f, 0.08f},
        {ForceMode::Impulse, 2, 2, 2},
        {ForceMode::VelocityChange, 4, 4, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        GameObject* go = Make("body", {0, 0, 0}, Body::Dynamic);
        auto* rb = go->GetComponent<Rigidbody>();
        rb->SetMass(2);
        rb->AddForce({4, 0, 0}, c.mode);
        EXPECT_FLOAT_EQ(rb->velocity().x, c.atOnce);
        Step();
        EXPECT_FLOAT_EQ(rb->velocity().x, c.afterStep);
        EXPECT_FLOAT_EQ(go->transform()->position().x, c.afterStep * kStep);
        Step();
        EXPECT_FLOAT_EQ(rb->velocity().x, c.afterTwoSteps);
        DestroyImmediate(go);
    }
}

TEST_F(PhysicsFixture, KinematicBodiesKeepStillUnlessMoved) {
    GameObject* go = Make("body", {1, 2, 0}, Body::Kinematic);
    auto* rb = go->GetComponent<Rigidbody>();
    rb->SetUseGravity(true);
    rb->SetVelocity({5, 0, 0});
    Step();
    EXPECT_EQ(go->transform()->position(), Vector3(1, 2, 0));
    rb->MovePosition({3, 2, 0});
    EXPECT_EQ(go->transform()->position(), Vector3(1, 2, 0)); // not before the step
    Step();
    EXPECT_EQ(go->transform()->position(), Vector3(3, 2, 0));
    Step();
    // Still for a step, then simulated: its velocity carries it from the next step on.
    rb->SetUseGravity(false);
    rb->SetIsKinematic(false);
    Step();
    EXPECT_EQ(go->transform()->position(), Vector3(3 + 5 * kStep, 2, 0));
}

// A kinematic body's step after a MovePosition or a push: the move's sweep and the push last that
// one step, so a body placed by hand again neither sweeps the old way nor carries the push into
// a later step as a simulated body.
TEST_F(PhysicsFixture, AKinematicBodysMoveAndPushLastOneStep) {
    GameObject* mover = Make("mover", {-2, 0, 0}, Body::Kinematic);
    Circle(mover, 0.1f);
    GameObject* wall = Make("wall", {0, 0, 0});
    Box(wall, {0.1f, 1}, true);
    mover->GetComponent<Rigidbody>()->MovePosition({2, 0, 0});
    EXPECT_EQ(Step(), "mover.TriggerEnter(wall) wall.TriggerEnter(mover)");
    EXPECT_EQ(Step(), "mover.TriggerExit(wall) wall.TriggerExit(mover)");
    mover->transform()->SetPosition({-2, 0, 0}); // a plain move jumps
    EXPECT_EQ(Step(), "");

    auto* rb = mover->GetComponent<Rigidbody>();
    rb->AddForce({4, 0, 0}, ForceMode::Acceleration);
    Step();
    EXPECT_EQ(mover->transform()->position(), Vector3(-2, 0, 0));
    rb->SetIsKinematic(false);
    Step();
    EXPECT_EQ(rb->velocity(), Vector3::zero());
    EXPECT_EQ(mover->transform()->position(), Vector3(-2, 0, 0));
}

// World placement of each shape: centre offset, turn, and scale of the object and its parent.
TEST_F(PhysicsFixture, ShapesFollowTheirTransform) {
    struct Case {
        const char* name;
        std::function<Collider*(GameObject*)> make;
        Vector3 scale;
        float degrees;
        Vector2 lo, hi;
    };
    const Case cases[] = {
        {"circle takes the larger scale",
         [](GameObject* go) {
             auto* c = go->AddComponent<SphereCollider>();
             c->SetRadius(0.5f);
             c->SetCenter({1, 0, 0});
             return c;
         },
         {1, 3, 1},
         0,
         {-0.5f, -1.5f},
         {2.5f, 1.5f}},
        {"box turned a quarter",
         [](GameObject* go) {
             auto* c = go->AddComponent<BoxCollider>();
             c->SetSize({2, 1, 0});
             return c;
         },
         {1, 1, 1},
         90,
         {-0.5f, -1},
         {0.5f, 1}},
        {"capsule along x, stretched",
         [](GameObject* go) {
             auto* c = go->AddComponent<CapsuleCollider>();
             c->SetDirection(CapsuleDirection::X);
             c->SetRadius(0.5f);
             c->SetHeight(4);
             return c;
         },
         {2, 1, 1},
         0,
         {-4, -0.5f},
         {4, 0.5f}},
        {"capsule shorter than its caps is a circle",
         [](GameObject* go) {
             auto* c = go->AddComponent<CapsuleCollider>();
             c->SetRadius(1);
             c->SetHeight(1);
             return c;
         },
         {1, 1, 1},
         0,
         {-1, -1},
         {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The scale and turn sit on a parent; the child is where the shape is.
        GameObject* parent = GameObject::Create("parent");
        parent->transform()->SetLocalScale(c.scale);
        parent->transform()->SetEulerAngles({0, 0, c.degrees});
        GameObject* child = GameObject::Create("child");
        child->transform()->SetParent(parent->transform(), false);
        parent->transform()->SetPosition({10, 20, 4});
        Bounds b = c.make(child)->bounds();
        EXPECT_NEAR(b.min().x, 10 + c.lo.x, 1e-4f);
        EXPECT_NEAR(b.min().y, 20 + c.lo.y, 1e-4f);
        EXPECT_NEAR(b.max().x, 10 + c.hi.x, 1e-4f);
        EXPECT_NEAR(b.max().y, 20 + c.hi.y, 1e-4f);
        EXPECT_FLOAT_EQ(b.center.z, 4);
        DestroyImmediate(parent);
    }
}

// A collider in the world that changes its shape, place or kind touches by the new one from the
// next step on: the step's copy of what it reads of each collider follows every setter.
TEST_F(PhysicsFixture, AColliderChangedInTheWorldTouchesAsItIsNow) {
    struct Case {
        const char* name;
        std::function<Collider*(GameObject*)> make;
        std::function<void(Collider*)> change;
        const char* before;
        const char* after;
    };
    const char* enter = "m.CollisionEnter(t) t.CollisionEnter(m)";
    const Case cases[] = {
        {"circle grows", [this](GameObject* go) { return Circle(go, 0.5f); },
         [](Collider* c) { static_cast<SphereCollider*>(c)->SetRadius(2); }, "", enter},
        {"circle's centre moves onto the mover",
         [this](GameObject* go) { return Circle(go, 0.5f); },
         [](Collider* c) {
             c->SetCenter({-2, 0, 0});
         },
         "", enter},
        {"box widens",
         [this](GameObject* go) {
             return Box(go, {1, 1});
         },
         [](Collider* c) {
             static_cast<BoxCollider*>(c)->SetSize({4, 1, 1});
         },
         "", enter},
        {"capsule lengthens",
         [](GameObject* go) {
             auto* c = go->AddComponent<CapsuleCollider>();
             c->SetDirection(CapsuleDirection::X);
             c->SetRadius(0.3f);
             c->SetHeight(0.6f);
             return c;
         },
         [](Collider* c) { static_cast<CapsuleCollider*>(c)->SetHeight(4); }, "", enter},
        {"capsule thickens",
         [](GameObject* go) {
             auto* c = go->AddComponent<CapsuleCollider>();
             c->SetRadius(0.3f);
             return c;
         },
         [](Collider* c) { static_cast<CapsuleCollider*>(c)->SetRadius(2); }, "", enter},
        {"capsule turns across",
         [](GameObject* go) {
             auto* c = go->AddComponent<CapsuleCollider>();
             c->SetRadius(0.3f);
             c->SetHeight(4);
             return c;
         },
         [](Collider* c) { static_cast<CapsuleCollider*>(c)->SetDirection(CapsuleDirection::X); },
         "", enter},
        {"box turns trigger",
         [this](GameObject* go) {
             return Box(go, {4, 1});
         },
         [](Collider* c) { c->SetIsTrigger(true); }, enter,
         "m.TriggerEnter(t) t.TriggerEnter(m) m.CollisionExit(t) t.CollisionExit(m)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* m = Make("m", {0, 0, 0}, Body::Dynamic);
        Circle(m, 0.2f);
        GameObject* t = Make("t", {2, 0, 0});
        Collider* collider = c.make(t);
        EXPECT_EQ(Step(), c.before);
        c.change(collider);
        EXPECT_EQ(Step(), c.after);
        DestroyImmediate(m);
        DestroyImmediate(t);
    }
}

TEST_F(PhysicsFixture, TurnedBoxesAreOrientedNotJustTheirBounds) {
    GameObject* go = GameObject::Create("box");
    auto* box = go->AddComponent<BoxCollider>();
    box->SetSize({2, 1, 0});
    EXPECT_TRUE(box->OverlapPoint({0.9f, -0.4f}));
    go->transform()->SetEulerAngles({0, 0, 45});
    EXPECT_FALSE(box->OverlapPoint({0.9f, -0.4f}));
    EXPECT_TRUE(box->OverlapPoint({0.9f, 0.4f}));
    EXPECT_EQ(Physics::OverlapPoint({0.9f, 0.4f}).size(), 1u);
    EXPECT_TRUE(Physics::OverlapCircle({0.9f, -0.4f}, 0.1f).empty());
    // Shrunk to nothing (as a frozen bird's box may be), it holds no point around it.
    box->SetSize({0, 0, 0});
    EXPECT_TRUE(Physics::OverlapCircle({0.45f, 0.45f}, 0.5f).empty()); // 0.64 away
    EXPECT_EQ(Physics::OverlapCircle({0.3f, 0.3f}, 0.5f).size(), 1u);
}

TEST_F(PhysicsFixture, RaycastFindsTheNearestHit) {
    GameObject* ball = GameObject::Create("ball");
    auto* circle = ball->AddComponent<SphereCollider>();
    circle->SetRadius(1);
    ball->SetLayer(4);
    // A square of diagonal 2 on its corner: its left corner is at x = 3.
    GameObject* diamond = GameObject::Create("diamond");
    diamond->transform()->SetPosition({4, 0, 0});
    diamond->transform()->SetEulerAngles({0, 0, 45});
    diamond->AddComponent<BoxCollider>()->SetSize({std::sqrt(2.0f), std::sqrt(2.0f), 0});

    struct Case {
        const char* name;
        Vector3 origin;
        float maxDistance;
        uint32_t mask;
        bool ballIsTrigger;
        bool hitTriggers;
        const char* expected; // object hit, or "" for none
        float distance;
        Vector2 normal;
    };
    const float ballX = std::sqrt(1 - 0.0625f); // the ray at y 0.25 meets the ball at -ballX
    const float r2 = std::sqrt(0.5f);
    const Case cases[] = {
        {"nearest first",
         {-5, 0.25f, 0},
         Mathf::Infinity,
         Physics::AllLayers,
         false,
         true,
         "ball",
         5 - ballX,
         {-ballX, 0.25f}},
        {"layer masked out",
         {-5, 0.25f, 0},
         Mathf::Infinity,
         ~(1u << 4),
         false,
         true,
         "diamond",
         8.25f,
         {-r2, r2}},
        {"trigger unseen",
         {-5, 0.25f, 0},
         Mathf::Infinity,
         Physics::AllLayers,
         true,
         false,
         "diamond",
         8.25f,
         {-r2, r2}},
        {"trigger seen",
         {-5, 0.25f, 0},
         Mathf::Infinity,
         Physics::AllLayers,
         true,
         true,
         "ball",
         5 - ballX,
         {-ballX, 0.25f}},
        {"too short", {-5, 0.25f, 0}, 4, Physics::AllLayers, false, true, "", 0, {}},
        {"from inside",
         {0.5f, 0, 0},
         Mathf::Infinity,
         Physics::AllLayers,
         false,
         true,
         "ball",
         0,
         {-1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        circle->SetIsTrigger(c.ballIsTrigger);
        Physics::SetQueriesHitTriggers(c.hitTriggers);
        std::optional<RaycastHit> hit =
            Physics::Raycast(c.origin, Vector3::right(), c.maxDistance, c.mask);
        if (std::string(c.expected).empty()) {
            EXPECT_FALSE(hit);
            continue;
        }
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->collider->name(), c.expected);
        EXPECT_NEAR(hit->distance, c.distance, 1e-4f);
        EXPECT_NEAR(hit->point.x, c.origin.x + c.distance, 1e-4f);
        EXPECT_NEAR(hit->normal.x, c.normal.x, 1e-4f);
        EXPECT_NEAR(hit->normal.y, c.normal.y, 1e-4f);
    }
    Physics::SetQueriesHitTriggers(true);
    circle->SetIsTrigger(false);
    std::vector<RaycastHit> all = Physics::RaycastAll({10, 0.25f, 0}, Vector3::left());
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].collider->name(), "diamond");
    EXPECT_EQ(all[1].collider->name(), "ball");
}

class ClickLog : public Component, public IPointerClickHandler {
public:
    Lines* log = nullptr;
    void OnPointerClick(PointerEventData&) override { log->push_back(name() + ".click"); }
};

// A camera at z -10 looks along +z at three squares stacked under the screen's centre.
TEST_F(PhysicsFixture, PointerRaycastsHitTheNearestColliderInFront) {
    GameObject* cam = GameObject::Create("camera");
    cam->transform()->SetPosition({0, 0, -10});
    cam->AddComponent<Camera>();
    auto* raycaster = cam->AddComponent<PhysicsRaycaster>();
    auto square = [this](const char* name, float z) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition({0, 0, z});
        go->AddComponent<BoxCollider>()->SetSize({2, 2, 0});
        go->AddComponent<ClickLog>()->log = &log;
        return go;
    };
    square("far", 5);
    GameObject* near = square("near", 0);
    square("behind", -12);
    GameObject* aside = GameObject::Create("aside");
    aside->transform()->SetPosition({2, 0, 0}); // 192 pixels right of the centre
    aside->AddComponent<SphereCollider>();

    std::vector<RaycastResult> hits = PointerEvents::Get().RaycastAll({270, 480});
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].gameObject, near);
    EXPECT_FLOAT_EQ(hits[0].distance, 10);
    EXPECT_EQ(hits[1].gameObject->name(), "far");
    EXPECT_FLOAT_EQ(hits[1].distance, 15);

    std::string error;
    auto script = InputScript::Parse("1 tap 270 480\n4 tap 270 480\n7 tap 270 480\n", error);
    ASSERT_TRUE(script) << error;
    engine.SetInputSource(&*script);
    engine.RunFrames(3, kStep);
    EXPECT_EQ(log, (Lines{"near.click"}));

    // Out of the event mask, the near square lets the click through.
    near->SetLayer(6);
    raycaster->SetEventMask(~(1u << 6));
    log.clear();
    engine.RunFrames(3, kStep);
    EXPECT_EQ(log, (Lines{"far.click"}));

    raycaster->SetEnabled(false);
    log.clear();
    engine.RunFrames(3, kStep);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(PointerEvents::Get().RaycastAll({270, 480}).empty());
}

} // namespace

// The pair search tries every pair when few bodies look, and lays out a grid for crowds: the same
// scene heard through both must be the same, step by step. The far crowd only tips the search
// over to the grid; it touches nothing. By its layer and bodies, the crowd is gridded with the
// walls, gridded with movers that ignore it, or looked at by no body (so never laid out), and the
// layers of few colliders beside it are looked through whole.
TEST_F(PhysicsFixture, AFewBodiesAndACrowdFindTheSamePairs) {
    struct Crowd {
        int count;
        int layer;
        Body body;
    };
    auto play = [&](Crowd far) {
        std::vector<GameObject*> made;
        for (int i = 0; i < 6; ++i) {
            GameObject* go = Make(("m" + std::to_string(i)).c_str(),
                                  {static_cast<float>(i) * 0.7f - 2, 0, 0}, Body::Dynamic);
            go->GetComponent<Rigidbody>()->SetVelocity({i % 2 == 0 ? 20.0f : -15.0f, 0, 0});
            Circle(go, 0.3f, i % 3 == 0);
            go->SetLayer(i % 2 == 0 ? 8 : 9);
            made.push_back(go);
        }
        for (int i = 0; i < 4; ++i) {
            GameObject* go = Make(("w" + std::to_string(i)).c_str(),
                                  {static_cast<float>(i) * 1.3f - 1.5f, 0.1f, 0});
            Box(go, {0.4f, 1}, i == 2);
            // One wall that only the movers of layer 9 see.
            if (i == 0) go->SetLayer(8);
            made.push_back(go);
        }
        for (int i = 0; i < far.count; ++i) {
            GameObject* go = Make("far", {1000 + 10 * static_cast<float>(i), 0, 0}, far.body);
            Circle(go, 0.5f);
            go->SetLayer(far.layer);
            made.push_back(go);
        }
        Lines heard;
        for (int s = 0; s < 12; ++s) heard.push_back(Step());
        for (GameObject* go : made) DestroyImmediate(go);
        return heard;
    };
    Physics::IgnoreLayerCollision(8, 8);
    Physics::IgnoreLayerCollision(11, 8);
    Physics::IgnoreLayerCollision(11, 9);
    const Lines few = play({0, 0, Body::None});
    for (const Crowd far : {Crowd{100, 0, Body::Dynamic}, Crowd{100, 8, Body::Dynamic},
                            Crowd{100, 8, Body::Kinematic}, Crowd{400, 11, Body::None}}) {
        SCOPED_TRACE("a crowd of " + std::to_string(far.count) + " on layer " +
                     std::to_string(far.layer));
        EXPECT_EQ(few, play(far));
    }
    // The scene does meet: passes through walls, a trigger and each other.
    size_t heard = 0;
    for (const std::string& line : few) heard += line.size();
    EXPECT_GT(heard, 1000u);
}

// Hundreds of contacts begin together, stay, and end a few at a time while the contact table
// grows under them and empties again; one leaves the world mid-contact. Every mover hears one
// enter, a stay each step and one exit, and each step tells them in the order the movers were made.
TEST_F(PhysicsFixture, ManyContactsBeginStayAndEndInOrderAsTheirTableGrows) {
    constexpr int kMovers = 300;
    GameObject* zone = GameObject::Create("zone");
    Box(zone, {1000, 1}, true);
    std::vector<GameObject*> movers;
    for (int i = 0; i < kMovers; ++i) {
        // The later a mover is made, the slower it leaves the zone.
        GameObject* go = Make(("m" + std::to_string(i)).c_str(),
                              {static_cast<float>(i) * 2 - 300, 0, 0}, Body::Dynamic);
        go->GetComponent<Rigidbody>()->SetVelocity(
            {0, 1.0f / (kStep * static_cast<float>(i / 30 + 2)), 0});
        Circle(go, 0.01f);
        movers.push_back(go);
    }
    std::vector<Lines> heard(kMovers);
    std::vector<int> lastToldAt(kMovers, -1);
    for (int s = 0; s < 14; ++s) {
        Step();
        if (s == 3) movers[280]->GetComponent<Collider>()->SetEnabled(false);
        int previous = -1;
        for (const std::string& line : log) {
            const size_t dot = line.find('.');
            const int i = std::stoi(line.substr(1, dot - 1));
            heard[static_cast<size_t>(i)].push_back(std::to_string(s) + line.substr(dot));
            // Enters and stays in the order the movers were made, then the exits in theirs.
            if (line.find("Exit") == std::string::npos) {
                EXPECT_LT(previous, i) << "step " << s;
                previous = i;
            }
            lastToldAt[static_cast<size_t>(i)] = s;
        }
    }
    std::vector<int> exitAt(kMovers, -1);
    for (int i = 0; i < kMovers; ++i) {
        SCOPED_TRACE("mover " + std::to_string(i));
        const auto& mine = heard[static_cast<size_t>(i)];
        ASSERT_GE(mine.size(), 2u);
        const int last = lastToldAt[static_cast<size_t>(i)];
        Lines expected{"0.TriggerEnter(zone)"};
        // Switched off after its stay of step 3, it hears the exit in the same step.
        const int staysUntil = i == 280 ? last : last - 1;
        for (int s = 1; s <= staysUntil; ++s)
            expected.push_back(std::to_string(s) + ".TriggerStay(zone)");
        expected.push_back(std::to_string(last) + ".TriggerExit(zone)");
        EXPECT_EQ(mine, expected);
        exitAt[static_cast<size_t>(i)] = last;
    }
    // The slower movers leave later, a group of 30 at a time, and the one switched off at once.
    EXPECT_EQ(exitAt[280], 3);
    for (int i = 30; i < kMovers; ++i)
        if (i != 280 && i - 1 != 280) {
            EXPECT_LE(exitAt[static_cast<size_t>(i - 1)], exitAt[static_cast<size_t>(i)]);
        }
    EXPECT_GT(exitAt[kMovers - 1], exitAt[0] + 3);
    EXPECT_EQ(PhysicsWorld::Get().contactCount(), 0u);
}
