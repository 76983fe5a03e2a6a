#include "services/PersistentStorageGameServices.h"

#include "services/Log.h"

namespace MarrowgateUtils {

PersistentStorageGameServices::PersistentStorageGameServices(
    IGameServicesInternal* gameServices, std::unique_ptr<PersistentStorageLocal> localStorage)
    : gameServices_(gameServices), localStorage_(std::move(localStorage)),
      metadata_(std::make_shared<SaveMetadata>()) {
    if (localStorage_->HasKey(METADATA_KEY))
        metadata_ = localStorage_->Load<SaveMetadata>(METADATA_KEY, false);
    localStorage_->Register(METADATA_KEY, metadata_, 1, false);
}

void PersistentStorageGameServices::RegisterRecord(const std::string& key, RecordRef record,
                                                   int version, bool localOnly) {
    mementos_[key] = MementoRef{version, record, localOnly};
    localStorage_->RegisterRecord(key, std::move(record), version, localOnly);
}

bool PersistentStorageGameServices::HasKey(const std::string& key) {
    return values_.count(key) != 0 || localStorage_->HasKey(key);
}

int PersistentStorageGameServices::GetKeyVersion(const std::string& key) {
    auto it = values_.find(key);
    return it != values_.end() ? it->second.version : localStorage_->GetKeyVersion(key);
}

RecordRef PersistentStorageGameServices::LoadRecord(const std::string& key, bool localOnly,
                                                    const RecordType& type) {
    auto it = values_.find(key);
    if (localOnly || it == values_.end()) {
        RecordRef r = localStorage_->LoadRecord(key, localOnly, type);
        RegisterRecord(key, r, localStorage_->GetKeyVersion(key), localOnly);
        return r;
    }
    RecordRef r = it->second.value;
    int32_t version = it->second.version;
    if (r && r.type != &type) {
        // A key is always used with one record class; a mismatch is a fault, not a crash.
        Log::e("Record {0} is a {1}, not a {2}; starting from a fresh one", key, r.type->name,
               type.name);
        r = RecordRef{type.make(), &type};
        version = 0;
    } else if (!r) {
        r = RecordRef{type.make(), &type};
    }
    RegisterRecord(key, r, version, localOnly);
    return r;
}

void PersistentStorageGameServices::SaveAll() {
    for (const auto& [key, m] : mementos_) {
        if (m.localOnly)
            values_.erase(key);
        else
            values_[key] = Data{m.version, m.obj};
    }
    localStorage_->SaveAll();
}

void PersistentStorageGameServices::DeleteAll() {
    localStorage_->DeleteAll();
    mementos_.clear();
    values_.clear();
    metadata_->clear();
    localStorage_->Register(METADATA_KEY, metadata_, 1, false);
}

void PersistentStorageGameServices::SetMetadata(const std::string& key, BoxedValue value) {
    (*metadata_)[key] = std::move(value);
}

void PersistentStorageGameServices::DeleteKey(const std::string& key) {
    localStorage_->DeleteKey(key);
    values_.erase(key);
    mementos_.erase(key);
}

void PersistentStorageGameServices::GameCenterSaveComplete() { savingToCloud_ = false; }

} // namespace MarrowgateUtils
