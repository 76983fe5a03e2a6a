#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "services/Crypto.h"

using namespace MarrowgateUtils;

namespace {

std::string Hex(const Crypto::Bytes& bytes) {
    static constexpr char HEX[] = "0123456789abcdef";
    std::string text;
    for (uint8_t b : bytes) {
        text += HEX[b >> 4];
        text += HEX[b & 15];
    }
    return text;
}

} // namespace

// Published vectors, in turns with different keys and again, so that a signer keeping its last
// key can't answer with the wrong one.
TEST(CryptoTest, HmacSha256GivesThePublishedMacsWhicheverKeyCameBefore) {
    struct Case {
        std::string key, data, mac;
    };
    const Case cases[] = {
        {std::string(20, '\x0b'), "Hi There",
         "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {"Jefe", "what do ya want for nothing?",
         "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        // Longer than the hash's block: the key is hashed first.
        {std::string(131, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
        {"", "", "b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad"},
    };
    for (int round = 0; round < 2; ++round) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.data);
            EXPECT_EQ(Hex(Crypto::HmacSha256(c.key, c.data)), c.mac);
            // The same key twice running.
            EXPECT_EQ(Hex(Crypto::HmacSha256(c.key, c.data)), c.mac);
        }
    }
    // An empty key that points nowhere, after another key.
    Crypto::HmacSha256("Jefe", "");
    EXPECT_EQ(Hex(Crypto::HmacSha256(std::string_view{}, "")),
              "b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad");
}
