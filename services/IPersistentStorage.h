#pragma once

#include <memory>
#include <string>

#include "services/Record.h"

namespace MarrowgateUtils {

// How the save store handles one record class without knowing it: make a fresh one, write it as
// XML, read it back, take its fingerprint.
struct RecordType {
    const char* name;
    std::shared_ptr<void> (*make)();
    std::string (*toXml)(const void* record);
    std::shared_ptr<void> (*fromXml)(std::string_view xml); // null when the text is not one
    // Appends the record's fingerprint (xml::AppendFingerprint).
    void (*fingerprint)(const void* record, std::string& out);
};

template <Record T>
const RecordType& RecordTypeOf() {
    static const RecordType type{
        T::RECORD_NAME,
        [] { return std::static_pointer_cast<void>(std::make_shared<T>()); },
        [](const void* r) { return RecordToXml(*static_cast<const T*>(r)); },
        [](std::string_view text) -> std::shared_ptr<void> {
            auto r = RecordFromXml<T>(text);
            return r ? std::make_shared<T>(std::move(*r)) : nullptr;
        },
        [](const void* r, std::string& out) {
            xml::AppendFingerprint(out, *static_cast<const T*>(r));
        },
    };
    return type;
}

// An owner's record as the store holds it: the owner's own object (it keeps changing it, and
// each save writes what it holds then) with the way to encode it.
struct RecordRef {
    std::shared_ptr<void> obj;
    const RecordType* type = nullptr;
    explicit operator bool() const { return obj != nullptr; }
};

template <Record T>
RecordRef MakeRecordRef(std::shared_ptr<T> obj) {
    return RecordRef{std::static_pointer_cast<void>(std::move(obj)), &RecordTypeOf<T>()};
}

// Keyed, versioned saved records. Owners load or register their record once, change it freely,
// and whoever completes a change that must not be lost calls SaveAll.
class IPersistentStorage {
public:
    virtual ~IPersistentStorage() = default;

    virtual void SaveAll() = 0;

    template <Record T>
    void Register(const std::string& key, std::shared_ptr<T> obj, int version, bool localOnly) {
        RegisterRecord(key, MakeRecordRef(std::move(obj)), version, localOnly);
    }
    virtual bool HasKey(const std::string& key) = 0;
    virtual int GetKeyVersion(const std::string& key) = 0;
    // The stored record (registered), or a fresh one when none valid is stored.
    template <Record T>
    std::shared_ptr<T> Load(const std::string& key, bool localOnly) {
        return std::static_pointer_cast<T>(LoadRecord(key, localOnly, RecordTypeOf<T>()).obj);
    }
    virtual void DeleteAll() = 0;
    virtual void SetMetadata(const std::string& key, BoxedValue value) = 0;
    virtual void DeleteKey(const std::string& key) = 0;
    virtual void GameCenterSaveComplete() = 0;
    virtual int GetSavedABVersion() = 0;
    virtual std::string DumpCompleteSave() = 0;

    virtual void RegisterRecord(const std::string& key, RecordRef record, int version,
                                bool localOnly) = 0;
    virtual RecordRef LoadRecord(const std::string& key, bool localOnly,
                                 const RecordType& type) = 0;
};

} // namespace MarrowgateUtils
