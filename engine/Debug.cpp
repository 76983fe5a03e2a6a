#include "engine/Debug.h"

#include <cstdio>

namespace engine {

namespace {
Debug::Sink& CurrentSink() {
    static Debug::Sink sink;
    return sink;
}
} // namespace

void Debug::Write(LogType type, std::string_view message) {
    if (const Sink& sink = CurrentSink()) {
        sink(type, message);
        return;
    }
    const char* prefix = type == LogType::Error     ? "error: "
                         : type == LogType::Warning ? "warning: "
                                                    : "";
    std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(message.size()), message.data());
}

void Debug::Log(std::string_view message) { Write(LogType::Log, message); }
void Debug::LogWarning(std::string_view message) { Write(LogType::Warning, message); }
void Debug::LogError(std::string_view message) { Write(LogType::Error, message); }

Debug::Sink Debug::SetSink(Sink sink) {
    Sink previous = std::move(CurrentSink());
    CurrentSink() = std::move(sink);
    return previous;
}

} // namespace engine
