#include "services/Crypto.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/params.h>
#include <zlib.h>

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

// One keyed HMAC state per thread: the one-shot HMAC looks its algorithms up and keys itself on
// every call, several times the cost of signing a record. Restarting a keyed state reuses the
// key's pads, so a signature costs its hashing only.
class HmacSha256Signer {
public:
    HmacSha256Signer() : mac_(EVP_MAC_fetch(nullptr, "HMAC", nullptr)) {
        if (mac_ != nullptr) ctx_ = EVP_MAC_CTX_new(mac_);
    }
    ~HmacSha256Signer() {
        EVP_MAC_CTX_free(ctx_);
        EVP_MAC_free(mac_);
    }
    HmacSha256Signer(const HmacSha256Signer&) = delete;
    HmacSha256Signer& operator=(const HmacSha256Signer&) = delete;

    // False when the library can't do it this way; nothing is written then.
    bool Sign(std::string_view key, std::string_view data, Bytes& out) {
        if (ctx_ == nullptr || !Start(key)) return false;
        size_t len = 0;
        if (EVP_MAC_update(ctx_, reinterpret_cast<const unsigned char*>(data.data()),
                           data.size()) != 1 ||
            EVP_MAC_final(ctx_, out.data(), &len, out.size()) != 1) {
            keyed_ = false;
            return false;
        }
        out.resize(len);
        return true;
    }

private:
    bool Start(std::string_view key) {
        if (keyed_ && key == key_) return EVP_MAC_init(ctx_, nullptr, 0, nullptr) == 1;
        char digest[] = "SHA256";
        const OSSL_PARAM params[] = {
            OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
            OSSL_PARAM_construct_end()};
        // Never a null key: that would restart with the key set before.
        static constexpr unsigned char kNoKey[1] = {0};
        const auto* bytes =
            key.empty() ? kNoKey : reinterpret_cast<const unsigned char*>(key.data());
        keyed_ = EVP_MAC_init(ctx_, bytes, key.size(), params) == 1;
        key_ = key;
        return keyed_;
    }

    EVP_MAC* mac_ = nullptr;
    EVP_MAC_CTX* ctx_ = nullptr;
    std::string key_;
    bool keyed_ = false;
};

} // namespace

Bytes HmacSha256(std::string_view key, std::string_view data) {
    Bytes out(32);
    thread_local HmacSha256Signer signer;
    if (signer.Sign(key, data, out)) return out;
    unsigned int len = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
         reinterpret_cast<const unsigned char*>(data.data()), data.size(), out.data(), &len);
    out.resize(len);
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
