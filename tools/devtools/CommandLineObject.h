#pragma once

#include <string>
#include <vector>

// Runs programs and copies or moves files on a desktop development machine, for developers'
// scripts; not part of the game. Programs are started directly, never through a shell, and
// every path or argument goes over as one argument of its own, so a space or a quote in one is
// just a character of it.
class CommandLineObject {
public:
    virtual ~CommandLineObject() = default;
    virtual void ExecuteCommandLine(const std::string& executingFile, const std::string& argument);
    virtual void CopyFile(const std::string& pathFrom, const std::string& pathTo);
    virtual void MoveFile(const std::string& pathFrom, const std::string& pathTo);

    // What a program run printed, and how it ended (-1: it could not be started).
    struct Run {
        std::string output, error;
        int exitCode = -1;
    };
    // Runs `argv` (the program, then its arguments) and waits for it to end.
    static Run RunProgram(const std::vector<std::string>& argv);
    // The words of a command line: blanks part them, quotes (single or double) keep blanks in
    // a word and a backslash keeps the next character; nothing else is special.
    static std::vector<std::string> SplitWords(const std::string& commandLine);

protected:
    // Runs a whole command line, split into its words, and logs what it printed.
    void ExecuteSimpleLine(const std::string& commandLine);
};

// The variant for macOS-like desktops: logs a run's first output line and its errors, then the
// rest; copies and moves.
class CommandLineObjectOSX : public CommandLineObject {
public:
    void ExecuteCommandLine(const std::string& executingFile, const std::string& argument) override;
    void CopyFile(const std::string& pathFrom, const std::string& pathTo) override;
    void MoveFile(const std::string& pathFrom, const std::string& pathTo) override;
};

// The variant for Windows-like desktops: logs a run's output, errors and exit code; copies, and
// does not move.
class CommandLineObjectWIN : public CommandLineObject {
public:
    void ExecuteCommandLine(const std::string& executingFile, const std::string& argument) override;
    void CopyFile(const std::string& pathFrom, const std::string& pathTo) override;
};
