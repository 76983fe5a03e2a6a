/*
 * Declares the settings object, whose values sit in a single versioned record shared with the
 * storage that saves it.
 */
#pragma once

#include <memory>
#include <string>

#include "services/IGameSettings.h"
#include "services/SerializableDictionary.h"

namespace MarrowgateUtils {

class PersistentStorageGameServices;

// The player's device settings, one local-only record that never enters the cloud save.
class GameSettings final : public IGameSettings {
public:
    // Raising this makes LoadFromStorage discard records saved under the old number.
    static constexpr int SAVE_VERSION = 1;
    static constexpr const char* SAVE_KEY = "SETTINGS";
    static constexpr const char* KEY_CLOUDSAVE = "_CLOUDSAVE";

    // The saved form of the settings. Visit passes the map under the name "values", so renaming
    // that string changes the stored format.
    struct Memento {
        static constexpr const char* RECORD_NAME = "Memento";
        SerializableDictionary<std::string, BoxedValue> values;
        template <class V>
        void Visit(V& v) {
            v("values", values);
        }
    };

    explicit GameSettings(PersistentStorageGameServices* storage);

    void SetFloat(const std::string& key, float v) override;
    float GetFloat(const std::string& key, float dflt) const override;
    void SetString(const std::string& key, const std::string& v) override;
    std::string GetString(const std::string& key, const std::string& dflt) const override;
    void SetInt(const std::string& key, int v) override;
    int GetInt(const std::string& key, int dflt) const override;
    void SetBool(const std::string& key, bool v) override;
    bool GetBool(const std::string& key, bool dflt) const override;
    void DeleteAll() override;

    void LoadFromStorage();
    static void DefaultMemento(Memento& memento);

private:
    // Defined in the .cpp file, so it can be instantiated only there.
    template <class T>
    T Get(const std::string& key, T dflt) const;

    // Not owned; it must be non-null and outlive this object.
    PersistentStorageGameServices* storage_;
    // Replaced as a whole by LoadFromStorage, so a reference into its values must not be kept
    // across that call.
    std::shared_ptr<Memento> memento_;
};

} // namespace MarrowgateUtils
