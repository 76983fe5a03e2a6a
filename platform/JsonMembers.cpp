#include "platform/JsonMembers.h"

#include <unordered_map>

#include <nlohmann/json.hpp>

namespace platform {

namespace {

using Json = nlohmann::json;

// A text as JSON; most need no escapes, and the serializer is slow to set up for each one.
std::string Quoted(const std::string& text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == '"' || c == '\\') return Json(text).dump();
    return '"' + text + '"';
}

// Takes the parser's events for one top-level container and writes each of its members back as
// text; returning false stops the parser at once.
class MemberWriter final : public nlohmann::json_sax<Json> {
public:
    explicit MemberWriter(bool wantObject) : wantObject_(wantObject) {}

    std::vector<JsonMember> members;

    bool null() override { return Scalar("null"); }
    bool boolean(bool v) override { return Scalar(v ? "true" : "false"); }
    bool number_integer(number_integer_t v) override { return Scalar(std::to_string(v)); }
    bool number_unsigned(number_unsigned_t v) override { return Scalar(std::to_string(v)); }
    // Written as the JSON library writes it, which may differ from the text read ("2.50").
    bool number_float(number_float_t v, const string_t&) override { return Scalar(Json(v).dump()); }
    bool string(string_t& v) override { return Scalar(Quoted(v)); }
    bool binary(binary_t&) override { return false; } // JSON text has none
    bool start_object(std::size_t) override { return Open('{', true); }
    bool end_object() override { return Close('}'); }
    bool start_array(std::size_t) override { return Open('[', false); }
    bool end_array() override { return Close(']'); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

    bool key(string_t& k) override {
        if (written_.size() == 1) {
            key_ = k;
            return true;
        }
        if (written_.back()) text_ += ',';
        text_ += Quoted(k);
        text_ += ':';
        written_.back() = false; // the value follows the colon
        return true;
    }

private:
    bool Scalar(const std::string& json) {
        if (written_.empty()) return false; // a bare value, not a container
        BeginValue();
        text_ += json;
        EndValue();
        return true;
    }
    bool Open(char bracket, bool object) {
        if (written_.empty()) {
            if (object != wantObject_) return false;
        } else {
            if (written_.size() >= MAX_JSON_DEPTH) return false;
            BeginValue();
            text_ += bracket;
        }
        written_.push_back(false);
        return true;
    }
    bool Close(char bracket) {
        written_.pop_back();
        if (written_.empty()) return true; // the end of the top-level container
        text_ += bracket;
        EndValue();
        return true;
    }
    void BeginValue() {
        if (written_.size() > 1 && written_.back()) text_ += ',';
    }
    void EndValue() {
        if (written_.size() > 1) {
            written_.back() = true;
            return;
        }
        // A whole member of the top-level container.
        if (!wantObject_) {
            members.emplace_back(std::string(), std::move(text_));
        } else if (auto [at, added] = index_.try_emplace(key_, members.size()); added) {
            members.emplace_back(std::move(key_), std::move(text_));
        } else {
            members[at->second].second = std::move(text_);
        }
        text_.clear();
        key_.clear();
    }

    bool wantObject_;
    std::vector<bool> written_; // per open container: whether it holds a value already
    std::string key_;           // of the top-level member being read
    std::string text_;          // of the top-level member's value so far
    std::unordered_map<std::string, size_t> index_;
};

std::optional<std::vector<JsonMember>> ReadTopLevel(std::string_view text, bool wantObject) {
    MemberWriter writer(wantObject);
    if (!Json::sax_parse(text.data(), text.data() + text.size(), &writer)) return std::nullopt;
    return std::move(writer.members);
}

} // namespace

std::optional<std::vector<JsonMember>> ReadJsonMembers(std::string_view text) {
    return ReadTopLevel(text, true);
}

std::optional<std::vector<std::string>> ReadJsonElements(std::string_view text) {
    std::optional<std::vector<JsonMember>> read = ReadTopLevel(text, false);
    if (!read) return std::nullopt;
    std::vector<std::string> elements;
    elements.reserve(read->size());
    for (JsonMember& element : *read) elements.push_back(std::move(element.second));
    return elements;
}

std::string JsonValueText(const std::string& json) {
    if (json.empty() || json.front() != '"') return json;
    const Json value = Json::parse(json, nullptr, false);
    return value.is_string() ? value.get<std::string>() : json;
}

} // namespace platform
