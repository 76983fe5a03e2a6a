#pragma once

#include <string>

#include "services/SerializableDictionary.h"

namespace MarrowgateUtils {

// The platform order ids whose activation the store applied, each with whether it granted
// (true) or withdrew (false), so a repeated message is never applied twice. A record of its
// own beside "STORE", so that record keeps its format.
struct StoreOrders {
    static constexpr const char* RECORD_NAME = "StoreOrders";
    SerializableDictionary<std::string, bool> applied;
    template <class V>
    void Visit(V& v) {
        v("applied", applied);
    }
};

} // namespace MarrowgateUtils
