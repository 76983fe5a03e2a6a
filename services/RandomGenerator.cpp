/*
 * Packs a version, a level and a seed into a three-part text code, reads such a code back, and
 * draws random numbers from an engine generator built on that seed. The encoder holds the seed and
 * the generator holds the running sequence, so whatever replaces the seed also has to rebuild the
 * generator. The float and integer draws all go through NextUnit and advance the same sequence.
 */
#include "services/RandomGenerator.h"

#include <cctype>
#include <chrono>
#include <ctime>
#include <limits>
#include <vector>

#include "engine/Format.h"

namespace MarrowgateUtils {

namespace Internal {

namespace {
// .NET-style ticks: 100 ns since 0001-01-01; only the low 32 bits matter, so the epoch offset is
// kept only for the same spread of values.
constexpr int64_t TICKS_TO_UNIX_EPOCH = 621355968000000000LL;
} // namespace

RandomSeedEncoder::RandomSeedEncoder(int32_t version, int32_t level)
    : seed_(SeedFromClock()), version_(version), level_(level) {}

// Takes the low 32 bits of the local time in 100 ns ticks and makes them non-negative, because the
// code alphabet cannot carry a sign.
int32_t RandomSeedEncoder::SeedFromClock() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t secs = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&secs, &local);
    const int64_t ticks = duration_cast<nanoseconds>(now.time_since_epoch()).count() / 100 +
                          static_cast<int64_t>(local.tm_gmtoff) * 10000000 + TICKS_TO_UNIX_EPOCH;
    auto low = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(ticks)));
    // The lowest int32 has no positive counterpart, so negating it would overflow.
    if (low == std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::max();
    return low < 0 ? -low : low;
}

// Digits come out lowest first: targetBase + 2 is written as digit 2, then digit 1. The do-while
// gives zero one digit rather than an empty string.
std::string RandomSeedEncoder::IntToString(int32_t value) {
    // Negative numbers are written by their magnitude: the alphabet has no sign.
    int64_t v = value < 0 ? -static_cast<int64_t>(value) : value;
    std::string out;
    do {
        out += encodeChars[static_cast<size_t>(v % targetBase)];
        v /= targetBase;
    } while (v > 0);
    return out;
}

// Reads digits lowest first, mirroring IntToString. Returns -1 for an unknown character or a value
// above the int32 maximum; an empty part gives 0.
int32_t RandomSeedEncoder::StringToInt(std::string_view part) {
    int64_t sum = 0;
    int64_t weight = 1;
    for (size_t i = 0; i < part.size(); ++i) {
        const size_t pos = encodeChars.find(part[i]);
        if (pos == std::string_view::npos) return -1;
        if (pos != 0) {
            if (weight > std::numeric_limits<int32_t>::max()) return -1;
            sum += static_cast<int64_t>(pos) * weight;
            if (sum > std::numeric_limits<int32_t>::max()) return -1;
        }
        // Growth stops once the weight passes the int32 maximum, so a long run of zero digits
        // cannot overflow it.
        if (weight <= std::numeric_limits<int32_t>::max()) weight *= targetBase;
    }
    return static_cast<int32_t>(sum);
}

std::string RandomSeedEncoder::GetCode() const {
    return IntToString(version_) + separatorChar + IntToString(level_) + separatorChar +
           IntToString(seed_);
}

bool RandomSeedEncoder::SetCode(std::string_view code) {
    std::string upper(code);
    // Upper-casing first lets a code typed in lower case match; the parts below are views into
    // this copy.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::vector<std::string_view> parts;
    std::string_view rest = upper;
    for (size_t at = rest.find(separatorChar); at != std::string_view::npos;
         at = rest.find(separatorChar)) {
        parts.push_back(rest.substr(0, at));
        rest.remove_prefix(at + 1);
    }
    parts.push_back(rest);
    if (parts.size() != 3) return false;
    int32_t* fields[] = {&version_, &level_, &seed_};
    for (size_t i = 0; i < 3; ++i) {
        *fields[i] = StringToInt(parts[i]);
        if (*fields[i] < 0) return false;
    }
    return true;
}

std::string RandomSeedEncoder::ToString() const {
    return engine::Format("[RandomSeedEncoder version={0}, seed={1}, level={2}]", version_, seed_,
                          level_);
}

} // namespace Internal

namespace {
constexpr double TWO_POW_MINUS_31 = 1.0 / 2147483648.0;
// The largest float below 1: a draw near 2^31 would otherwise round up to 1 in single precision.
constexpr float BELOW_ONE = 0.99999994f;
} // namespace

// random_ is built from seed_, so seed_ must be declared before it in the class.
RandomGenerator::RandomGenerator(int32_t version, int32_t level)
    : seed_(version, level), random_(seed_.Seed()) {}

// Scales a draw to 0 up to just below 1: a draw of 2^30 gives 0.5.
float RandomGenerator::NextUnit() {
    const auto f = static_cast<float>(random_.Next() * TWO_POW_MINUS_31);
    return f < BELOW_ONE ? f : BELOW_ONE;
}

float RandomGenerator::value() { return NextUnit(); }

float RandomGenerator::Range(float min, float max) { return (max - min) * NextUnit() + min; }

int32_t RandomGenerator::Range(int32_t min, int32_t max) {
    // In double, so wide ranges neither lose their low values nor reach max.
    const double span = static_cast<double>(max) - static_cast<double>(min);
    const auto v = static_cast<int64_t>(static_cast<double>(NextUnit()) * span + min);
    // The cast truncates toward zero, which can land on max when max is zero or negative: for -5
    // to -1, a unit of 0.9 gives -1.4, then -1, and is stepped back to -2. With min equal to max,
    // the result is min.
    return static_cast<int32_t>(max > min && v >= max ? max - 1 : v);
}

bool RandomGenerator::SetSeedCode(std::string_view code) {
    if (!seed_.SetCode(code)) return false;
    // A fresh generator restarts the sequence, so the same code replays the same draws.
    random_ = engine::RandomGenerator(seed_.Seed());
    return true;
}

// Use a non-negative seed if the code is to be shared, since IntToString drops the sign.
void RandomGenerator::ForceSeed(int32_t seed) {
    seed_.ForceSeed(seed);
    random_ = engine::RandomGenerator(seed);
}

std::string RandomGenerator::ToString() const {
    return "[RandomGenerator seed=" + seed_.ToString() + "]";
}

} // namespace MarrowgateUtils
