// Downloaded bundles and their manifest as a bundle server could send them: the archive reader,
// the manifest reader and the dependency walk over what it read.
#include <cstdint>
#include <string>

#include "engine/AssetBundle.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = fuzz::Text(data, size);
    std::string error;
    if (auto bundle = engine::AssetBundle::LoadFromMemory(text, error)) {
        bundle->GetAllScenePaths();
        if (auto asset = bundle->LoadAsset("AssetBundleManifest", "AssetBundleManifest")) {
            if (auto manifest = engine::AssetBundleManifest::Parse(asset->bytes)) {
                for (const std::string& name : manifest->GetAllAssetBundles())
                    manifest->GetAllDependencies(name);
            }
        }
    }
    if (auto manifest = engine::AssetBundleManifest::Parse(text)) {
        for (const std::string& name : manifest->GetAllAssetBundles())
            manifest->GetAllDependencies(name);
        manifest->GetAllAssetBundlesWithVariant();
    }
    return 0;
}
