// Build step: gzips a resource and writes it with its companion "<name>_i", whose first 32 bytes
// are the HMAC-SHA256 of the gzipped bytes under the resource key.
//   sign_resource <source file> <output file>
// The key is the build's own (BuildKeys.h), so it never shows on a command line or in a log.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/SignedResource.h"

using namespace MarrowgateUtils;

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: sign_resource <source> <output>\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "sign_resource: can't read %s\n", argv[1]);
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    return WriteSignedResource(text.str(), argv[2], "sign_resource") ? 0 : 1;
}
