// Cost of saving the player's records to the SQLite preferences store, on the records the game
// itself keeps: the shipped first game is played on a fresh folder, then the game is started
// again on its saves. A save after one change (coins earned), and a save when nothing changed
// (the common case: many callers save defensively).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>

#include "app/CommandLine.h"
#include "app/GameApp.h"
#include "content/Scenes.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/PlayerPrefs.h"
#include "engine/PrefsStore.h"
#include "engine/Random.h"
#include "monetisation/IStore.h"
#include "services/IPersistentStorage.h"
#include "services/Services.h"

namespace fs = std::filesystem;
using namespace MarrowgateUtils;

namespace {

constexpr float kDt = 1.0f / 60.0f;

// The saves of the shipped first game, played once per process in a folder of its own.
const fs::path& PlayedSaves() {
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("save-bench-" + std::to_string(::getpid()));
        fs::remove_all(d);
        fs::create_directories(d);
        std::string error;
        const std::optional<CommandLine> options = CommandLine::Parse(
            {"--headless", "--seed", "1", "--input", DEMO_INPUT, "--data-dir", d.string()}, error);
        if (!options || RunGame(*options) != 0) return fs::path();
        return d;
    }();
    return dir;
}

// The game started on those saves and run until its services are up and every record of the
// first screen is registered.
struct SaveFixture {
    const fs::path saves = PlayedSaves(); // played before this fixture's engine is made
    engine::Engine engine;
    IPersistentStorage* storage = nullptr;

    SaveFixture() {
        if (saves.empty()) return;
        RegisterContent();
        engine::Application::SetPersistentDataPath(saves.string());
        engine::Application::SetStreamingAssetsPath(GAME_BUILD_ASSETS);
        engine::PlayerPrefs::SetStore(
            engine::SqlitePrefsStore::Open((saves / "prefs.sqlite").string()));
        engine::Random::InitState(1);
        engine.LoadFirstScene(FIRST_SCENE);
        engine.RunFrames(600, kDt);
        storage = &Services::GetInstance().GetPersistentStorage();
        storage->SaveAll();
    }
    ~SaveFixture() {
        engine.Shutdown();
        Services::DestroyInstance();
        engine::PlayerPrefs::SetStore(nullptr);
    }
};

void BM_SaveAllOneRecordChanged(benchmark::State& state) {
    SaveFixture f;
    if (f.storage == nullptr) {
        state.SkipWithError("the first game did not play");
        return;
    }
    IStore* store = Services::GetInstance().GetStore();
    for (auto _ : state) {
        store->AddVC("coins", 1, "bench");
        f.storage->SaveAll();
    }
}
BENCHMARK(BM_SaveAllOneRecordChanged)->Unit(benchmark::kMicrosecond);

void BM_SaveAllUnchanged(benchmark::State& state) {
    SaveFixture f;
    if (f.storage == nullptr) {
        state.SkipWithError("the first game did not play");
        return;
    }
    for (auto _ : state) f.storage->SaveAll();
}
BENCHMARK(BM_SaveAllUnchanged)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!PlayedSaves().empty()) fs::remove_all(PlayedSaves());
    return 0;
}
