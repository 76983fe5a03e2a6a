#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include <pugixml.hpp>

namespace MarrowgateUtils {

// The value of a record field declared as "any object". Only this closed list of primitive types
// is accepted, so a stored record can never name a type to build.
using BoxedValue = std::variant<std::monostate, bool, int32_t, int64_t, float, std::string>;

// A saved record class: default-constructible, named, and listing its fields in declaration
// order through Visit:
//   struct Memento {
//       static constexpr const char* RECORD_NAME = "Memento";
//       int32_t version = 0;
//       template <class V> void Visit(V& v) { v("version", version); }
//   };
template <class T>
concept Record = std::is_default_constructible_v<T> && requires {
    T::RECORD_NAME;
};

namespace xml {

// Element name of a value's type, as the XML form of records names list items, map keys and
// boxed values.
inline const char* TypeName(const bool*) { return "boolean"; }
inline const char* TypeName(const int32_t*) { return "int"; }
inline const char* TypeName(const int64_t*) { return "long"; }
inline const char* TypeName(const float*) { return "float"; }
inline const char* TypeName(const double*) { return "double"; }
inline const char* TypeName(const std::string*) { return "string"; }
inline const char* TypeName(const BoxedValue*) { return "anyType"; }
template <Record T>
const char* TypeName(const T*) {
    return T::RECORD_NAME;
}

std::string FloatText(double value, bool single);

void WriteText(pugi::xml_node node, bool v);
void WriteText(pugi::xml_node node, int32_t v);
void WriteText(pugi::xml_node node, int64_t v);
void WriteText(pugi::xml_node node, float v);
void WriteText(pugi::xml_node node, double v);
void WriteText(pugi::xml_node node, const std::string& v);
bool ReadText(pugi::xml_node node, bool& v);
bool ReadText(pugi::xml_node node, int32_t& v);
bool ReadText(pugi::xml_node node, int64_t& v);
bool ReadText(pugi::xml_node node, float& v);
bool ReadText(pugi::xml_node node, double& v);
bool ReadText(pugi::xml_node node, std::string& v);

// A boxed value is written as an element named after its actual type ("null" for none).
void WriteBoxed(pugi::xml_node parent, const BoxedValue& v);
bool ReadBoxed(pugi::xml_node element, BoxedValue& v);

class Writer;
class Reader;

// Writes a value's content into `node` (the field's or item's own element).
template <class T>
void WriteContent(pugi::xml_node node, const T& value);
// Reads a value's content from `node`; false when it does not fit the declared type.
template <class T>
bool ReadContent(pugi::xml_node node, T& value);

// Writes the fields of a record as child elements named after them.
class Writer {
public:
    explicit Writer(pugi::xml_node node) : node_(node) {}
    template <class T>
    void operator()(const char* name, const T& value) {
        WriteContent(node_.append_child(name), value);
    }

private:
    pugi::xml_node node_;
};

// Reads the fields of a record from the child elements named after them; a missing field keeps
// its default, a malformed one fails the whole read.
class Reader {
public:
    explicit Reader(pugi::xml_node node) : node_(node) {}
    template <class T>
    void operator()(const char* name, T& value) {
        pugi::xml_node child = node_.child(name);
        if (child && !ReadContent(child, value)) ok_ = false;
    }
    bool ok() const { return ok_; }

private:
    pugi::xml_node node_;
    bool ok_ = true;
};

template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};

// Maps write and read themselves (SerializableDictionary); they expose WriteXml / ReadXml.
template <class T>
concept CustomXml = requires(const T& c, T& m, pugi::xml_node n) {
    c.WriteXml(n);
    { m.ReadXml(n) } -> std::same_as<bool>;
};

template <class T>
void WriteContent(pugi::xml_node node, const T& value) {
    if constexpr (CustomXml<T>) {
        value.WriteXml(node);
    } else if constexpr (Record<T>) {
        Writer w(node);
        const_cast<T&>(value).Visit(w);
    } else if constexpr (IsVector<T>::value) {
        using Item = typename T::value_type;
        for (const Item& item : value)
            WriteContent(node.append_child(TypeName(static_cast<const Item*>(nullptr))), item);
    } else if constexpr (std::is_same_v<T, BoxedValue>) {
        WriteBoxed(node, value);
    } else {
        WriteText(node, value);
    }
}

template <class T>
bool ReadContent(pugi::xml_node node, T& value) {
    if constexpr (CustomXml<T>) {
        return value.ReadXml(node);
    } else if constexpr (Record<T>) {
        Reader r(node);
        value.Visit(r);
        return r.ok();
    } else if constexpr (IsVector<T>::value) {
        using Item = typename T::value_type;
        value.clear();
        const char* itemName = TypeName(static_cast<const Item*>(nullptr));
        for (pugi::xml_node child : node.children()) {
            if (child.type() != pugi::node_element) continue;
            if (std::string_view(child.name()) != itemName) return false;
            Item item{};
            if (!ReadContent(child, item)) return false;
            value.push_back(std::move(item));
        }
        return true;
    } else if constexpr (std::is_same_v<T, BoxedValue>) {
        pugi::xml_node element = node.first_child();
        while (element && element.type() != pugi::node_element) element = element.next_sibling();
        return element && ReadBoxed(element, value);
    } else {
        return ReadText(node, value);
    }
}

// Parses XML text without a DTD or entity expansion beyond the five predefined ones.
bool Parse(std::string_view text, pugi::xml_document& doc);
std::string Print(const pugi::xml_document& doc);

// A value's fingerprint: its content in a compact binary form, in the order its XML writes it.
// Two values of one type with the same fingerprint have the same XML, at a small part of the
// cost of writing it, so a save can tell that a record did not change.
template <class T>
void AppendFingerprint(std::string& out, const T& value);

// Maps list their own entries, in the order they write them.
template <class T>
concept CustomFingerprint = requires(const T& c, std::string& out) {
    c.AppendFingerprint(out);
};

inline void AppendBytes(std::string& out, const void* bytes, size_t size) {
    out.append(static_cast<const char*>(bytes), size);
}

class FingerprintWriter {
public:
    explicit FingerprintWriter(std::string& out) : out_(out) {}
    template <class T>
    void operator()(const char* /*name*/, const T& value) {
        AppendFingerprint(out_, value);
    }

private:
    std::string& out_;
};

template <class T>
void AppendFingerprint(std::string& out, const T& value) {
    if constexpr (CustomFingerprint<T>) {
        value.AppendFingerprint(out);
    } else if constexpr (CustomXml<T>) {
        // A class that only writes itself: its XML is its fingerprint.
        pugi::xml_document doc;
        value.WriteXml(doc.append_child("v"));
        AppendFingerprint(out, Print(doc));
    } else if constexpr (Record<T>) {
        FingerprintWriter w(out);
        const_cast<T&>(value).Visit(w);
    } else if constexpr (IsVector<T>::value) {
        const size_t size = value.size();
        AppendBytes(out, &size, sizeof size);
        for (const auto& item : value) AppendFingerprint(out, item);
    } else if constexpr (std::is_same_v<T, BoxedValue>) {
        out.push_back(static_cast<char>(value.index()));
        std::visit(
            [&out](const auto& v) {
                if constexpr (!std::is_same_v<std::remove_cvref_t<decltype(v)>, std::monostate>)
                    AppendFingerprint(out, v);
            },
            value);
    } else if constexpr (std::is_same_v<T, std::string>) {
        const size_t size = value.size();
        AppendBytes(out, &size, sizeof size);
        out.append(value);
    } else {
        static_assert(std::is_arithmetic_v<T>, "a record field of a type its XML can't write");
        AppendBytes(out, &value, sizeof value);
    }
}

} // namespace xml

// A whole record as XML text: a root element named after the record class holding its fields.
template <Record T>
std::string RecordToXml(const T& record) {
    pugi::xml_document doc;
    xml::WriteContent(doc.append_child(T::RECORD_NAME), record);
    return xml::Print(doc);
}

// The record read back from XML text, or none when the text is not a T.
template <Record T>
std::optional<T> RecordFromXml(std::string_view text) {
    pugi::xml_document doc;
    if (!xml::Parse(text, doc)) return std::nullopt;
    pugi::xml_node root = doc.document_element();
    if (!root || std::string_view(root.name()) != T::RECORD_NAME) return std::nullopt;
    T record{};
    if (!xml::ReadContent(root, record)) return std::nullopt;
    return record;
}

} // namespace MarrowgateUtils
