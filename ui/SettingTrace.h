#pragma once

#include <string>

// Writes the trace line of a setting the player changed.
void TraceSettingChanged(const std::string& name, bool value);
