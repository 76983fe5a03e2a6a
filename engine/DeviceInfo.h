#pragma once

#include <string>
#include <vector>

#include "engine/Application.h"

namespace engine {

enum class GraphicsDeviceType { Null, OpenGLES2, OpenGLES3, OpenGLCore, Vulkan };

enum class TextureFormat {
    Alpha8,
    Rgb24,
    Rgba32,
    Argb32,
    Dxt1,
    Dxt5,
    PvrtcRgba2,
    PvrtcRgba4,
    EtcRgb4,
    Etc2Rgba8
};

// What the game may ask about the device it runs on. Sizes are in megabytes.
struct DeviceProfile {
    int systemMemorySize = 0;
    int graphicsMemorySize = 0;
    GraphicsDeviceType graphicsDeviceType = GraphicsDeviceType::OpenGLCore;
    std::string graphicsDeviceName;
    std::string graphicsDeviceVendor;
    std::string graphicsDeviceVersion;
    std::string operatingSystem;
    std::string deviceModel;
    std::vector<TextureFormat> textureFormats;
    RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
    // The display's resolution in pixels; 0 follows the render back end's size.
    int screenWidth = 0;
    int screenHeight = 0;
    float screenDpi = 96.0f;
    bool supportsAccelerometer = false;
    bool supportsGyroscope = false;
    bool supportsLocationService = false;
};

// The running engine's device. It starts as ReadMachine() describes this computer; tests and
// the app replace any part with SetProfile, e.g.
//   DeviceProfile p = DeviceInfo::profile();
//   p.graphicsDeviceType = GraphicsDeviceType::OpenGLES3;
//   DeviceInfo::SetProfile(p);
class DeviceInfo {
public:
    // This computer: memory from /proc/meminfo, the system from uname and /etc/os-release, the
    // model from the firmware's product name. Graphics memory can't be asked portably and is
    // given as 1024; the graphics device is the SDL2 renderer on desktop OpenGL.
    static DeviceProfile ReadMachine();

    static const DeviceProfile& profile();
    static void SetProfile(DeviceProfile profile);

    static int systemMemorySize();
    static int graphicsMemorySize();
    static GraphicsDeviceType graphicsDeviceType();
    static const std::string& graphicsDeviceName();
    static const std::string& operatingSystem();
    static const std::string& deviceModel();
    static RuntimePlatform platform();
    static bool SupportsTextureFormat(TextureFormat format);
    static int screenWidth();
    static int screenHeight();
};

} // namespace engine
