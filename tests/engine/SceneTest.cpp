#include <gtest/gtest.h>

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

    Ref<GameObject> a(FindRoot("a"));
    bool aliveAfterRequest = false;
    a->GetComponent<Recorder>()->onUpdate = [&] {
        SceneManager::LoadScene("B");
        aliveAfterRequest = true;
    };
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
    child->transform()->SetParent(FindRoot("a")->transform());
    DontDestroyOnLoad(child); // only roots can survive
    EXPECT_EQ(log.warnings.size(), 1u);
}

TEST_F(SceneFixture, AnAsyncLoadReportsProgressThenDone) {
    auto op = SceneManager::LoadSceneAsync("B");
    EXPECT_FALSE(op->isDone());
    EXPECT_LT(op->progress(), 1.0f);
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
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Untitled");
}
