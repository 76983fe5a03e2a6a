#include <gtest/gtest.h>

#include <string>

#include "content/CloudConflictScreen.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/UIGraphics.h"
#include "services/PersistentStorageGameServices.h"
#include "services/Services.h"
#include "ui/ResolveConflictScreen.h"

using MarrowgateUtils::SaveMetadata;

TEST(ConflictScreenTest, PlayTimeShowsWholeHoursMinutesAndSeconds) {
    struct Case {
        int64_t ms;
        const char* shown;
    };
    const Case cases[] = {
        {0, "00:00:00"},
        {3'723'999, "01:02:03"},      // the fraction of a second is dropped
        {25 * 3'600'000, "25:00:00"}, // a day and an hour, not "01"
        {360'059'000, "100:00:59"},   // more digits when needed
        {-5'000, "00:00:00"},         // a cloud value that means nothing
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResolveConflictScreen::FormatTimeSpan("{0}:{1}:{2}", c.ms), c.shown) << c.ms;
}

// Each side's counts come from its own metadata; anything missing or meaningless shows as 0.
TEST(ConflictScreenTest, EachSideShowsItsOwnCountsAndZeroForWhatItLacks) {
    engine::Engine engine;
    engine::GameObject* root = engine::GameObject::Create("CloudConflictScreen");
    BuildCloudConflictScreen(*root);
    auto* screen = root->GetComponent<ResolveConflictScreen>();
    ASSERT_NE(screen, nullptr);

    SaveMetadata local;
    local["gems"] = int32_t{12};
    local["coins"] = int32_t{340};
    SaveMetadata remote;
    remote["coins"] = std::string("lots"); // of another type than a count
    remote["features"] = int32_t{-3};
    screen->Setup(local, remote);

    EXPECT_EQ(screen->localGems->text(), "12");
    EXPECT_EQ(screen->localCoins->text(), "340");
    EXPECT_EQ(screen->remoteGems->text(), "0");
    EXPECT_EQ(screen->remoteCoins->text(), "0");
    engine.Shutdown();
    MarrowgateUtils::Services::DestroyInstance();
}

// The crew row counts each side's unlocked avatars, never its store features.
TEST(ConflictScreenTest, TheCrewRowCountsTheUnlockedAvatars) {
    engine::Engine engine;
    engine::GameObject* root = engine::GameObject::Create("CloudConflictScreen");
    BuildCloudConflictScreen(*root);
    auto* screen = root->GetComponent<ResolveConflictScreen>();
    ASSERT_NE(screen, nullptr);

    SaveMetadata local;
    local["avatars"] = int32_t{5};
    local["features"] = int32_t{2};
    SaveMetadata remote;
    remote["features"] = int32_t{9};
    screen->Setup(local, remote);

    EXPECT_EQ(screen->localUnlockedCharacters->text(),
              ResolveConflictScreen::GetUnlockedCharsText("5"));
    EXPECT_EQ(screen->remoteUnlockedCharacters->text(),
              ResolveConflictScreen::GetUnlockedCharsText("0"));
    engine.Shutdown();
    MarrowgateUtils::Services::DestroyInstance();
}
