/*
 * Turns the argument list into a CommandLine in one left-to-right pass and holds the help text.
 * Each argument is matched against the known option names; options that take a value consume the
 * next argument through a shared lambda, and numbers go through TryParse and, where needed, a
 * range check. The first fault ends the pass with a message in `error` and no result, so the
 * caller gets either a complete set of options or none. An option given twice keeps its later
 * value.
 */
#include "app/CommandLine.h"

#include <cmath>

#include "engine/Parse.h"

using engine::TryParse;

std::optional<CommandLine> CommandLine::Parse(const std::vector<std::string>& args,
                                              std::string& error) {
    CommandLine cl;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Captures `i` by reference, so taking a value also moves the loop past it. The next
        // argument is taken as it stands even when it looks like an option: `--trace --headless`
        // sets tracePath to "--headless" and leaves headless false.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            cl.headless = true;
        } else if (a == "--help" || a == "-h") {
            // The pass goes on from here, so a bad option further along still ends in an error
            // instead of the help text.
            cl.help = true;
        } else if (a == "--frames") {
            int n = 0;
            if (!value(v)) return std::nullopt;
            if (!TryParse(v, n) || n < 1) {
                error = "--frames needs a whole number of at least 1, not '" + v + "'";
                return std::nullopt;
            }
            cl.frames = n;
        } else if (a == "--dt") {
            float dt = 0;
            if (!value(v)) return std::nullopt;
            // NaN compares false with both bounds and would slip through them, hence the isfinite
            // test. 0 is refused, 1 is accepted.
            if (!TryParse(v, dt) || !std::isfinite(dt) || dt <= 0 || dt > 1) {
                error = "--dt needs seconds between 0 and 1, not '" + v + "'";
                return std::nullopt;
            }
            cl.dt = dt;
        } else if (a == "--seed") {
            uint32_t seed = 0;
            if (!value(v)) return std::nullopt;
            if (!TryParse(v, seed)) {
                error = "--seed needs a whole number from 0 to 4294967295, not '" + v + "'";
                return std::nullopt;
            }
            cl.seed = seed;
        } else if (a == "--input") {
            if (!value(cl.inputPath)) return std::nullopt;
        } else if (a == "--trace") {
            if (!value(cl.tracePath)) return std::nullopt;
        } else if (a == "--screenshot") {
            if (!value(cl.screenshotPath)) return std::nullopt;
        } else if (a == "--data-dir") {
            if (!value(cl.dataDir)) return std::nullopt;
            // An empty folder name would quietly mean the user's own saves.
            if (cl.dataDir.empty()) {
                error = "--data-dir needs a folder name";
                return std::nullopt;
            }
        } else if (a == "--scene") {
            if (!value(cl.scene)) return std::nullopt;
        } else {
            error = "unknown option '" + a + "' (see --help)";
            return std::nullopt;
        }
    }
    return cl;
}

const char* CommandLine::Usage() {
    return "Usage: game [options]\n"
           "  --headless         run without a window (the default when there is no display)\n"
           "  --frames N         stop after N frames (headless default 600, or a script's length)\n"
           "  --dt S             step the clock by S seconds a frame (default 1/60)\n"
           "  --seed N           seed the random source, so a run repeats exactly\n"
           "  --input FILE       replay scripted touches and keys (see README.md)\n"
           "  --trace FILE       write one JSON line per event worth checking\n"
           "  --screenshot FILE  save the last frame as a PNG\n"
           "  --data-dir DIR     keep saves in DIR instead of the user's data folder\n"
           "  --scene NAME       open the scene NAME instead of the game (FlightDemo,\n"
           "                     DeveloperTests, BossFight)\n"
           "  --help             show this text\n";
}
