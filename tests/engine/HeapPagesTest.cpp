#include "engine/HeapPages.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Engine.h"

using engine::HeapPages;
using engine::HugePageMode;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAsan = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAsan = true;
#else
constexpr bool kAsan = false;
#endif
#else
constexpr bool kAsan = false;
#endif

TEST(HeapPagesTest, ReadsTheBracketedModeOfTheSystemsSetting) {
    const struct {
        const char* text;
        HugePageMode mode;
    } cases[] = {
        {"always [madvise] never\n", HugePageMode::OnRequest},
        {"[always] madvise never", HugePageMode::Always},
        {"always madvise [never]", HugePageMode::Never},
        {"always [inherit] madvise never", HugePageMode::Unknown},
        {"always madvise never", HugePageMode::Unknown},
        {"always [madvise never", HugePageMode::Unknown},
        {"", HugePageMode::Unknown},
    };
    for (const auto& c : cases) EXPECT_EQ(engine::ParseHugePageMode(c.text), c.mode) << c.text;
}

struct Mapping {
    uintptr_t start = 0, end = 0;
    bool heap = false;
    bool hugeOnRequest = false; // "hg" among its flags
};

std::vector<Mapping> ReadMappings() {
    std::vector<Mapping> mappings;
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    while (std::getline(smaps, line)) {
        uintptr_t start = 0, end = 0;
        char dash = 0;
        std::istringstream head(line);
        if (head >> std::hex >> start >> dash >> end && dash == '-') {
            mappings.push_back({start, end, line.ends_with("[heap]")});
        } else if (line.rfind("VmFlags:", 0) == 0 && !mappings.empty()) {
            mappings.back().hugeOnRequest = (line + " ").find(" hg ") != std::string::npos;
        }
    }
    return mappings;
}

bool InHeap(uintptr_t at) {
    for (const Mapping& m : ReadMappings())
        if (m.start <= at && at < m.end) return m.heap;
    return false;
}

// Whether every page of [from, to) lies in a mapping marked for huge pages.
bool MarkedForHugePages(uintptr_t from, uintptr_t to) {
    const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    from &= ~(page - 1);
    for (const Mapping& m : ReadMappings()) {
        if (m.end <= from || m.start >= to) continue;
        if (!m.hugeOnRequest || m.start > from) return false;
        from = m.end;
        if (from >= to) return true;
    }
    return from >= to;
}

uintptr_t Break() { return reinterpret_cast<uintptr_t>(sbrk(0)); }

// Each case runs in a fresh process: the heap is set up once per process, and the test binary's
// other tests have made engines before this one.
void InFreshProcess(const std::function<void()>& check) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            check();
            std::exit(::testing::Test::HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(HeapPagesTest, LeavesTheHeapAloneWhereHugePagesDoNotComeOnRequest) {
    for (HugePageMode mode : {HugePageMode::Never, HugePageMode::Always, HugePageMode::Unknown}) {
        SCOPED_TRACE(static_cast<int>(mode));
        InFreshProcess([mode] {
            const bool wasMarked = MarkedForHugePages(Break() - 1, Break());
            const uintptr_t before = Break();
            EXPECT_FALSE(HeapPages::Request(mode));
            HeapPages::Keep();
            EXPECT_EQ(Break(), before);
            EXPECT_EQ(MarkedForHugePages(before - 1, before), wasMarked);
        });
    }
}

TEST(HeapPagesTest, MarksTheHeapAndItsGrowthWhereHugePagesComeOnRequest) {
    if (engine::SystemHugePageMode() != HugePageMode::OnRequest || kAsan)
        GTEST_SKIP() << "huge pages do not come on request here, or the heap is not malloc's";
    InFreshProcess([] {
        const uintptr_t before = Break();
        engine::Engine engine;
        // The engine's start grew the heap ahead of what it builds, and marked it.
        const uintptr_t grown = Break();
        EXPECT_GE(grown - before, size_t{32} << 20);
        EXPECT_TRUE(MarkedForHugePages(before, grown));
        // Big blocks come from the heap too, not from mappings of their own.
        void* volatile big = std::malloc(size_t{24} << 20);
        EXPECT_TRUE(InHeap(reinterpret_cast<uintptr_t>(big)));
        // Past the first stretch, the heap's growth is marked by the end of the next frame.
        std::vector<void*> blocks;
        while (Break() < grown + (size_t{8} << 20)) blocks.push_back(std::malloc(size_t{1} << 20));
        engine.Step(1.0f / 60.0f);
        EXPECT_TRUE(MarkedForHugePages(grown, Break()));
        for (void* b : blocks) std::free(b);
        std::free(big);
    });
}

} // namespace
