/*
 * Turns single record values into XML text and back, and whole documents into strings and back.
 * The header's WriteContent and ReadContent walk a record and end in these WriteText, ReadText,
 * WriteBoxed and ReadBoxed functions, one overload for each leaf type. RecordToXml finishes with
 * Print, and RecordFromXml starts with Parse. Each written form has to stay readable by its
 * reading twin, or records already saved stop loading.
 */
#include "services/Record.h"

#include <charconv>
#include <cmath>

#include "engine/Parse.h"

namespace MarrowgateUtils::xml {

std::string FloatText(double value, bool single) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
    char buf[64];
    // The shortest text that reads back to the same number, found at the field's own width: 0.1f
    // gives "0.1", while the same value as a double would give "0.10000000149011612".
    auto res = single ? std::to_chars(buf, buf + sizeof buf, static_cast<float>(value))
                      : std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, res.ptr);
}

void WriteText(pugi::xml_node node, bool v) { node.text().set(v ? "true" : "false"); }
void WriteText(pugi::xml_node node, int32_t v) { node.text().set(std::to_string(v).c_str()); }
void WriteText(pugi::xml_node node, int64_t v) { node.text().set(std::to_string(v).c_str()); }
void WriteText(pugi::xml_node node, float v) { node.text().set(FloatText(v, true).c_str()); }
void WriteText(pugi::xml_node node, double v) { node.text().set(FloatText(v, false).c_str()); }
void WriteText(pugi::xml_node node, const std::string& v) { node.text().set(v.c_str()); }

bool ReadText(pugi::xml_node node, bool& v) {
    std::string_view t = node.text().get();
    // Only these two exact spellings pass; "True" or "1" is refused and leaves v as it was.
    if (t == "true")
        v = true;
    else if (t == "false")
        v = false;
    else
        return false;
    return true;
}

bool ReadText(pugi::xml_node node, int32_t& v) { return engine::TryParse(node.text().get(), v); }
bool ReadText(pugi::xml_node node, int64_t& v) { return engine::TryParse(node.text().get(), v); }

namespace {
// Takes the three words FloatText writes for non-finite numbers before trying an ordinary number.
template <class F>
bool ReadFloating(std::string_view t, F& v) {
    if (t == "NaN")
        v = std::numeric_limits<F>::quiet_NaN();
    else if (t == "INF")
        v = std::numeric_limits<F>::infinity();
    else if (t == "-INF")
        v = -std::numeric_limits<F>::infinity();
    else
        return engine::TryParse(t, v);
    return true;
}
} // namespace

bool ReadText(pugi::xml_node node, float& v) { return ReadFloating(node.text().get(), v); }
bool ReadText(pugi::xml_node node, double& v) { return ReadFloating(node.text().get(), v); }
bool ReadText(pugi::xml_node node, std::string& v) {
    v = node.text().get();
    return true;
}

void WriteBoxed(pugi::xml_node parent, const BoxedValue& v) {
    std::visit(
        [&](const auto& value) {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                parent.append_child("null");
            } else {
                // The element's name carries the type, since the field itself is declared as any
                // object: an int32_t 5 becomes an element named int holding 5.
                WriteText(parent.append_child(TypeName(static_cast<const T*>(nullptr))), value);
            }
        },
        v);
}

bool ReadBoxed(pugi::xml_node element, BoxedValue& v) {
    std::string_view name = element.name();
    // The argument fixes the type to read; it is a copy, so v changes only once the text has been
    // accepted.
    auto read = [&](auto value) {
        if (!ReadText(element, value)) return false;
        v = value;
        return true;
    };
    if (name == "null") {
        v = std::monostate{};
        return true;
    }
    if (name == "boolean") return read(false);
    if (name == "int") return read(int32_t{0});
    if (name == "long") return read(int64_t{0});
    if (name == "float") return read(0.0f);
    if (name == "string") return read(std::string());
    return false; // any other type is refused
}

bool Parse(std::string_view text, pugi::xml_document& doc) {
    // A record is plain data: one with a document type (and so perhaps entity declarations) is
    // refused. The parser must keep the doctype node for that check to see it; no entity
    // past the five predefined ones is ever expanded.
    const unsigned flags = pugi::parse_default | pugi::parse_doctype;
    pugi::xml_parse_result r =
        doc.load_buffer(text.data(), text.size(), flags, pugi::encoding_utf8);
    if (!r) return false;
    for (pugi::xml_node n : doc.children())
        if (n.type() == pugi::node_doctype) return false;
    return true;
}

std::string Print(const pugi::xml_document& doc) {
    // Straight into the string: a stream costs more to set up than a record costs to print.
    struct StringWriter final : pugi::xml_writer {
        std::string text;
        void write(const void* data, size_t size) override {
            text.append(static_cast<const char*>(data), size);
        }
    } writer;
    doc.save(writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    // A member is not moved out of a dying local on its own, so the move saves a copy of the text.
    return std::move(writer.text);
}

} // namespace MarrowgateUtils::xml
