// Cost of saving the player's records to the SQLite preferences store: a save after a change to
// one record, and a save when nothing changed (the common case: many callers save defensively).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "engine/Engine.h"
#include "engine/PlayerPrefs.h"
#include "engine/PrefsStore.h"
#include "monetisation/StoreMemento.h"
#include "services/GameSettings.h"
#include "services/PersistentStorageLocal.h"
#include "services/RemoteGameDesign.h"

namespace fs = std::filesystem;
using namespace MarrowgateUtils;

namespace {

// A store record the size of a player's a few days in: currencies, features, timers, items and
// dailies.
std::shared_ptr<StoreMemento> MakeStoreRecord() {
    auto m = std::make_shared<StoreMemento>();
    for (const char* gem : {"coins", "gems", "tickets", "keys", "stars", "hearts"}) {
        m->gems[gem] = 1234;
        m->absGems[gem] = 98765;
        m->gemsBatch[gem] = {};
    }
    for (int i = 0; i < 12; ++i) m->features["feature_" + std::to_string(i)] = i % 2 == 0;
    for (int i = 0; i < 5; ++i) m->timers["timer_" + std::to_string(i)] = Internal::GameTimer();
    for (int i = 0; i < 24; ++i) m->inventory["item_" + std::to_string(i)] = i * 3;
    for (int i = 0; i < 3; ++i)
        m->daily["daily_" + std::to_string(i)] = Internal::GameDaily("daily_" + std::to_string(i));
    for (int i = 0; i < 4; ++i) m->iaps["sku_" + std::to_string(i)] = true;
    return m;
}

std::shared_ptr<GameSettings::Memento> MakeSettingsRecord() {
    auto m = std::make_shared<GameSettings::Memento>();
    m->values["MUSIC"] = 0.8f;
    m->values["SOUND"] = 1.0f;
    m->values["LANGUAGE"] = std::string("en");
    m->values["_CLOUDSAVE"] = true;
    m->values["TUTORIAL_DONE"] = int32_t{1};
    return m;
}

std::shared_ptr<RemoteGameDesignParamsHolder::StringHolder> MakeDesignRecord() {
    auto m = std::make_shared<RemoteGameDesignParamsHolder::StringHolder>();
    m->str.assign(2048, 'A');
    return m;
}

// An engine with the SQLite store in a fresh folder and the records registered and saved once.
struct SaveFixture {
    engine::Engine engine;
    fs::path dir;
    std::unique_ptr<PersistentStorageLocal> storage;
    std::shared_ptr<StoreMemento> store = MakeStoreRecord();

    SaveFixture() {
        dir = fs::temp_directory_path() / ("save-bench-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        engine::PlayerPrefs::SetStore(
            engine::SqlitePrefsStore::Open((dir / "prefs.sqlite").string()));
        storage = std::make_unique<PersistentStorageLocal>();
        storage->Register("STORE", store, 3, false);
        storage->Register(GameSettings::SAVE_KEY, MakeSettingsRecord(), GameSettings::SAVE_VERSION,
                          true);
        storage->Register(RemoteGameDesignParamsHolder::SAVE_KEY, MakeDesignRecord(),
                          RemoteGameDesignParamsHolder::SAVE_VERSION, false);
        storage->SaveAll();
    }
    ~SaveFixture() {
        storage.reset();
        engine::PlayerPrefs::SetStore(nullptr);
        fs::remove_all(dir);
    }
};

void BM_SaveAllOneRecordChanged(benchmark::State& state) {
    SaveFixture f;
    int32_t coins = 0;
    for (auto _ : state) {
        f.store->gems["coins"] = ++coins;
        f.storage->SaveAll();
    }
}
BENCHMARK(BM_SaveAllOneRecordChanged)->Unit(benchmark::kMicrosecond);

void BM_SaveAllUnchanged(benchmark::State& state) {
    SaveFixture f;
    for (auto _ : state) f.storage->SaveAll();
}
BENCHMARK(BM_SaveAllUnchanged)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
