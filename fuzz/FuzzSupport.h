#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/Debug.h"

namespace fuzz {

// The readers log every input they refuse; at thousands of inputs a second that would be all the
// fuzzer does. Messages are still formatted, only not printed.
inline void SilenceLogs() {
    engine::Debug::SetSink([](engine::LogType, std::string_view) {});
}

inline std::string Text(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

} // namespace fuzz
