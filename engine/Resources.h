#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Resources shipped with the game, by name, from the installed assets folder
// (Application::streamingAssetsPath()). A name is a relative path with '/' between folders; its
// extension may be left out ("l10n_en" finds "l10n_en.json"; when several files share the name,
// the first in name order wins). A missing resource, or a name that is absolute or climbs out
// with "..", answers none with a logged warning. Nothing is cached.
class Resources {
public:
    static std::optional<std::vector<uint8_t>> LoadBytes(std::string_view name);
    // Whether a resource of that name is shipped (asking logs nothing).
    static bool Exists(std::string_view name);
    // The bytes as text, without a leading UTF-8 byte order mark.
    static std::optional<std::string> LoadText(std::string_view name);
};

} // namespace engine
