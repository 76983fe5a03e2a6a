/*
 * Turns the text of a remote setting into a JSON value once, then hands it out through typed
 * readers. Each reader checks the JSON kind before it writes to its target, and sends a mismatch
 * through one logging helper whose false becomes the reader's answer.
 */
#include "monetisation/RemoteValue.h"

#include "services/Log.h"
#include "services/RemoteNumber.h"

namespace MarrowgateUtils::Internal {

namespace {
template <class Json>
int32_t LowBits(const Json& integer) {
    // Signed and unsigned storage are read apart, so values above the signed 64-bit range survive
    // until the high bits are cut off. 4294967301 gives 5, and 4294967295 gives -1.
    const uint64_t bits = integer.is_number_unsigned()
                              ? integer.template get<uint64_t>()
                              : static_cast<uint64_t>(integer.template get<int64_t>());
    return static_cast<int32_t>(static_cast<uint32_t>(bits & 0xFFFFFFFFu));
}
} // namespace

int32_t Low32(const nlohmann::json& integer) { return LowBits(integer); }
int32_t Low32(const nlohmann::ordered_json& integer) { return LowBits(integer); }

RemoteValue::RemoteValue(const std::string& text) {
    // The last argument turns exceptions off, so bad JSON comes back as discarded. The texts true
    // and 12 do parse, and become a boolean and an integer, not strings.
    value_ = nlohmann::json::parse(text, nullptr, false);
    if (value_.is_discarded()) value_ = text; // a bare word is a string
}

bool RemoteValue::Refuse(const std::string& key, const char* kind) const {
    Log::e("Remote value {0} for {1} is not {2}", value_.dump(), key, kind);
    return false;
}

bool RemoteValue::ReadInt(const std::string& key, int32_t& out) const {
    if (!value_.is_number_integer()) return Refuse(key, "an integer");
    out = Low32(value_);
    return true;
}

bool RemoteValue::ReadFloat(const std::string& key, float& out) const {
    // 12 is an integer and is refused; 12.0 passes.
    if (!value_.is_number_float()) return Refuse(key, "a decimal");
    const std::optional<float> f = FiniteFloat(value_.get<double>());
    if (!f) return Refuse(key, "a decimal a float holds");
    out = *f;
    return true;
}

bool RemoteValue::ReadDouble(const std::string& key, double& out) const {
    if (!value_.is_number_float()) return Refuse(key, "a decimal");
    const std::optional<double> d = FiniteDouble(value_.get<double>());
    if (!d) return Refuse(key, "a finite decimal");
    out = *d;
    return true;
}

bool RemoteValue::ReadBool(const std::string& key, bool& out) const {
    if (!value_.is_boolean()) return Refuse(key, "a boolean");
    out = value_.get<bool>();
    return true;
}

bool RemoteValue::ReadString(const std::string& key, std::string& out) const {
    if (!value_.is_string()) return Refuse(key, "a string");
    out = value_.get<std::string>();
    return true;
}

} // namespace MarrowgateUtils::Internal
