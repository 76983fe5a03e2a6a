#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "services/BuildKeys.h"
#include "services/Crypto.h"
#include "tests/support/TempDir.h"

// A private assets folder for one test, with resources signed as the build signs them.
struct SignedAssets {
    TempDir folder{"tower-crew-assets"};
    const std::filesystem::path& dir = folder.path;

    void Write(const std::string& name, const MarrowgateUtils::Crypto::Bytes& bytes) const {
        std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    // The resource and a companion of `companionSize` bytes (32: the signature alone), with one
    // bit of the signature flipped when `corrupt`.
    void Sign(const std::string& name, std::string_view content, size_t companionSize = 32,
              bool corrupt = false) const {
        using namespace MarrowgateUtils;
        Crypto::Bytes data = Crypto::Gzip(content);
        Crypto::Bytes mac = Crypto::HmacSha256(
            BuildKeys::RESOURCE_KEY,
            std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
        mac.resize(companionSize, 0x5A);
        if (corrupt) mac[3] ^= 0x01;
        Write(name, data);
        Write(name + "_i", mac);
    }
};
