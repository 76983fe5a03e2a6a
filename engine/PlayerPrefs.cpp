/*
 * Keeps typed values in a map owned by an engine module and forwards the static calls to it. Reads
 * and edits touch only that map; a real change marks it dirty and raises a counter, and a flush
 * hands the whole map to the store only while it is dirty. Swapping the store flushes into the old
 * one first, then replaces the map with what the new one loads.
 */
#include "engine/PlayerPrefs.h"

#include "engine/Engine.h"

namespace engine {

namespace {

// Lives outside the module so the count carries on from one engine to the next; restarting at 0
// could make an old cached version look current.
uint64_t changes = 0;

struct PrefsModule final : EngineModule {
    PrefsModule() { ++changes; }
    ~PrefsModule() override {
        // The destructor body runs before the members are destroyed, so the store and the values
        // are still there to flush.
        Flush();
        ++changes;
    }

    void Flush() {
        if (dirty && store->Save(values)) dirty = false;
    }

    template <class T>
    T Get(const std::string& key, T defaultValue) const {
        auto it = values.find(key);
        if (it == values.end()) return defaultValue;
        const T* value = std::get_if<T>(&it->second);
        return value != nullptr ? *value : defaultValue;
    }

    // Only a real change makes the next save write: callers set freely and save defensively.
    void Set(const std::string& key, PrefValue value) {
        auto it = values.find(key);
        // Variants are equal only when type and value both match, so an int 1 set over a float 1.0
        // still counts as a change.
        if (it != values.end() && it->second == value) return;
        values.insert_or_assign(key, std::move(value));
        dirty = true;
        ++changes;
    }

    std::unique_ptr<IPrefsStore> store = std::make_unique<MemoryPrefsStore>();
    PrefMap values;
    bool dirty = false;
};

PrefsModule& Module() { return Engine::Get().GetModule<PrefsModule>(); }

} // namespace

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) {
    return Module().Get<int32_t>(key, defaultValue);
}

float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
    return Module().Get<float>(key, defaultValue);
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    return Module().Get<std::string>(key, defaultValue);
}

void PlayerPrefs::SetInt(const std::string& key, int value) { Module().Set(key, value); }
void PlayerPrefs::SetFloat(const std::string& key, float value) { Module().Set(key, value); }
void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
    PrefsModule& m = Module();
    // Compared before it is copied: saves set records of kilobytes that are mostly unchanged.
    auto it = m.values.find(key);
    if (it != m.values.end()) {
        const std::string* now = std::get_if<std::string>(&it->second);
        if (now != nullptr && *now == value) return;
    }
    m.Set(key, value);
}

bool PlayerPrefs::HasKey(const std::string& key) { return Module().values.contains(key); }

void PlayerPrefs::DeleteKey(const std::string& key) {
    PrefsModule& m = Module();
    if (m.values.erase(key) == 0) return;
    m.dirty = true;
    ++changes;
}

void PlayerPrefs::DeleteAll() {
    PrefsModule& m = Module();
    if (m.values.empty()) return;
    m.values.clear();
    m.dirty = true;
    ++changes;
}

void PlayerPrefs::Save() { Module().Flush(); }

void PlayerPrefs::SetStore(std::unique_ptr<IPrefsStore> store) {
    PrefsModule& m = Module();
    m.Flush();
    m.store = store ? std::move(store) : std::make_unique<MemoryPrefsStore>();
    // Replaces the map rather than merging into it: a key the new store lacks is gone from memory.
    m.values = m.store->Load();
    m.dirty = false;
    ++changes;
}

uint64_t PlayerPrefs::version() { return changes; }

IPrefsStore& PlayerPrefs::store() { return *Module().store; }

} // namespace engine
