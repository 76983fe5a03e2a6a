#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "engine/AssetBundle.h"
#include "engine/Event.h"

namespace AssetBundles {

// A bundle in memory with the number of loads that hold it.
class LoadedAssetBundle {
public:
    explicit LoadedAssetBundle(std::unique_ptr<engine::AssetBundle> bundle)
        : m_AssetBundle(std::move(bundle)) {}

    // Assets already loaded from the bundle stay with their holders.
    void OnUnload() {
        m_AssetBundle->Unload();
        unload.Raise();
    }

    std::unique_ptr<engine::AssetBundle> m_AssetBundle;
    int32_t m_ReferencedCount = 1;
    engine::Event<> unload;
};

} // namespace AssetBundles
