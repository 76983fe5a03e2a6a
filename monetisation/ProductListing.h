#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace MarrowgateUtils {

// One product as screens and analytics see it; a copy on every read. Texts the product has not
// got (a platform price before the platform listed it, say) are none.
struct ProductListing {
    std::string sku;
    std::optional<std::string> displayPrice;
    double price = 0;
    std::optional<std::string> currency;
    std::optional<std::string> category;
    int32_t gainCount = 0;
    std::optional<std::string> gainType;
    int32_t inventoryPacks = 0;
    int32_t inventoryCount = 0;
    bool onSale = false;
    double originalPrice = 0;
    double referencePrice = 0;
    std::optional<std::string> storeCountry;
    int32_t introPresent = 0;
    int32_t introNumberOfPeriods = 0;
    double introPrice = 0;
    std::optional<std::string> introDisplayPrice;
    int32_t introNumberOfUnits = 0;
    int32_t introIsMonthly = 0;
};

} // namespace MarrowgateUtils
