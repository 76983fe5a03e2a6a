/*
 * Checks how scenes are loaded, reloaded and kept in order. The fixture registers builders for two
 * small scenes, whose objects report to `journal`. A load request only takes effect during a later
 * engine step, so the tests ask, step, and then look up the new roots by name. The last test plays
 * a list of changes on the root objects and compares the scene with a plain list of names kept
 * beside it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Scene.h"
#include "engine/Time.h"
#include "tests/engine/TestSupport.h"

using namespace engine;
using enginetest::Journal;
using enginetest::kDt;
using enginetest::Recorder;

namespace {

struct SceneFixture : ::testing::Test {
    Journal journal; // outlives the engine, whose teardown still reports
    Engine engine;
    int builds = 0;

    // Registering builds nothing: a builder runs when its scene is loaded, and again on a reload,
    // which `builds` counts for "A". Update lines are turned off to leave only the other events in
    // the journal.
    void SetUp() override {
        SceneManager::Register("A", [this] {
            ++builds;
            GameObject::Create("a")->AddComponent<Recorder>(&journal, "a")->logUpdates = false;
        });
        SceneManager::Register("B", [this] {
            GameObject::Create("b")->AddComponent<Recorder>(&journal, "b")->logUpdates = false;
        });
    }
};

// Looks at root objects only, scene by scene, and gives the first match or null. An object that
// has been given a parent is not found.
GameObject* FindRoot(const std::string& name) {
    for (Scene* s : SceneManager::loadedScenes())
        for (GameObject* go : s->GetRootGameObjects())
            if (go->name() == name) return go;
    return nullptr;
}

} // namespace

TEST_F(SceneFixture, ALoadAskedForDuringAFrameHappensAfterIt) {
    SceneManager::LoadScene("A");
    EXPECT_EQ(FindRoot("a"), nullptr);
    engine.Step(kDt);
    ASSERT_NE(FindRoot("a"), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "A");

    // A Ref compares equal to nullptr once its object is destroyed, which a plain pointer would
    // not, so the checks below can see the object go.
    Ref<GameObject> a(FindRoot("a"));
    bool aliveAfterRequest = false;
    a->GetComponent<Recorder>()->onUpdate = [&] {
        SceneManager::LoadScene("B");
        aliveAfterRequest = true;
    };
    // Runs after the updates of the same frame, so the flag stays true only if the old object is
    // still there after the request was made.
    engine.AddHook(FramePhase::EndOfFrame,
                   [&] { aliveAfterRequest = aliveAfterRequest && a != nullptr; });
    engine.Step(kDt);
    EXPECT_TRUE(aliveAfterRequest);
    EXPECT_EQ(a, nullptr);
    EXPECT_NE(FindRoot("b"), nullptr);
    // Old objects are gone before the new ones wake.
    auto pos = [&](const char* l) {
        return std::find(journal.lines.begin(), journal.lines.end(), l);
    };
    // The search gives the end of the list for a missing line, so this also fails if the old
    // object never reported its destruction.
    EXPECT_LT(pos("a.OnDestroy"), pos("b.Awake"));
}

TEST_F(SceneFixture, SurvivorsOutliveReloadsAndGameTimeKeepsRising) {
    SceneManager::LoadScene("A");
    engine.Step(kDt);
    GameObject* keeper = GameObject::Create("keeper");
    DontDestroyOnLoad(keeper);
    Ref<GameObject> keeperRef(keeper);
    Ref<GameObject> firstA(FindRoot("a"));
    int loadedEvents = 0;
    // Added after the first load, so it hears the reload alone: one event, against two builds.
    SceneManager::sceneLoaded().AddListener([&](Scene& s, LoadSceneMode) {
        EXPECT_EQ(s.name(), "A");
        ++loadedEvents;
    });
    float before = Time::time();
    SceneManager::ReloadActiveScene();
    engine.Step(kDt);
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(loadedEvents, 1);
    EXPECT_EQ(firstA, nullptr);
    EXPECT_NE(FindRoot("a"), nullptr);
    EXPECT_NE(keeperRef, nullptr);
    EXPECT_GT(Time::time(), before);

    enginetest::LogCapture log;
    GameObject* child = GameObject::Create("child");
    // With a parent the object is no longer a root, so the call below is answered with a warning.
    child->transform()->SetParent(FindRoot("a")->transform());
    DontDestroyOnLoad(child); // only roots can survive
    EXPECT_EQ(log.warnings.size(), 1u);
}

TEST_F(SceneFixture, AnAsyncLoadReportsProgressThenDone) {
    auto op = SceneManager::LoadSceneAsync("B");
    EXPECT_FALSE(op->isDone());
    EXPECT_LT(op->progress(), 1.0f);
    // The request alone leaves the operation unfinished; this step performs the load and brings
    // progress to exactly 1.
    engine.Step(kDt);
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "B");
}

TEST_F(SceneFixture, AnUnknownSceneIsLoggedAndNothingChanges) {
    enginetest::LogCapture log;
    SceneManager::LoadScene("Nowhere");
    engine.Step(kDt);
    EXPECT_EQ(log.errors.size(), 1u);
    // No scene was loaded before, so the one active from the start is still in place.
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Untitled");
}

// Roots leave, come back, move and die in any mix; the list keeps its order throughout, and the
// sibling indices and count agree with it, also once a move has put roots out of place.
TEST_F(SceneFixture, RootsKeepTheirOrderAsTheyComeAndGo) {
    Scene& scene = SceneManager::GetActiveScene();
    GameObject* holder = GameObject::Create("holder");
    // A model of the root list by name, changed alongside the scene at every step and compared
    // with it after each one.
    std::vector<std::string> expected{"holder"};
    std::vector<GameObject*> objects;
    for (int i = 0; i < 8; ++i) {
        objects.push_back(GameObject::Create("r" + std::to_string(i)));
        expected.push_back("r" + std::to_string(i));
    }
    auto erase = [&expected](const std::string& name) { std::erase(expected, name); };
    struct Step {
        const char* what;
        int object;
        int index = 0;
    };
    // The first four steps run like this: r2 and r5 leave, r2 comes back at the end, giving
    // holder, r0, r1, r3, r4, r6, r7, r2, then r7 moves to the front. A step may only name an
    // object that exists by then, and "back" one that has left.
    const Step steps[] = {
        {"leave", 2},   {"leave", 5},    {"back", 2},    {"move", 7, 0}, {"leave", 7},
        {"leave", 0},   {"move", 3, 99}, {"destroy", 4}, {"back", 5},    {"move", 6, 1},
        {"destroy", 3}, {"back", 7},     {"leave", 6},   {"new", 8},     {"move", 1, 2},
        {"back", 0},    {"destroy", 1},  {"leave", 2},   {"back", 6},    {"leave", 8},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.what) + " r" + std::to_string(s.object));
        const std::string name = "r" + std::to_string(s.object);
        const std::string what = s.what;
        if (what == "new") {
            // The table must bring in new objects in number order, as the number is also the index
            // into `objects`: r8 lands at index 8.
            objects.push_back(GameObject::Create(name));
            expected.push_back(name);
        } else if (what == "leave") {
            objects[static_cast<size_t>(s.object)]->transform()->SetParent(holder->transform());
            erase(name);
        } else if (what == "back") {
            objects[static_cast<size_t>(s.object)]->transform()->SetParent(nullptr);
            expected.push_back(name);
        } else if (what == "move") {
            objects[static_cast<size_t>(s.object)]->transform()->SetSiblingIndex(s.index);
            erase(name);
            // An index past the end means the last place. For r3 moved to 99, five names are left
            // after the erase, so it goes in at 5, behind them all.
            const auto at = std::min(static_cast<size_t>(s.index), expected.size());
            expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(at), name);
        } else {
            // The dead pointer stays in `objects` so that the numbers still fit; no later step may
            // use that number again.
            DestroyImmediate(objects[static_cast<size_t>(s.object)]);
            erase(name);
        }
        std::vector<std::string> roots;
        for (GameObject* go : scene.GetRootGameObjects()) {
            // `roots` holds the names seen so far, so its size is the position this object should
            // report.
            EXPECT_EQ(go->transform()->GetSiblingIndex(), static_cast<int>(roots.size()));
            roots.push_back(go->name());
        }
        EXPECT_EQ(roots, expected);
        EXPECT_EQ(scene.rootCount(), static_cast<int>(expected.size()));
    }
}
