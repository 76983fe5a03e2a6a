#include "engine/Trace.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/Time.h"

namespace engine {

namespace {
struct TraceFile {
    std::FILE* file = nullptr;
    std::string path;
    long lines = 0;
    bool failed = false;
    ~TraceFile() {
        if (file != nullptr) std::fclose(file);
    }
};
TraceFile& Sink() {
    static TraceFile sink;
    return sink;
}
} // namespace

bool Trace::Open(const std::string& path) {
    Close();
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (f == nullptr) {
        Debug::LogError("Can't write the trace file " + path);
        return false;
    }
    Sink().file = f;
    Sink().path = path;
    Sink().lines = 0;
    Sink().failed = false;
    return true;
}

namespace {
void Fail(TraceFile& s) {
    if (s.failed) return;
    s.failed = true;
    Debug::LogError("Can't write the trace file " + s.path + ": " + std::strerror(errno));
}
} // namespace

bool Trace::Close() {
    TraceFile& s = Sink();
    if (s.file == nullptr) return !s.failed;
    if (std::fclose(s.file) != 0) Fail(s);
    s.file = nullptr;
    return !s.failed;
}

bool Trace::IsOpen() { return Sink().file != nullptr; }

long Trace::linesWritten() { return Sink().lines; }

void Trace::Emit(std::string_view event, const Fields& fields) {
    TraceFile& s = Sink();
    if (s.file == nullptr || s.failed) return;
    Fields line = Fields::object();
    bool engine = Engine::Exists();
    line["frame"] = engine ? Time::frameCount() : 0;
    line["time"] = engine ? Time::time() : 0.0f;
    line["event"] = event;
    if (fields.is_object())
        for (auto it = fields.begin(); it != fields.end(); ++it) line[it.key()] = it.value();
    std::string text = line.dump();
    text += '\n';
    // Flushed at every line, so a run that crashes keeps its trace; a failure shows here.
    if (std::fputs(text.c_str(), s.file) == EOF || std::fflush(s.file) != 0) {
        Fail(s);
        return;
    }
    ++s.lines;
}

} // namespace engine
