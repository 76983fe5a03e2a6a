#include "platform/Files.h"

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

bool WriteFileAtomic(const std::string& path, const std::string& contents) {
    std::error_code ec;
    const fs::path target(path);
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    const fs::path temp = target.string() + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
        out.flush();
        if (!out) {
            engine::Debug::LogError("Could not write " + temp.string());
            fs::remove(temp, ec);
            return false;
        }
    }
    fs::rename(temp, target, ec);
    if (ec) {
        engine::Debug::LogError("Could not replace " + path + ": " + ec.message());
        fs::remove(temp, ec);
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
