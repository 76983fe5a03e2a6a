#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform {

// Opens web pages in the desktop's browser through xdg-open. Only https addresses are opened,
// and the address reaches the opener as one argument, never through a shell.
class UrlOpener {
public:
    // Starts a program with these arguments (argv[0] first); true when it started.
    using Launcher = std::function<bool(const std::vector<std::string>& argv)>;

    // True when the address was handed to the opener.
    static bool OpenURL(const std::string& url);
    static bool IsAllowed(const std::string& url);
    // Tests put a recorder here so nothing is launched; none puts back the real launcher.
    static void SetLauncher(Launcher launcher);
    static bool SpawnDetached(const std::vector<std::string>& argv);
};

} // namespace platform
