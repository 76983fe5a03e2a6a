#include "engine/HeapPages.h"

#include <cstdint>
#include <fstream>
#include <string>

#include "engine/FrameHooks.h"

#if defined(__linux__) && defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#define ENGINE_HEAP_PAGES 1
#ifndef MADV_COLLAPSE
#define MADV_COLLAPSE 25 // Linux 6.1 and later; older kernels refuse it, which costs nothing
#endif
#endif

#if defined(__SANITIZE_ADDRESS__)
#define ENGINE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ENGINE_ASAN 1
#endif
#endif

namespace engine {

HugePageMode ParseHugePageMode(std::string_view enabled) {
    const size_t open = enabled.find('[');
    const size_t close = enabled.find(']', open);
    if (open == std::string_view::npos || close == std::string_view::npos)
        return HugePageMode::Unknown;
    const std::string_view chosen = enabled.substr(open + 1, close - open - 1);
    if (chosen == "always") return HugePageMode::Always;
    if (chosen == "madvise") return HugePageMode::OnRequest;
    if (chosen == "never") return HugePageMode::Never;
    return HugePageMode::Unknown;
}

HugePageMode SystemHugePageMode() {
    std::ifstream file("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string line;
    if (!std::getline(file, line)) return HugePageMode::Unknown;
    return ParseHugePageMode(line);
}

#if defined(ENGINE_HEAP_PAGES) && !defined(ENGINE_ASAN)

namespace {

// The heap grows by at least this much at a time, and blocks under it come from the heap. 32 MB
// is the largest threshold malloc takes for its own mappings.
constexpr size_t kStep = size_t{32} << 20;

bool requested = false;
bool asked = false;
char* markedEnd = nullptr;

// Gives [from, to) of the heap the advice; a failure leaves the pages small, which is all it
// costs.
void Advise(char* from, char* to, int advice) {
    const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    char* start = reinterpret_cast<char*>(reinterpret_cast<uintptr_t>(from) & ~(page - 1));
    if (to > start) madvise(start, static_cast<size_t>(to - start), advice);
}

} // namespace

bool HeapPages::Request(HugePageMode mode) {
    if (requested) return asked;
    requested = true;
    auto* from = static_cast<char*>(sbrk(0));
    if (mode != HugePageMode::OnRequest || from == reinterpret_cast<char*>(-1)) return false;
    // Each option stands alone: malloc keeps its defaults for any it refuses.
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(kStep));
    mallopt(M_TOP_PAD, static_cast<int>(kStep));
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(2 * kStep));
    // Grow the heap now (by the block and the step), before the engine builds anything, so that
    // what it builds first lies in marked pages; the block goes back to the heap's free top,
    // which is kept.
    void* volatile block = malloc(kStep / 2);
    free(block);
    markedEnd = static_cast<char*>(sbrk(0));
    Advise(from, markedEnd, MADV_HUGEPAGE);
    asked = true;
    return true;
}

void HeapPages::Keep() {
    if (!asked) return;
    auto* end = static_cast<char*>(sbrk(0));
    if (end == markedEnd) return;
    // A heap that gave pages back and grew again is marked again from where it was cut. What was
    // built in the new stretch before this (a crowd made outside a frame, a scene load) already
    // lies in small pages: those are gathered into huge ones now, once, rather than whenever the
    // kernel's background scan comes by. Untouched parts are left as they are.
    if (end > markedEnd) {
        Advise(markedEnd, end, MADV_HUGEPAGE);
        Advise(markedEnd, end, MADV_COLLAPSE);
    }
    markedEnd = end;
}

#else

bool HeapPages::Request(HugePageMode) { return false; }
void HeapPages::Keep() {}

#endif

void HeapPages::Start(FrameHooks& hooks) {
    static const bool heapAsked = Request(SystemHugePageMode());
    if (heapAsked) hooks.Add(FramePhase::SceneLoad, [] { Keep(); });
}

} // namespace engine
