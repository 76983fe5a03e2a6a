/*
 * Reads and writes a tab-and-newline archive of typed, named byte blobs, and reads the text index
 * that lists such archives. A file is loaded whole and handed to the in-memory parser, which
 * copies each entry into a shared asset held in a map, so the input buffer can go away afterwards.
 * Parsing is all or nothing: the first bad entry or index line yields no object. The index side
 * answers name, hash and dependency queries from the entries its parser accepted.
 */
#include "engine/AssetBundle.h"

#include <charconv>
#include <fstream>
#include <iterator>
#include <set>

namespace engine {

namespace {
// Larger bundles are refused before anything is read into memory.
constexpr size_t MAX_BUNDLE_BYTES = 256u << 20;

// A parsed type or name cannot hold a tab, because headers are split at tabs, so two different
// pairs from a bundle never join to the same key.
std::string Key(std::string_view type, std::string_view name) {
    std::string key(type);
    key += '\t';
    key += name;
    return key;
}

// Splits at `sep`; empty pieces are kept.
std::vector<std::string_view> Split(std::string_view text, char sep) {
    // The pieces are views into `text`, which must outlive them. Text with n separators gives n +
    // 1 pieces, so empty text gives one empty piece and "a," gives "a" and an empty one.
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(sep, start);
        parts.push_back(text.substr(start, at - start));
        if (at == std::string_view::npos) return parts;
        start = at + 1;
    }
}
} // namespace

std::unique_ptr<AssetBundle> AssetBundle::LoadFromFile(const std::string& path,
                                                       std::string& error) {
    // Opening at the end makes tellg give the size; binary mode stops newline translation, which
    // would shift the byte counts stored in entry headers.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        error = "cannot open " + path;
        return nullptr;
    }
    const std::streamoff size = in.tellg();
    // The sign is tested first, since a negative position cast to unsigned would turn into a huge
    // size.
    if (size < 0 || static_cast<uint64_t>(size) > MAX_BUNDLE_BYTES) {
        error = "bundle too large";
        return nullptr;
    }
    std::string data(static_cast<size_t>(size), '\0');
    in.seekg(0);
    if (!in.read(data.data(), size)) {
        error = "cannot read " + path;
        return nullptr;
    }
    return LoadFromMemory(data, error);
}

std::unique_ptr<AssetBundle> AssetBundle::LoadFromMemory(std::string_view data,
                                                         std::string& error) {
    if (!data.starts_with(MAGIC)) {
        error = "not a bundle";
        return nullptr;
    }
    // Handed out only after the last entry has parsed. Data that ends right after the magic line
    // gives an empty bundle, not an error.
    auto bundle = std::unique_ptr<AssetBundle>(new AssetBundle());
    size_t at = MAGIC.size();
    while (at < data.size()) {
        const size_t eol = data.find('\n', at);
        if (eol == std::string_view::npos) {
            error = "truncated entry header";
            return nullptr;
        }
        const std::vector<std::string_view> head = Split(data.substr(at, eol - at), '\t');
        size_t size = 0;
        // The order of these tests matters: each guards the next. The size must fit in what
        // follows the header, then one more byte must remain, and only then is that byte read and
        // required to be a newline. Subtracting from the remaining length, not adding to the
        // offset, keeps a huge size from wrapping around.
        if (head.size() != 3 || head[0].empty() || head[1].empty() ||
            std::from_chars(head[2].data(), head[2].data() + head[2].size(), size).ec !=
                std::errc() ||
            size > data.size() - eol - 1 || data.size() - eol - 1 - size < 1 ||
            data[eol + 1 + size] != '\n') {
            error = "malformed entry";
            return nullptr;
        }
        auto asset = std::make_shared<BundleAsset>(BundleAsset{
            std::string(head[0]), std::string(head[1]), std::string(data.substr(eol + 1, size))});
        // A later entry with the same type and name replaces the earlier one.
        bundle->assets_[Key(head[0], head[1])] = std::move(asset);
        // Steps over header newline, bytes and closing newline. With the first header at 11 and
        // "TextAsset<TAB>hi<TAB>3", eol is 25, the bytes are 26 to 28 and the next header starts
        // at 30.
        at = eol + 1 + size + 1;
    }
    return bundle;
}

std::string AssetBundle::Pack(const std::vector<BundleAsset>& assets) {
    std::string out(MAGIC);
    for (const BundleAsset& a : assets) {
        // The size is written ahead of the bytes, so these may hold tabs and newlines. Type and
        // name may not, and neither may be empty, or LoadFromMemory refuses the result.
        out += a.type + '\t' + a.name + '\t' + std::to_string(a.bytes.size()) + '\n';
        out += a.bytes;
        out += '\n';
    }
    return out;
}

std::shared_ptr<const BundleAsset> AssetBundle::LoadAsset(const std::string& name,
                                                          const std::string& type) const {
    const auto it = assets_.find(Key(type, name));
    return it != assets_.end() ? it->second : nullptr;
}

std::vector<std::string> AssetBundle::GetAllScenePaths() const {
    std::vector<std::string> scenes;
    // Follows the map's key order, so scenes come out sorted by name, not in bundle order.
    for (const auto& [key, asset] : assets_)
        if (asset->type == "Scene") scenes.push_back(asset->name);
    return scenes;
}

void AssetBundle::Unload() { assets_.clear(); }

std::optional<AssetBundleManifest> AssetBundleManifest::Parse(std::string_view text) {
    AssetBundleManifest manifest;
    std::set<std::string, std::less<>> seen;
    for (std::string_view line : Split(text, '\n')) {
        // Also drops the empty piece Split gives after a final newline.
        if (line.empty()) continue;
        const std::vector<std::string_view> fields = Split(line, '\t');
        // The third field must be there even when empty: a bundle without dependencies still ends
        // in a tab. A repeated name rejects the whole manifest, so Find has at most one match.
        if (fields.size() != 3 || fields[0].empty() || !seen.insert(std::string(fields[0])).second)
            return std::nullopt;
        Entry entry{std::string(fields[0]), std::string(fields[1]), {}};
        if (!fields[2].empty())
            for (std::string_view dep : Split(fields[2], ','))
                if (!dep.empty()) entry.dependencies.emplace_back(dep);
        manifest.entries_.push_back(std::move(entry));
    }
    return manifest;
}

const AssetBundleManifest::Entry* AssetBundleManifest::Find(const std::string& bundle) const {
    // The result points into entries_, so it is good only as long as this manifest is.
    for (const Entry& e : entries_)
        if (e.name == bundle) return &e;
    return nullptr;
}

std::vector<std::string> AssetBundleManifest::GetAllAssetBundles() const {
    std::vector<std::string> names;
    for (const Entry& e : entries_) names.push_back(e.name);
    return names;
}

std::vector<std::string> AssetBundleManifest::GetAllAssetBundlesWithVariant() const {
    std::vector<std::string> names;
    for (const Entry& e : entries_)
        if (e.name.find('.') != std::string::npos) names.push_back(e.name);
    return names;
}

std::vector<std::string> AssetBundleManifest::GetAllDependencies(const std::string& bundle) const {
    // Direct and indirect, each once, nearest first; a cycle ends where it closes.
    std::vector<std::string> all;
    // Starting with the bundle itself keeps it out of its own result when a cycle leads back to
    // it.
    std::set<std::string> seen{bundle};
    // `all` is both result and work queue: step 0 expands the bundle, step n expands all[n - 1].
    // If A needs B and C, and B needs D, step 0 adds B and C, step 1 adds D, and step 3 finds
    // nothing more and returns B, C, D. A dependency the manifest does not list stays in the
    // result but is not expanded.
    for (size_t next = 0;; ++next) {
        const Entry* e = Find(next == 0 ? bundle : all[next - 1]);
        if (e != nullptr)
            for (const std::string& dep : e->dependencies)
                if (seen.insert(dep).second) all.push_back(dep);
        if (next >= all.size()) return all;
    }
}

std::string AssetBundleManifest::GetAssetBundleHash(const std::string& bundle) const {
    const Entry* e = Find(bundle);
    return e != nullptr ? e->hash : std::string();
}

} // namespace engine
