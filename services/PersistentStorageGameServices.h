#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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
// last saved, over the device layer; and the cloud save, which carries every record that is not
// local-only as one signed blob to the platform's saved games.
class PersistentStorageGameServices final : public IPersistentStorage {
public:
    static constexpr const char* METADATA_KEY = "_METDATA";
    static constexpr const char* KEY_METADATA = METADATA_KEY;
    static constexpr int32_t VERSION_METADATA = 1;
    static constexpr int32_t SAVE_VERSION = 2;
    static constexpr const char* METADATA_PLAYERID = "playerid";
    static constexpr const char* METADATA_PLAYTIME = "playtime";
    static constexpr const char* RESTARTING_CLOUD_SAVE_KEY = "restartingCloudSave";
    // An upload the platform never confirms must not stop every later one.
    static constexpr double SAVE_CONFIRM_TIMEOUT_SECS = 30.0;
    // Blobs are bounded before they are decoded.
    static constexpr size_t MAX_BLOB_SIZE = 16u << 20;
    static constexpr size_t MAX_PAYLOAD_SIZE = 64u << 20;

    struct Data {
        int32_t version = 0;
        RecordRef value;
    };
    // Every record that travels to the cloud, with the save metadata.
    struct Memento {
        std::map<std::string, Data> values;
        std::shared_ptr<SaveMetadata> metadata = std::make_shared<SaveMetadata>();
    };
    // The root of the cloud payload.
    struct BoxedMemento {
        int32_t version = SAVE_VERSION;
        Memento memento;
    };

    PersistentStorageGameServices(IGameServicesInternal* gameServices,
                                  std::unique_ptr<PersistentStorageLocal> localStorage);

    void SaveAll() override;
    bool HasKey(const std::string& key) override;
    int GetKeyVersion(const std::string& key) override;
    // Wipes every record and the metadata, then saves (and uploads when allowed).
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

    // --- Cloud save ---
    // Saves every record and, when allowed, uploads them.
    void SaveToCloud();
    // A cloud save the platform delivered; true when it was kept as the pending cloud save.
    bool LoadFromCloud(int64_t playTime, const std::string& data);
    bool CheckCloudData(const std::vector<uint8_t>& dataB, const std::string& goodHash) const;
    bool ProcessCloudData(const std::vector<uint8_t>& dataB);
    void CloudDataNotFound();
    void ConflictResolveRemote();
    void ConflictResolveLocal();
    void ConflictResolveDisable();
    void EnableCloudSave(bool enable);
    // Wipes every record and the metadata; uploads wait for the platform's next answer.
    void ReloadData();
    // False only when a signed-in player's id differs from the one in the save metadata.
    bool CheckPlayerId();

    bool restartingCloudSave() const;
    void setRestartingCloudSave(bool value);
    const SaveMetadata& LocalMetadata() const { return *memento_.metadata; }
    // Empty when no cloud save is pending.
    const SaveMetadata& RemoteMetadata() const;
    bool loaded() const { return loaded_; }
    bool savingToCloud() const { return savingToCloud_; }
    bool HasPendingMemento() const { return pendingMemento_.has_value(); }

    // The blob of a payload, and the payload of a blob's text part (none when it does not
    // decode). Public for the tests of the format.
    static std::string MakeBlob(const BoxedMemento& boxed);
    static std::optional<BoxedMemento> ReadPayload(std::string_view payloadText);

    PersistentStorageLocal& localStorage() { return *localStorage_; }
    const std::map<std::string, Data>& values() const { return memento_.values; }
    const SaveMetadata& metadata() const { return *memento_.metadata; }

private:
    struct MementoRef {
        int32_t version;
        RecordRef obj;
        bool localOnly;
    };

    void SaveLocalMetadata();
    // Whole milliseconds, as the metadata keeps it.
    int64_t LocalPlayTime() const;
    void Wipe();
    bool CloudSaveOn() const;
    bool UploadUnconfirmed() const;

    IGameServicesInternal* gameServices_;
    std::unique_ptr<PersistentStorageLocal> localStorage_;
    std::map<std::string, MementoRef> mementos_;
    Memento memento_;
    std::optional<Memento> pendingMemento_;
    GameMetrics* gameMetrics_ = nullptr;
    GameSettings* gameSettings_ = nullptr;
    bool loaded_ = false;
    bool savingToCloud_ = false;
    double savingSince_ = 0; // real time of the unconfirmed upload
};

} // namespace MarrowgateUtils
