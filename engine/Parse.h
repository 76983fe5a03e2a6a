#pragma once

#include <charconv>
#include <string_view>
#include <system_error>

namespace engine {

// Reads a whole number or decimal from all of `text` (no spaces, no trailing characters).
template <class T>
bool TryParse(std::string_view text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

} // namespace engine
