#pragma once

#include <memory>
#include <utility>

#include "services/IPersistentStorage.h"
#include "services/Services.h"

namespace MarrowgateUtils {

// A saved record that every object of one class shares. It is read from the hub's storage the
// first time it is asked for, a fresh one is registered when none of this version is saved, and
// it is read again once the hub's storage is a new one (a fresh start). `T` is a record; it is
// checked where the record is read, since a class's own record is complete only after the class.
template <class T>
class SharedRecord {
public:
    SharedRecord(const char* key, int version) : key_(key), version_(version) {}

    T& Get() {
        IPersistentStorage& storage = Services::GetInstance().GetPersistentStorage();
        if (record_ != nullptr && storage_ == &storage) return *record_;
        storage_ = &storage;
        if (storage.HasKey(key_) && storage.GetKeyVersion(key_) == version_) {
            if (std::shared_ptr<T> loaded = storage.Load<T>(key_, false)) {
                record_ = std::move(loaded);
                return *record_;
            }
        }
        Reset();
        return *record_;
    }

    // A fresh record in place of the saved one.
    void Reset() {
        IPersistentStorage& storage = Services::GetInstance().GetPersistentStorage();
        storage_ = &storage;
        record_ = std::make_shared<T>();
        storage.Register(key_, record_, version_, false);
    }

private:
    const char* key_;
    int version_;
    std::shared_ptr<T> record_;
    const IPersistentStorage* storage_ = nullptr;
};

} // namespace MarrowgateUtils
