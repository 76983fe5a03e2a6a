#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace MarrowgateUtils::Crypto {

using Bytes = std::vector<uint8_t>;

// HMAC-SHA256 of `data` under the ASCII bytes of `key`: 32 bytes.
Bytes HmacSha256(std::string_view key, std::string_view data);

// SHA-256 of `data` as 64 lower-case hexadecimal digits.
std::string Sha256Hex(std::string_view data);

// Standard Base64 alphabet with padding and no line breaks.
std::string Base64Encode(const Bytes& data);
// None for text that is not Base64.
std::optional<Bytes> Base64Decode(std::string_view text);

// A gzip stream of `data`.
Bytes Gzip(std::string_view data);
// The content of a gzip stream, or none when it is not one or would exceed `maxSize` bytes.
std::optional<std::string> Gunzip(const Bytes& data, size_t maxSize);

// Compares without an early exit, so the time taken tells nothing about where they differ.
bool SameBytes(const uint8_t* a, const uint8_t* b, size_t n);

} // namespace MarrowgateUtils::Crypto
