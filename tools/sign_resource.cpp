// Build step: gzips a resource and writes it with its companion "<name>_i", whose first 32 bytes
// are the HMAC-SHA256 of the gzipped bytes under the resource key.
//   sign_resource <source file> <output file>
// The key is the build's own (BuildKeys.h), so it never shows on a command line or in a log.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "services/BuildKeys.h"
#include "services/Crypto.h"

using namespace MarrowgateUtils;

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: sign_resource <source> <output>\n");
        return 2;
    }
    const char* key = BuildKeys::RESOURCE_KEY;
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "sign_resource: can't read %s\n", argv[1]);
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    Crypto::Bytes packed = Crypto::Gzip(text.str());
    Crypto::Bytes mac = Crypto::HmacSha256(
        key, std::string_view(reinterpret_cast<const char*>(packed.data()), packed.size()));
    const std::string out = argv[2];
    std::ofstream data(out, std::ios::binary | std::ios::trunc);
    std::ofstream sig(out + "_i", std::ios::binary | std::ios::trunc);
    data.write(reinterpret_cast<const char*>(packed.data()),
               static_cast<std::streamsize>(packed.size()));
    sig.write(reinterpret_cast<const char*>(mac.data()), static_cast<std::streamsize>(mac.size()));
    if (!data || !sig) {
        std::fprintf(stderr, "sign_resource: can't write %s\n", out.c_str());
        return 1;
    }
    return 0;
}
