/*
 * The level functions format their text and hand it to the private Write, which compares the
 * message's level with one process-wide threshold and drops what is too detailed. The overloads
 * that take a game object pass it along so that Write can append its name to the text. The
 * threshold is exposed as a game design parameter, so it can change while the program runs.
 */
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "engine/Format.h"
#include "services/GameDesignParam.h"

namespace engine {
class GameObject;
}

namespace MarrowgateUtils {

// The service library's levelled logger. The message is built on every call, whatever the
// level, so a format that does not fit its values is reported even when nothing is written.
class Log {
public:
    // Higher numbers are more detailed, and Write compares them as integers, so the order matters.
    // With the threshold at INFO (3), a WARNING (2) passes and a DEBUG (4) is dropped; at NONE (0)
    // even an ERROR (1) is dropped.
    enum class LogLevel : int32_t {
        NONE = 0,
        ERROR = 1,
        WARNING = 2,
        INFO = 3,
        DEBUG = 4,
        TRACE = 5
    };

    // The threshold in force until SetLevel is first called.
    static constexpr LogLevel initialLogLevel = LogLevel::INFO;

    static LogLevel Level();
    static void SetLevel(LogLevel level);

    // These names and numbers repeat the enum by hand, so a level added or renumbered there must
    // be changed here too.
    GAME_DESIGN_NESTED_ENUM(LogLevel, "LogLevel", {"NONE", 0}, {"ERROR", 1}, {"WARNING", 2},
                            {"INFO", 3}, {"DEBUG", 4}, {"TRACE", 5});
    GAME_DESIGN_PARAMS(Log, GD_STATIC_PROPERTY(currentLevel, Level, SetLevel, "DEBUG", ""));

    template <class... A>
    static void e(std::string_view fmt, const A&... vals) {
        Write(LogLevel::ERROR, engine::Format(fmt, vals...), nullptr);
    }
    template <class... A>
    static void e(std::string_view fmt, const engine::GameObject* context, const A&... vals) {
        Write(LogLevel::ERROR, engine::Format(fmt, vals...), context);
    }
    template <class... A>
    static void w(std::string_view fmt, const A&... vals) {
        Write(LogLevel::WARNING, engine::Format(fmt, vals...), nullptr);
    }
    template <class... A>
    static void w(std::string_view fmt, const engine::GameObject* context, const A&... vals) {
        Write(LogLevel::WARNING, engine::Format(fmt, vals...), context);
    }
    template <class... A>
    static void i(std::string_view fmt, const A&... vals) {
        Write(LogLevel::INFO, engine::Format(fmt, vals...), nullptr);
    }
    template <class... A>
    static void i(std::string_view fmt, const engine::GameObject* context, const A&... vals) {
        Write(LogLevel::INFO, engine::Format(fmt, vals...), context);
    }
    template <class... A>
    static void d(std::string_view fmt, const A&... vals) {
        Write(LogLevel::DEBUG, engine::Format(fmt, vals...), nullptr);
    }
    template <class... A>
    static void d(std::string_view fmt, const engine::GameObject* context, const A&... vals) {
        Write(LogLevel::DEBUG, engine::Format(fmt, vals...), context);
    }
    // With values: a format. With one argument alone: the value's text, not formatted.
    template <class V, class... A>
    static void t(std::string_view fmt, const V& first, const A&... vals) {
        Write(LogLevel::TRACE, engine::Format(fmt, first, vals...), nullptr);
    }
    template <class V, class... A>
    static void t(std::string_view fmt, const engine::GameObject* context, const V& first,
                  const A&... vals) {
        Write(LogLevel::TRACE, engine::Format(fmt, first, vals...), context);
    }
    // The trace overloads that format need at least one value after the text, so a lone argument
    // lands here and its braces are left untouched.
    static void t(const engine::FormatArg& msg) {
        Write(LogLevel::TRACE, engine::ToString(msg), nullptr);
    }
    static void t(const engine::FormatArg& msg, const engine::GameObject* context) {
        Write(LogLevel::TRACE, engine::ToString(msg), context);
    }

    // Metrics hook kept for callers; it records nothing.
    static void ts(std::string_view /*metric*/, float /*value*/) {}
    static void ts(std::string_view /*metric*/, float /*value*/,
                   const std::map<std::string, std::string>& /*tags*/) {}

private:
    // A null context is allowed: the overloads without an object pass it, and the message then
    // goes out without a name.
    static void Write(LogLevel level, const std::string& message,
                      const engine::GameObject* context);
};

} // namespace MarrowgateUtils
