#include <gtest/gtest.h>

#include "core/Singleton.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

class Keeper : public Singleton<Keeper> {
public:
    int ownAwakes = 0;

protected:
    void Awake() override {
        Singleton::Awake();
        if (IsDuplicate()) return;
        ++ownAwakes;
    }
};

struct SingletonFixture : ::testing::Test {
    engine::Engine engine;
    void TearDown() override { engine.Shutdown(); }
};

} // namespace

TEST_F(SingletonFixture, ASecondInstanceDestroysItsWholeObjectAtOnce) {
    auto* first = engine::GameObject::Create("First")->AddComponent<Keeper>();
    auto* secondObject = engine::GameObject::Create("Second");
    engine::Ref<engine::GameObject> second(secondObject);
    secondObject->AddComponent<Keeper>();
    EXPECT_EQ(second, nullptr); // gone before the end of the frame
    EXPECT_EQ(Keeper::Instance(), first);
    EXPECT_EQ(first->ownAwakes, 1);
}

TEST_F(SingletonFixture, InstanceFindsTheReplacementOfADestroyedOne) {
    auto* first = engine::GameObject::Create("First")->AddComponent<Keeper>();
    ASSERT_EQ(Keeper::GetInstance(), first);
    engine::DestroyImmediate(first->gameObject());
    EXPECT_EQ(Keeper::Instance(), nullptr);

    // Made while none was registered, but found by the search before its own creation step.
    Keeper* replacement = nullptr;
    engine.BuildBatch([&] {
        replacement = engine::GameObject::Create("Replacement")->AddComponent<Keeper>();
        EXPECT_EQ(Keeper::Instance(), replacement);
    });
    EXPECT_EQ(Keeper::Instance(), replacement);
    EXPECT_EQ(replacement->ownAwakes, 1);
    engine.Step(kDt);
    EXPECT_EQ(Keeper::Instance(), replacement);
}

namespace {
// Like the remote configuration's holder: its Awake never registers it, so only the scene search
// finds it.
class Unregistered : public Singleton<Unregistered> {
protected:
    void Awake() override {}
};
} // namespace

TEST_F(SingletonFixture, AnAbsentInstanceThatNeverRegistersIsFoundOnceItIsMade) {
    EXPECT_EQ(Unregistered::Instance(), nullptr);
    // A frame of a fight: objects come and go, none of them the singleton.
    engine::GameObject* shot = engine::GameObject::Create("Shot");
    shot->AddComponent<Keeper>();
    engine::Destroy(shot);
    engine.Step(kDt);
    EXPECT_EQ(Unregistered::Instance(), nullptr);

    Unregistered* made = nullptr;
    engine.BuildBatch(
        [&] { made = engine::GameObject::Create("Config")->AddComponent<Unregistered>(); });
    EXPECT_EQ(Unregistered::Instance(), made);
    engine::DestroyImmediate(made->gameObject());
    EXPECT_EQ(Unregistered::Instance(), nullptr);
    auto* again = engine::GameObject::Create("Config")->AddComponent<Unregistered>();
    EXPECT_EQ(Unregistered::Instance(), again);
}
