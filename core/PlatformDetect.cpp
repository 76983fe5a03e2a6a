/*
 * Android passes on any device; other values must equal the running platform.
 */
#include "core/PlatformDetect.h"

#include "engine/DeviceInfo.h"

bool PlatformDetect::IsPlatform(engine::RuntimePlatform platform) {
    return platform == engine::RuntimePlatform::Android ||
           platform == engine::DeviceInfo::platform();
}
