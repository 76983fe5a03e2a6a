#include "engine/Trace.h"

#include <cerrno>
#include <cstdint>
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

namespace {
// True when `fields` names one of the line's own keys, which then takes that key's place.
bool NamesALineKey(const Trace::Fields& fields) {
    for (const char* key : {"frame", "time", "event"})
        if (fields.contains(key)) return true;
    return false;
}
} // namespace

void Trace::Emit(std::string_view event, const Fields& fields) {
    TraceFile& s = Sink();
    if (s.file == nullptr || s.failed) return;
    bool engine = Engine::Exists();
    const int64_t frame = engine ? Time::frameCount() : 0;
    const float time = engine ? Time::time() : 0.0f;
    std::string text;
    if (fields.is_object() && NamesALineKey(fields)) {
        Fields line = Fields::object();
        line["frame"] = frame;
        line["time"] = time;
        line["event"] = event;
        for (auto it = fields.begin(); it != fields.end(); ++it) line[it.key()] = it.value();
        text = line.dump();
    } else {
        // The same text as the whole line dumped as one object (the same serializer, compact,
        // strict), written piece by piece with one serializer rather than after copying every
        // field into a line of its own.
        text.reserve(128);
        nlohmann::detail::serializer<Fields> json(
            nlohmann::detail::output_adapter<char, std::string>(text), ' ');
        auto dump = [&json](const Fields& value) { json.dump(value, false, false, 0); };
        text += "{\"frame\":";
        text += std::to_string(frame);
        text += ",\"time\":";
        dump(time);
        text += ",\"event\":";
        dump(event);
        if (fields.is_object()) {
            for (auto it = fields.begin(); it != fields.end(); ++it) {
                text += ',';
                dump(it.key());
                text += ':';
                dump(it.value());
            }
        }
        text += '}';
    }
    text += '\n';
    // Flushed at every line, so a run that crashes keeps its trace; a failure shows here.
    if (std::fwrite(text.data(), 1, text.size(), s.file) != text.size() ||
        std::fflush(s.file) != 0) {
        Fail(s);
        return;
    }
    ++s.lines;
}

} // namespace engine
