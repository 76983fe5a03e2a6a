/*
 * Emits one SettingChanged trace event carrying the setting's name and its new value.
 */
#include "ui/SettingTrace.h"

#include "engine/Trace.h"

void TraceSettingChanged(const std::string& name, bool value) {
    engine::Trace::Emit("SettingChanged", {{"name", name}, {"value", value}});
}
