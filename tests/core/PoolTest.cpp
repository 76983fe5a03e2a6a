/*
 * Checks the pool's contract through a Probe component that writes its pool callbacks into a
 * journal, which the tests compare entry by entry. The journal is reached through a global
 * pointer, because copies are built by template callbacks that have no access to the fixture. A
 * typical test creates the pool, takes a copy, clears the journal, does one thing and reads what
 * was written. Awakes and returns show up during the call that causes them, while starts need an
 * engine step.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/Pool.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Template.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

// Records every pool call in one shared journal, tagged with the frame it came in.
struct Journal {
    std::vector<std::string> calls;
};
// Null outside the span from SetUp to TearDown, so Probe tests it before it writes.
Journal* gJournal = nullptr;

class Probe : public engine::Component, public IPoolable {
public:
    // Tests rename a copy's probes after the hand-out, so the first awake is still journalled
    // under the tag the template gave.
    std::string tag = "root";
    int awakes = 0, starts = 0, returns = 0;
    bool lastFirstTime = false;
    int startedCalls = 0; // own Start

    void PoolAwake(bool firstTime) override {
        ++awakes;
        lastFirstTime = firstTime;
        Note("awake", firstTime);
    }
    void PoolStart(bool firstTime) override {
        ++starts;
        Note("start", firstTime);
    }
    // Runs after the probe's own entry is written, so whatever a nested return journals lands
    // behind that entry and ahead of the next poolable's.
    std::function<void()> onReturn;
    void PoolOnDestroy() override {
        ++returns;
        if (gJournal) gJournal->calls.push_back(tag + ":return");
        if (onReturn) onReturn();
    }

protected:
    void Start() override { ++startedCalls; }

private:
    void Note(const char* what, bool firstTime) {
        // Builds entries such as "root:awake(first)" or "child:start(again)"; the expected lists
        // in the tests have to match this spelling exactly.
        if (gJournal)
            gJournal->calls.push_back(tag + ":" + what + (firstTime ? "(first)" : "(again)"));
    }
};

struct PoolFixture : ::testing::Test {
    engine::Engine engine;
    Journal journal;
    std::vector<std::string> warnings;
    engine::Debug::Sink previousSink;
    Pool* pool = nullptr;

    // Both templates are registered while the fixture is constructed, after the engine member
    // above them and before SetUp runs.
    const engine::Template& plain = engine::Template::Register(
        "PoolProbe", [](engine::GameObject& root) { root.AddComponent<Probe>(); });
    const engine::Template& withChild =
        engine::Template::Register("PoolProbeChild", [](engine::GameObject& root) {
            root.AddComponent<Probe>();
            auto* child = engine::GameObject::Create("child");
            child->transform()->SetParent(root.transform(), false);
            child->AddComponent<Probe>()->tag = "child";
            // With the child switched off, a test can tell what reaches active objects from what
            // reaches the whole hierarchy.
            child->SetActive(false);
        });

    void SetUp() override {
        gJournal = &journal;
        previousSink = engine::Debug::SetSink([this](engine::LogType t, std::string_view m) {
            // Warnings and errors are both kept; plain log lines are dropped so that tests can
            // demand an empty list.
            if (t != engine::LogType::Log) warnings.emplace_back(m);
        });
    }
    void TearDown() override {
        // Shutdown comes first because probes still hear a return during it, and they write to the
        // journal and may log through the sink. The sink holds this fixture's address, so it must
        // be replaced before the fixture is gone.
        engine.Shutdown();
        gJournal = nullptr;
        engine::Debug::SetSink(std::move(previousSink));
    }
    // Left out of SetUp so that a test can also run with no pool in the scene.
    void MakePool() { pool = engine::GameObject::Create("Pool")->AddComponent<Pool>(); }
};

} // namespace

TEST_F(PoolFixture, ReturnedCopiesComeBackLastInFirstOut) {
    MakePool();
    engine::GameObject* a = Pool::Instantiate(plain);
    engine::GameObject* b = Pool::Instantiate(plain);
    // Retired in the order a, b, so b lies on top and the hand-outs below give b first and then a.
    Pool::Destroy(a);
    Pool::Destroy(b);
    EXPECT_EQ(Pool::GetAvailableAmount(plain), 2);
    EXPECT_EQ(b->transform()->parent(), pool->transform());
    EXPECT_FALSE(b->activeSelf());
    EXPECT_EQ(Pool::Instantiate(plain, {1, 2, 0}, engine::Quaternion::identity()), b);
    EXPECT_EQ(Pool::Instantiate(plain), a);
    // While retired, b was a child of the pool; a hand-out has to detach it again as well as place
    // and activate it.
    EXPECT_EQ(b->transform()->parent(), nullptr);
    EXPECT_FLOAT_EQ(b->transform()->position().x, 1);
    EXPECT_TRUE(b->activeSelf());
    EXPECT_EQ(Pool::GetAvailableAmount(plain), 0);
}

TEST_F(PoolFixture, FirstTimeHoldsUntilTheFirstReturnAndStartFollowsAFrameLater) {
    MakePool();
    engine::GameObject* copy = Pool::Instantiate(plain);
    auto* probe = copy->GetComponent<Probe>();
    // The awake is delivered inside Instantiate, before a frame has run.
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"root:awake(first)"}));
    engine.Step(kDt);
    EXPECT_EQ(probe->startedCalls, 1); // its own start came before
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"root:awake(first)", "root:start(first)"}));
    // A second frame must not repeat the start.
    engine.Step(kDt);
    EXPECT_EQ(probe->starts, 1);

    journal.calls.clear();
    Pool::Destroy(copy);
    EXPECT_EQ(Pool::Instantiate(plain), copy);
    // The same object comes back, and its earlier return has turned "first" into "again". No start
    // is pending yet, as that needs the step below.
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"root:return", "root:awake(again)"}));
    engine.Step(kDt);
    EXPECT_EQ(journal.calls.back(), "root:start(again)");
}

TEST_F(PoolFixture, APoolableOnAnInactiveChildWaitsUntilTheChildIsActive) {
    MakePool();
    engine::GameObject* copy = Pool::Instantiate(withChild);
    engine.RunFrames(3, kDt);
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"root:awake(first)", "root:start(first)"}));
    journal.calls.clear();
    copy->transform()->GetChild(0)->gameObject()->SetActive(true);
    // Activation alone delivers nothing. The pool notices the child in the next step and gives it
    // awake and start within that one frame, both still marked first although the root had its own
    // long before.
    EXPECT_TRUE(journal.calls.empty());
    engine.Step(kDt);
    EXPECT_EQ(journal.calls,
              (std::vector<std::string>{"child:awake(first)", "child:start(first)"}));
    // Returning reaches the child too, active or not.
    journal.calls.clear();
    Pool::Destroy(copy);
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"root:return", "child:return"}));
}

TEST_F(PoolFixture, ASecondReturnWarnsOnceAndLeavesOneEntry) {
    MakePool();
    engine::GameObject* copy = Pool::Instantiate(plain);
    Pool::Destroy(copy);
    // Clears what earlier steps may have logged, so the count below belongs to the second return
    // alone.
    warnings.clear();
    Pool::Destroy(copy);
    EXPECT_EQ(warnings.size(), 1u);
    EXPECT_EQ(Pool::GetAvailableAmount(plain), 1);
    engine::GameObject* first = Pool::Instantiate(plain);
    engine::GameObject* second = Pool::Instantiate(plain);
    // Had the copy been stored twice, these two hand-outs would give one object to two callers.
    EXPECT_NE(first, second);
}

TEST_F(PoolFixture, AWeakReturnOfARetiredCopyDoesNothing) {
    MakePool();
    engine::GameObject* copy = Pool::Instantiate(plain);
    Pool::Destroy(copy);
    journal.calls.clear();
    warnings.clear();
    // Unlike Destroy in the test above, the weak form accepts a copy that is already retired, or
    // null, without a warning, a callback or a second entry.
    Pool::WeakDestroy(copy);
    Pool::WeakDestroy(nullptr);
    EXPECT_TRUE(warnings.empty());
    EXPECT_TRUE(journal.calls.empty());
    EXPECT_EQ(Pool::GetAvailableAmount(plain), 1);
}

TEST_F(PoolFixture, WithoutAPoolCopiesAreMadeAndDestroyedPlainly) {
    engine::GameObject* copy = Pool::Instantiate(plain);
    // With no pool in the scene the copy carries no handler, which is why no callback is
    // journalled even after a frame.
    EXPECT_EQ(copy->GetComponent<PoolHandler>(), nullptr);
    engine::Ref<engine::GameObject> ref(copy);
    engine.Step(kDt);
    Pool::Destroy(copy);
    // The destruction has taken effect once this step is over; the Ref then compares equal to
    // null, where a raw pointer would dangle.
    engine.Step(kDt);
    EXPECT_EQ(ref, nullptr);
    EXPECT_TRUE(journal.calls.empty());
    EXPECT_EQ(Pool::GetAvailableAmount(plain), 0);
}

TEST_F(PoolFixture, TearDownReachesRetiredCopiesToo) {
    MakePool();
    engine::GameObject* retired = Pool::Instantiate(plain);
    engine::GameObject* out = Pool::Instantiate(plain);
    retired->GetComponent<Probe>()->tag = "retired";
    out->GetComponent<Probe>()->tag = "out";
    Pool::Destroy(retired);
    // The retired copy already heard a return from Destroy. Clearing that shows shutdown gives it
    // another one, just as it gives one to the copy still out.
    journal.calls.clear();
    engine.Shutdown();
    // Sorted because the order in which shutdown reaches the two copies is not part of the
    // contract.
    std::sort(journal.calls.begin(), journal.calls.end());
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"out:return", "retired:return"}));
}

TEST_F(PoolFixture, ASecondPoolRemovesItselfAndKeepsItsObject) {
    MakePool();
    auto* other = engine::GameObject::Create("Other");
    other->AddComponent<Pool>();
    // The surplus component is gone after this step. Its object stays, since it may carry other
    // things.
    engine.Step(kDt);
    EXPECT_EQ(other->GetComponent<Pool>(), nullptr);
    EXPECT_EQ(Pool::instance(), pool);
}

TEST_F(PoolFixture, FreeingATemplateDestroysItsRetiredCopies) {
    MakePool();
    // Held by Ref because the object is expected to be destroyed while the test still looks at it.
    engine::Ref<engine::GameObject> copy(Pool::Instantiate(plain));
    Pool::Destroy(copy.get());
    journal.calls.clear();
    Pool::DoFreeTemplatePool(plain);
    engine.Step(kDt);
    EXPECT_EQ(copy, nullptr);
    EXPECT_EQ(Pool::GetAvailableAmount(plain), 0);
    // The earlier return was cleared, so this entry comes from the destruction itself: a retired
    // copy hears a second return on its way out.
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"root:return"}));
}

// A copy keeps what it found of its poolables between hand-outs: every change to its parts must
// show at its next return and hand-out, in hierarchy order.
TEST_F(PoolFixture, AReturnAndAHandOutSeeTheCopysPartsAsTheyAreNow) {
    auto probeOn = [](engine::GameObject* go, const char* tag) {
        go->AddComponent<Probe>()->tag = tag;
        return go;
    };
    // The probe is added before the object is parented, so the copy gains a ready-made poolable
    // through SetParent and not through AddComponent on one of its own objects.
    auto childOf = [&](engine::GameObject* parent, const char* tag) {
        engine::GameObject* go = probeOn(engine::GameObject::Create(tag), tag);
        go->transform()->SetParent(parent->transform(), false);
        return go;
    };
    // Looks up the first child at the moment of the call, so it fits cases that run before the
    // children are rearranged.
    auto child = [](engine::GameObject* copy) {
        return copy->transform()->GetChild(0)->gameObject();
    };
    struct Case {
        const char* name;
        std::function<void(engine::GameObject*)> change;
        std::vector<std::string> returns;
        std::vector<std::string> awakes; // the child stays inactive throughout
    };
    const std::vector<Case> cases = {
        {"nothing changed",
         [](engine::GameObject*) {},
         {"root:return", "child:return"},
         {"root:awake(again)"}},
        {"a poolable added to the root",
         [&](engine::GameObject* c) { probeOn(c, "added"); },
         {"root:return", "added:return", "child:return"},
         {"root:awake(again)", "added:awake(again)"}},
        {"a poolable removed",
         [&](engine::GameObject* c) { engine::DestroyImmediate(child(c)->GetComponent<Probe>()); },
         {"root:return"},
         {"root:awake(again)"}},
        {"a child with a poolable adopted",
         [&](engine::GameObject* c) { childOf(c, "adopted"); },
         {"root:return", "child:return", "adopted:return"},
         {"root:awake(again)", "adopted:awake(again)"}},
        {"a grandchild made under the inactive child",
         [&](engine::GameObject* c) { childOf(child(c), "grandchild"); },
         {"root:return", "child:return", "grandchild:return"},
         {"root:awake(again)"}},
        {"the child taken away",
         [&](engine::GameObject* c) { child(c)->transform()->SetParent(nullptr, false); },
         {"root:return"},
         {"root:awake(again)"}},
        {"the child destroyed",
         [&](engine::GameObject* c) { engine::DestroyImmediate(child(c)); },
         {"root:return"},
         {"root:awake(again)"}},
        {"the children reordered",
         [&](engine::GameObject* c) { childOf(c, "first")->transform()->SetAsFirstSibling(); },
         {"root:return", "first:return", "child:return"},
         {"root:awake(again)", "first:awake(again)"}},
    };
    MakePool();
    // A return walks inactive objects too, while a hand-out wakes active ones. Thus "grandchild"
    // appears among the returns but not among the awakes, since its parent is inactive, whereas
    // "adopted" hangs from the active root and appears in both.
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        engine::GameObject* copy = Pool::Instantiate(withChild);
        // One return and hand-out first, so the copy has searched its parts before the change.
        Pool::Destroy(copy);
        ASSERT_EQ(Pool::Instantiate(withChild), copy);
        test.change(copy);
        journal.calls.clear();
        Pool::Destroy(copy);
        EXPECT_EQ(journal.calls, test.returns);
        journal.calls.clear();
        // The changed copy itself must come back: a fresh one would say "awake(first)" and hide
        // stale knowledge of its parts.
        ASSERT_EQ(Pool::Instantiate(withChild), copy);
        EXPECT_EQ(journal.calls, test.awakes);
        // The altered copy is out of the pool at this point, so destroying it lets the next case
        // start from a newly built one.
        engine::DestroyImmediate(copy);
    }
}

TEST_F(PoolFixture, AReturnMadeFromInsideAnotherReturnLeavesTheOuterOneWhole) {
    MakePool();
    engine::GameObject* outer = Pool::Instantiate(withChild);
    engine::GameObject* inner = Pool::Instantiate(withChild);
    inner->GetComponent<Probe>()->tag = "inner";
    inner->transform()->GetChild(0)->gameObject()->GetComponent<Probe>()->tag = "innerChild";
    // Nests one return in another: the outer root's callback retires inner before the outer child
    // has been told.
    outer->GetComponent<Probe>()->onReturn = [inner] { Pool::Destroy(inner); };
    journal.calls.clear();
    Pool::Destroy(outer);
    // The inner return runs to its end between the outer root and the outer child. If both shared
    // one working list, the inner one would overwrite it and "child:return" would be lost or
    // misplaced.
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"root:return", "inner:return",
                                                       "innerChild:return", "child:return"}));
    // Both went back, the inner one first; the next return hears only its own copy's poolables.
    outer->GetComponent<Probe>()->onReturn = nullptr;
    ASSERT_EQ(Pool::Instantiate(withChild), outer);
    ASSERT_EQ(Pool::Instantiate(withChild), inner);
    journal.calls.clear();
    Pool::Destroy(inner);
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"inner:return", "innerChild:return"}));
    EXPECT_TRUE(warnings.empty());
}
