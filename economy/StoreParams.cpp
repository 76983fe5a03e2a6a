/*
 * Finds a pack's SKU by its field name, after making sure the class's parameters have been
 * processed.
 */
#include "economy/StoreParams.h"

#include <array>
#include <utility>

#include "services/Log.h"
#include "services/RemoteGameDesign.h"

std::optional<std::string> StoreParams::GetSKU(const std::string& id) {
    // A local static is initialised once, so the processing runs on the first call alone; the
    // comma operator supplies the stored true.
    static const bool registered =
        (MarrowgateUtils::RemoteGameDesign::ProcessStaticParams<StoreParams>(), true);
    (void)registered;
    const std::array<std::pair<const char*, const std::string*>, 6> fields{{
        {"gemsPack1", &gemsPack1},
        {"gemsPack2", &gemsPack2},
        {"gemsPack3", &gemsPack3},
        {"gemsPack4", &gemsPack4},
        {"gemsPack5", &gemsPack5},
        {"coinsPack1", &coinsPack1},
    }};
    for (const auto& [name, value] : fields)
        if (id == name) return *value;
    MarrowgateUtils::Log::e("Field {0} doesn't exist", id);
    return std::nullopt;
}
