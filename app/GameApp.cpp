#include "app/GameApp.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <thread>

#include "app/GameClock.h"
#include "content/Scenes.h"
#include "engine/Application.h"
#include "engine/Audio.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/InputScript.h"
#include "engine/PlayerPrefs.h"
#include "engine/PrefsStore.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/SdlAudioEngine.h"
#include "engine/SdlBackend.h"
#include "engine/Time.h"
#include "engine/Trace.h"
#include "services/Services.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

constexpr const char* TITLE = "Tower Crew";
constexpr const char* DATA_FOLDER = "tower-crew";
constexpr int WIDTH = 540;
constexpr int HEIGHT = 960;
constexpr int HEADLESS_FRAMES = 600;
constexpr float DEFAULT_DT = 1.0f / 60.0f;
constexpr float LONGEST_WINDOW_STEP = 0.25f;

std::string DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0')
        return (fs::path(xdg) / DATA_FOLDER).string();
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
        return (fs::path(home) / ".local" / "share" / DATA_FOLDER).string();
    return (fs::current_path() / DATA_FOLDER).string();
}

// Installed as <prefix>/bin/game with <prefix>/share/tower-crew/assets; the build tree mirrors it.
std::string AssetsDir() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    fs::path base = ec ? fs::current_path() : exe.parent_path().parent_path();
    return (base / "share" / DATA_FOLDER / "assets").string();
}

bool HasDisplay() {
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v != nullptr && *v != '\0';
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY");
}

// The window's events and a script together: the script plays, the window can still be closed.
class MergedInput final : public IInputSource {
public:
    MergedInput(IInputSource* a, IInputSource* b) : a_(a), b_(b) {}
    // A script asked for the process to be killed once this frame is over.
    bool killRequested() const { return killRequested_; }

    InputFrame Poll(int64_t frame) override {
        InputFrame f = a_ != nullptr ? a_->Poll(frame) : InputFrame{};
        if (b_ == nullptr) return f;
        InputFrame g = b_->Poll(frame);
        killRequested_ = killRequested_ || g.kill;
        f.pointers.insert(f.pointers.end(), g.pointers.begin(), g.pointers.end());
        f.keysDown.insert(f.keysDown.end(), g.keysDown.begin(), g.keysDown.end());
        f.keysUp.insert(f.keysUp.end(), g.keysUp.begin(), g.keysUp.end());
        if (g.focus >= 0) f.focus = g.focus;
        if (g.pause >= 0) f.pause = g.pause;
        f.quit = f.quit || g.quit;
        if (g.resizeWidth > 0) {
            f.resizeWidth = g.resizeWidth;
            f.resizeHeight = g.resizeHeight;
        }
        return f;
    }

private:
    IInputSource* a_;
    IInputSource* b_;
    bool killRequested_ = false;
};

// The data folder the command line names, or the user's; none (with a message) when it can't
// be made.
std::optional<std::string> PrepareDataFolder(const CommandLine& options) {
    std::string dataDir = options.dataDir.empty() ? DefaultDataDir() : options.dataDir;
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (ec) {
        std::fprintf(stderr, "game: can't use the data folder %s: %s\n", dataDir.c_str(),
                     ec.message().c_str());
        return std::nullopt;
    }
    return dataDir;
}

// False (with a message) when a script was asked for and can't be played.
bool LoadInputScript(const CommandLine& options, std::optional<InputScript>& script) {
    if (options.inputPath.empty()) return true;
    std::string error;
    script = InputScript::Load(options.inputPath, error);
    if (!script) std::fprintf(stderr, "game: input script %s\n", error.c_str());
    return script.has_value();
}

// The saves in the data folder. When they can't be opened for a reason other than damage (a
// full disk, a size limit), the file may hold good progress: the session plays in memory from
// what could be read of it and never writes to it.
std::unique_ptr<IPrefsStore> OpenSaves(const std::string& dataDir) {
    const std::string path = (fs::path(dataDir) / "prefs.sqlite").string();
    if (auto store = SqlitePrefsStore::Open(path)) return store;
    std::optional<PrefMap> saved = SqlitePrefsStore::LoadReadOnly(path);
    std::fprintf(stderr,
                 "game: the saves in %s can't be opened; they are left as they are, %s, and "
                 "nothing will be saved this session\n",
                 path.c_str(), saved ? "play goes on from them" : "play starts afresh");
    return saved ? std::make_unique<MemoryPrefsStore>(std::move(*saved))
                 : std::make_unique<MemoryPrefsStore>();
}

void UseFoldersAndSeed(const CommandLine& options, const std::string& dataDir) {
    Application::SetPersistentDataPath(dataDir);
    Application::SetStreamingAssetsPath(AssetsDir());
    PlayerPrefs::SetStore(OpenSaves(dataDir));
    Random::InitState(options.seed ? *options.seed : std::random_device{}());
}

// A window when one is wanted and can be opened, else headless: drawn off screen when a
// screenshot is asked for, since drawing without a display still gives a true picture of the
// frame. True for a window.
bool ChooseBackEnd(Engine& engine, const CommandLine& options,
                   std::unique_ptr<SdlInputSource>& windowInput) {
    bool windowed = !options.headless && HasDisplay();
    if (windowed) {
        if (auto window = SdlBackend::CreateWindow(TITLE, WIDTH, HEIGHT)) {
            engine.SetRenderBackend(std::move(window));
            windowInput = std::make_unique<SdlInputSource>();
        } else {
            std::fprintf(stderr, "game: no window could be opened; running headless\n");
            windowed = false;
        }
    }
    if (!windowed && !options.screenshotPath.empty()) {
        if (auto offscreen = SdlBackend::CreateOffscreen(WIDTH, HEIGHT))
            engine.SetRenderBackend(std::move(offscreen));
    }
    return windowed;
}

// Tones through the audio device in a window; a headless run, like one without a device, is
// silent and says so once.
void ChooseAudio(bool windowed) {
    if (!windowed) {
        Debug::Log("Headless run: the game runs silent");
        return;
    }
    if (auto audio = SdlAudioEngine::Open()) Audio::SetBackend(std::move(audio));
}

// Frames a headless run plays when the command line names none: a script plays to its end,
// with two seconds to see what its last touch did.
int HeadlessFrames(const InputScript* script) {
    if (script == nullptr) return HEADLESS_FRAMES;
    return static_cast<int>(std::max<int64_t>(HEADLESS_FRAMES, script->lastFrame() + 120));
}

// A window's clock is the wall clock unless a fixed step is asked for, or a script plays, since
// a script's touches are timed in frames and must meet the same game on each frame.
bool UsesWallClock(const CommandLine& options, bool windowed, const InputScript* script) {
    return windowed && !options.dt && script == nullptr;
}

// Steps the game until the frame count or a quit; returns the frames run. A window keeps to the
// frame rate.
int PlayFrames(Engine& engine, const MergedInput& input, const CommandLine& options, bool windowed,
               const InputScript* script) {
    const bool wallClock = UsesWallClock(options, windowed, script);
    const float fixedDt = options.dt.value_or(DEFAULT_DT);
    const int frames = options.frames.value_or(windowed ? 0 : HeadlessFrames(script));
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    auto seconds = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
    if (wallClock) engine.SetRealtimeClock(seconds);

    double last = seconds();
    int ran = 0;
    while ((frames == 0 || ran < frames) && !Application::quitRequested()) {
        float dt = fixedDt;
        if (windowed) {
            // Keep to the target frame rate, and never take one huge step after a stall.
            int fps = Application::targetFrameRate() > 0 ? Application::targetFrameRate() : 60;
            double wait = last + 1.0 / fps - seconds();
            if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
            double now = seconds();
            if (wallClock)
                dt = static_cast<float>(
                    std::min(now - last, static_cast<double>(LONGEST_WINDOW_STEP)));
            last = now;
        }
        engine.Step(dt);
        NoteGameClock();
        ++ran;
        // As the system kills a game: no quit handlers, no save, no summary.
        if (input.killRequested()) kill(getpid(), SIGKILL);
    }
    return ran;
}

bool SaveScreenshot(Engine& engine, const std::string& path) {
    if (path.empty()) return true;
    if (!engine.renderBackend().SaveScreenshot(path)) {
        std::fprintf(stderr, "game: the screenshot could not be saved to %s\n", path.c_str());
        return false;
    }
    std::printf("Screenshot saved to %s\n", path.c_str());
    return true;
}

// What the headless summary reports, read before the engine shuts down.
struct RunSummary {
    int frames = 0;
    float gameTime = 0;
    std::string scene;
    size_t objects = 0;
    bool servicesReady = false;
};

RunSummary Summarise(const Engine& engine, int frames) {
    return {frames, Time::time(), SceneManager::GetActiveScene().name(), engine.liveObjectCount(),
            MarrowgateUtils::Services::FullInitReady()};
}

void ShutDown(Engine& engine) {
    engine.Shutdown();
    MarrowgateUtils::Services::DestroyInstance();
}

// False (with a message) when a line of the trace, or the file itself, could not be written.
bool CloseTrace(const CommandLine& options) {
    if (options.tracePath.empty()) return true;
    if (!Trace::Close()) {
        std::fprintf(stderr, "game: the trace could not be written to %s\n",
                     options.tracePath.c_str());
        return false;
    }
    return true;
}

void PrintSummary(const RunSummary& run, const std::string& dataDir) {
    std::printf("%s ran headless: %d frames, %.2f s of game time; scene \"%s\" with %zu "
                "objects; services %s; %ld trace lines; saves in %s\n",
                TITLE, run.frames, run.gameTime, run.scene.c_str(), run.objects,
                run.servicesReady ? "ready" : "still starting", Trace::linesWritten(),
                dataDir.c_str());
}

} // namespace

int RunGame(const CommandLine& options) {
    const std::optional<std::string> dataDir = PrepareDataFolder(options);
    if (!dataDir) return 1;
    std::optional<InputScript> script;
    if (!LoadInputScript(options, script)) return 2;

    Engine engine;
    RegisterContent();
    if (!options.scene.empty() && !SceneManager::IsRegistered(options.scene)) {
        std::fprintf(stderr, "game: no scene named '%s'\n", options.scene.c_str());
        return 2;
    }
    UseFoldersAndSeed(options, *dataDir);
    if (!options.tracePath.empty() && !Trace::Open(options.tracePath)) return 1;
    std::unique_ptr<SdlInputSource> windowInput;
    const bool windowed = ChooseBackEnd(engine, options, windowInput);
    ChooseAudio(windowed);
    MergedInput input(windowInput.get(), script ? &*script : nullptr);
    engine.SetInputSource(&input);

    if (!UsesWallClock(options, windowed, script ? &*script : nullptr)) FollowGameClock();
    engine.LoadFirstScene(options.scene.empty() ? FIRST_SCENE : options.scene);
    const int ran = PlayFrames(engine, input, options, windowed, script ? &*script : nullptr);

    bool ok = SaveScreenshot(engine, options.screenshotPath);
    // Not 0 when the game stopped itself on an error (settings it could not use, say).
    const int exitCode = Application::exitCode();
    const RunSummary summary = Summarise(engine, ran);
    ShutDown(engine);
    FollowDeviceClock();
    ok = CloseTrace(options) && ok;
    if (!windowed) PrintSummary(summary, *dataDir);
    return ok ? exitCode : 1;
}
