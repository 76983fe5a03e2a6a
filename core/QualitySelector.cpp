/*
 * Builds the variant name from device queries: IsHD alone settles "hd", and otherwise the
 * compression found is appended, as in "sd-dxt".
 */
#include "core/QualitySelector.h"

#include "engine/DeviceInfo.h"
#include "services/Log.h"

bool QualitySelector::IsHD() {
    // All three must hold: exactly 256 MB of graphics memory passes, but exactly 700 MB of system
    // memory does not.
    return engine::DeviceInfo::systemMemorySize() > MIN_SYSTEM_MEMORY_MB &&
           engine::DeviceInfo::graphicsMemorySize() >= MIN_GRAPHICS_MEMORY_MB &&
           engine::DeviceInfo::graphicsDeviceType() == engine::GraphicsDeviceType::OpenGLES3;
}

std::string QualitySelector::GetGraphicsVariant() const {
    if (IsHD()) return HD;
    return std::string(SD) + "-" + GetSupportedCompression();
}

std::string QualitySelector::GetSupportedCompression() {
    using engine::DeviceInfo;
    using engine::TextureFormat;
    // The first match wins, so a device that reads both PVRTC and DXT gets "pvr".
    if (DeviceInfo::SupportsTextureFormat(TextureFormat::PvrtcRgba2) ||
        DeviceInfo::SupportsTextureFormat(TextureFormat::PvrtcRgba4))
        return "pvr";
    if (DeviceInfo::SupportsTextureFormat(TextureFormat::Dxt1) ||
        DeviceInfo::SupportsTextureFormat(TextureFormat::Dxt5))
        return "dxt";
    if (DeviceInfo::SupportsTextureFormat(TextureFormat::Etc2Rgba8)) return "atc";
    MarrowgateUtils::Log::e("No texture compression supported, defaulting to ATC: {0}",
                            DeviceInfo::graphicsDeviceName());
    return "atc";
}
