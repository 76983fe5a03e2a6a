/*
 * Checks that platform::WriteFileAtomic either replaces the target whole or leaves it as it was.
 * The content goes first to a sibling file ending in .tmp, which then takes the target's place, so
 * the tests also check that no such file stays behind. Failures show in the return value and in
 * the captured error log.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/Debug.h"
#include "platform/Files.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// Errors logged while a test runs.
struct ErrorLog {
    std::vector<std::string> errors;
    // The listener captures this, so the destructor has to remove it before errors goes away.
    ErrorLog() {
        handle = engine::Debug::logMessageReceived().AddListener(
            [this](std::string_view message, std::string_view, engine::LogType type) {
                if (type == engine::LogType::Error) errors.emplace_back(message);
            });
    }
    ~ErrorLog() { engine::Debug::logMessageReceived().RemoveListener(handle); }
    engine::HandlerId handle = 0;
};

} // namespace

TEST(WriteFileAtomic, CreatesItsFolderAndReplacesWhatWasThereWhole) {
    TempDir dir;
    const std::string path = dir.File("cloud/deep/savegame.json");
    ASSERT_TRUE(platform::WriteFileAtomic(path, std::string(100000, 'a')));
    EXPECT_EQ(platform::ReadTextFile(path), std::string(100000, 'a'));
    // Each write is shorter than the one before, so leftovers of the old content would show.
    ASSERT_TRUE(platform::WriteFileAtomic(path, "short"));
    EXPECT_EQ(platform::ReadTextFile(path), "short");
    ASSERT_TRUE(platform::WriteFileAtomic(path, ""));
    EXPECT_EQ(platform::ReadTextFile(path), "");
    EXPECT_FALSE(fs::exists(path + ".tmp"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path / "cloud/deep"), {}), 1);
}

TEST(WriteFileAtomic, AFailureIsLoggedAndLeavesWhatWasThere) {
    TempDir dir;
    ErrorLog log;
    // A folder that cannot be made: its parent is a file.
    ASSERT_TRUE(platform::WriteFileAtomic(dir.File("file"), "kept"));
    EXPECT_FALSE(platform::WriteFileAtomic(dir.File("file/inside.json"), "lost"));
    EXPECT_EQ(platform::ReadTextFile(dir.File("file")), "kept");
    // A target that is a folder with something in it cannot be replaced.
    ASSERT_TRUE(platform::WriteFileAtomic(dir.File("folder/child"), "child"));
    // Here the .tmp file beside the folder can be written and the replacement is what fails; the
    // .tmp file must then be gone again.
    EXPECT_FALSE(platform::WriteFileAtomic(dir.File("folder"), "lost"));
    EXPECT_EQ(platform::ReadTextFile(dir.File("folder/child")), "child");
    EXPECT_FALSE(fs::exists(dir.File("folder.tmp")));
    // One error for each failed write and none from those that worked. rfind with position 0 tests
    // for a prefix.
    ASSERT_EQ(log.errors.size(), 2u);
    EXPECT_EQ(log.errors[0].rfind("Could not write " + dir.File("file/inside.json.tmp"), 0), 0u);
    EXPECT_EQ(log.errors[1].rfind("Could not replace " + dir.File("folder"), 0), 0u);
}
