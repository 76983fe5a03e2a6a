#pragma once

#include <map>
#include <memory>
#include <string>

#include "services/PersistentStorageLocal.h"
#include "services/SerializableDictionary.h"

namespace MarrowgateUtils {

class IGameServicesInternal;
class GameMetrics;
class GameSettings;

// The save metadata map, saved on the device as "_METDATA".
struct SaveMetadata : SerializableDictionary<std::string, BoxedValue> {
    static constexpr const char* RECORD_NAME = "SerializableDictionaryOfStringObject";
};

// The save store the game sees: the registrations with their local-only flags and the records as
// last saved, over the device layer; cloud save is added on top of it.
class PersistentStorageGameServices final : public IPersistentStorage {
public:
    static constexpr const char* METADATA_KEY = "_METDATA";

    struct Data {
        int32_t version = 0;
        RecordRef value;
    };

    PersistentStorageGameServices(IGameServicesInternal* gameServices,
                                  std::unique_ptr<PersistentStorageLocal> localStorage);

    void SaveAll() override;
    bool HasKey(const std::string& key) override;
    int GetKeyVersion(const std::string& key) override;
    void DeleteAll() override;
    void SetMetadata(const std::string& key, BoxedValue value) override;
    void DeleteKey(const std::string& key) override;
    void GameCenterSaveComplete() override;
    int GetSavedABVersion() override { return localStorage_->GetSavedABVersion(); }
    std::string DumpCompleteSave() override { return localStorage_->DumpCompleteSave(); }
    void RegisterRecord(const std::string& key, RecordRef record, int version,
                        bool localOnly) override;
    RecordRef LoadRecord(const std::string& key, bool localOnly, const RecordType& type) override;

    void RegisterABKey() { localStorage_->RegisterABKeyAndSave(); }
    void SetGameMetrics(GameMetrics* metrics) { gameMetrics_ = metrics; }
    void SetGameSettings(GameSettings* settings) { gameSettings_ = settings; }
    // Switches cloud save on or off; the upload itself belongs to cloud save.
    void EnableCloudSave(bool enabled) { cloudEnabled_ = enabled; }

    PersistentStorageLocal& localStorage() { return *localStorage_; }
    const std::map<std::string, Data>& values() const { return values_; }
    const SaveMetadata& metadata() const { return *metadata_; }

private:
    struct MementoRef {
        int32_t version;
        RecordRef obj;
        bool localOnly;
    };

    IGameServicesInternal* gameServices_;
    std::unique_ptr<PersistentStorageLocal> localStorage_;
    std::map<std::string, MementoRef> mementos_;
    std::map<std::string, Data> values_;
    std::shared_ptr<SaveMetadata> metadata_;
    GameMetrics* gameMetrics_ = nullptr;
    GameSettings* gameSettings_ = nullptr;
    bool cloudEnabled_ = false;
    bool savingToCloud_ = false;
};

} // namespace MarrowgateUtils
