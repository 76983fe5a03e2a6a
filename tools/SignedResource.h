#pragma once

#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

#include "services/BuildKeys.h"
#include "services/Crypto.h"

// Writes `content` gzipped to `out` and its companion `out` + "_i", whose 32 bytes are the
// HMAC-SHA256 of the gzipped bytes under the build's resource key; false with a message on stderr.
inline bool WriteSignedResource(std::string_view content, const std::string& out,
                                const char* tool) {
    using namespace MarrowgateUtils;
    Crypto::Bytes packed = Crypto::Gzip(content);
    Crypto::Bytes mac = Crypto::HmacSha256(
        BuildKeys::RESOURCE_KEY,
        std::string_view(reinterpret_cast<const char*>(packed.data()), packed.size()));
    std::ofstream data(out, std::ios::binary | std::ios::trunc);
    std::ofstream sig(out + "_i", std::ios::binary | std::ios::trunc);
    data.write(reinterpret_cast<const char*>(packed.data()),
               static_cast<std::streamsize>(packed.size()));
    sig.write(reinterpret_cast<const char*>(mac.data()), static_cast<std::streamsize>(mac.size()));
    if (!data || !sig) {
        std::fprintf(stderr, "%s: can't write %s\n", tool, out.c_str());
        return false;
    }
    return true;
}
