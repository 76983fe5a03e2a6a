// Saved records as the device holds them: each record the game keeps, signed with the build's
// key (so the decoder behind the signature is what runs), decoded, then read by the store at its
// start-up. An input is either a stored record (Base64 of gzip) or the XML inside one.
#include <cstdint>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "engine/Engine.h"
#include "engine/PlayerPrefs.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/StoreRig.h"
#include "monetisation/StoreMemento.h"
#include "monetisation/StoreOrders.h"
#include "services/BuildKeys.h"
#include "services/Crypto.h"
#include "services/GameSettings.h"
#include "services/PersistentStorageGameServices.h"
#include "services/PersistentStorageLocal.h"
#include "services/RemoteGameDesign.h"
#include "ui/LoadingController.h"

using namespace MarrowgateUtils;

namespace {

// Stores a record's encoded form under `key`, signed as the game signs it.
void Put(const std::string& key, const std::string& data, int version) {
    engine::PlayerPrefs::SetString(key, data);
    engine::PlayerPrefs::SetInt(key + "_v", PersistentStorageLocal::MakeFullVersion(version));
    engine::PlayerPrefs::SetString(
        key + "_i", Crypto::Base64Encode(Crypto::HmacSha256(BuildKeys::LOCAL_SAVE_KEY, data)));
}

template <class T>
void Decode(PersistentStorageLocal& local, const char* key, const std::string& data, int version) {
    Put(key, data, version);
    local.Load<T>(key, false);
}

// The store section of the shipped settings, which the store reads its saved record against.
const fuzz::StoreSettings& ShippedStoreSection() {
    static const fuzz::StoreSettings section = [] {
        std::ifstream in(GAME_SETTINGS_JSON);
        std::stringstream text;
        text << in.rdbuf();
        return fuzz::StoreSettings::parse(text.str()).at("store");
    }();
    return section;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool setUp = (fuzz::SilenceLogs(), fuzz::StoreRig::FixClock(), true);
    (void)setUp;
    static engine::Engine engine;
    const std::string input = fuzz::Text(data, size);

    std::string xml = input;
    if (auto bytes = Crypto::Base64Decode(input)) {
        if (auto text = Crypto::Gunzip(*bytes, PersistentStorageLocal::MAX_RECORD_SIZE))
            xml = *text;
    }

    const std::string stored = Crypto::Base64Encode(Crypto::Gzip(xml));
    engine::PlayerPrefs::DeleteAll();
    {
        PersistentStorageLocal local;
        Decode<StoreMemento>(local, Store::SAVE_KEY, stored, Store::SAVE_VERSION);
        Decode<StoreOrders>(local, Store::ORDERS_KEY, stored, Store::ORDERS_VERSION);
        Decode<GameSettings::Memento>(local, GameSettings::SAVE_KEY, stored,
                                      GameSettings::SAVE_VERSION);
        Decode<LoadingController::Memento>(local, LoadingController::SAVE_KEY, stored,
                                           LoadingController::SAVE_VERSION);
        Decode<RemoteGameDesignParamsHolder::StringHolder>(
            local, RemoteGameDesignParamsHolder::SAVE_KEY, stored,
            RemoteGameDesignParamsHolder::SAVE_VERSION);
        Decode<SaveMetadata>(local, PersistentStorageGameServices::METADATA_KEY, stored, 1);
        Decode<Internal::AB_Version>(local, Internal::AB_Version::AB_KEY, stored, 1);
    }
    // The store's record as the store itself reads and uses it.
    fuzz::StoreRig().Run(&ShippedStoreSection());
    return 0;
}
