/*
 * Sends each message first to the subscribers of the received event, then to one output: the
 * installed sink, or standard error while the sink is empty. The event and the sink are
 * function-local statics, made on first use.
 */
#include "engine/Debug.h"

#include <cstdio>

namespace engine {

namespace {
Debug::Sink& CurrentSink() {
    static Debug::Sink sink;
    return sink;
}
} // namespace

Event<std::string_view, std::string_view, LogType>& Debug::logMessageReceived() {
    static Event<std::string_view, std::string_view, LogType> event;
    return event;
}

void Debug::Write(LogType type, std::string_view message) {
    // A handler that writes a log line itself must not loop back into the event.
    static int depth = 0;
    // A nested message skips the event but still reaches the sink or standard error.
    if (depth == 0) {
        ++depth;
        logMessageReceived().Raise(message, std::string_view(), type);
        --depth;
    }
    if (const Sink& sink = CurrentSink()) {
        sink(type, message);
        return;
    }
    const char* prefix = type == LogType::Error     ? "error: "
                         : type == LogType::Warning ? "warning: "
                                                    : "";
    // A string_view need not end in a zero byte, so the length is passed as the precision.
    std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(message.size()), message.data());
}

void Debug::Log(std::string_view message) { Write(LogType::Log, message); }
void Debug::LogWarning(std::string_view message) { Write(LogType::Warning, message); }
void Debug::LogError(std::string_view message) { Write(LogType::Error, message); }

Debug::Sink Debug::SetSink(Sink sink) {
    // A moved-from std::function has an unspecified value, so the slot must be assigned right
    // after.
    Sink previous = std::move(CurrentSink());
    CurrentSink() = std::move(sink);
    return previous;
}

} // namespace engine
