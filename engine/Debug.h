#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/Event.h"

namespace engine {

enum class LogType { Error, Warning, Log };

// The engine's console. Messages go to standard error unless a sink is installed (tests capture
// them, the game's logger forwards through here).
class Debug {
public:
    using Sink = std::function<void(LogType, std::string_view)>;

    static void Log(std::string_view message);
    static void LogWarning(std::string_view message);
    static void LogError(std::string_view message);
    static void Write(LogType type, std::string_view message);

    // Replaces the sink; returns the previous one. An empty sink restores standard error.
    static Sink SetSink(Sink sink);

    // Raised for every message written (message, stack trace, type), whatever the sink.
    static Event<std::string_view, std::string_view, LogType>& logMessageReceived();
};

} // namespace engine
