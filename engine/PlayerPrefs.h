#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/PrefsStore.h"

namespace engine {

// The player's preferences: ints, floats and strings by key. Values live in memory and reach
// the store on Save, and once more when the engine ends (the owning module flushes what is
// still unsaved), so the app needs no flush of its own. Each engine starts with an empty
// in-memory store; the game installs the SQLite one. Main thread only.
class PlayerPrefs {
public:
    // A key of another type answers the default, as a missing one does.
    static int GetInt(const std::string& key, int defaultValue = 0);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    // Setting a key replaces its value and its type.
    static void SetInt(const std::string& key, int value);
    static void SetFloat(const std::string& key, float value);
    static void SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // Writes every value to the store in one go; nothing happens when nothing changed. A failed
    // save is logged and tried again at the next one.
    static void Save();
    // Rises with every change of a value, a new store and each engine's start and end, so that
    // what was worked out from the values can be kept while it stays.
    static uint64_t version();

    // Saves what is pending to the current store, then reads everything from `store`. None puts
    // back an empty in-memory store.
    static void SetStore(std::unique_ptr<IPrefsStore> store);
    static IPrefsStore& store();
};

} // namespace engine
