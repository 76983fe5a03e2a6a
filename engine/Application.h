#pragma once

#include <string>

namespace engine {

enum class RuntimePlatform { LinuxPlayer, Android, IPhonePlayer, WindowsEditor };

// Application-wide settings and state.
class Application {
public:
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps); // -1 or 0: as fast as the back end allows
    static bool isFocused();
    static bool isPlaying();
    static RuntimePlatform platform();
    // Folder for the user's saves (see --data-dir).
    static const std::string& persistentDataPath();
    static void SetPersistentDataPath(std::string path);
    // Folder of the installed assets.
    static const std::string& streamingAssetsPath();
    static void SetStreamingAssetsPath(std::string path);
    // Ends the run after the current frame; OnApplicationQuit reaches every component first.
    // The process then exits with `exitCode`: not 0 when the game stops on an error.
    static void Quit(int exitCode = 0);
    static bool quitRequested();
    static int exitCode();
};

} // namespace engine
