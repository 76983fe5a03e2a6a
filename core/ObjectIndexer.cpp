/*
 * Both lookups scan the entries in list order, so with duplicate keys the exact one returns the
 * earliest.
 */
#include "core/ObjectIndexer.h"

#include "services/Log.h"

engine::Object* ObjectIndexer::GetValue(std::string_view key) const {
    for (const ObjectEntry& entry : objectEntries)
        if (entry.key == key) return entry.value.get();
    MarrowgateUtils::Log::w("Key {0} does not exist.", key);
    return nullptr;
}

std::vector<engine::Object*> ObjectIndexer::GetValuesContaining(std::string_view key) const {
    std::vector<engine::Object*> values;
    // An empty key is found in every string and so returns all values.
    for (const ObjectEntry& entry : objectEntries)
        if (entry.key.find(key) != std::string::npos) values.push_back(entry.value.get());
    return values;
}
