#include "platform/UrlOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <thread>

#include "engine/Debug.h"

extern char** environ;

namespace platform {

namespace {
UrlOpener::Launcher& CurrentLauncher() {
    static UrlOpener::Launcher launcher = &UrlOpener::SpawnDetached;
    return launcher;
}
} // namespace

bool UrlOpener::IsAllowed(const std::string& url) {
    constexpr std::string_view scheme = "https://";
    if (url.size() <= scheme.size()) return false;
    for (size_t i = 0; i < scheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
    // Control characters and blanks have no place in an address handed to another program.
    for (char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) return false;
    return true;
}

bool UrlOpener::OpenURL(const std::string& url) {
    if (!IsAllowed(url)) {
        engine::Debug::LogWarning("Refusing to open a non-https address");
        return false;
    }
    // "--" is not used: xdg-open takes exactly one operand, and an https address can't be
    // mistaken for an option.
    return CurrentLauncher()({"xdg-open", url});
}

void UrlOpener::SetLauncher(Launcher launcher) {
    CurrentLauncher() = launcher ? std::move(launcher) : Launcher(&UrlOpener::SpawnDetached);
}

bool UrlOpener::SpawnDetached(const std::vector<std::string>& argv) {
    if (argv.empty()) return false;
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
    if (rc != 0) {
        engine::Debug::LogError(std::string("Could not start ") + argv[0] + ": " +
                                std::strerror(rc));
        return false;
    }
    // xdg-open hands the address to the browser and exits; reap it off the main thread so the
    // frame never waits and no zombie is left.
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

} // namespace platform
