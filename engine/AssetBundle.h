#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// One asset read out of a bundle: its type name ("TextAsset", "AssetBundleManifest", "Scene")
// and its bytes. Assets outlive the bundle they came from.
struct BundleAsset {
    std::string type;
    std::string name;
    std::string bytes;
};

// A packaged archive of assets. The format is plain data, so a downloaded bundle can never
// carry code: a first line "TCBUNDLE 1", then per asset a line "type<TAB>name<TAB>size" and
// that many bytes followed by a newline. A scene entry only names a scene the game registers.
class AssetBundle {
public:
    static constexpr std::string_view MAGIC = "TCBUNDLE 1\n";

    // None (with the reason in `error`) when the file is missing or not a well-formed bundle.
    static std::unique_ptr<AssetBundle> LoadFromFile(const std::string& path, std::string& error);
    static std::unique_ptr<AssetBundle> LoadFromMemory(std::string_view data, std::string& error);
    // The bytes of a bundle holding `assets`, as LoadFromMemory reads them.
    static std::string Pack(const std::vector<BundleAsset>& assets);

    // None when the bundle has no asset of that name and type, or was unloaded.
    std::shared_ptr<const BundleAsset> LoadAsset(const std::string& name,
                                                 const std::string& type) const;
    std::vector<std::string> GetAllScenePaths() const;
    // Drops the archive's contents; assets already loaded from it stay with their holders.
    void Unload();

private:
    std::map<std::string, std::shared_ptr<const BundleAsset>> assets_; // by type + '\t' + name
};

// The index of a set of bundles: each bundle's content hash (SHA-256, hexadecimal) and the
// bundles it needs. Its text form is one line per bundle: "name<TAB>hash<TAB>dep1,dep2".
class AssetBundleManifest {
public:
    static std::optional<AssetBundleManifest> Parse(std::string_view text);

    std::vector<std::string> GetAllAssetBundles() const;
    // The bundles whose name has a variant part ("base.variant").
    std::vector<std::string> GetAllAssetBundlesWithVariant() const;
    std::vector<std::string> GetAllDependencies(const std::string& bundle) const;
    // Empty for a bundle the manifest does not list.
    std::string GetAssetBundleHash(const std::string& bundle) const;

private:
    struct Entry {
        std::string name;
        std::string hash;
        std::vector<std::string> dependencies;
    };
    std::vector<Entry> entries_; // in the manifest's order
    const Entry* Find(const std::string& bundle) const;
};

} // namespace engine
