#pragma once

#include <string_view>

namespace engine {

class FrameHooks;

// How the system hands out transparent huge pages.
enum class HugePageMode {
    Unknown, // no such setting (no huge pages, or not Linux)
    Always,  // every mapping gets them, no request needed
    OnRequest,
    Never
};

// Reads the mode from the text of /sys/kernel/mm/transparent_hugepage/enabled, in which the
// chosen one is bracketed: "always [madvise] never".
HugePageMode ParseHugePageMode(std::string_view enabled);
HugePageMode SystemHugePageMode();

// malloc's heap in huge pages. A big crowd's objects span thousands of small pages, more than
// the processor's page table cache holds, so part of a big frame's wait is address translation.
// Where huge pages come on request only, the heap asks for them: it grows in large steps, blocks
// up to 32 MB come from it rather than from mappings of their own, and every new stretch of it is
// marked for huge pages. Nothing here changes what is allocated, only where it lies. Under the
// address sanitizer (whose allocator is not malloc's heap) and where the system gives huge pages
// to all or none, nothing is done.
class HeapPages {
public:
    // Asks once per process, where the engine starts; adds a hook to the engine's frame that
    // marks whatever the heap has grown by since.
    static void Start(FrameHooks& hooks);

    // The parts of Start. Request sets up the heap for the given mode (once per process) and
    // says whether it asked; Keep marks the heap's growth since the last mark and gathers what
    // already lies there into huge pages.
    static bool Request(HugePageMode mode);
    static void Keep();
};

} // namespace engine
