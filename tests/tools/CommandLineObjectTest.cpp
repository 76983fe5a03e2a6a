/*
 * Runs programs and file operations through the command-line objects and checks the outcome on
 * disk and in the log. File names and arguments are full of shell characters, and a file called
 * ran would appear if a shell took the text after a semicolon as a command.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Debug.h"
#include "tests/support/TempDir.h"
#include "tools/devtools/CommandLineObject.h"

namespace fs = std::filesystem;

namespace {

// Runs the protected whole-line form.
struct LineRunner : CommandLineObjectOSX {
    using CommandLineObject::ExecuteSimpleLine;
};

// Collects log lines while it lives and restores the former sink when it goes. The sink holds its
// address, so it must not be copied or moved.
struct Logged {
    std::vector<std::string> lines;
    engine::Debug::Sink previous;
    Logged() {
        previous = engine::Debug::SetSink(
            [this](engine::LogType, std::string_view m) { lines.emplace_back(m); });
    }
    ~Logged() { engine::Debug::SetSink(std::move(previous)); }
    bool Has(const std::string& text) const {
        for (const std::string& l : lines)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
};

// A file that can't be opened reads as an empty string, so a missing copy shows up as a failed
// comparison.
std::string Read(const fs::path& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

// Paths and arguments holding blanks, quotes and shell characters reach the program or the file
// system as they are, one argument each: nothing is handed to a shell.
TEST(CommandLineObjectTest, PathsAndArgumentsWithSpacesAndQuotesStayWhole) {
    TempDir dir{"file-tools"};
    const fs::path from = dir.path / "it's a \"file\"; $(x).txt";
    std::ofstream(from) << "kept";
    const fs::path copied = dir.path / "copy of it's.txt";
    const fs::path moved = dir.path / "moved `here`.txt";
    CommandLineObjectOSX tools;
    tools.CopyFile(from.string(), copied.string());
    EXPECT_EQ(Read(copied), "kept");
    tools.MoveFile(copied.string(), moved.string());
    EXPECT_FALSE(fs::exists(copied));
    EXPECT_EQ(Read(moved), "kept");
    EXPECT_FALSE(fs::exists(dir.path / "x")) << "nothing was run";

    Logged log;
    const std::string argument = "two words; touch " + (dir.path / "ran").string();
    CommandLineObjectWIN().ExecuteCommandLine("echo", argument);
    EXPECT_TRUE(log.Has(argument));
    EXPECT_TRUE(log.Has("Exit code: 0"));
    EXPECT_FALSE(fs::exists(dir.path / "ran"));

    // The whole-line form splits words as written, quotes included, and runs no shell either.
    LineRunner().ExecuteSimpleLine("echo 'a  b' \"c'd\" e\\ f; touch " +
                                   (dir.path / "ran").string());
    // The quotes and the backslash are used up in the splitting, the two blanks inside 'a  b'
    // survive, and the semicolon stays part of the word f, so echo prints it.
    EXPECT_TRUE(log.Has("a  b c'd e f; touch"));
    EXPECT_FALSE(fs::exists(dir.path / "ran"));
    // The Windows-like variant does not move.
    CommandLineObjectWIN().MoveFile(moved.string(), copied.string());
    EXPECT_TRUE(fs::exists(moved));
}

TEST(CommandLineObjectTest, AProgramThatCanNotStartOrFailsIsLogged) {
    Logged log;
    const CommandLineObject::Run missing = CommandLineObject::RunProgram({"/no/such/program", "x"});
    // -1 marks a program that never started; one that ran reports its own code, such as the 1 from
    // false below.
    EXPECT_EQ(missing.exitCode, -1);
    EXPECT_NE(missing.error.find("Could not start"), std::string::npos);
    CommandLineObjectWIN().ExecuteCommandLine("false", "");
    EXPECT_TRUE(log.Has("Exit code: 1"));
    CommandLineObjectOSX().CopyFile("/no/such/file", "/tmp/never");
    // A failed copy is reported through the log, not thrown at the caller.
    EXPECT_TRUE(log.Has("Could not copy"));
}
