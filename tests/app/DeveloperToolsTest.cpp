#include <gtest/gtest.h>
#include <string.h>

#include <fstream>
#include <string>

#include "content/Scenes.h"
#include "core/DeveloperTests.h"
#include "core/GameShortcuts.h"
#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/UIGraphics.h"

// The developers' scene: the bird test names its clip, the tower test steps every floor to the
// next picture and names the last one, and the input square cycles its colours.
TEST(DeveloperToolsTest, TheTestSceneRunsItsThreeTests) {
    engine::Engine engine;
    RegisterContent();
    engine.LoadFirstScene("DeveloperTests");
    engine.RunFrames(3, 1.0f / 60.0f);

    auto* bird = engine::FindObjectOfType<TestBirdAttackAnimations>();
    ASSERT_NE(bird, nullptr);
    ASSERT_NE(bird->label, nullptr);
    EXPECT_NE(bird->label->text().find("Attack\nspeed:0.08"), std::string::npos)
        << bird->label->text();

    auto* climbers = engine::FindObjectOfType<TestClimbers>();
    ASSERT_NE(climbers, nullptr);
    climbers->ChangeSpriteTowerNow = true;
    engine.Step(1.0f / 60.0f);
    EXPECT_FALSE(climbers->ChangeSpriteTowerNow);
    EXPECT_EQ(climbers->gameObject()->name(), "TestClimbers (stone)");
    for (const auto& floor : climbers->TowerSections)
        EXPECT_EQ(floor->color(), climbers->TowerSprites[1].sprite.color);

    auto* input = engine::FindObjectOfType<TestingInput>();
    ASSERT_NE(input, nullptr);
    auto* sprite = input->GetComponent<engine::SpriteRenderer>();
    const engine::Color expected[] = {{0, 0, 1, 1}, {1, 0, 0, 1}, {0, 1, 0, 1}};
    for (const engine::Color& c : expected) {
        input->Click();
        EXPECT_EQ(sprite->color(), c);
    }
    EXPECT_EQ(input->colorIndex, 0);
    engine.Shutdown();
}

TEST(DeveloperToolsTest, EveryShortcutAnswersFalseInARelease) {
    GameShortcuts::skipTutorial = true;
    GameShortcuts::disableHud = true;
    EXPECT_FALSE(GameShortcuts::SkipTutorial());
    EXPECT_FALSE(GameShortcuts::HudDisabled());
    GameShortcuts::skipTutorial = false;
    GameShortcuts::disableHud = false;
}

// The game binary holds none of the developers' file tools and asks for no shell.
TEST(DeveloperToolsTest, TheGameBinaryHasNoFileToolsAndNoShellCall) {
    std::ifstream in(GAME_BINARY, std::ios::binary | std::ios::ate);
    ASSERT_TRUE(in.good());
    std::string bytes(static_cast<size_t>(in.tellg()), '\0');
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(in.good());
    const auto has = [&bytes](const std::string& what) {
        return memmem(bytes.data(), bytes.size(), what.data(), what.size()) != nullptr;
    };
    EXPECT_FALSE(has("CommandLineObject"));
    // Imported functions are named in the binary's string table, each between NUL bytes.
    for (const char* call : {"system", "popen", "execl", "execlp", "wordexp"})
        EXPECT_FALSE(has(std::string(1, '\0') + call + '\0')) << call;
}
