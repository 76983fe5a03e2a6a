#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/PrefsStore.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

// The shipped program as a player starts it, under a shell's `ulimit -f` smaller than its saves:
// it must ignore the limit's signal itself, which no in-process run of the game can show. Opening
// the saves then fails (the log's index file can't be sized), and they stay exactly as they were.
TEST(GameProcessTest, AFileSizeLimitNeitherEndsTheGameNorTouchesItsSaves) {
    TempDir data{"game-process"};
    const std::string path = data.File("prefs.sqlite");
    ASSERT_TRUE(engine::SqlitePrefsStore::Open(path)->Save({{"coins", 250}}));
    const std::string before = ReadFile(path);

    int output[2];
    ASSERT_EQ(pipe(output), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const rlimit limit{1024, 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
        signal(SIGXFSZ, SIG_DFL); // the default ends the process, as in a fresh shell
        dup2(output[1], STDOUT_FILENO);
        dup2(output[1], STDERR_FILENO);
        close(output[0]);
        close(output[1]);
        execl(GAME_BINARY, GAME_BINARY, "--headless", "--frames", "3", "--seed", "1", "--data-dir",
              data.path.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(output[1]);
    std::string printed;
    char chunk[4096];
    for (ssize_t n; (n = read(output[0], chunk, sizeof chunk)) > 0;)
        printed.append(chunk, static_cast<size_t>(n));
    close(output[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);

    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status) << "\n" << printed;
    EXPECT_EQ(WEXITSTATUS(status), 0) << printed;
    EXPECT_NE(printed.find("nothing will be saved this session"), std::string::npos) << printed;
    EXPECT_TRUE(ReadFile(path) == before) << "the saves changed";
    for (const auto& entry : fs::directory_iterator(data.path))
        EXPECT_FALSE(entry.path().filename().string().starts_with("prefs.sqlite.corrupt-"))
            << entry.path();
}
