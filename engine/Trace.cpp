#include "engine/Trace.h"

#include <cstdio>

#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/Time.h"

namespace engine {

namespace {
struct TraceFile {
    std::FILE* file = nullptr;
    long lines = 0;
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
    Sink().lines = 0;
    return true;
}

void Trace::Close() {
    TraceFile& s = Sink();
    if (s.file != nullptr) std::fclose(s.file);
    s.file = nullptr;
}

bool Trace::IsOpen() { return Sink().file != nullptr; }

long Trace::linesWritten() { return Sink().lines; }

void Trace::Emit(std::string_view event, const Fields& fields) {
    TraceFile& s = Sink();
    if (s.file == nullptr) return;
    Fields line = Fields::object();
    bool engine = Engine::Exists();
    line["frame"] = engine ? Time::frameCount() : 0;
    line["time"] = engine ? Time::time() : 0.0f;
    line["event"] = event;
    if (fields.is_object())
        for (auto it = fields.begin(); it != fields.end(); ++it) line[it.key()] = it.value();
    std::string text = line.dump();
    std::fputs(text.c_str(), s.file);
    std::fputc('\n', s.file);
    std::fflush(s.file);
    ++s.lines;
}

} // namespace engine
