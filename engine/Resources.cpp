/*
 * Finds a resource by name under the streaming assets folder and reads it whole. The name is
 * vetted as text before the disk is touched, then matched to a file, then read. LoadText builds on
 * LoadBytes, so its failures are logged there. No state is kept, so each call searches anew.
 */
#include "engine/Resources.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/Application.h"
#include "engine/Debug.h"

namespace fs = std::filesystem;

namespace engine {

namespace {

// Only plain relative names: nothing may reach outside the assets folder.
bool IsAllowedName(std::string_view name) {
    if (name.empty() || name.front() == '/') return false;
    if (name.find('\\') != std::string_view::npos || name.find('\0') != std::string_view::npos)
        return false;
    // Compared part by part: "a..b" passes, while "a/../b" is refused even though it would end up
    // inside.
    for (const fs::path& part : fs::path(name))
        if (part == "..") return false;
    return true;
}

// The file for `name`: the exact file, else the first "<name>.<extension>" beside it.
std::optional<fs::path> Find(const fs::path& root, std::string_view name) {
    std::error_code ec;
    const fs::path exact = root / name;
    if (fs::is_regular_file(exact, ec)) return exact;
    const fs::path folder = exact.parent_path();
    const std::string leaf = exact.filename().string();
    std::optional<fs::path> found;
    // With error codes instead of exceptions, a missing folder just ends the search with none.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& candidate = it->path();
        // stem() drops the last extension only: "map" finds "map.json" but not "map.v2.json",
        // whose stem is "map.v2".
        if (candidate.stem() != leaf || !candidate.has_extension()) continue;
        if (!it->is_regular_file(ec)) continue;
        // Directory order is unspecified; keeping the smallest filename makes the choice
        // repeatable.
        if (!found || candidate.filename() < found->filename()) found = candidate;
    }
    return found;
}

} // namespace

std::optional<std::vector<uint8_t>> Resources::LoadBytes(std::string_view name) {
    if (!IsAllowedName(name)) {
        Debug::LogWarning("Resource \"" + std::string(name) +
                          "\" refused: names are relative paths inside the assets folder");
        return std::nullopt;
    }
    const std::string& root = Application::streamingAssetsPath();
    const std::optional<fs::path> path = root.empty() ? std::nullopt : Find(root, name);
    if (!path) {
        Debug::LogWarning("Resource \"" + std::string(name) + "\" not found in " +
                          (root.empty() ? std::string("(no assets folder)") : root));
        return std::nullopt;
    }
    std::ifstream in(*path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    // An unopened file also yields no bytes, so is_open() tells it from an empty file, which is a
    // valid resource.
    if (in.bad() || !in.is_open()) {
        Debug::LogWarning("Resource \"" + std::string(name) + "\" can't be read from " +
                          path->string());
        return std::nullopt;
    }
    return bytes;
}

bool Resources::Exists(std::string_view name) {
    const std::string& root = Application::streamingAssetsPath();
    return IsAllowedName(name) && !root.empty() && Find(root, name).has_value();
}

std::optional<std::string> Resources::LoadText(std::string_view name) {
    std::optional<std::vector<uint8_t>> bytes = LoadBytes(name);
    if (!bytes) return std::nullopt;
    std::string text(bytes->begin(), bytes->end());
    if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
    return text;
}

} // namespace engine
