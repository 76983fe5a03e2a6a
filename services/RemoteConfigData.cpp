/*
 * Lists the remotely settable fields with their accepted bounds and defaults, and keeps both
 * singletons alive across scene loads.
 */
#include "services/RemoteConfigData.h"

namespace MarrowgateUtils {

std::map<std::string, std::string> RemoteConfigData::SetDefaults() {
    return {{"admob_ad_chance", "100"}};
}

const std::vector<RemoteConfigData::Field>& RemoteConfigData::Fields() {
    // Built on the first call, then shared by later ones.
    static const std::vector<Field> fields{
        {"admob_ad_chance", &RemoteConfigData::admob_ad_chance, 0, 100},
    };
    return fields;
}

void RemoteConfigData::Awake() { engine::DontDestroyOnLoad(gameObject()); }

void BusinessUtils::Awake() { engine::DontDestroyOnLoad(gameObject()); }

} // namespace MarrowgateUtils
