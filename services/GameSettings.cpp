/*
 * Keeps typed settings in one in-memory record that is shared with the persistent storage. Setters
 * change that record and do not save it; the storage writes it out at its own next save.
 * LoadFromStorage swaps in the stored record, or a fresh one, and then fills in missing defaults.
 */
#include "services/GameSettings.h"

#include "services/Log.h"
#include "services/PersistentStorageGameServices.h"

namespace MarrowgateUtils {

// Registers an empty record at once; defaults are added only by LoadFromStorage, so until then
// readers get their own default for keys not yet set.
GameSettings::GameSettings(PersistentStorageGameServices* storage)
    : storage_(storage), memento_(std::make_shared<Memento>()) {
    storage_->Register(SAVE_KEY, memento_, SAVE_VERSION, true);
}

void GameSettings::LoadFromStorage() {
    // The version must match exactly. With SAVE_VERSION 1, a record stored as 0 or 2 is not
    // converted but replaced by a fresh one.
    if (storage_->HasKey(SAVE_KEY) && storage_->GetKeyVersion(SAVE_KEY) == SAVE_VERSION) {
        memento_ = storage_->Load<Memento>(SAVE_KEY, true);
    } else {
        memento_ = std::make_shared<Memento>();
        // The new object must be registered, or the storage would go on saving the old one.
        storage_->Register(SAVE_KEY, memento_, SAVE_VERSION, true);
    }
    DefaultMemento(*memento_);
}

void GameSettings::DefaultMemento(Memento& memento) {
    // Fills the key only when absent, so a stored false survives.
    if (memento.values.count(KEY_CLOUDSAVE) == 0) memento.values[KEY_CLOUDSAVE] = true;
}

template <class T>
T GameSettings::Get(const std::string& key, T dflt) const {
    // Uses find, since operator[] would add the missing key to the saved record.
    auto it = memento_->values.find(key);
    if (it == memento_->values.end()) return dflt;
    // No conversion takes place: an int 5 read as a float gives the caller's default.
    if (const T* v = std::get_if<T>(&it->second)) return *v;
    // Each key keeps one type; a reader asking for another gets its default, not a crash.
    Log::w("Setting {0} holds another type than asked for", key);
    return dflt;
}

void GameSettings::SetFloat(const std::string& key, float v) { memento_->values[key] = v; }
float GameSettings::GetFloat(const std::string& key, float dflt) const { return Get(key, dflt); }
void GameSettings::SetString(const std::string& key, const std::string& v) {
    memento_->values[key] = v;
}
std::string GameSettings::GetString(const std::string& key, const std::string& dflt) const {
    return Get(key, dflt);
}
void GameSettings::SetInt(const std::string& key, int v) {
    memento_->values[key] = static_cast<int32_t>(v);
}
int GameSettings::GetInt(const std::string& key, int dflt) const {
    return Get<int32_t>(key, static_cast<int32_t>(dflt));
}
void GameSettings::SetBool(const std::string& key, bool v) {
    memento_->values[key] = v;
    // The storage is told on each set of this key, even when the value is unchanged.
    if (key == KEY_CLOUDSAVE) storage_->EnableCloudSave(v);
}
bool GameSettings::GetBool(const std::string& key, bool dflt) const { return Get(key, dflt); }

// Clears the map in place, so the registered object stays the same one.
void GameSettings::DeleteAll() { memento_->values.clear(); }

} // namespace MarrowgateUtils
