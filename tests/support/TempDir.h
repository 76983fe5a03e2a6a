#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

// A fresh, uniquely named folder for one test, removed with everything in it afterwards.
struct TempDir {
    std::filesystem::path path;

    explicit TempDir(const std::string& prefix = "tower-crew-test") {
        std::string pattern =
            (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        path = ::mkdtemp(pattern.data());
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string File(const std::string& name) const { return (path / name).string(); }
};
