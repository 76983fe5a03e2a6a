// Format strings against arguments of every kind, including the values that are hard to print.
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <string>

#include "engine/Format.h"
#include "fuzz/FuzzSupport.h"

namespace {

const engine::FormatArg ARGS[] = {
    int32_t{42},
    int64_t{-1234567},
    std::numeric_limits<int64_t>::min(),
    std::numeric_limits<uint64_t>::max(),
    0.5,
    -2.675,
    1e300,
    std::numeric_limits<double>::denorm_min(),
    std::numeric_limits<double>::quiet_NaN(),
    -std::numeric_limits<double>::infinity(),
    0.1f,
    -0.0f,
    "text",
    true,
    'c',
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (fuzz::SilenceLogs(), true);
    (void)quiet;
    const std::string format = fuzz::Text(data, size);

    engine::FormatList(format, ARGS);
    // Fewer arguments than the text names: a fault of the text that Format must survive.
    engine::FormatList(format, std::span(ARGS, 1));
    for (const engine::FormatArg& arg : ARGS) engine::FormatNumber(arg, format);
    return 0;
}
