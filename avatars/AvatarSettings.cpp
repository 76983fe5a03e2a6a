/*
 * Keeps the settings objects findable by template, by name and by rarity, and ties each one's
 * progress record to storage. Awake and OnDestroy add and remove the raw pointers, so the shared
 * registries hold no destroyed object. Load has to run before a reset can be saved, because it
 * builds the storage key. The getters and setters all reach the record through Record, which
 * creates it on demand.
 */
#include "avatars/AvatarSettings.h"

#include <algorithm>

#include "engine/Format.h"
#include "engine/Template.h"
#include "services/IPersistentStorage.h"
#include "services/Log.h"
#include "services/SavedBounds.h"
#include "services/Services.h"

using MarrowgateUtils::IPersistentStorage;
using MarrowgateUtils::Log;
using MarrowgateUtils::Services;

namespace {
constexpr const char* PERSISTENT_KEY_FORMAT = "{0}_unlockGemPersistency";
}

AvatarSettings* AvatarSettings::GetSettings(const engine::Template* avatarTemplate) {
    auto it = avSettingsDic.find(avatarTemplate);
    return it == avSettingsDic.end() ? nullptr : it->second;
}

AvatarSettings* AvatarSettings::GetSettings(const std::string& avatarName) {
    auto it = nameToSettingsDic.find(avatarName);
    return it == nameToSettingsDic.end() ? nullptr : it->second;
}

// Scans the registration list rather than a map, so the result keeps that order; it is empty when
// nothing matches.
std::vector<AvatarSettings*> AvatarSettings::GetSettings(Avatar::AvatarRarity rarity) {
    std::vector<AvatarSettings*> found;
    for (AvatarSettings* settings : registered)
        if (settings->rarity == rarity) found.push_back(settings);
    return found;
}

// The two keys are claimed separately: an object whose template is taken but whose name is new is
// still listed and can be found by name. One that wins neither key stays out of the list.
void AvatarSettings::Add(AvatarSettings* settings) {
    if (settings == nullptr) return;
    if (std::find(registered.begin(), registered.end(), settings) != registered.end()) return;
    bool added = false;
    if (settings->avatarTemplate != nullptr) {
        if (avSettingsDic.emplace(settings->avatarTemplate, settings).second) {
            added = true;
        } else {
            Log::e("Avatar settings: a second settings object for template {0} is ignored",
                   settings->avatarTemplate->name());
        }
    }
    if (!settings->avatarName.empty()) {
        if (nameToSettingsDic.emplace(settings->avatarName, settings).second) {
            added = true;
        } else {
            Log::e("Avatar settings: a second settings object named {0} is ignored",
                   settings->avatarName);
        }
    }
    if (added) registered.push_back(settings);
}

void AvatarSettings::Remove(AvatarSettings* settings) {
    auto byTemplate = avSettingsDic.find(settings->avatarTemplate);
    // The entry may belong to another object that claimed the key first; comparing the pointer
    // keeps a refused duplicate from removing it.
    if (byTemplate != avSettingsDic.end() && byTemplate->second == settings)
        avSettingsDic.erase(byTemplate);
    auto byName = nameToSettingsDic.find(settings->avatarName);
    if (byName != nameToSettingsDic.end() && byName->second == settings)
        nameToSettingsDic.erase(byName);
    std::erase(registered, settings);
}

void AvatarSettings::ResetGame() {
    for (AvatarSettings* settings : registered) settings->Reset();
}

void AvatarSettings::Load() { Load(Services::GetInstance().GetPersistentStorage()); }

void AvatarSettings::Load(IPersistentStorage& storage) {
    // For an avatarName of "Foo" the key is "Foo_unlockGemPersistency", so renaming an avatar cuts
    // it off from its saved record.
    persistentName = engine::Format(PERSISTENT_KEY_FORMAT, avatarName);
    if (storage.HasKey(persistentName) &&
        storage.GetKeyVersion(persistentName) == PERSISTENT_VERSION) {
        persistentState_ = storage.Load<Persistent>(persistentName, false);
        // Spare copies cannot be owed: a negative count (a damaged or edited save) reads as none,
        // and a count too large to add copies to is held below the int limit.
        const int32_t stock = persistentState_->stock;
        // A saved -3 becomes 0. The local copy keeps the value as read, so the warning can show
        // both numbers.
        if (stock < 0 || stock > MarrowgateUtils::MAX_SAVED_COUNT) {
            persistentState_->stock = std::clamp(stock, 0, MarrowgateUtils::MAX_SAVED_COUNT);
            Log::w("Avatar settings {0}: saved stock {1} read as {2}", avatarName, stock,
                   persistentState_->stock);
        }
    } else {
        // A record of another version is dropped, never converted.
        persistentState_ = std::make_shared<Persistent>();
    }
    // Either branch has replaced the record by now, so anything set before Load is gone from
    // memory.
    storage.Register(persistentName, persistentState_, PERSISTENT_VERSION, false);
}

void AvatarSettings::Reset() { Reset(Services::GetInstance().GetPersistentStorage()); }

void AvatarSettings::Reset(IPersistentStorage& storage) {
    persistentState_ = std::make_shared<Persistent>(0, false, false);
    if (persistentName.empty()) {
        // Never loaded: there is no key to save the fresh record under yet.
        Log::w("Avatar settings {0}: reset before its record was loaded", avatarName);
        return;
    }
    // The reset made a new object, while Load registered the old one, so the registration has to
    // be renewed for the fresh values to be saved.
    storage.Register(persistentName, persistentState_, PERSISTENT_VERSION, false);
}

const AvatarSettings::Persistent& AvatarSettings::persistentState() { return Record(); }

// A record made here is not registered with storage; that happens in Load, or in Reset once the
// key exists.
AvatarSettings::Persistent& AvatarSettings::Record() {
    if (persistentState_ == nullptr) persistentState_ = std::make_shared<Persistent>();
    return *persistentState_;
}
