#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "services/Record.h"

namespace MarrowgateUtils {

// The named values an object hands over for its binary-serialisation form. Values are of the
// closed list of boxed types and carry no type name, so reading one back can only fill the
// object that asks; nothing is ever built from what the data says.
class SerializationInfo {
public:
    // A name added again replaces its value.
    void AddValue(const std::string& name, BoxedValue value) {
        for (auto& [n, v] : values_) {
            if (n == name) {
                v = std::move(value);
                return;
            }
        }
        values_.emplace_back(name, std::move(value));
    }
    // None when the name is missing or holds another type.
    template <class T>
    std::optional<T> GetValue(const std::string& name) const {
        for (const auto& [n, v] : values_)
            if (n == name) {
                if (const T* value = std::get_if<T>(&v)) return *value;
                return std::nullopt;
            }
        return std::nullopt;
    }
    const std::vector<std::pair<std::string, BoxedValue>>& values() const { return values_; }

private:
    std::vector<std::pair<std::string, BoxedValue>> values_; // in the order added
};

} // namespace MarrowgateUtils
