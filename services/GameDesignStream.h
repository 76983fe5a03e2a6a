#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "services/GameDesignParam.h"

namespace MarrowgateUtils::Internal {

// The item encoding of the game-design streams (the defaults resource and the saved edits): one
// tag byte naming the kind, then its value, little-endian. The list of kinds is closed and no
// item names a type to build; an enumeration item names its enumeration, which must be one the
// game declared.
class GameDesignItemWriter {
public:
    void WriteText(std::string_view text);
    // Vectors go through their holders, every other kind as it is.
    void WriteValue(const GameDesignValue& value);
    const std::string& bytes() const { return bytes_; }

private:
    void Put(const void* p, size_t n) { bytes_.append(static_cast<const char*>(p), n); }
    void PutString(std::string_view s);
    std::string bytes_;
};

class GameDesignItemReader {
public:
    static constexpr size_t MAX_TEXT = 64 * 1024;

    explicit GameDesignItemReader(std::string_view bytes) : rest_(bytes) {}
    // None when the next item is not a text or does not decode.
    std::optional<std::string> ReadText();
    // A value item with holders unwrapped; none when it does not decode.
    std::optional<GameDesignValue> ReadValue();
    bool AtEnd() const { return rest_.empty(); }

private:
    bool Take(void* p, size_t n);
    std::optional<std::string> TakeString();
    std::string_view rest_;
};

} // namespace MarrowgateUtils::Internal
