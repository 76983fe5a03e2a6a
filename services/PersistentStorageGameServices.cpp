/*
 * Keeps the game's records in step between the device layer and one signed cloud blob. Live
 * records are registered in mementos_; SaveAll copies the shareable ones into memento_, which is
 * what gets uploaded. A cloud save that arrives is checked, decoded and parked in pendingMemento_
 * until one of the ConflictResolve methods decides its fate. The loaded_ flag guards the cloud
 * copy: nothing is uploaded until the platform's answer has been dealt with.
 */
#include "services/PersistentStorageGameServices.h"

#include <chrono>
#include <cmath>

#include "engine/Parse.h"
#include "engine/PlayerPrefs.h"
#include "engine/Time.h"
#include "engine/Trace.h"
#include "services/BuildKeys.h"
#include "services/Crypto.h"
#include "services/GameMetrics.h"
#include "services/GameServices.h"
#include "services/GameSettings.h"
#include "services/Log.h"

namespace MarrowgateUtils {

namespace {

// A record that came from the cloud, kept as its XML until its owner loads it with its own
// class. Written back as it came, so a record whose owner has not loaded it yet still reaches
// the device and the next upload unchanged.
struct CloudRecord {
    std::string xml;
};

// The address of this object serves as a tag: LoadRecord compares a record's type with it to tell
// raw cloud XML from a record already in its own class.
const RecordType CLOUD_RECORD{
    "CloudRecord",
    [] { return std::static_pointer_cast<void>(std::make_shared<CloudRecord>()); },
    [](const void* r) { return static_cast<const CloudRecord*>(r)->xml; },
    [](std::string_view text) {
        return std::static_pointer_cast<void>(
            std::make_shared<CloudRecord>(CloudRecord{std::string(text)}));
    },
    [](const void* r, std::string& out) {
        xml::AppendFingerprint(out, static_cast<const CloudRecord*>(r)->xml);
    },
};

// Signs the Base64 text rather than the bytes inside it, so a blob can be checked before anything
// is decoded or unpacked.
std::string CloudSignature(std::string_view payload) {
    return Crypto::Base64Encode(Crypto::HmacSha256(BuildKeys::CLOUD_SAVE_KEY, payload));
}

// The view borrows the vector's memory, so it must not outlive it.
std::string_view AsText(const std::vector<uint8_t>& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Builds BoxedMemento with a version and a memento, which holds one item per record under values,
// plus the metadata. ReadPayload relies on the same names.
std::string PayloadXml(const PersistentStorageGameServices::BoxedMemento& boxed) {
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("BoxedMemento");
    root.append_child("version").text().set(boxed.version);
    pugi::xml_node memento = root.append_child("memento");
    pugi::xml_node values = memento.append_child("values");
    for (const auto& [key, data] : boxed.memento.values) {
        if (!data.value) continue;
        pugi::xml_document record;
        // The record's text is parsed again so that it nests as an element instead of escaped
        // text. One that fails to parse costs only itself, not the whole upload.
        if (!xml::Parse(data.value.type->toXml(data.value.obj.get()), record)) {
            Log::e("Record {0} could not be written for the cloud; it is left out", key);
            continue;
        }
        pugi::xml_node item = values.append_child("item");
        item.append_attribute("key") = key.c_str();
        item.append_attribute("version") = data.version;
        item.append_copy(record.document_element());
    }
    boxed.memento.metadata->WriteXml(memento.append_child("metadata"));
    return xml::Print(doc);
}

// Steps over comments and stray text. The empty node returned when there is no element tests as
// false, which ReadPayload uses to reject the item.
pugi::xml_node FirstElement(pugi::xml_node parent) {
    for (pugi::xml_node n : parent.children())
        if (n.type() == pugi::node_element) return n;
    return {};
}

// Record versions live in the low 16 bits of the device's full version.
constexpr int32_t MAX_RECORD_VERSION = 0xFFFF;

} // namespace

PersistentStorageGameServices::PersistentStorageGameServices(
    IGameServicesInternal* gameServices, std::unique_ptr<PersistentStorageLocal> localStorage)
    : gameServices_(gameServices), localStorage_(std::move(localStorage)) {
    // The saved metadata is loaded before it is registered, so the device layer and memento_ share
    // one object and later edits to it are what gets saved.
    if (localStorage_->HasKey(METADATA_KEY))
        memento_.metadata = localStorage_->Load<SaveMetadata>(METADATA_KEY, false);
    localStorage_->Register(METADATA_KEY, memento_.metadata, VERSION_METADATA, false);
}

void PersistentStorageGameServices::RegisterRecord(const std::string& key, RecordRef record,
                                                   int version, bool localOnly) {
    // The record is copied here first because the next line moves it away.
    mementos_[key] = MementoRef{version, record, localOnly};
    localStorage_->RegisterRecord(key, std::move(record), version, localOnly);
}

bool PersistentStorageGameServices::HasKey(const std::string& key) {
    return memento_.values.count(key) != 0 || localStorage_->HasKey(key);
}

int PersistentStorageGameServices::GetKeyVersion(const std::string& key) {
    auto it = memento_.values.find(key);
    return it != memento_.values.end() ? it->second.version : localStorage_->GetKeyVersion(key);
}

RecordRef PersistentStorageGameServices::LoadRecord(const std::string& key, bool localOnly,
                                                    const RecordType& type) {
    auto it = memento_.values.find(key);
    // A key absent from memento_ has not been saved or taken from the cloud in this session, so
    // the device layer is asked for it.
    if (localOnly || it == memento_.values.end()) {
        RecordRef r = localStorage_->LoadRecord(key, localOnly, type);
        RegisterRecord(key, r, localStorage_->GetKeyVersion(key), localOnly);
        return r;
    }
    RecordRef r = it->second.value;
    int32_t version = it->second.version;
    // A cloud record becomes its real class on first use, since only the caller knows the type.
    if (r && r.type == &CLOUD_RECORD) {
        std::shared_ptr<void> obj = type.fromXml(static_cast<const CloudRecord*>(r.obj.get())->xml);
        if (obj) {
            r = RecordRef{std::move(obj), &type};
        } else {
            Log::e("Cloud record {0} is not a {1}; starting from a fresh one", key, type.name);
            r = RecordRef{type.make(), &type};
            // The fresh record holds none of the old data, so it must not carry the old version
            // number either.
            version = 0;
        }
    } else if (r && r.type != &type) {
        // A key is always used with one record class; a mismatch is a fault, not a crash.
        Log::e("Record {0} is a {1}, not a {2}; starting from a fresh one", key, r.type->name,
               type.name);
        r = RecordRef{type.make(), &type};
        version = 0;
    } else if (!r) {
        r = RecordRef{type.make(), &type};
    }
    // Registering the typed object lets the next SaveAll put it in memento_ in place of the raw
    // cloud XML.
    RegisterRecord(key, r, version, localOnly);
    return r;
}

void PersistentStorageGameServices::SaveAll() {
    for (const auto& [key, m] : mementos_) {
        // A key that was shareable earlier may still sit in memento_; erasing it keeps a
        // local-only record out of the upload.
        if (m.localOnly)
            memento_.values.erase(key);
        else
            memento_.values[key] = Data{m.version, m.obj};
    }
    // The metadata is itself registered with the device layer, so it is brought up to date before
    // that layer writes.
    SaveLocalMetadata();
    localStorage_->SaveAll();
}

void PersistentStorageGameServices::SaveLocalMetadata() {
    SaveMetadata& metadata = *memento_.metadata;
    IGameServices* services = gameServices_ ? gameServices_->GetPublicInterface() : nullptr;
    // The id is written only when none is there. Overwriting it would hide a change of player from
    // CheckPlayerId.
    if (services != nullptr && services->IsSignedIn() && metadata.count(METADATA_PLAYERID) == 0) {
        metadata[METADATA_PLAYERID] = services->GetPlayerId();
        Log::d("Tainted cloud save with player id {0}",
               std::get<std::string>(metadata[METADATA_PLAYERID]));
    }
    if (gameMetrics_ != nullptr)
        metadata[METADATA_PLAYTIME] =
            GameServicesAndroid::ToMilliseconds(gameMetrics_->GetPlayTime());
}

// The new Memento brings a new metadata object, so it has to be registered again; otherwise later
// metadata changes would not reach the device. A pending cloud save is left alone.
void PersistentStorageGameServices::Wipe() {
    memento_ = Memento{};
    mementos_.clear();
    localStorage_->DeleteAll();
    localStorage_->Register(METADATA_KEY, memento_.metadata, VERSION_METADATA, false);
}

// With no records left, SaveToCloud writes the device but stops before uploading, so the cloud
// save outlives the wipe.
void PersistentStorageGameServices::DeleteAll() {
    Wipe();
    SaveToCloud();
}

void PersistentStorageGameServices::ReloadData() {
    Wipe();
    loaded_ = false;
}

void PersistentStorageGameServices::SetMetadata(const std::string& key, BoxedValue value) {
    (*memento_.metadata)[key] = std::move(value);
}

// The key has to leave mementos_ as well, or the next SaveAll would bring the record back.
void PersistentStorageGameServices::DeleteKey(const std::string& key) {
    localStorage_->DeleteKey(key);
    memento_.values.erase(key);
    mementos_.erase(key);
}

// --- Cloud save ---

bool PersistentStorageGameServices::CloudSaveOn() const {
    return gameSettings_ == nullptr || gameSettings_->GetBool(GameSettings::KEY_CLOUDSAVE, true);
}

// For an upload begun at 100 s this holds until just before 130 s; from then on a new upload may
// start without a confirmation.
bool PersistentStorageGameServices::UploadUnconfirmed() const {
    return savingToCloud_ &&
           engine::Time::realtimeSinceStartupAsDouble() - savingSince_ < SAVE_CONFIRM_TIMEOUT_SECS;
}

void PersistentStorageGameServices::SaveToCloud() {
    if (UploadUnconfirmed()) {
        Log::d("Already saving game to cloud. Ignoring...");
        // Only the upload waits: what the player did since must still reach the device.
        SaveAll();
        return;
    }
    // The flag can still be set here only when the wait has run out, because the check above
    // returns otherwise.
    if (savingToCloud_)
        Log::w("The cloud did not confirm the last upload within {0} s; uploading again",
               SAVE_CONFIRM_TIMEOUT_SECS);
    savingToCloud_ = true;
    savingSince_ = engine::Time::realtimeSinceStartupAsDouble();
    SaveAll();
    // While loaded_ is false the cloud may hold a save nobody has compared with this one, and
    // uploading could overwrite it. The device copy is already written by now.
    if (!loaded_ || !CloudSaveOn() || gameServices_ == nullptr) {
        savingToCloud_ = false;
        return;
    }
    if (memento_.values.empty()) {
        // Right after a wipe: an empty upload would replace a cloud save that may be the
        // player's only copy.
        Log::d("No records to upload; the cloud save is left as it is");
        savingToCloud_ = false;
        return;
    }
    const std::string blob = MakeBlob(BoxedMemento{SAVE_VERSION, memento_});
    Log::d("Saving game state to cloud.");
    // At the precision the play time is saved on the device (whole seconds), so this device's
    // upload, read back after a restart, is never ahead of the game that made it.
    const TimeSpan playTime =
        gameMetrics_ != nullptr
            ? std::chrono::duration_cast<TimeSpan>(
                  std::chrono::floor<std::chrono::seconds>(gameMetrics_->GetPlayTime()))
            : TimeSpan{0};
    // With 125.8 s played, 125 s is sent. The flag stays set until GameCenterSaveComplete clears
    // it or the timeout passes.
    gameServices_->SaveGameState(playTime, blob);
    // Play times follow the device clock, so they stay out of the trace: a replay gives the same.
    engine::Trace::Emit("CloudSaveUploaded", {{"records", memento_.values.size()}});
    SaveLocalMetadata();
    localStorage_->SaveAll();
}

// The result is the signature, a colon and the payload. Base64 contains no colon, so LoadFromCloud
// can split the two apart again.
std::string PersistentStorageGameServices::MakeBlob(const BoxedMemento& boxed) {
    const std::string payload = Crypto::Base64Encode(Crypto::Gzip(PayloadXml(boxed)));
    return CloudSignature(payload) + ":" + payload;
}

// True means a save is pending and a ConflictResolve method must follow, as loaded_ is not set on
// that path. An oversized, malformed, wrongly signed or not newer save is passed over and uploads
// are opened.
bool PersistentStorageGameServices::LoadFromCloud(int64_t playTime, const std::string& data) {
    Log::d("Got clound memento playtime = {0}", playTime);
    std::vector<std::string_view> parts;
    if (data.size() <= MAX_BLOB_SIZE) {
        std::string_view rest = data;
        // Text such as "a:b:c" gives three parts, of which the first two are used; text without a
        // colon gives one and is refused below.
        for (size_t colon; (colon = rest.find(':')) != std::string_view::npos;) {
            parts.push_back(rest.substr(0, colon));
            rest.remove_prefix(colon + 1);
        }
        parts.push_back(rest);
    }
    if (data.size() > MAX_BLOB_SIZE) {
        Log::e("Cloud memento of {0} bytes is too large to read",
               static_cast<int64_t>(data.size()));
    } else if (parts.size() < 2) {
        Log::e("Invalid cloud memento, split did not find two parts!");
    } else if (const std::vector<uint8_t> payload(parts[1].begin(), parts[1].end());
               !CheckCloudData(payload, std::string(parts[0]))) {
        Log::e("Failed hash check for cloud load!");
    } else {
        const int64_t localPlayTime = LocalPlayTime();
        // In whole milliseconds: a cloud save any amount newer is the newer one.
        if (localPlayTime < playTime) {
            const bool kept = ProcessCloudData(payload);
            engine::Trace::Emit("CloudSaveDelivered", {{"kept", kept}});
            // Returning here skips setting loaded_, so a signed save that could not be read does
            // not by itself open the way for an upload over it.
            return kept;
        }
        engine::Trace::Emit("CloudSaveDelivered", {{"kept", false}});
        Log::d("Current playtime {0} is greater than cloud memento playtime {1}. Ignoring...",
               localPlayTime, playTime);
    }
    loaded_ = true;
    return false;
}

// Live play time wins over the saved one. A missing or differently typed value counts as 0, so a
// cloud save with any play time at all is then newer.
int64_t PersistentStorageGameServices::LocalPlayTime() const {
    if (gameMetrics_ != nullptr)
        return GameServicesAndroid::ToMilliseconds(gameMetrics_->GetPlayTime());
    auto it = memento_.metadata->find(METADATA_PLAYTIME);
    const int64_t* saved =
        it != memento_.metadata->end() ? std::get_if<int64_t>(&it->second) : nullptr;
    return saved != nullptr ? *saved : 0;
}

bool PersistentStorageGameServices::CheckCloudData(const std::vector<uint8_t>& dataB,
                                                   const std::string& goodHash) const {
    const std::string expected = CloudSignature(AsText(dataB));
    // The sizes are compared first because the byte comparison reads expected.size() bytes from
    // both sides.
    return goodHash.size() == expected.size() &&
           Crypto::SameBytes(reinterpret_cast<const uint8_t*>(goodHash.data()),
                             reinterpret_cast<const uint8_t*>(expected.data()), expected.size());
}

std::optional<PersistentStorageGameServices::BoxedMemento>
PersistentStorageGameServices::ReadPayload(std::string_view payloadText) {
    std::optional<Crypto::Bytes> zipped = Crypto::Base64Decode(payloadText);
    if (!zipped) return std::nullopt;
    // A small compressed blob can unpack to a huge text, so the output has its own limit besides
    // the one on the blob.
    std::optional<std::string> text = Crypto::Gunzip(*zipped, MAX_PAYLOAD_SIZE);
    if (!text) return std::nullopt;
    pugi::xml_document doc;
    if (!xml::Parse(*text, doc)) return std::nullopt;
    pugi::xml_node root = doc.document_element();
    if (std::string_view(root.name()) != "BoxedMemento") return std::nullopt;
    BoxedMemento boxed;
    if (!xml::ReadText(root.child("version"), boxed.version)) return std::nullopt;
    // Another version's layout is not read: its number is all the caller needs.
    if (boxed.version != SAVE_VERSION) return boxed;

    pugi::xml_node memento = root.child("memento");
    if (!memento || !boxed.memento.metadata->ReadXml(memento.child("metadata")))
        return std::nullopt;
    for (pugi::xml_node item : memento.child("values").children("item")) {
        const std::string key = item.attribute("key").as_string();
        int32_t version = -1;
        pugi::xml_node record = FirstElement(item);
        // Versions from 0 to 65535 are accepted. A bad item is skipped and the rest of the save is
        // still read.
        if (!engine::TryParse(item.attribute("version").as_string(), version) || version < 0 ||
            version > MAX_RECORD_VERSION || key.empty() || !record) {
            Log::w("Cloud record {0} is malformed; it is left out", key);
            continue;
        }
        // Taking these from the cloud would let ConflictResolveRemote register a record over the
        // device's own metadata or AB version.
        if (key == METADATA_KEY || key == Internal::AB_Version::AB_KEY) continue; // device-only
        pugi::xml_document one;
        one.append_copy(record);
        // If a key appears twice, the later item replaces the earlier one.
        boxed.memento.values[key] =
            Data{version, RecordRef{CLOUD_RECORD.fromXml(xml::Print(one)), &CLOUD_RECORD}};
    }
    return boxed;
}

bool PersistentStorageGameServices::ProcessCloudData(const std::vector<uint8_t>& dataB) {
    Log::d("Loading cloud memento!");
    std::optional<BoxedMemento> boxed = ReadPayload(AsText(dataB));
    if (!boxed) {
        // Signed by this game yet unreadable: leave it in the cloud rather than overwrite it.
        Log::e("Cloud memento could not be decoded; it is ignored");
        return false;
    }
    if (boxed->version != SAVE_VERSION) {
        Log::w("Cloud memento version {0} unsupported.", boxed->version);
        return false;
    }
    // The live records stay untouched until the conflict is resolved. A save that was already
    // pending is replaced.
    pendingMemento_ = std::move(boxed->memento);
    Log::d("Finished processing cloud memento. Waitting for conflict resolution...");
    return true;
}

// There is no cloud copy to lose, so uploads may begin.
void PersistentStorageGameServices::CloudDataNotFound() {
    Log::d("No cloud memento found to load.");
    loaded_ = true;
}

// The shared empty map gives callers a valid reference when nothing is pending. A reference to
// pending metadata should not be kept past the conflict's resolution.
const SaveMetadata& PersistentStorageGameServices::RemoteMetadata() const {
    static const SaveMetadata none;
    return pendingMemento_ ? *pendingMemento_->metadata : none;
}

void PersistentStorageGameServices::ConflictResolveRemote() {
    Log::d("Cloud save conflict resolved by REMOTE.");
    engine::Trace::Emit("CloudConflictResolved", {{"answer", "REMOTE"}});
    if (!pendingMemento_) {
        Log::w("No cloud save is pending; the local save stays");
        return;
    }
    memento_ = std::move(*pendingMemento_);
    // Moving the contents out leaves the optional engaged, so it must be reset for
    // HasPendingMemento to turn false.
    pendingMemento_.reset();
    localStorage_->DeleteAll();
    localStorage_->Register(METADATA_KEY, memento_.metadata, VERSION_METADATA, false);
    Log::d("Updating local 'mementos' with cloud memento...");
    // Cloud records are never local-only, hence the false. They stay raw XML until LoadRecord asks
    // for them with a type.
    for (const auto& [key, data] : memento_.values)
        RegisterRecord(key, data.value, data.version, false);
    loaded_ = true;
}

// Nothing is uploaded here; the next SaveToCloud may replace the cloud copy.
void PersistentStorageGameServices::ConflictResolveLocal() {
    Log::d("Cloud save conflict resolved by LOCAL.");
    engine::Trace::Emit("CloudConflictResolved", {{"answer", "LOCAL"}});
    pendingMemento_.reset();
    loaded_ = true;
}

void PersistentStorageGameServices::ConflictResolveDisable() {
    Log::d("Cloud save conflict resolved by DISABLE.");
    engine::Trace::Emit("CloudConflictResolved", {{"answer", "DISABLE"}});
    if (gameSettings_ != nullptr) gameSettings_->SetBool(GameSettings::KEY_CLOUDSAVE, false);
    pendingMemento_.reset();
    // Uploads stay off while this is false, but SaveToCloud still writes the device.
    loaded_ = false;
}

// The answer to the request comes back through LoadFromCloud or CloudDataNotFound, and uploads
// wait for it.
void PersistentStorageGameServices::EnableCloudSave(bool enable) {
    loaded_ = false;
    if (enable && gameServices_ != nullptr) gameServices_->LoadGameStateAsync();
}

void PersistentStorageGameServices::GameCenterSaveComplete() {
    savingToCloud_ = false;
    setRestartingCloudSave(false);
}

// The check passes when nobody is signed in or no usable id is saved, since there is then nothing
// to compare.
bool PersistentStorageGameServices::CheckPlayerId() {
    IGameServices* services = gameServices_ ? gameServices_->GetPublicInterface() : nullptr;
    if (services == nullptr || !services->IsSignedIn()) return true;
    auto it = memento_.metadata->find(METADATA_PLAYERID);
    if (it == memento_.metadata->end()) return true;
    const std::string* saved = std::get_if<std::string>(&it->second);
    return saved == nullptr || *saved == services->GetPlayerId();
}

// Stored as 0 or 1; a missing entry reads as false.
bool PersistentStorageGameServices::restartingCloudSave() const {
    return engine::PlayerPrefs::GetInt(RESTARTING_CLOUD_SAVE_KEY, 0) != 0;
}

void PersistentStorageGameServices::setRestartingCloudSave(bool value) {
    engine::PlayerPrefs::SetInt(RESTARTING_CLOUD_SAVE_KEY, value ? 1 : 0);
}

} // namespace MarrowgateUtils
