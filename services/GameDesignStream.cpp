/*
 * Encodes tunable values as a tag byte followed by little-endian data, and decodes them again. The
 * writer appends to one string, while the reader eats a view from the front, so items must be read
 * in the order they were written. Lengths are checked before bytes are copied, and a short,
 * unknown or unacceptable item gives none. A failed read may already have consumed part of its
 * item, so the reader is not then sure to stand at an item boundary.
 */
#include "services/GameDesignStream.h"

#include "services/RemoteGameDesign.h"

#include <bit>
#include <cstring>

namespace MarrowgateUtils::Internal {

namespace {
// These numbers are part of the stored bytes, so changing one makes existing streams unreadable or
// misread. They are not the variant's indexes: float is index 0 there but tag 5 here.
enum Tag : uint8_t {
    TAG_TEXT = 1,
    TAG_BOOL = 2,
    TAG_INT32 = 3,
    TAG_INT64 = 4,
    TAG_FLOAT = 5,
    TAG_DOUBLE = 6,
    TAG_ENUM = 7,
    TAG_RANGE = 8,
    TAG_VECTOR2_HOLDER = 9,
    TAG_VECTOR3_HOLDER = 10,
};

// Shifts the bytes out lowest first, which gives the same stream on any host. As a uint32_t, 300
// is 0x12C and comes out as 2C 01 00 00. Callers cast signed numbers to unsigned first.
template <class U>
void PutLe(std::string& out, U v) {
    for (size_t i = 0; i < sizeof(U); ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}
} // namespace

// The text is preceded by its length in four bytes and has no terminator, so it may contain zero
// bytes.
void GameDesignItemWriter::PutString(std::string_view s) {
    PutLe(bytes_, static_cast<uint32_t>(s.size()));
    Put(s.data(), s.size());
}

void GameDesignItemWriter::WriteText(std::string_view text) {
    bytes_ += static_cast<char>(TAG_TEXT);
    PutString(text);
}

void GameDesignItemWriter::WriteValue(const GameDesignValue& value) {
    auto f32 = [this](float f) { PutLe(bytes_, std::bit_cast<uint32_t>(f)); };
    struct Visitor {
        GameDesignItemWriter& w;
        decltype(f32)& put;
        void Tag(uint8_t t) { w.bytes_ += static_cast<char>(t); }
        void operator()(float f) { Tag(TAG_FLOAT), put(f); }
        void operator()(int32_t i) { Tag(TAG_INT32), PutLe(w.bytes_, static_cast<uint32_t>(i)); }
        void operator()(int64_t i) { Tag(TAG_INT64), PutLe(w.bytes_, static_cast<uint64_t>(i)); }
        // WriteText puts the tag itself; adding one here would write it twice.
        void operator()(const std::string& s) { w.WriteText(s); }
        void operator()(double d) { Tag(TAG_DOUBLE), PutLe(w.bytes_, std::bit_cast<uint64_t>(d)); }
        void operator()(const GameDesignEnumValue& e) {
            // Name first, then number: ReadValue takes them in this order.
            Tag(TAG_ENUM);
            w.PutString(e.type != nullptr ? e.type->name : std::string_view());
            PutLe(w.bytes_, static_cast<uint32_t>(e.value));
        }
        void operator()(bool b) { Tag(TAG_BOOL), w.bytes_ += static_cast<char>(b ? 1 : 0); }
        void operator()(const engine::Vector2& v) {
            const RemoteGameDesignParamsHolder::Vector2Holder holder(v);
            Tag(TAG_VECTOR2_HOLDER), put(holder.x), put(holder.y);
        }
        void operator()(const engine::Vector3& v) {
            const RemoteGameDesignParamsHolder::Vector3Holder holder(v);
            Tag(TAG_VECTOR3_HOLDER), put(holder.x), put(holder.y), put(holder.z);
        }
        void operator()(const Range& r) { Tag(TAG_RANGE), put(r.min), put(r.max); }
    };
    std::visit(Visitor{*this, f32}, value);
}

// All or nothing: when fewer than n bytes remain, neither the target nor the position changes.
bool GameDesignItemReader::Take(void* p, size_t n) {
    if (rest_.size() < n) return false;
    std::memcpy(p, rest_.data(), n);
    rest_.remove_prefix(n);
    return true;
}

namespace {
template <class U>
void GetLe(const uint8_t* raw, U& out) {
    out = 0;
    // The byte is widened to U before the shift, since a 64-bit value needs shifts of up to 56,
    // more than an int can take.
    for (size_t i = 0; i < sizeof(U); ++i) out |= static_cast<U>(static_cast<U>(raw[i]) << (8 * i));
}
} // namespace

std::optional<std::string> GameDesignItemReader::TakeString() {
    uint8_t raw[4];
    if (!Take(raw, 4)) return std::nullopt;
    uint32_t n = 0;
    GetLe(raw, n);
    // The length comes from the stream, so it is checked against both the limit and what is left.
    // Without the second test substr would quietly return a shorter text and remove_prefix would
    // run past the end.
    if (n > MAX_TEXT || n > rest_.size()) return std::nullopt;
    std::string s(rest_.substr(0, n));
    rest_.remove_prefix(n);
    return s;
}

std::optional<std::string> GameDesignItemReader::ReadText() {
    // Looks at the tag without taking it, so an item of another kind stays in place and ReadValue
    // can still read it.
    if (rest_.empty() || static_cast<uint8_t>(rest_[0]) != TAG_TEXT) return std::nullopt;
    rest_.remove_prefix(1);
    return TakeString();
}

std::optional<GameDesignValue> GameDesignItemReader::ReadValue() {
    uint8_t tag = 0;
    if (!Take(&tag, 1)) return std::nullopt;
    auto u32 = [this]() -> std::optional<uint32_t> {
        uint8_t raw[4];
        uint32_t v = 0;
        if (!Take(raw, 4)) return std::nullopt;
        GetLe(raw, v);
        return v;
    };
    auto u64 = [this]() -> std::optional<uint64_t> {
        uint8_t raw[8];
        uint64_t v = 0;
        if (!Take(raw, 8)) return std::nullopt;
        GetLe(raw, v);
        return v;
    };
    // Stops at the first float that is cut short. Those before it are already filled in, so
    // callers must drop the whole array on false.
    auto floats = [&u32](float* out, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            auto v = u32();
            if (!v) return false;
            out[i] = std::bit_cast<float>(*v);
        }
        return true;
    };
    switch (tag) {
    case TAG_TEXT:
        if (auto s = TakeString()) return GameDesignValue(std::move(*s));
        return std::nullopt;
    case TAG_BOOL: {
        uint8_t b = 0;
        // Bytes other than 0 and 1 are refused instead of being read as true.
        if (!Take(&b, 1) || b > 1) return std::nullopt;
        return GameDesignValue(b == 1);
    }
    case TAG_INT32:
        if (auto v = u32()) return GameDesignValue(static_cast<int32_t>(*v));
        return std::nullopt;
    case TAG_INT64:
        if (auto v = u64()) return GameDesignValue(static_cast<int64_t>(*v));
        return std::nullopt;
    case TAG_FLOAT:
        if (auto v = u32()) return GameDesignValue(std::bit_cast<float>(*v));
        return std::nullopt;
    case TAG_DOUBLE:
        if (auto v = u64()) return GameDesignValue(std::bit_cast<double>(*v));
        return std::nullopt;
    case TAG_ENUM: {
        auto name = TakeString();
        auto v = u32();
        if (!name || !v) return std::nullopt;
        const GameDesignEnumInfo* info = FindGameDesignEnum(*name);
        const auto value = static_cast<int32_t>(*v);
        // Both the enumeration and the number must be known: with members 0 and 1, a stored 2
        // gives none. The value then points at the declared description, not at the name read from
        // the stream.
        if (info == nullptr || !info->HasValue(value)) return std::nullopt;
        return GameDesignValue(GameDesignEnumValue{info, value});
    }
    case TAG_RANGE: {
        float f[2];
        if (!floats(f, 2)) return std::nullopt;
        return GameDesignValue(Range(f[0], f[1]));
    }
    case TAG_VECTOR2_HOLDER: {
        float f[2];
        if (!floats(f, 2)) return std::nullopt;
        return RemoteGameDesignParamsHolder::Vector2Holder(f[0], f[1]).GetValue();
    }
    case TAG_VECTOR3_HOLDER: {
        float f[3];
        if (!floats(f, 3)) return std::nullopt;
        return RemoteGameDesignParamsHolder::Vector3Holder(f[0], f[1], f[2]).GetValue();
    }
    default:
        // An unknown tag says nothing about how long its value is, so the item cannot be skipped.
        return std::nullopt;
    }
}

} // namespace MarrowgateUtils::Internal
