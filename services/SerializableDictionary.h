/*
 * Gives saved records a hash map that can turn itself into XML, rebuild itself from that XML, and
 * append its contents to a byte string as a fingerprint. The encoding of single keys and values is
 * left to the helpers in the xml namespace; the value type picks the boxed or the plain form at
 * compile time. WriteXml and ReadXml have to stay mirror images, since reading refuses an element
 * whose name is not the expected one.
 */
#pragma once

#include <string_view>
#include <unordered_map>

#include "services/Record.h"

namespace MarrowgateUtils {

// The map type of every saved record: a hash map that also writes and reads itself as XML,
// one "item" per entry holding a "key" and a "value" element, each wrapping its typed element.
template <class TKey, class TValue>
class SerializableDictionary : public std::unordered_map<TKey, TValue> {
public:
    using std::unordered_map<TKey, TValue>::unordered_map;

    void WriteXml(pugi::xml_node node) const {
        for (const auto& [k, v] : *this) {
            pugi::xml_node item = node.append_child("item");
            xml::WriteContent(item.append_child("key").append_child(
                                  xml::TypeName(static_cast<const TKey*>(nullptr))),
                              k);
            pugi::xml_node value = item.append_child("value");
            if constexpr (std::is_same_v<TValue, BoxedValue>) {
                xml::WriteBoxed(value, v);
            } else {
                xml::WriteContent(
                    value.append_child(xml::TypeName(static_cast<const TValue*>(nullptr))), v);
            }
        }
    }

    void AppendFingerprint(std::string& out) const {
        const size_t size = this->size();
        // The count goes first, so an empty map still adds bytes and the number of entries that
        // follow is fixed.
        xml::AppendBytes(out, &size, sizeof size);
        for (const auto& [k, v] : *this) {
            xml::AppendFingerprint(out, k);
            xml::AppendFingerprint(out, v);
        }
    }

    // On false the old contents are gone and the entries read before the bad one remain, so the
    // caller must check the result. A key that occurs twice keeps its last value.
    bool ReadXml(pugi::xml_node node) {
        this->clear();
        for (pugi::xml_node item : node.children()) {
            if (item.type() != pugi::node_element) continue;
            if (std::string_view(item.name()) != "item") return false;
            TKey k{};
            TValue v{};
            pugi::xml_node keyElement = FirstElement(item.child("key"));
            pugi::xml_node valueElement = FirstElement(item.child("value"));
            if (!keyElement || !valueElement) return false;
            if (std::string_view(keyElement.name()) !=
                    xml::TypeName(static_cast<const TKey*>(nullptr)) ||
                !xml::ReadContent(keyElement, k))
                return false;
            if constexpr (std::is_same_v<TValue, BoxedValue>) {
                if (!xml::ReadBoxed(valueElement, v)) return false;
            } else {
                if (std::string_view(valueElement.name()) !=
                        xml::TypeName(static_cast<const TValue*>(nullptr)) ||
                    !xml::ReadContent(valueElement, v))
                    return false;
            }
            this->insert_or_assign(std::move(k), std::move(v));
        }
        return true;
    }

private:
    // Skips text and comments between the tags. A missing parent gives an empty node, which
    // ReadXml refuses.
    static pugi::xml_node FirstElement(pugi::xml_node parent) {
        for (pugi::xml_node n : parent.children())
            if (n.type() == pugi::node_element) return n;
        return {};
    }
};

} // namespace MarrowgateUtils
