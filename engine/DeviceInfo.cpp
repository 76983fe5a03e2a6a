/*
 * Builds a description of the Linux machine from system files and answers the game's questions
 * about the device from it. The description is kept in an engine module: the first query in an
 * engine reads the machine, later ones reuse the result, and a replacement set by the app lasts
 * only as long as that engine. Everything but ReadMachine therefore needs a running engine, since
 * Engine::Get aborts without one.
 */
#include "engine/DeviceInfo.h"

#include <sys/utsname.h>

#include <algorithm>
#include <cctype>
#include <fstream>

#include "engine/Engine.h"
#include "engine/Input.h"

namespace engine {

namespace {

constexpr int kUnknownGraphicsMemory = 1024;

struct DeviceModule final : EngineModule {
    DeviceProfile profile = DeviceInfo::ReadMachine();
};

DeviceModule& Module() { return Engine::Get().GetModule<DeviceModule>(); }

// A file that can't be opened gives an empty string, which lets ReadMachine fall back to a default
// model.
std::string FirstLine(const char* path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
    return line;
}

// The file counts in kilobytes: 8192000 becomes 8000. Returns 0 when the file or the entry can't
// be read.
int MemTotalMegabytes() {
    std::ifstream in("/proc/meminfo");
    std::string label;
    long kilobytes = 0;
    while (in >> label) {
        if (label == "MemTotal:" && in >> kilobytes) return static_cast<int>(kilobytes / 1024);
        // Drops the value and unit after a label that doesn't match, so that the next read starts
        // at a label.
        in.ignore(1 << 10, '\n');
    }
    return 0;
}

std::string OsDescription() {
    std::string text = "Linux";
    utsname names{};
    if (uname(&names) == 0) text += std::string(" ") + names.release;
    std::ifstream in("/etc/os-release");
    for (std::string line; std::getline(in, line);) {
        if (!line.starts_with("PRETTY_NAME=")) continue;
        // The key with its equals sign is 12 characters long. With release 6.1.0 and the value
        // "Some Linux 1" in quotes, the result is Linux 6.1.0 Some Linux 1.
        std::string pretty = line.substr(12);
        std::erase(pretty, '"');
        if (!pretty.empty()) text += " " + pretty;
        break;
    }
    return text;
}

} // namespace

DeviceProfile DeviceInfo::ReadMachine() {
    DeviceProfile p;
    p.systemMemorySize = MemTotalMegabytes();
    p.graphicsMemorySize = kUnknownGraphicsMemory;
    p.graphicsDeviceType = GraphicsDeviceType::OpenGLCore;
    p.graphicsDeviceName = "SDL2 renderer";
    p.graphicsDeviceVendor = "SDL";
    p.graphicsDeviceVersion = "OpenGL";
    p.operatingSystem = OsDescription();
    p.deviceModel = FirstLine("/sys/devices/virtual/dmi/id/product_name");
    if (p.deviceModel.empty()) p.deviceModel = "PC";
    // What desktop GPUs take: plain formats and the DXT family.
    p.textureFormats = {TextureFormat::Alpha8, TextureFormat::Rgb24, TextureFormat::Rgba32,
                        TextureFormat::Argb32, TextureFormat::Dxt1,  TextureFormat::Dxt5};
    return p;
}

const DeviceProfile& DeviceInfo::profile() { return Module().profile; }
// Replaces the whole profile in place, so references handed out earlier by the getters show the
// new values.
void DeviceInfo::SetProfile(DeviceProfile profile) { Module().profile = std::move(profile); }

int DeviceInfo::systemMemorySize() { return profile().systemMemorySize; }
int DeviceInfo::graphicsMemorySize() { return profile().graphicsMemorySize; }
GraphicsDeviceType DeviceInfo::graphicsDeviceType() { return profile().graphicsDeviceType; }
const std::string& DeviceInfo::graphicsDeviceName() { return profile().graphicsDeviceName; }
const std::string& DeviceInfo::operatingSystem() { return profile().operatingSystem; }
const std::string& DeviceInfo::deviceModel() { return profile().deviceModel; }
RuntimePlatform DeviceInfo::platform() { return profile().platform; }

bool DeviceInfo::SupportsTextureFormat(TextureFormat format) {
    const auto& formats = profile().textureFormats;
    return std::find(formats.begin(), formats.end(), format) != formats.end();
}

int DeviceInfo::screenWidth() {
    // Read on each call, so without a fixed size the answer follows later resizes of the screen.
    const int w = profile().screenWidth;
    return w > 0 ? w : Screen::width();
}

int DeviceInfo::screenHeight() {
    const int h = profile().screenHeight;
    return h > 0 ? h : Screen::height();
}

} // namespace engine
