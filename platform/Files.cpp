#include "platform/Files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/Debug.h"

namespace fs = std::filesystem;

namespace platform {

std::optional<std::string> ReadTextFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return text.str();
}

namespace {

// Writes all of contents to fd, through short writes and interruptions. 0, or the error.
int WriteAll(int fd, const std::string& contents) {
    const char* data = contents.data();
    std::size_t left = contents.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return 0;
}

// Makes a rename in folder survive a power loss. A file system that cannot sync a folder
// (EINVAL) keeps its renames by other means. 0, or the error.
int SyncFolder(const fs::path& folder) {
    const std::string name = folder.empty() ? std::string(".") : folder.string();
    const int fd = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    const int error = ::fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
    ::close(fd);
    return error;
}

} // namespace

bool WriteFileAtomic(const std::string& path, const std::string& contents) {
    std::error_code ec;
    const fs::path target(path);
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    const fs::path temp = target.string() + ".tmp";
    // The new contents reach the disk before they take the file's name, so that after a crash
    // or a power loss the file holds either its old contents or the new ones, never a part.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        engine::Debug::LogError("Could not write " + temp.string() + ": " + std::strerror(errno));
        return false;
    }
    int error = WriteAll(fd, contents);
    if (error == 0 && ::fdatasync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error != 0) {
        engine::Debug::LogError("Could not write " + temp.string() + ": " + std::strerror(error));
        fs::remove(temp, ec);
        return false;
    }
    fs::rename(temp, target, ec);
    if (ec) {
        engine::Debug::LogError("Could not replace " + path + ": " + ec.message());
        fs::remove(temp, ec);
        return false;
    }
    error = SyncFolder(target.parent_path());
    if (error != 0) {
        engine::Debug::LogError("Could not sync the folder of " + path + ": " +
                                std::strerror(error));
        return false;
    }
    return true;
}

nlohmann::json ReadJsonObject(const std::string& path) {
    std::optional<std::string> text = ReadTextFile(path);
    if (!text) return nlohmann::json::object();
    nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
    if (!j.is_object()) {
        engine::Debug::LogWarning("Ignoring unreadable " + path);
        return nlohmann::json::object();
    }
    return j;
}

void RemoveFile(const std::string& path) {
    std::error_code ec;
    fs::remove(path, ec);
}

} // namespace platform
