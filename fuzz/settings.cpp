// The settings resource's content (it is signed and gzipped; this is the JSON inside), read as
// start-up reads it and handed to the store's configuration.
#include <cstdint>
#include <string>

#include "engine/Engine.h"
#include "engine/PlayerPrefs.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/StoreRig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool setUp = (fuzz::SilenceLogs(), fuzz::StoreRig::FixClock(), true);
    (void)setUp;
    static engine::Engine engine;

    const fuzz::StoreSettings settings =
        fuzz::StoreSettings::parse(fuzz::Text(data, size), nullptr, false);
    const fuzz::StoreSettings* store = nullptr;
    if (settings.is_object()) {
        auto it = settings.find("store");
        if (it != settings.end() && it->is_object()) store = &*it;
    }
    engine::PlayerPrefs::DeleteAll();
    fuzz::StoreRig().Run(store);
    return 0;
}
