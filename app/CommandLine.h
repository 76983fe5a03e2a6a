#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What the player or a script asked for on the command line.
struct CommandLine {
    bool headless = false;
    bool help = false;
    std::optional<int> frames; // run length; none: until the window closes (600 headless)
    std::optional<float> dt;   // fixed step; none: the wall clock in a window, 1/60 headless
    std::optional<uint32_t> seed;
    std::string inputPath;
    std::string tracePath;
    std::string screenshotPath;
    std::string dataDir;
    // A registered scene to open in place of the loading scene (a developer's view); empty: the
    // game as it ships.
    std::string scene;

    // Parses argv; on a fault returns nothing and sets `error` to a one-line message.
    static std::optional<CommandLine> Parse(const std::vector<std::string>& args,
                                            std::string& error);
    static const char* Usage();
};
