/*
 * Reads plugin messages given as JSON text into typed fields. parseData looks up the fields a
 * message class lists and, for a member that is present and not null, lets Convert pick a lenient
 * conversion by the field's type, so the text "12" can fill an integer. Leaderboard scores have
 * their own stricter reader, which shares only the boolean conversion. In both, one bad value
 * makes the whole message invalid, and valid() tells the caller whether to use it.
 */
#include "services/PlatformMessages.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

#include "services/Log.h"

namespace MarrowgateUtils {

using nlohmann::json;

namespace {

// The result is a view into the argument's characters and must not outlive them.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

bool ParseBoolText(std::string_view text, bool& out) {
    text = Trim(text);
    // Only the message text is lowered, so the word passed in must be lower case already.
    auto same = [&](std::string_view word) {
        if (text.size() != word.size()) return false;
        for (size_t i = 0; i < word.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(text[i])) != word[i]) return false;
        return true;
    };
    if (same("true")) return out = true, true;
    if (same("false")) return out = false, true;
    return false;
}

template <class I>
bool ToInteger(const json& v, I& out) {
    constexpr auto lo = std::numeric_limits<I>::min();
    constexpr auto hi = std::numeric_limits<I>::max();
    // Unsigned comes first because is_number_integer is true for unsigned numbers too, and reading
    // a value above the int64_t range as signed would change it.
    if (v.is_number_unsigned()) {
        const uint64_t u = v.get<uint64_t>();
        if (u > static_cast<uint64_t>(hi)) return false;
        out = static_cast<I>(u);
        return true;
    }
    if (v.is_number_integer()) {
        const int64_t i = v.get<int64_t>();
        if (i < lo || i > hi) return false;
        out = static_cast<I>(i);
        return true;
    }
    if (v.is_number_float()) {
        // Nearest, halves to even; a value out of range does not convert.
        const double r = std::nearbyint(v.get<double>());
        // The upper bound is written as -lo since the largest int64_t has no exact double and
        // would round up to 2^63. For int32_t, 2147483647.4 rounds to 2147483647 and fits, while
        // 2147483647.5 rounds to 2147483648 and is refused.
        if (!std::isfinite(r) || r < static_cast<double>(lo) || r >= -static_cast<double>(lo))
            return false;
        out = static_cast<I>(r);
        return true;
    }
    if (v.is_boolean()) {
        out = v.get<bool>() ? 1 : 0;
        return true;
    }
    if (v.is_string()) {
        const std::string_view t = Trim(v.get_ref<const std::string&>());
        std::string_view digits = t;
        // from_chars takes neither a leading plus nor leading spaces, hence the trimming.
        if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
        I parsed{};
        const auto [end, ec] =
            std::from_chars(digits.data(), digits.data() + digits.size(), parsed);
        // The whole text must be a number: "12a" and "1.5" stop early and are refused, with out
        // still untouched.
        if (ec != std::errc() || end != digits.data() + digits.size() || digits.empty())
            return false;
        out = parsed;
        return true;
    }
    return false;
}

template <class F>
bool ToFloating(const json& v, F& out) {
    if (v.is_number()) {
        out = static_cast<F>(v.get<double>());
        return true;
    }
    if (v.is_boolean()) {
        out = v.get<bool>() ? F(1) : F(0);
        return true;
    }
    if (v.is_string()) {
        std::string t(Trim(v.get_ref<const std::string&>()));
        if (!t.empty() && t.front() == '+') t.erase(0, 1);
        double parsed = 0;
        const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), parsed);
        if (ec != std::errc() || end != t.data() + t.size() || t.empty()) return false;
        out = static_cast<F>(parsed);
        return true;
    }
    return false;
}

// Never refuses: a number or an object becomes its JSON text, so 5 gives "5".
bool ToText(const json& v, std::string& out) {
    if (v.is_string())
        out = v.get<std::string>();
    else if (v.is_boolean())
        out = v.get<bool>() ? "True" : "False"; // the text form the store side prints
    else
        out = v.dump();
    return true;
}

bool ToBool(const json& v, bool& out) {
    if (v.is_boolean()) {
        out = v.get<bool>();
        return true;
    }
    if (v.is_number()) {
        // Any number but zero is true, 0.5 included.
        out = v.get<double>() != 0.0;
        return true;
    }
    if (v.is_string()) return ParseBoolText(v.get_ref<const std::string&>(), out);
    return false;
}

// Visitor for Field::target: the pointer type held there selects the conversion. It keeps a
// reference to the JSON value, so it must be used while the parsed document lives.
struct Convert {
    const json& v;
    bool operator()(int32_t* f) const { return ToInteger(v, *f); }
    bool operator()(int64_t* f) const { return ToInteger(v, *f); }
    bool operator()(float* f) const { return ToFloating(v, *f); }
    bool operator()(double* f) const { return ToFloating(v, *f); }
    bool operator()(std::string* f) const { return ToText(v, *f); }
    bool operator()(bool* f) const { return ToBool(v, *f); }
};

} // namespace

bool PlatformMessage::parseData(const std::string& text) {
    const json j = json::parse(text, nullptr, false);
    if (!j.is_object()) {
        Log::e("{0}: the message is not a JSON object; dropped", TypeName());
        return false;
    }
    for (const Field& field : Fields()) {
        const auto it = j.find(field.name);
        if (it == j.end() || it->is_null()) continue;
        // Conversion stops at the first bad member; fields filled before it keep their new values,
        // so an invalid message may be half filled.
        if (!std::visit(Convert{*it}, field.target)) {
            Log::e("{0}: member {1} does not convert to its field; dropped", TypeName(),
                   field.name);
            return false;
        }
    }
    return true;
}

std::vector<PlatformMessage::Field> MessageProductListing::Fields() {
    // The names are the JSON keys, and the pointers lead into this object, so the list must not
    // outlive it.
    return {{"sku", &sku},
            {"displayPrice", &displayPrice},
            {"price", &price},
            {"category", &category},
            {"currency", &currency},
            {"storeCountry", &storeCountry},
            {"introPresent", &introPresent},
            {"introNumberOfPeriods", &introNumberOfPeriods},
            {"introPrice", &introPrice},
            {"introDisplayPrice", &introDisplayPrice},
            {"introNumberOfUnits", &introNumberOfUnits},
            {"introIsMonthly", &introIsMonthly}};
}

std::vector<PlatformMessage::Field> MessageProductActivation::Fields() {
    return {{"sku", &sku},         {"active", &active},       {"restoring", &restoring},
            {"orderId", &orderId}, {"storeName", &storeName}, {"cartType", &cartType},
            {"receipt", &receipt}, {"signature", &signature}};
}

MessageLeaderboardScores::MessageLeaderboardScores(const std::string& text,
                                                   const PictureLookup& pictures)
    : originalJson_(text) {
    valid_ = Parse(pictures);
    // Parse adds rows as it goes, so rows read before a bad one are dropped here; leaderboard may
    // stay set.
    if (!valid_) scores.clear();
}

bool MessageLeaderboardScores::Parse(const PictureLookup& pictures) {
    const json j = json::parse(originalJson_, nullptr, false);
    auto reject = [](const char* why) {
        Log::e("Leaderboard scores dropped: {0}", why);
        return false;
    };
    if (!j.is_object()) return reject("not a JSON object");
    const auto board = j.find("leaderboard");
    if (board == j.end() || !board->is_string()) return reject("no leaderboard");
    const auto rows = j.find("scores");
    if (rows == j.end() || !rows->is_array()) return reject("no scores");
    leaderboard = board->get<std::string>();
    for (const json& e : *rows) {
        if (!e.is_object()) return reject("a row is not an object");
        const auto rank = e.find("rank");
        const auto name = e.find("name");
        const auto score = e.find("score");
        // A JSON integer is demanded: 3.0 or "3" is refused here, though ToInteger would take it.
        if (rank == e.end() || !rank->is_number_integer()) return reject("a row has no rank");
        if (score == e.end() || !score->is_number_integer()) return reject("a row has no score");
        // A null name is allowed and leaves the row's name empty; a missing one is not.
        if (name == e.end() || !(name->is_string() || name->is_null()))
            return reject("a row has no name");
        PlayerScore row;
        // Wider values keep their low 32 bits, as the platform side sends them.
        row.rank = static_cast<int32_t>(rank->get<int64_t>());
        // For example, 4294967301 is 2^32 + 5 and becomes 5.
        row.score = static_cast<int32_t>(score->get<int64_t>());
        if (name->is_string()) row.name = name->get<std::string>();
        if (const auto self = e.find("self"); self != e.end()) {
            // ToBool is lenient, so 1 or "true" will do, but null is refused.
            if (!ToBool(*self, row.self)) return reject("a row's self is not a boolean");
        }
        if (const auto fbid = e.find("fbid"); fbid != e.end()) {
            if (!fbid->is_string()) return reject("a row's fbid is not a text");
            row.id = fbid->get<std::string>();
            // The lookup runs while parsing, and for rows with an fbid only.
            if (pictures) row.picture = pictures(row.id);
        }
        scores.push_back(std::move(row));
    }
    return true;
}

} // namespace MarrowgateUtils
