/*
 * Starts programs, gathers what they print and logs it, and copies or moves files. RunProgram does
 * the work for each kind of run: the desktop variants hand it a program with one argument, while
 * ExecuteSimpleLine first cuts a whole line with SplitWords. The variants differ in what they log
 * and in what order. File errors are logged and not thrown, so callers get no result back.
 */
#include "tools/devtools/CommandLineObject.h"

#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/Debug.h"

// POSIX leaves this declaration to the program. It is passed on so that the child gets the same
// environment.
extern char** environ;

namespace fs = std::filesystem;

namespace {

void LogRun(const CommandLineObject::Run& run) {
    if (!run.output.empty()) engine::Debug::Log(run.output);
    if (!run.error.empty()) engine::Debug::LogError(run.error);
}

// Copies `from` onto `to`, folders with everything in them, overwriting what is there.
void CopyOver(const std::string& from, const std::string& to) {
    std::error_code ec;
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    if (ec) engine::Debug::LogError("Could not copy " + from + " to " + to + ": " + ec.message());
}

} // namespace

CommandLineObject::Run CommandLineObject::RunProgram(const std::vector<std::string>& argv) {
    Run run;
    // The untouched Run has exit code -1 and no text; a failed pipe gives the same.
    if (argv.empty()) return run;
    int out[2], err[2];
    if (pipe(out) != 0) return run;
    if (pipe(err) != 0) {
        close(out[0]);
        close(out[1]);
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child carries these out in the order they are added: its output and errors go into the
    // pipes, then it drops the read ends, which only the parent uses.
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, err[0]);
    std::vector<char*> args;
    // The pointers lead into argv's own strings, so argv must stay unchanged until the spawn. The
    // list has to end with a null pointer.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    // Looks the program up in PATH when its name has no slash. The error number is the return
    // value, not errno.
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // While the parent held a write end, read would never report the end of the output and the
    // loop below would not finish.
    close(out[1]);
    close(err[1]);
    if (spawned != 0) {
        run.error = "Could not start " + argv[0] + ": " + std::strerror(spawned);
    } else {
        // Both pipes are read as they fill, so neither can stall the program.
        std::array<pollfd, 2> fds{{{out[0], POLLIN, 0}, {err[0], POLLIN, 0}}};
        std::string* into[2] = {&run.output, &run.error};
        int open = 2;
        while (open > 0) {
            if (poll(fds.data(), fds.size(), -1) < 0) {
                if (errno == EINTR) continue;
                break;
            }
            for (size_t i = 0; i < fds.size(); ++i) {
                // poll skips a negative descriptor. A closed pipe may report only a hang-up, so
                // any event leads to read, which then returns 0.
                if (fds[i].fd < 0 || fds[i].revents == 0) continue;
                char buffer[4096];
                const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
                if (n > 0) {
                    into[i]->append(buffer, static_cast<size_t>(n));
                } else if (n == 0 || errno != EINTR) {
                    // Only takes the pipe out of polling; the descriptor itself is closed at the
                    // end.
                    fds[i].fd = -1;
                    --open;
                }
            }
        }
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        // A program ended by a signal also gives -1, but without the "Could not start" text.
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    close(out[0]);
    close(err[0]);
    return run;
}

// inWord is kept apart from the word's text so that empty quotes still make a word: a "b c"d ''
// gives a, b cd and an empty word. Inside quotes a backslash is an ordinary character, and so is
// one at the very end of the line. An unclosed quote runs to the end.
std::vector<std::string> CommandLineObject::SplitWords(const std::string& commandLine) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    char quote = 0;
    for (size_t i = 0; i < commandLine.size(); ++i) {
        const char c = commandLine[i];
        if (quote != 0) {
            if (c == quote)
                quote = 0;
            else
                word += c;
        } else if (c == '\'' || c == '"') {
            quote = c;
            inWord = true;
        } else if (c == '\\' && i + 1 < commandLine.size()) {
            word += commandLine[++i];
            inWord = true;
        } else if (c == ' ' || c == '\t' || c == '\n') {
            if (inWord) words.push_back(std::move(word));
            // A moved-from string has no certain content, so it is emptied before the next word.
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) words.push_back(std::move(word));
    return words;
}

// The base class does nothing, so a variant that leaves one of these out ignores the call without
// a message.
void CommandLineObject::ExecuteCommandLine(const std::string&, const std::string&) {}
void CommandLineObject::CopyFile(const std::string&, const std::string&) {}
void CommandLineObject::MoveFile(const std::string&, const std::string&) {}

void CommandLineObject::ExecuteSimpleLine(const std::string& commandLine) {
    const Run run = RunProgram(SplitWords(commandLine));
    if (!run.output.empty()) engine::Debug::Log(run.output);
    // Error text is logged only when the program could not start or was ended by a signal, not
    // after a normal exit, whatever its code.
    if (run.exitCode < 0 && !run.error.empty()) engine::Debug::LogError(run.error);
}

void CommandLineObjectOSX::ExecuteCommandLine(const std::string& executingFile,
                                              const std::string& argument) {
    const Run run = RunProgram({executingFile, argument});
    // For "a\nb" this logs a, then the errors, then b. Without a line break the whole output
    // counts as the first line, and for "a\n" nothing is left to log afterwards.
    const size_t firstEnd = run.output.find('\n');
    engine::Debug::Log(run.output.substr(0, firstEnd));
    if (!run.error.empty()) engine::Debug::LogError(run.error);
    if (firstEnd != std::string::npos && firstEnd + 1 < run.output.size())
        engine::Debug::Log(run.output.substr(firstEnd + 1));
}

void CommandLineObjectOSX::CopyFile(const std::string& pathFrom, const std::string& pathTo) {
    CopyOver(pathFrom, pathTo);
}

void CommandLineObjectOSX::MoveFile(const std::string& pathFrom, const std::string& pathTo) {
    engine::Debug::Log("Moving file");
    std::error_code ec;
    fs::rename(pathFrom, pathTo, ec);
    if (!ec) return;
    // Across file systems a rename can't do it: copy, then remove the original.
    CopyOver(pathFrom, pathTo);
    if (fs::exists(pathTo)) fs::remove_all(pathFrom, ec);
    if (ec) engine::Debug::LogError("Could not move " + pathFrom + ": " + ec.message());
}

void CommandLineObjectWIN::ExecuteCommandLine(const std::string& executingFile,
                                              const std::string& argument) {
    const Run run = RunProgram({executingFile, argument});
    LogRun(run);
    engine::Debug::Log("Exit code: " + std::to_string(run.exitCode));
}

void CommandLineObjectWIN::CopyFile(const std::string& pathFrom, const std::string& pathTo) {
    CopyOver(pathFrom, pathTo);
}
