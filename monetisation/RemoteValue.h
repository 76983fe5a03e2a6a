#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace MarrowgateUtils::Internal {

// A remote store value, read by the kind its key expects: an integer is a JSON number written
// without a decimal point, a decimal one written with it. A value of another kind is logged and
// leaves the target as it was (the readers then answer false); the key was still known, so the
// receiver answers true either way.
class RemoteValue {
public:
    explicit RemoteValue(const std::string& text);

    bool ReadInt(const std::string& key, int32_t& out) const;
    bool ReadFloat(const std::string& key, float& out) const;
    bool ReadDouble(const std::string& key, double& out) const;
    bool ReadBool(const std::string& key, bool& out) const;
    bool ReadString(const std::string& key, std::string& out) const;

private:
    bool Refuse(const std::string& key, const char* kind) const;
    nlohmann::json value_;
};

// Low 32 bits of a JSON integer, as the store keeps its counts.
int32_t Low32(const nlohmann::json& integer);
int32_t Low32(const nlohmann::ordered_json& integer);

} // namespace MarrowgateUtils::Internal
