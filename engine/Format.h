#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

// One argument of Format: a number, text, flag or character, printed as the managed runtime
// prints it. Text is borrowed for the length of the call.
class FormatArg {
public:
    enum class Kind { Signed, Unsigned, Float, Double, Text, Bool, Char };

    template <class T>
    FormatArg(const T& value) { // NOLINT(google-explicit-constructor)
        if constexpr (std::is_same_v<T, bool>) {
            kind_ = Kind::Bool;
            bool_ = value;
        } else if constexpr (std::is_same_v<T, char>) {
            kind_ = Kind::Char;
            char_ = value;
        } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
            kind_ = Kind::Signed;
            signed_ = value;
        } else if constexpr (std::is_integral_v<T>) {
            kind_ = Kind::Unsigned;
            unsigned_ = value;
        } else if constexpr (std::is_same_v<T, float>) {
            kind_ = Kind::Float;
            double_ = value;
        } else if constexpr (std::is_floating_point_v<T>) {
            kind_ = Kind::Double;
            double_ = static_cast<double>(value);
        } else {
            static_assert(std::is_convertible_v<const T&, std::string_view>,
                          "Format takes numbers, text, bools and chars");
            kind_ = Kind::Text;
            text_ = std::string_view(value);
        }
    }

    Kind kind() const { return kind_; }
    int64_t signedValue() const { return signed_; }
    uint64_t unsignedValue() const { return unsigned_; }
    double doubleValue() const { return double_; }
    std::string_view text() const { return text_; }
    bool boolValue() const { return bool_; }
    char charValue() const { return char_; }

private:
    Kind kind_ = Kind::Signed;
    int64_t signed_ = 0;
    uint64_t unsigned_ = 0;
    double double_ = 0;
    std::string_view text_;
    bool bool_ = false;
    char char_ = 0;
};

// Composite formatting for the game's texts and logs: "{0}", "{1}" (any order, repeatable),
// "{{" and "}}" for braces, and "{0:fmt}" with fmt one of
//   D, d, Dn      integers in decimal, zero-padded to n digits
//   0 # . , %     custom number patterns ("0", "00", "0.0", "0.##", "#,#"), with literal text
//                 and quoted or backslash-escaped characters around them
// Rounding is half away from zero on the value's 15 (double) or 7 (float) significant digits.
// Text, bools and chars ignore the format. Alignment ("{0,5}"), sections (';') and the other
// standard formats (F, N, X...) are not supported. A malformed format, an unsupported one or a
// missing argument leaves the text unformatted and logs a warning once per format string (per
// engine; without an engine, every time).
std::string FormatList(std::string_view format, std::span<const FormatArg> args);

template <class... Args>
std::string Format(std::string_view format, const Args&... args) {
    if constexpr (sizeof...(Args) == 0) {
        return FormatList(format, {});
    } else {
        const FormatArg list[] = {FormatArg(args)...};
        return FormatList(format, list);
    }
}

// One value with a number format, as the managed runtime's ToString(format): "0", "00", "0.##",
// "#,#", "D5"... An unusable format logs a warning once and gives the plain text of the value.
std::string FormatNumber(const FormatArg& value, std::string_view format);

// The plain text of a value: integers in decimal, floats as the shortest text that reads back to
// the same value (0.1f is "0.1", 1.0f is "1", 1e-5 is "1E-05"), bools "True" and "False".
std::string ToString(const FormatArg& value);

} // namespace engine
