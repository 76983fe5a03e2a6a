#include "engine/Application.h"

#include "engine/Engine.h"

namespace engine {

int Application::targetFrameRate() { return Engine::Get().targetFrameRate_; }
void Application::SetTargetFrameRate(int fps) { Engine::Get().targetFrameRate_ = fps; }
bool Application::isFocused() { return Engine::Get().focused_; }
bool Application::isPlaying() { return Engine::Exists(); }
RuntimePlatform Application::platform() { return RuntimePlatform::LinuxPlayer; }
const std::string& Application::persistentDataPath() { return Engine::Get().persistentDataPath_; }
void Application::SetPersistentDataPath(std::string path) {
    Engine::Get().persistentDataPath_ = std::move(path);
}
const std::string& Application::streamingAssetsPath() { return Engine::Get().streamingAssetsPath_; }
void Application::SetStreamingAssetsPath(std::string path) {
    Engine::Get().streamingAssetsPath_ = std::move(path);
}
void Application::Quit() { Engine::Get().quitRequested_ = true; }
bool Application::quitRequested() { return Engine::Get().quitRequested_; }

} // namespace engine
