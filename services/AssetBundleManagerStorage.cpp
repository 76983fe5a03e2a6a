/*
 * Keeps a map of keys to typed values in memory and mirrors it to one XML file. The constructor
 * reads the file once; from then on reads are answered from the map, and each setter changes one
 * entry and rewrites the whole file. A read that misses leaves its default in the map, and that
 * entry reaches the disk with the next setter's save. Failed loads and saves are logged, not
 * reported to the caller.
 */
#include "services/AssetBundleManagerStorage.h"

#include <filesystem>

#include "services/Log.h"

namespace AssetBundles {

using MarrowgateUtils::BoxedValue;
using MarrowgateUtils::Log;

AssetBundleManagerStorage::AssetBundleManagerStorage(std::string path) : path_(std::move(path)) {
    std::error_code ec;
    if (!std::filesystem::exists(path_, ec)) return;
    pugi::xml_document doc;
    // A damaged file only costs the bookkeeping: every bundle is then checked with the server.
    if (!doc.load_file(path_.c_str()) || !data_.ReadXml(doc.child("Root"))) {
        Log::e("{0}", "[AssetBundleManager] unreadable bookkeeping file " + path_);
        // Drops whatever ReadXml may have added before it failed, so no half-read map is used.
        data_.clear();
    }
}

template <class T>
T AssetBundleManagerStorage::Get(const std::string& key, const T& def) {
    const auto it = data_.find(key);
    if (it == data_.end()) {
        data_.emplace(key, def);
        return def;
    }
    // An entry held under another type counts as absent but is kept: after SetInt("a", 5),
    // GetLong("a", 0) returns 0 and the 5 stays.
    const T* value = std::get_if<T>(&it->second);
    return value != nullptr ? *value : def;
}

int32_t AssetBundleManagerStorage::GetInt(const std::string& key, int32_t def) {
    return Get(key, def);
}
int64_t AssetBundleManagerStorage::GetLong(const std::string& key, int64_t def) {
    return Get(key, def);
}
std::string AssetBundleManagerStorage::GetString(const std::string& key, const std::string& def) {
    return Get(key, def);
}

void AssetBundleManagerStorage::SetInt(const std::string& key, int32_t value) { Set(key, value); }
void AssetBundleManagerStorage::SetLong(const std::string& key, int64_t value) { Set(key, value); }
void AssetBundleManagerStorage::SetString(const std::string& key, const std::string& value) {
    Set(key, value);
}

void AssetBundleManagerStorage::Set(const std::string& key, BoxedValue value) {
    data_.insert_or_assign(key, std::move(value));
    Save();
}

void AssetBundleManagerStorage::Save() const {
    pugi::xml_document doc;
    pugi::xml_node decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "utf-8";
    data_.WriteXml(doc.append_child("Root"));
    // Written beside and moved over, so a crash leaves the old file or the new one.
    const std::string temp = path_ + ".tmp";
    std::error_code ec;
    // The rename runs only after a successful write, and the comma makes its error code the
    // condition.
    if (!doc.save_file(temp.c_str(), "    ", pugi::format_default, pugi::encoding_utf8) ||
        (std::filesystem::rename(temp, path_, ec), ec)) {
        Log::e("{0}", "[AssetBundleManager] could not save " + path_);
    }
}

} // namespace AssetBundles
