#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace platform {

// The whole file, or none when it can't be read.
std::optional<std::string> ReadTextFile(const std::string& path);
// Writes beside the target, syncs it and renames over it, so a crash or a power loss leaves the
// old file or the new one, never half of one. Creates the folder. False (and logged) on failure.
bool WriteFileAtomic(const std::string& path, const std::string& contents);
// The file's top-level JSON object; an empty object when it is missing or not an object.
nlohmann::json ReadJsonObject(const std::string& path);
// Removes a file; a missing one is not an error.
void RemoveFile(const std::string& path);

} // namespace platform
