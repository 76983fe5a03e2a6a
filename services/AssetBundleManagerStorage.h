#pragma once

#include <cstdint>
#include <string>

#include "services/Record.h"
#include "services/SerializableDictionary.h"

namespace AssetBundles {

// The downloader's bookkeeping: per bundle its remote size and the application version its local
// file belongs to, kept in a small XML file beside the bundles.
class AssetBundleManagerStorage {
public:
    // Loads the file when it exists.
    explicit AssetBundleManagerStorage(std::string path);

    // The stored value, or `def` (added to the map, not saved) when the key is absent.
    int32_t GetInt(const std::string& key, int32_t def);
    int64_t GetLong(const std::string& key, int64_t def);
    std::string GetString(const std::string& key, const std::string& def);
    // Each stores and saves the whole file at once.
    void SetInt(const std::string& key, int32_t value);
    void SetLong(const std::string& key, int64_t value);
    void SetString(const std::string& key, const std::string& value);

    const std::string& path() const { return path_; }

private:
    template <class T>
    T Get(const std::string& key, const T& def);
    void Set(const std::string& key, MarrowgateUtils::BoxedValue value);
    void Save() const;

    std::string path_;
    MarrowgateUtils::SerializableDictionary<std::string, MarrowgateUtils::BoxedValue> data_;
};

} // namespace AssetBundles
