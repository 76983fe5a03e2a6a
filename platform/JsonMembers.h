#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// JSON from outside the game is read one level at a time, in the order written, without building
// a tree: the parser walks the text with a stack of its own and each value is written back as
// text. Nothing recursive runs and repeated keys are found by hashing, so deep or wide input
// costs time in proportion to its length.

// Deeper nesting than this is refused, so what is kept can be parsed and printed safely later.
constexpr size_t MAX_JSON_DEPTH = 64;

// A member's key (empty for an array element) and its value as compact JSON text.
using JsonMember = std::pair<std::string, std::string>;

// The members of the JSON object `text`, in the order written. A key written twice keeps its
// first place and its last value; objects inside the values are written back member for member,
// as they came. None when `text` is not one JSON object or nests deeper than MAX_JSON_DEPTH.
std::optional<std::vector<JsonMember>> ReadJsonMembers(std::string_view text);
// The elements of the JSON array `text`, in order; none as for ReadJsonMembers.
std::optional<std::vector<std::string>> ReadJsonElements(std::string_view text);
// What a value given as JSON text says: a JSON text value unquoted, any other value as it is.
std::string JsonValueText(const std::string& json);

} // namespace platform
