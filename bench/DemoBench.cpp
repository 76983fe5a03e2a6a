// The shipped demo played headless as the game plays it, with its resources from the build tree:
// how many seconds of game time a wall-clock second plays, and a second of the process's processor
// time (the wall clock also waits for the saves to reach the disk). One play per process, since a
// play leaves class-wide values behind as a process of the game does; repeat the process for more.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/CommandLine.h"
#include "app/GameApp.h"

namespace {

namespace fs = std::filesystem;

// The game time of the trace's last line: the demo's last frame writes one.
std::optional<double> LastTracedTime(const fs::path& trace) {
    std::ifstream in(trace);
    std::string line, last;
    while (std::getline(in, line))
        if (!line.empty()) last = line;
    const nlohmann::json j = nlohmann::json::parse(last, nullptr, false);
    if (j.is_discarded() || !j.contains("time") || !j["time"].is_number()) return std::nullopt;
    return j["time"].get<double>();
}

void BM_PlayTheShippedDemo(benchmark::State& state) {
    const fs::path dir = fs::temp_directory_path() / ("demo_bench." + std::to_string(getpid()));
    const fs::path trace = dir / "trace.jsonl";
    std::string error;
    const std::optional<CommandLine> options =
        CommandLine::Parse({"--headless", "--seed", "1", "--input", DEMO_INPUT, "--data-dir",
                            (dir / "data").string(), "--trace", trace.string()},
                           error);
    if (!options) {
        state.SkipWithError(error.c_str());
        return;
    }
    int code = 0;
    double cpuSeconds = 0;
    for (auto _ : state) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        const std::clock_t start = std::clock();
        code = RunGame(*options);
        cpuSeconds += static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
    }
    const std::optional<double> gameSeconds = LastTracedTime(trace);
    fs::remove_all(dir);
    if (code != 0 || !gameSeconds) {
        state.SkipWithError("the demo did not play to its end");
        return;
    }
    state.counters["gameSeconds"] = *gameSeconds;
    state.counters["gameSecondsPerSecond"] =
        benchmark::Counter(*gameSeconds, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["gameSecondsPerCpuSecond"] =
        *gameSeconds * static_cast<double>(state.iterations()) / cpuSeconds;
}
BENCHMARK(BM_PlayTheShippedDemo)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
