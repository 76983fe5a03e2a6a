/*
 * Gives static access to application settings that live in the engine's ApplicationState; nothing
 * is stored here, so values last as long as that state does.
 */
#include "engine/Application.h"

#include "engine/Engine.h"

namespace engine {

int Application::targetFrameRate() { return Engine::Get().application().targetFrameRate; }
void Application::SetTargetFrameRate(int fps) { Engine::Get().application().targetFrameRate = fps; }
bool Application::isFocused() { return Engine::Get().application().focused; }
// Asks only whether an engine exists, without fetching it as the other accessors do.
bool Application::isPlaying() { return Engine::Exists(); }
RuntimePlatform Application::platform() { return RuntimePlatform::LinuxPlayer; }
// The reference points into the engine's state, so a later SetPersistentDataPath changes what it
// reads.
const std::string& Application::persistentDataPath() {
    return Engine::Get().application().persistentDataPath;
}
void Application::SetPersistentDataPath(std::string path) {
    Engine::Get().application().persistentDataPath = std::move(path);
}
const std::string& Application::streamingAssetsPath() {
    return Engine::Get().application().streamingAssetsPath;
}
void Application::SetStreamingAssetsPath(std::string path) {
    Engine::Get().application().streamingAssetsPath = std::move(path);
}
// Only records the request and returns, so the caller's code carries on. A second call replaces
// the exit code.
void Application::Quit(int exitCode) {
    ApplicationState& app = Engine::Get().application();
    app.quitRequested = true;
    app.exitCode = exitCode;
}
bool Application::quitRequested() { return Engine::Get().application().quitRequested; }
int Application::exitCode() { return Engine::Get().application().exitCode; }

} // namespace engine
