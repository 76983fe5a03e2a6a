// The settings resource's content (it is signed and gzipped; this is the JSON inside), read as
// start-up reads it and handed to the store's configuration.
#include <cstdint>
#include <string>
#include <type_traits>

#include "engine/Engine.h"
#include "engine/PlayerPrefs.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/StoreRig.h"

using namespace MarrowgateUtils;

namespace {

// Whichever JSON type the store takes its settings in.
template <class>
struct SettingsOf;
template <class Json>
struct SettingsOf<void (Store::*)(const Json*, bool)> {
    using type = Json;
};
using SettingsJson = SettingsOf<decltype(&Store::Setup)>::type;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool setUp = (fuzz::SilenceLogs(), fuzz::StoreRig::FixClock(), true);
    (void)setUp;
    static engine::Engine engine;

    const SettingsJson settings = SettingsJson::parse(fuzz::Text(data, size), nullptr, false);
    const SettingsJson* store = nullptr;
    if (settings.is_object()) {
        auto it = settings.find("store");
        if (it != settings.end() && it->is_object()) store = &*it;
    }
    engine::PlayerPrefs::DeleteAll();
    fuzz::StoreRig().Run(store);
    return 0;
}
