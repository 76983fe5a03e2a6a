#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "services/IPersistentStorage.h"

namespace MarrowgateUtils {

namespace Internal {
// The player's A/B version; 0 is no variant.
struct AB_Version {
    static constexpr const char* RECORD_NAME = "AB_Version";
    static constexpr const char* AB_KEY = "AB_TESTING_VERSION";
    int32_t version = 0;
    template <class V>
    void Visit(V& v) {
        v("version", version);
    }
};
} // namespace Internal

// One record encoded for the device.
struct MementoBundle {
    std::string data;    // XML, gzip, Base64
    int32_t version = 0; // full version: save format and record version
    std::string hash;    // Base64 HMAC-SHA256 of data
};

// The device layer of the save store: each record K as three preferences entries, K (the
// encoded record), K + "_v" (its full version) and K + "_i" (its signature).
class PersistentStorageLocal final : public IPersistentStorage {
public:
    static constexpr int32_t SAVE_FORMAT = 1;

    // Registers the A/B record and saves once, so the device always holds one.
    PersistentStorageLocal();

    void SaveAll() override;
    bool HasKey(const std::string& key) override;
    int GetKeyVersion(const std::string& key) override;
    void DeleteAll() override;
    void SetMetadata(const std::string&, BoxedValue) override {}
    void DeleteKey(const std::string& key) override;
    void GameCenterSaveComplete() override {}
    int GetSavedABVersion() override;
    std::string DumpCompleteSave() override;
    void RegisterRecord(const std::string& key, RecordRef record, int version,
                        bool localOnly) override;
    RecordRef LoadRecord(const std::string& key, bool localOnly, const RecordType& type) override;

    void RegisterABKeyAndSave();
    void Save(const std::string& key, const RecordRef& record, int version);
    // None when the record cannot be encoded (logged).
    std::optional<MementoBundle> EncodeMemento(const RecordRef& record, int version) const;
    // The stored signature of `key` matches `data`.
    bool CheckData(std::string_view data, const std::string& key) const;

    static int32_t MakeFullVersion(int32_t v) { return (v & 0xFFFF) | 0x10000; }
    static int32_t GetUserVersion(int32_t v) { return v & 0xFFFF; }
    static int32_t GetSaveVersion(int32_t v) {
        return static_cast<int32_t>(static_cast<uint32_t>(v) / 65536u);
    }

    // Writes a support dump's entries into the preferences store (not flushed).
    static void ImportSaveDump(const std::string& json);

    // Records are bounded before they are decoded.
    static constexpr size_t MAX_ENCODED_SIZE = 16u << 20;
    static constexpr size_t MAX_RECORD_SIZE = 32u << 20;

private:
    struct MementoRef {
        std::string key;
        int32_t version;
        RecordRef obj;
        // The record's text when it was last encoded, and that encoding.
        std::string encodedXml;
        std::optional<MementoBundle> encoded;
        // The record's fingerprint when its text was last written; none for a record replaced
        // since.
        std::optional<std::string> fingerprint;
    };
    MementoRef* Find(const std::string& key);
    static MementoBundle EncodeXml(const std::string& xml, int version);
    // The encoding of `xml`, taken from the texts encoded lately when it is one of them.
    MementoBundle EncodeKept(const std::string& xml, int version);
    static void Write(const std::string& key, const MementoBundle& bundle);

    std::vector<MementoRef> mementos_;
    // Texts encoded lately and their encoding (the same text always encodes to the same bytes):
    // records alike, such as the avatars' fresh ones, and a record back to an earlier text are
    // not compressed and signed again.
    std::unordered_map<std::string, MementoBundle> kept_;
    std::string fingerprint_; // taken on each save; kept for its buffer
};

} // namespace MarrowgateUtils
