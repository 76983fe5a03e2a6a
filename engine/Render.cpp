/*
 * Answers screenshot requests on the null back end with a warning and false.
 */
#include "engine/Render.h"

#include "engine/Debug.h"

namespace engine {

bool NullRenderBackend::SaveScreenshot(const std::string& path) {
    Debug::LogWarning("No screenshot for " + path + ": the null back end draws nothing");
    return false;
}

} // namespace engine
