/*
 * Renders values as text, either alone or inside a composite string with numbered placeholders. A
 * formatted number is first turned into a Decimal, a digit string with an exponent, so rounding,
 * padding and grouping work on decimal characters and not on binary floats. FormatList cuts out
 * each placeholder and hands it to FormatValue, which picks plain text, the D format or a parsed
 * custom pattern. Failures travel up as a reason string; the two public formatters then discard
 * the partial output, report through WarnOnce and fall back to unformatted text. The only state
 * kept between calls is the set of reported formats.
 */
#include "engine/Format.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <set>

#include "engine/Debug.h"
#include "engine/Engine.h"

namespace engine {

namespace {

// Formats already reported in this engine, so a bad format in a per-frame text warns once.
struct FormatWarnings final : EngineModule {
    // The transparent comparator lets contains() search with a string_view, so a repeat of a bad
    // format builds no string.
    std::set<std::string, std::less<>> reported;
};

// The key is the format text alone, so a format that later fails for a different reason stays
// silent. With no engine there is nowhere to remember it, and the lookup is skipped.
void WarnOnce(std::string_view format, std::string_view why) {
    if (Engine::Exists()) {
        auto& reported = Engine::Get().GetModule<FormatWarnings>().reported;
        if (reported.contains(format)) return;
        reported.emplace(format);
    }
    Debug::LogWarning("Format \"" + std::string(format) + "\" " + std::string(why) +
                      "; the text is left unformatted");
}

// A decimal value as 0.digits x 10^exponent; no leading or trailing zeros in `digits`, which is
// empty for zero.
struct Decimal {
    std::string digits;
    // Position of the decimal point relative to the start of `digits`: 1200 is "12" with exponent
    // 4, 1.5 is "15" with 1, and 0.05 is "5" with -1.
    int exponent = 0;
    // Can be set on a zero too, since a floating negative zero keeps its sign bit; code that
    // prints the sign has to check `digits` as well.
    bool negative = false;
};

// Dropping digits from the back leaves the value alone because the exponent counts from the front.
// Zero always ends with exponent 0, which Round and IntegerDigits rely on.
void TrimTrailingZeros(Decimal& d) {
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
    if (d.digits.empty()) d.exponent = 0;
}

Decimal FromUnsigned(uint64_t magnitude, bool negative) {
    Decimal d;
    d.negative = negative;
    if (magnitude == 0) return d;
    d.digits = std::to_string(magnitude);
    d.exponent = static_cast<int>(d.digits.size());
    TrimTrailingZeros(d);
    return d;
}

// The managed runtime rounds a float to 7 and a double to 15 significant digits before a custom
// format rounds again, so 1.005 shows as 1.01 with "0.00".
Decimal FromFloating(double value, int significant) {
    // The value must be finite, as the parsing below expects an 'e' in the text; FormatValue turns
    // away NaN and the infinities first.
    Decimal d;
    d.negative = std::signbit(value);
    if (value == 0) return d;
    char buf[64];
    // The precision of %e counts only digits after the point, hence one less than `significant`.
    // With 15 digits, 1.005 prints as 1.00500000000000e+00, which drops the binary error just
    // below 1.005.
    std::snprintf(buf, sizeof buf, "%.*e", significant - 1, std::fabs(value));
    std::string_view text(buf);
    const size_t e = text.find('e');
    for (char c : text.substr(0, e))
        if (c != '.') d.digits.push_back(c);
    int exp10 = 0;
    // from_chars accepts a minus but not a leading plus, so a plus is stepped over.
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+'), text.data() + text.size(), exp10);
    // Scientific notation has one digit before the point while Decimal has none, so the exponent
    // is one higher.
    d.exponent = exp10 + 1;
    TrimTrailingZeros(d);
    return d;
}

Decimal ToDecimal(const FormatArg& arg) {
    switch (arg.kind()) {
    case FormatArg::Kind::Signed: {
        const int64_t v = arg.signedValue();
        // Negating in unsigned arithmetic keeps the lowest int64_t valid: its magnitude, 2^63,
        // does not fit the signed type.
        const uint64_t magnitude = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
        return FromUnsigned(magnitude, v < 0);
    }
    case FormatArg::Kind::Unsigned:
        return FromUnsigned(arg.unsignedValue(), false);
    case FormatArg::Kind::Float:
        return FromFloating(arg.doubleValue(), 7);
    default:
        return FromFloating(arg.doubleValue(), 15);
    }
}

// Rounds half away from zero to `fractionDigits` places.
void Round(Decimal& d, int fractionDigits) {
    // Number of leading digits that survive. For 1.005 to two places the digits are "1005" with
    // exponent 1, so keep is 3; the next digit, '5', rounds "100" up to "101", giving 1.01.
    const int keep = d.exponent + fractionDigits;
    if (keep >= static_cast<int>(d.digits.size())) return;
    // The first digit lies at least one place beyond the first dropped one, so the value is under
    // half a unit and becomes zero: 0.0004 to two places has keep -1.
    if (keep < 0) {
        d.digits.clear();
        TrimTrailingZeros(d);
        return;
    }
    const bool up = d.digits[static_cast<size_t>(keep)] >= '5';
    d.digits.resize(static_cast<size_t>(keep));
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits[static_cast<size_t>(i)] == '9')
            d.digits[static_cast<size_t>(i--)] = '0';
        // The carry ran off the front, so a new leading digit is needed and the point moves: 9.995
        // to two places goes from "999" to "1000" with exponent 2, which is 10. This also covers
        // keep 0, where 0.005 becomes 0.01.
        if (i < 0) {
            d.digits.insert(d.digits.begin(), '1');
            ++d.exponent;
        } else {
            ++d.digits[static_cast<size_t>(i)];
        }
    }
    TrimTrailingZeros(d);
}

// Gives an empty string for values below 1, not "0"; callers add the zeros they want. Trimmed
// zeros are put back, so "12" with exponent 4 gives "1200".
std::string IntegerDigits(const Decimal& d) {
    if (d.exponent <= 0) return {};
    std::string out = d.digits.substr(0, static_cast<size_t>(d.exponent));
    out.append(static_cast<size_t>(d.exponent) - out.size(), '0');
    return out;
}

char FractionDigit(const Decimal& d, int i) {
    const int at = d.exponent + i;
    return at >= 0 && at < static_cast<int>(d.digits.size()) ? d.digits[static_cast<size_t>(at)]
                                                             : '0';
}

bool IsNumber(const FormatArg& arg) {
    switch (arg.kind()) {
    case FormatArg::Kind::Signed:
    case FormatArg::Kind::Unsigned:
    case FormatArg::Kind::Float:
    case FormatArg::Kind::Double:
        return true;
    default:
        return false;
    }
}

bool IsFloating(const FormatArg& arg) {
    return arg.kind() == FormatArg::Kind::Float || arg.kind() == FormatArg::Kind::Double;
}

// "D", "D5", "d": decimal integers, zero-padded.
bool FormatStandard(const FormatArg& arg, std::string_view format, std::string& out,
                    std::string& error) {
    // Relies on IsStandardFormat having matched: the format is not empty and has only digits after
    // the letter.
    const char letter = format[0];
    if (letter != 'D' && letter != 'd') {
        error = "uses the unsupported standard format '" + std::string(1, letter) + "'";
        return false;
    }
    if (IsFloating(arg)) {
        error = "asks for a decimal integer of a floating-point value";
        return false;
    }
    // Two digits of precision at most: more is a typo, not a wish for 1000 zeros.
    int precision = 0;
    if (format.size() > 3) {
        error = "has a precision above 99";
        return false;
    }
    if (format.size() > 1)
        std::from_chars(format.data() + 1, format.data() + format.size(), precision);
    const Decimal d = ToDecimal(arg);
    std::string digits = IntegerDigits(d);
    // Zero has no stored digits, so it needs its '0' supplied here.
    if (digits.empty()) digits = "0";
    if (static_cast<int>(digits.size()) < precision)
        digits.insert(0, static_cast<size_t>(precision) - digits.size(), '0');
    // The sign is added after padding and does not count towards the width: -5 with "D3" is
    // "-005".
    out += d.negative ? "-" + digits : digits;
    return true;
}

// A custom pattern of digit placeholders and literal text.
struct Pattern {
    enum class PieceKind { Literal, IntDigit, FracDigit, Point };
    struct Piece {
        PieceKind kind;
        std::string text;
    };
    std::vector<Piece> pieces;
    int intPlaceholders = 0;
    // Index of the first '0' among the integer placeholders, or -1 if there is none. From there
    // on, every place must show a digit: "#,##0" has index 3 of 4, so at least one digit is
    // printed.
    int firstIntZero = -1;
    int fracPlaceholders = 0;
    // Fraction places up to and including the last '0', which are kept even when zero: 1 for
    // "0.0#", 2 for "0.#0".
    int fracRequired = 0;
    bool grouping = false;
    bool percent = false;
};

bool ParsePattern(std::string_view format, Pattern& p, std::string& error) {
    bool inFraction = false;
    bool pendingComma = false;
    // Adjacent literal text is merged into one piece, while placeholders keep their own pieces so
    // that text can sit between digits.
    auto literal = [&p](std::string_view text) {
        if (p.pieces.empty() || p.pieces.back().kind != Pattern::PieceKind::Literal)
            p.pieces.push_back({Pattern::PieceKind::Literal, {}});
        p.pieces.back().text += text;
    };
    for (size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        switch (c) {
        case '0':
        case '#':
            if (inFraction) {
                ++p.fracPlaceholders;
                if (c == '0') p.fracRequired = p.fracPlaceholders;
                p.pieces.push_back({Pattern::PieceKind::FracDigit, {}});
            } else {
                // A comma counts only once another integer placeholder follows it, so "#,#" groups
                // and "0,.0" does not.
                if (pendingComma) p.grouping = true;
                pendingComma = false;
                if (c == '0' && p.firstIntZero < 0) p.firstIntZero = p.intPlaceholders;
                ++p.intPlaceholders;
                p.pieces.push_back({Pattern::PieceKind::IntDigit, {}});
            }
            break;
        case '.':
            // Only the first point counts.
            if (!inFraction) p.pieces.push_back({Pattern::PieceKind::Point, {}});
            inFraction = true;
            break;
        case ',':
            // A comma between integer placeholders groups thousands; elsewhere it is dropped.
            if (!inFraction && p.intPlaceholders > 0) pendingComma = true;
            break;
        case '%':
            // Sets the scaling by 100 and also prints the sign where it stands. A quoted or
            // escaped '%' goes straight to the literal text and does not scale.
            p.percent = true;
            literal("%");
            break;
        case '\\':
            if (++i == format.size()) {
                error = "ends with a lone backslash";
                return false;
            }
            literal(format.substr(i, 1));
            break;
        case '\'':
        case '"': {
            // Looks for the same quote character, so the other kind can appear inside as ordinary
            // text.
            const size_t end = format.find(c, i + 1);
            if (end == std::string_view::npos) {
                error = "has an unclosed quote";
                return false;
            }
            literal(format.substr(i + 1, end - i - 1));
            i = end;
            break;
        }
        case ';':
            error = "uses sections (';'), which are not supported";
            return false;
        default:
            literal(format.substr(i, 1));
        }
    }
    return true;
}

void FormatCustom(const FormatArg& arg, const Pattern& p, std::string& out) {
    Decimal d = ToDecimal(arg);
    // Moving the point two places multiplies by 100 exactly, and must come before rounding so that
    // the places apply to the percentage. Zero is left out because exponent 2 with no digits would
    // make IntegerDigits return "00".
    if (p.percent && !d.digits.empty()) d.exponent += 2;
    Round(d, p.fracPlaceholders);

    std::string intDigits = IntegerDigits(d);
    // Least number of integer digits: 2 for "00", 1 for "#0", none for "#", where a zero value
    // prints no digit at all.
    const int minInt = p.firstIntZero < 0 ? 0 : p.intPlaceholders - p.firstIntZero;
    if (static_cast<int>(intDigits.size()) < minInt)
        intDigits.insert(0, static_cast<size_t>(minInt) - intDigits.size(), '0');
    std::string frac;
    for (int i = 0; i < p.fracPlaceholders; ++i) frac.push_back(FractionDigit(d, i));
    while (static_cast<int>(frac.size()) > p.fracRequired && frac.back() == '0') frac.pop_back();

    // A value that rounds to zero shows no sign.
    if (d.negative && !d.digits.empty()) out.push_back('-');
    const int length = static_cast<int>(intDigits.size());
    // A comma follows a digit when the count of digits to its right is a non-zero multiple of
    // three, counted over the whole number and not over the placeholders.
    auto emitDigit = [&](int j) {
        out.push_back(intDigits[static_cast<size_t>(j)]);
        if (p.grouping && j < length - 1 && (length - 1 - j) % 3 == 0) out.push_back(',');
    };
    int intSeen = 0;
    int fracSeen = 0;
    for (const Pattern::Piece& piece : p.pieces) {
        switch (piece.kind) {
        case Pattern::PieceKind::Literal:
            out += piece.text;
            break;
        case Pattern::PieceKind::IntDigit: {
            // The first placeholder also takes every digit the pattern has no room for.
            if (intSeen == 0)
                for (int j = 0; j < length - p.intPlaceholders; ++j) emitDigit(j);
            // Digits are aligned to the right of the placeholders. With "0-0", 1234 prints 1, 2
            // and 3 at the first placeholder and 4 at the second, giving "123-4"; with "#0", 7
            // gives index -1 at the first, which prints nothing.
            const int j = length - (p.intPlaceholders - intSeen);
            if (j >= 0) emitDigit(j);
            ++intSeen;
            break;
        }
        case Pattern::PieceKind::Point:
            // Without integer placeholders the whole part has no other place to go, so it is
            // written before the point: 12.5 with ".00" is "12.50".
            if (p.intPlaceholders == 0)
                for (int j = 0; j < length; ++j) emitDigit(j);
            // The point goes away with its digits: 3 with "0.##" is "3".
            if (!frac.empty()) out.push_back('.');
            break;
        case Pattern::PieceKind::FracDigit:
            if (fracSeen < static_cast<int>(frac.size()))
                out.push_back(frac[static_cast<size_t>(fracSeen)]);
            ++fracSeen;
            break;
        }
    }
}

// Needs a non-empty format. A letter followed by nothing but digits counts as standard even if
// FormatStandard then refuses it; anything else is read as a custom pattern.
bool IsStandardFormat(std::string_view format) {
    const auto letter = static_cast<unsigned char>(format[0]);
    return std::isalpha(letter) && std::all_of(format.begin() + 1, format.end(), [](char c) {
               return std::isdigit(static_cast<unsigned char>(c));
           });
}

// Appends `arg` formatted with `format`; false with a reason when the format can't be used.
bool FormatValue(const FormatArg& arg, std::string_view format, std::string& out,
                 std::string& error) {
    if (format.empty() || !IsNumber(arg)) {
        out += ToString(arg);
        return true;
    }
    // NaN and the infinities have no digits to lay out, so they skip the format and print as plain
    // text.
    if (IsFloating(arg) && !std::isfinite(arg.doubleValue())) {
        out += ToString(arg);
        return true;
    }
    if (IsStandardFormat(format)) return FormatStandard(arg, format, out, error);
    Pattern pattern;
    if (!ParsePattern(format, pattern, error)) return false;
    FormatCustom(arg, pattern, out);
    return true;
}

std::string ShortestFloating(double value, bool isFloat) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    if (value == 0) return std::signbit(value) ? "-0" : "0";
    char buf[64];
    // A float is narrowed back before conversion so that the shortest digits are chosen for float
    // precision; as a double, 0.1f would show its extra binary digits.
    const auto result =
        isFloat
            ? std::to_chars(buf, buf + sizeof buf, static_cast<float>(std::fabs(value)),
                            std::chars_format::scientific)
            : std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific);
    // to_chars writes no terminating null, so the length comes from the returned pointer.
    std::string_view text(buf, static_cast<size_t>(result.ptr - buf));
    const size_t e = text.find('e');
    std::string digits;
    for (char c : text.substr(0, e))
        if (c != '.') digits.push_back(c);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    int exp10 = 0;
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+'), text.data() + text.size(), exp10);

    std::string out = value < 0 ? "-" : "";
    const int count = static_cast<int>(digits.size());
    const int point = exp10 + 1; // digits before the decimal point
    const int precision = isFloat ? 7 : 15;
    // Plain notation reaches 7 or 15 integer digits, or more if the value really has that many
    // significant ones. So 1000000.0f stays plain and 1e7f (point 8) becomes "1E+07"; 0.0001
    // (point -3) stays plain and 0.00001 becomes "1E-05".
    if (point > std::max(count, precision) || point < -3) {
        out += digits.substr(0, 1);
        if (count > 1) out += "." + digits.substr(1);
        char expText[16];
        // The exponent has at least two digits and grows when needed, as in "1E+100".
        std::snprintf(expText, sizeof expText, "E%c%02d", exp10 < 0 ? '-' : '+', std::abs(exp10));
        out += expText;
    } else if (point <= 0) {
        out += "0." + std::string(static_cast<size_t>(-point), '0') + digits;
    } else if (point >= count) {
        out += digits + std::string(static_cast<size_t>(point - count), '0');
    } else {
        out += digits.substr(0, static_cast<size_t>(point)) + "." +
               digits.substr(static_cast<size_t>(point));
    }
    return out;
}

} // namespace

std::string ToString(const FormatArg& value) {
    switch (value.kind()) {
    case FormatArg::Kind::Signed:
        return std::to_string(value.signedValue());
    case FormatArg::Kind::Unsigned:
        return std::to_string(value.unsignedValue());
    case FormatArg::Kind::Float:
        return ShortestFloating(value.doubleValue(), true);
    case FormatArg::Kind::Double:
        return ShortestFloating(value.doubleValue(), false);
    case FormatArg::Kind::Text:
        return std::string(value.text());
    case FormatArg::Kind::Bool:
        return value.boolValue() ? "True" : "False";
    case FormatArg::Kind::Char:
        return std::string(1, value.charValue());
    }
    return {};
}

std::string FormatNumber(const FormatArg& value, std::string_view format) {
    std::string out, error;
    // On failure `out` is dropped and the plain text is built afresh.
    if (FormatValue(value, format, out, error)) return out;
    WarnOnce(format, error);
    return ToString(value);
}

std::string FormatList(std::string_view format, std::span<const FormatArg> args) {
    std::string out;
    out.reserve(format.size() + 16);
    std::string error;
    // A non-empty `error` is the stop signal, including one set by FormatValue below, whose return
    // value is therefore not checked.
    for (size_t i = 0; i < format.size() && error.empty(); ++i) {
        const char c = format[i];
        if (c == '}') {
            if (i + 1 < format.size() && format[i + 1] == '}') {
                out.push_back('}');
                ++i;
            } else {
                error = "has a '}' that closes nothing";
            }
            continue;
        }
        if (c != '{') {
            out.push_back(c);
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '{') {
            out.push_back('{');
            ++i;
            continue;
        }
        // The first '}' ends the placeholder, even inside quotes, so an item format cannot contain
        // one.
        const size_t close = format.find('}', i + 1);
        if (close == std::string_view::npos) {
            error = "has a placeholder that is never closed";
            break;
        }
        const std::string_view item = format.substr(i + 1, close - i - 1);
        // Only the first colon separates; later ones belong to the format. "{0:0:00}" has the
        // format "0:00", which prints 125 as "1:25".
        const size_t colon = item.find(':');
        const std::string_view indexText = item.substr(0, colon);
        const std::string_view itemFormat =
            colon == std::string_view::npos ? std::string_view{} : item.substr(colon + 1);
        size_t index = 0;
        const auto parsed =
            std::from_chars(indexText.data(), indexText.data() + indexText.size(), index);
        // The number must fill the whole index text, which rejects signs, spaces and alignment
        // such as "0,5"; an index too large for size_t fails through `ec`.
        if (indexText.empty() || parsed.ec != std::errc() ||
            parsed.ptr != indexText.data() + indexText.size() ||
            itemFormat.find('{') != std::string_view::npos) {
            error = "has a placeholder that is not {number} or {number:format}";
            break;
        }
        if (index >= args.size()) {
            error = "names argument " + std::to_string(index) + " but only " +
                    std::to_string(args.size()) + " were given";
            break;
        }
        FormatValue(args[index], itemFormat, out, error);
        // Resumes at the closing brace, which the loop's increment then skips.
        i = close;
    }
    if (error.empty()) return out;
    WarnOnce(format, error);
    // One bad placeholder returns the whole format as written, including placeholders that had
    // already been filled in.
    return std::string(format);
}

} // namespace engine
