#include "services/Crypto.h"

// The plain SHA-256 calls are deprecated in OpenSSL 3 in favour of the provider path; they give
// the same digests without its look-ups.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/evp.h>
#include <openssl/sha.h>
#include <zlib.h>

#include <cstring>

namespace MarrowgateUtils::Crypto {

std::string Sha256Hex(std::string_view data) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(data.data(), data.size(), digest, &length, EVP_sha256(), nullptr);
    static constexpr char HEX[] = "0123456789abcdef";
    std::string text;
    for (unsigned int i = 0; i < length; ++i) {
        text += HEX[digest[i] >> 4];
        text += HEX[digest[i] & 15];
    }
    return text;
}

namespace {

// One keyed HMAC state per thread, hashed straight with the library's SHA-256: the provider path
// (EVP_MAC) looks its algorithm up on first use, which costs more than all the records a play
// signs. The key's two padded blocks are hashed once; a signature starts from copies of those
// states and costs only its own hashing.
class HmacSha256Signer {
public:
    void Sign(std::string_view key, std::string_view data, uint8_t* out) {
        if (!keyed_ || key != key_) Key(key);
        uint8_t inner[SHA256_DIGEST_LENGTH];
        SHA256_CTX c = inner_;
        SHA256_Update(&c, data.data(), data.size());
        SHA256_Final(inner, &c);
        c = outer_;
        SHA256_Update(&c, inner, sizeof inner);
        SHA256_Final(out, &c);
    }

private:
    void Key(std::string_view key) {
        // A key longer than the block is hashed first; a shorter one is padded with zeros.
        uint8_t block[SHA256_CBLOCK] = {};
        if (key.size() > sizeof block)
            SHA256(reinterpret_cast<const uint8_t*>(key.data()), key.size(), block);
        else if (!key.empty())
            std::memcpy(block, key.data(), key.size());
        uint8_t pad[SHA256_CBLOCK];
        for (size_t i = 0; i < sizeof block; ++i) pad[i] = block[i] ^ 0x36;
        SHA256_Init(&inner_);
        SHA256_Update(&inner_, pad, sizeof pad);
        for (size_t i = 0; i < sizeof block; ++i) pad[i] = block[i] ^ 0x5c;
        SHA256_Init(&outer_);
        SHA256_Update(&outer_, pad, sizeof pad);
        key_ = key;
        keyed_ = true;
    }

    SHA256_CTX inner_{};
    SHA256_CTX outer_{};
    std::string key_;
    bool keyed_ = false;
};

} // namespace

Bytes HmacSha256(std::string_view key, std::string_view data) {
    Bytes out(SHA256_DIGEST_LENGTH);
    thread_local HmacSha256Signer signer;
    signer.Sign(key, data, out.data());
    return out;
}

std::string Base64Encode(const Bytes& data) {
    std::string out(4 * ((data.size() + 2) / 3), '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), data.data(),
                            static_cast<int>(data.size()));
    out.resize(static_cast<size_t>(n));
    return out;
}

std::optional<Bytes> Base64Decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    for (char c : text) {
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                  c == '+' || c == '/' || c == '=';
        if (!ok) return std::nullopt;
    }
    Bytes out(3 * (text.size() / 4));
    int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                            static_cast<int>(text.size()));
    if (n < 0) return std::nullopt;
    // EVP_DecodeBlock counts the padding as bytes; take them back off.
    size_t pad = 0;
    if (!text.empty() && text.back() == '=') ++pad;
    if (text.size() > 1 && text[text.size() - 2] == '=') ++pad;
    out.resize(static_cast<size_t>(n) - pad);
    return out;
}

namespace {

// One deflate state per thread, reset between streams: making a level-9 state allocates about
// 270 KB, far more than a record costs to compress. A reset stream writes the same bytes as a
// fresh one.
class GzipCompressor {
public:
    GzipCompressor() {
        // 15 window bits plus 16: a gzip header and trailer rather than zlib's.
        ready_ = deflateInit2(&zs_, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8,
                              Z_DEFAULT_STRATEGY) == Z_OK;
    }
    ~GzipCompressor() {
        if (ready_) deflateEnd(&zs_);
    }
    GzipCompressor(const GzipCompressor&) = delete;
    GzipCompressor& operator=(const GzipCompressor&) = delete;

    Bytes Compress(std::string_view data) {
        if (!ready_ || deflateReset(&zs_) != Z_OK) return {};
        Bytes out(deflateBound(&zs_, data.size()) + 32);
        zs_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
        zs_.avail_in = static_cast<uInt>(data.size());
        zs_.next_out = out.data();
        zs_.avail_out = static_cast<uInt>(out.size());
        deflate(&zs_, Z_FINISH);
        out.resize(zs_.total_out);
        return out;
    }

private:
    z_stream zs_{};
    bool ready_ = false;
};

} // namespace

Bytes Gzip(std::string_view data) {
    thread_local GzipCompressor compressor;
    return compressor.Compress(data);
}

std::optional<std::string> Gunzip(const Bytes& data, size_t maxSize) {
    z_stream zs{};
    if (inflateInit2(&zs, 15 + 16) != Z_OK) return std::nullopt;
    zs.next_in = const_cast<Bytef*>(data.data());
    zs.avail_in = static_cast<uInt>(data.size());
    std::string out;
    unsigned char buffer[10240];
    int rc = Z_OK;
    while (rc == Z_OK) {
        zs.next_out = buffer;
        zs.avail_out = sizeof buffer;
        rc = inflate(&zs, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) break;
        out.append(reinterpret_cast<char*>(buffer), sizeof buffer - zs.avail_out);
        if (out.size() > maxSize) {
            rc = Z_MEM_ERROR;
            break;
        }
    }
    inflateEnd(&zs);
    if (rc != Z_STREAM_END) return std::nullopt;
    return out;
}

bool SameBytes(const uint8_t* a, const uint8_t* b, size_t n) {
    uint8_t diff = 0;
    for (size_t i = 0; i < n; ++i) diff |= static_cast<uint8_t>(a[i] ^ b[i]);
    return diff == 0;
}

} // namespace MarrowgateUtils::Crypto
