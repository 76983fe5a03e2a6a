/*
 * Keeps registered records in memory and stores a record as gzipped, Base64-encoded XML with a
 * version and a signature beside it. Loading checks version, size and signature before it decodes,
 * and registers a record that reads well. SaveAll then writes what is registered; it shares the
 * object with whoever loaded it, so changes made through that reference need no new registration.
 * Encoding is the costly step, so fingerprints, remembered texts and a small cache stand in front
 * of it.
 */
#include "services/PersistentStorageLocal.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/PlayerPrefs.h"
#include "services/BuildKeys.h"
#include "services/Crypto.h"
#include "services/Log.h"

using engine::PlayerPrefs;

namespace MarrowgateUtils {

namespace {

std::string Signature(std::string_view data) {
    return Crypto::Base64Encode(Crypto::HmacSha256(BuildKeys::LOCAL_SAVE_KEY, data));
}

} // namespace

PersistentStorageLocal::PersistentStorageLocal() { RegisterABKeyAndSave(); }

// The pointer goes into mementos_, so a later registration or deletion may leave it dangling; use
// it at once.
PersistentStorageLocal::MementoRef* PersistentStorageLocal::Find(const std::string& key) {
    auto it = std::find_if(mementos_.begin(), mementos_.end(),
                           [&](const MementoRef& m) { return m.key == key; });
    return it == mementos_.end() ? nullptr : &*it;
}

void PersistentStorageLocal::RegisterRecord(const std::string& key, RecordRef record, int version,
                                            bool /*localOnly*/) {
    // A known key is replaced in place. Its last text and encoding stay, so a new object with the
    // same text needs no fresh compression.
    if (MementoRef* m = Find(key)) {
        m->version = version;
        m->obj = std::move(record);
        // The old fingerprint belongs to the replaced object; without it the next SaveAll must
        // write the new object's text and compare that.
        m->fingerprint.reset();
        return;
    }
    mementos_.push_back({key, version, std::move(record), {}, std::nullopt, std::nullopt});
}

MementoBundle PersistentStorageLocal::EncodeXml(const std::string& xml, int version) {
    MementoBundle bundle;
    bundle.data = Crypto::Base64Encode(Crypto::Gzip(xml));
    bundle.hash = Signature(bundle.data);
    bundle.version = MakeFullVersion(version);
    return bundle;
}

MementoBundle PersistentStorageLocal::EncodeKept(const std::string& xml, int version) {
    // Small and bounded: a few dozen records of a few kilobytes each.
    constexpr size_t kKeptTexts = 64;
    constexpr size_t kKeptTextSize = 64 * 1024;
    auto it = kept_.find(xml);
    if (it != kept_.end()) {
        MementoBundle bundle = it->second;
        // The version is outside the compressed and signed text, so one kept encoding serves
        // several versions: version 3 becomes 0x10003 here.
        bundle.version = MakeFullVersion(version);
        return bundle;
    }
    MementoBundle bundle = EncodeXml(xml, version);
    if (xml.size() <= kKeptTextSize) {
        // At 64 texts the whole cache is dropped, which costs some repeated encoding but needs no
        // record of age.
        if (kept_.size() >= kKeptTexts) kept_.clear();
        kept_.emplace(xml, bundle);
    }
    return bundle;
}

std::optional<MementoBundle> PersistentStorageLocal::EncodeMemento(const RecordRef& record,
                                                                   int version) const {
    if (!record) return std::nullopt;
    return EncodeXml(record.type->toXml(record.obj.get()), version);
}

void PersistentStorageLocal::Write(const std::string& key, const MementoBundle& bundle) {
    PlayerPrefs::SetString(key, bundle.data);
    PlayerPrefs::SetInt(key + "_v", bundle.version);
    PlayerPrefs::SetString(key + "_i", bundle.hash);
}

// Writes one record without registering it and without PlayerPrefs::Save, which SaveAll calls at
// its end.
void PersistentStorageLocal::Save(const std::string& key, const RecordRef& record, int version) {
    std::optional<MementoBundle> bundle = EncodeMemento(record, version);
    if (!bundle) {
        Log::e("Record {0} could not be encoded; it was not saved", key);
        return;
    }
    Write(key, *bundle);
}

void PersistentStorageLocal::SaveAll() {
    // A record that can't be encoded is skipped; the others still reach the device. Most saves
    // change one record or none: a record whose fingerprint and version are what they were at
    // its last save keeps its encoding without writing its text, one whose text is what was
    // last encoded keeps that encoding, and the preferences store writes only what differs.
    for (MementoRef& m : mementos_) {
        if (!m.obj) {
            Log::e("Record {0} could not be encoded; it was not saved", m.key);
            continue;
        }
        const int32_t full = MakeFullVersion(m.version);
        fingerprint_.clear();
        m.obj.type->fingerprint(m.obj.obj.get(), fingerprint_);
        // An unset fingerprint never equals a taken one, so a new or replaced record goes on to
        // have its text written.
        if (!m.encoded || m.encoded->version != full || m.fingerprint != fingerprint_) {
            std::string xml = m.obj.type->toXml(m.obj.obj.get());
            if (!m.encoded || m.encoded->version != full || xml != m.encodedXml) {
                m.encoded = EncodeKept(xml, m.version);
                m.encodedXml = std::move(xml);
            }
            // Updated even when the text turned out the same, so the next save can stop at the
            // fingerprint.
            m.fingerprint = fingerprint_;
        }
        Write(m.key, *m.encoded);
    }
    PlayerPrefs::Save();
}

bool PersistentStorageLocal::CheckData(std::string_view data, const std::string& key) const {
    std::string stored = PlayerPrefs::GetString(key + "_i", "");
    std::string expected = Signature(data);
    return stored.size() == expected.size() &&
           Crypto::SameBytes(reinterpret_cast<const uint8_t*>(stored.data()),
                             reinterpret_cast<const uint8_t*>(expected.data()), stored.size());
}

bool PersistentStorageLocal::HasKey(const std::string& key) {
    if (!PlayerPrefs::HasKey(key)) return false;
    uint32_t v = static_cast<uint32_t>(PlayerPrefs::GetInt(key + "_v", 0));
    // Unsigned wrap makes this one range test for save format 1: 65537 gives 1 and passes, 131072
    // gives 65536 and fails, and 0 wraps to a huge number and fails.
    if (v - 65536u > 65535u) return false;
    return CheckData(PlayerPrefs::GetString(key, ""), key);
}

int PersistentStorageLocal::GetKeyVersion(const std::string& key) {
    return GetUserVersion(PlayerPrefs::GetInt(key + "_v", 0));
}

RecordRef PersistentStorageLocal::LoadRecord(const std::string& key, bool /*localOnly*/,
                                             const RecordType& type) {
    const int32_t full = PlayerPrefs::GetInt(key + "_v", 0);
    const std::string data = PlayerPrefs::GetString(key, "");
    if (GetSaveVersion(full) == SAVE_FORMAT && data.size() <= MAX_ENCODED_SIZE &&
        CheckData(data, key)) {
        std::shared_ptr<void> obj;
        if (auto bytes = Crypto::Base64Decode(data)) {
            if (auto xml = Crypto::Gunzip(*bytes, MAX_RECORD_SIZE)) obj = type.fromXml(*xml);
        }
        if (obj) {
            RecordRef ref{std::move(obj), &type};
            // The registered reference and the returned one share the object, so the caller's
            // later changes reach SaveAll.
            RegisterRecord(key, ref, GetUserVersion(full), false);
            return ref;
        }
        // Signed by us yet unreadable: start afresh rather than fail the caller.
        Log::w("Record {0} could not be read; starting from a fresh one", key);
    }
    // A fresh record is handed out unregistered; the caller has to register it before SaveAll will
    // write it.
    return RecordRef{type.make(), &type};
}

void PersistentStorageLocal::DeleteAll() {
    PlayerPrefs::DeleteAll();
    // Without this the next SaveAll would write the deleted records back. kept_ may stay, as it is
    // keyed by text and not by record.
    mementos_.clear();
}

void PersistentStorageLocal::DeleteKey(const std::string& key) {
    PlayerPrefs::DeleteKey(key);
    std::erase_if(mementos_, [&](const MementoRef& m) { return m.key == key; });
}

void PersistentStorageLocal::RegisterABKeyAndSave() {
    RecordRef ab =
        LoadRecord(Internal::AB_Version::AB_KEY, false, RecordTypeOf<Internal::AB_Version>());
    // LoadRecord registers only what it read from the device. This call adds a fresh record too,
    // and sets version 1 either way.
    RegisterRecord(Internal::AB_Version::AB_KEY, ab, 1, false);
    SaveAll();
}

int PersistentStorageLocal::GetSavedABVersion() {
    auto ab = Load<Internal::AB_Version>(Internal::AB_Version::AB_KEY, false);
    return ab ? ab->version : 0;
}

std::string PersistentStorageLocal::DumpCompleteSave() {
    nlohmann::ordered_json dump = nlohmann::ordered_json::object();
    for (const MementoRef& m : mementos_) {
        // Encoded from the live objects, so the dump shows changes not yet saved.
        std::optional<MementoBundle> b = EncodeMemento(m.obj, m.version);
        if (!b) continue;
        dump[m.key] = b->data;
        // Text, because ImportSaveDump skips members that are not strings.
        dump[m.key + "_v"] = std::to_string(b->version);
        dump[m.key + "_i"] = b->hash;
    }
    return dump.dump();
}

void PersistentStorageLocal::ImportSaveDump(const std::string& json) {
    nlohmann::json dump = nlohmann::json::parse(json, nullptr, false);
    if (!dump.is_object()) {
        Log::w("Save dump is not a JSON object");
        return;
    }
    int members = 0;
    for (auto it = dump.begin(); it != dump.end(); ++it) {
        if (!it.value().is_string()) continue;
        const std::string& name = it.key();
        const std::string text = it.value().get<std::string>();
        if (name.size() > 2 && name.ends_with("_v")) {
            PlayerPrefs::SetInt(name, std::atoi(text.c_str()));
        } else {
            PlayerPrefs::SetString(name, text);
        }
        ++members;
    }
    // A record takes three entries, so six members are two records.
    Log::d("Imported {0} values", members / 3);
}

} // namespace MarrowgateUtils
