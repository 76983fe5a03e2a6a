// The game-design item streams: the defaults resource's content (signed and gzipped; this is
// what is inside) and the player's saved edits. Each input is read as both. The registry is
// process-wide, as in the game, so edits find the tunables earlier defaults registered.
#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "services/RemoteGameDesign.h"

using MarrowgateUtils::RemoteGameDesignParamsHolder;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (fuzz::SilenceLogs(), true);
    (void)quiet;
    const std::string bytes = fuzz::Text(data, size);
    RemoteGameDesignParamsHolder::LoadDefaults(bytes);
    RemoteGameDesignParamsHolder::ApplySavedEdits(bytes);
    RemoteGameDesignParamsHolder::SavedEditsBytes();
    return 0;
}
