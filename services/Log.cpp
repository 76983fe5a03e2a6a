#include "services/Log.h"

#include <atomic>

#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "services/RemoteGameDesign.h"

namespace MarrowgateUtils {

namespace {
// Written only by the parameter registry, read from any thread.
std::atomic<Log::LogLevel> g_level{Log::initialLogLevel};
// The logger is in use from the first moment, so its tunable registers with the program's start.
[[maybe_unused]] const bool LOG_PARAMS_REGISTERED =
    (RemoteGameDesign::ProcessStaticParams<Log>(), true);
} // namespace

Log::LogLevel Log::Level() { return g_level.load(std::memory_order_relaxed); }

void Log::SetLevel(LogLevel level) { g_level.store(level, std::memory_order_relaxed); }

void Log::Write(LogLevel level, const std::string& message, const engine::GameObject* context) {
    if (static_cast<int>(Level()) < static_cast<int>(level)) return;
    // Errors go to the error channel; warnings and traces to the warning one; the rest to info.
    engine::LogType channel = level == LogLevel::ERROR ? engine::LogType::Error
                              : (level == LogLevel::WARNING || level == LogLevel::TRACE)
                                  ? engine::LogType::Warning
                                  : engine::LogType::Log;
    if (context != nullptr) {
        engine::Debug::Write(channel, message + " [" + context->name() + "]");
    } else {
        engine::Debug::Write(channel, message);
    }
}

} // namespace MarrowgateUtils
