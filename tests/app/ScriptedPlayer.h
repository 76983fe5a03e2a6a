#pragma once

// The shipped game as a scripted player plays it, for the tests that walk a player's road and
// record it as a demo: the game started as `game --seed 1 --data-dir DIR` starts it, a player
// whose every gesture becomes a line of an input script, and the trace read back.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "tests/app/ShippedGame.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/CommandLine.h"
#include "app/GameApp.h"
#include "app/GameClock.h"
#include "content/Scenes.h"
#include "core/GameManager.h"
#include "core/GameState.h"
#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/InputScript.h"
#include "engine/PlayerPrefs.h"
#include "engine/PrefsStore.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/Trace.h"
#include "engine/UICanvas.h"
#include "engine/UIControls.h"
#include "engine/UIRectTransform.h"
#include "services/Services.h"
#include "tests/support/TempDir.h"

inline constexpr uint32_t kDemoSeed = 1;

inline std::string StateName() {
    GameManager* manager = GameManager::Instance();
    return manager != nullptr && manager->gameState != nullptr
               ? std::string(manager->gameState->Name())
               : std::string();
}

// The game started as `game --seed 1 --data-dir DIR` starts it, with its shipped assets.
struct Game {
    static constexpr float kDt = 1.0f / 60.0f;
    engine::Engine engine;

    // `from`: the calendar time the game's clock starts at, for a game that goes on later
    // (without one, as the game binary does: where the saves' clock stopped, or now). `scene`:
    // the scene it opens, as `--scene` names one.
    Game(const std::filesystem::path& data, const std::string& trace,
         std::optional<std::chrono::system_clock::time_point> from = std::nullopt,
         const char* scene = FIRST_SCENE) {
        FreshProcess();
        RegisterContent();
        engine::Application::SetPersistentDataPath(data.string());
        engine::Application::SetStreamingAssetsPath(GAME_BUILD_ASSETS);
        engine::PlayerPrefs::SetStore(
            engine::SqlitePrefsStore::Open((data / "prefs.sqlite").string()));
        FollowGameClock(from);
        engine::Random::InitState(kDemoSeed);
        if (!trace.empty()) {
            EXPECT_TRUE(engine::Trace::Open(trace));
        }
        engine.LoadFirstScene(scene);
    }
    ~Game() {
        engine.SetInputSource(nullptr);
        engine.Shutdown();
        MarrowgateUtils::Services::DestroyInstance();
        if (engine::Trace::IsOpen()) engine::Trace::Close();
        engine::PlayerPrefs::SetStore(std::make_unique<engine::MemoryPrefsStore>());
        engine::Time::SetTimeScale(1);
        FollowDeviceClock();
        FreshProcess();
    }
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            engine.Step(kDt);
            NoteGameClock();
        }
    }
};

// Where the player sees an object: a world object through the main camera, a UI element
// through its canvas.
inline engine::Vector2 OnScreen(engine::GameObject* object) {
    auto* rect = object->GetComponent<engine::RectTransform>();
    engine::Vector3 world = object->transform()->position();
    if (rect != nullptr) {
        std::array<engine::Vector3, 4> corners;
        rect->GetWorldCorners(corners);
        world = (corners[0] + corners[2]) * 0.5f;
        auto* canvas = object->GetComponentInParent<engine::Canvas>();
        if (canvas != nullptr && canvas->renderMode() == engine::RenderMode::ScreenSpaceOverlay)
            return {world.x, world.y};
    }
    const engine::Vector3 p = engine::Camera::main()->WorldToScreenPoint(world);
    return {p.x, p.y};
}

// A player as a script: taps and swipes where the screen shows what to touch. Every gesture is
// written down as a line of an input script, on the frame it is made, so that the whole game
// can be replayed from the script alone.
struct Player {
    Game& game;
    std::string script;
    std::optional<engine::InputScript> input;

    explicit Player(Game& g) : game(g) { Listen(); }
    void Listen() {
        std::string error;
        input = engine::InputScript::Parse(script, error);
        ASSERT_TRUE(input.has_value()) << error;
        game.engine.SetInputSource(&*input);
    }
    static std::string At(engine::Vector2 p) {
        return std::to_string(static_cast<int>(p.x)) + " " + std::to_string(static_cast<int>(p.y));
    }
    // Lines of "<offset> <command>" from the next frame on, played to their end.
    void Play(const std::vector<std::pair<int, std::string>>& lines) {
        const int64_t next = engine::Time::frameCount() + 1;
        int last = 0;
        for (const auto& [offset, line] : lines) {
            if (!line.empty()) script += std::to_string(next + offset) + " " + line + "\n";
            last = std::max(last, offset);
        }
        Listen();
        game.Step(last + 2);
    }
    // A tap, and a look at what it did before the next gesture.
    void Tap(engine::Vector2 p, int wait = 20) { Play({{0, "tap " + At(p)}, {wait, ""}}); }
    void Tap(engine::GameObject* object, int wait = 20) { Tap(OnScreen(object), wait); }
    void Swipe(engine::Vector2 from, engine::Vector2 to) {
        const engine::Vector2 mid = from + (to - from) * 0.5f;
        Play({{0, "down " + At(from)}, {2, "move " + At(mid)}, {4, "up " + At(to)}});
    }
    void Drag(engine::Vector2 from, engine::Vector2 to) {
        std::vector<std::pair<int, std::string>> lines{{0, "down " + At(from)}};
        for (int i = 1; i <= 10; ++i)
            lines.push_back({2 * i, "move " + At(from + (to - from) * (i / 10.0f))});
        lines.push_back({24, "up " + At(to)});
        Play(lines);
    }
};

// The first active button at or under `under`, or none.
inline engine::Button* ActiveButton(engine::GameObject* under) {
    if (under == nullptr || !under->activeInHierarchy()) return nullptr;
    for (engine::Button* b : under->GetComponentsInChildren<engine::Button>(false))
        if (b->gameObject()->activeInHierarchy()) return b;
    return nullptr;
}

// A trace file's lines.
struct TraceLines {
    std::vector<std::string> lines;
    explicit TraceLines(const std::string& path) {
        std::ifstream in(path);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
    }
    // The lines of one event, without their frame and time.
    std::vector<std::string> Of(const std::string& event) const {
        std::vector<std::string> out;
        for (const std::string& line : lines)
            if (line.find("\"event\":\"" + event + "\"") != std::string::npos)
                out.push_back(line.substr(line.find("\"event\"")));
        return out;
    }
    // The states entered, in their order.
    std::vector<std::string> Route() const {
        std::vector<std::string> out;
        for (const std::string& line : Of("StateChanged")) {
            const size_t at = line.find("\"to\":\"") + 6;
            out.push_back(line.substr(at, line.find('"', at) - at));
        }
        return out;
    }
    bool Has(const std::string& event) const { return !Of(event).empty(); }
};

inline size_t Count(const std::vector<std::string>& route, const std::string& state) {
    return static_cast<size_t>(std::count(route.begin(), route.end(), state));
}
inline size_t IndexOf(const std::vector<std::string>& route, const std::string& state,
                      size_t from = 0) {
    auto it = std::find(route.begin() + static_cast<std::ptrdiff_t>(from), route.end(), state);
    return static_cast<size_t>(it - route.begin());
}

// The shipped demos, assets/demo/NAME.txt. Every demo but the first game plays on the saves the
// first game leaves, with its own files (assets/demo/NAME/) copied in, as scripts/play-demos
// plays them; each one's script is written by the test that plays its road as a player.

inline std::string DemoScript(const std::string& name) {
    return std::string(GAME_SOURCE_DIR) + "/assets/demo/" + name + ".txt";
}

// Runs the game binary with `args` (after its own path) in a process of its own, its output
// dropped; the wait status, or none when it could not be started or waited for.
inline std::optional<int> RunGameBinary(std::vector<std::string> args) {
    args.insert(args.begin(), GAME_BINARY);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, GAME_BINARY, &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0) return std::nullopt;
    int status = 0;
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR) return std::nullopt;
    return status;
}

// Plays demo `name` headless with seed 1 on `data` with the game binary itself, as a player
// starts it, tracing to `trace` when one is named; the game's exit code (-1 when it could not
// be started or did not end by itself). A process of its own, because a game played earlier in
// the same process leaves class-wide values behind that a fresh start does not have.
inline int PlayDemo(const std::string& name, const std::filesystem::path& data,
                    const std::string& trace = "") {
    std::vector<std::string> args{"--headless", "--seed",         std::to_string(kDemoSeed),
                                  "--input",    DemoScript(name), "--data-dir",
                                  data.string()};
    if (!trace.empty()) {
        args.push_back("--trace");
        args.push_back(trace);
    }
    const std::optional<int> status = RunGameBinary(std::move(args));
    return status && WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
}

// Readies `data` for demo `name`: the first game played on it, then the demo's own files copied
// in. Call with ASSERT_NO_FATAL_FAILURE.
inline void PrepareDemoData(const std::string& name, const std::filesystem::path& data) {
    ASSERT_EQ(PlayDemo("first-game", data), 0) << "the first game's demo failed";
    const std::filesystem::path own =
        std::filesystem::path(GAME_SOURCE_DIR) / "assets" / "demo" / name;
    std::error_code error;
    if (std::filesystem::is_directory(own))
        std::filesystem::copy(own, data,
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing,
                              error);
    ASSERT_FALSE(error) << "copying " << own << ": " << error.message();
}

// Where a recording writes demo `name`'s script: NAME.txt in the folder DEMO_SCRIPT_OUT names
// (scripts/record-demos sets it to assets/demo), or nowhere.
inline std::string DemoScriptOut(const std::string& name) {
    const char* out = std::getenv("DEMO_SCRIPT_OUT");
    return out != nullptr && *out != '\0' ? std::string(out) + "/" + name + ".txt" : "";
}

// Writes demo `name`'s script when a recording asks for it: `header` (comment lines saying what
// it shows and how to play it), then the player's gestures.
inline void WriteDemoScript(const std::string& name, const std::string& header,
                            const std::string& script) {
    const std::string out = DemoScriptOut(name);
    if (out.empty()) return;
    std::ofstream file(out);
    file << header << script;
    EXPECT_TRUE(file.good()) << "the demo script could not be written to " << out;
}

// Demo `name` replayed twice on fresh copies of its saves: the two traces, for a test to check
// the road and that they are the same.
inline std::vector<TraceLines> ReplayDemoTwice(const std::string& name) {
    std::vector<TraceLines> traces;
    for (int run = 0; run < 2; ++run) {
        TempDir data{name + "-demo"};
        if (name != "first-game") {
            PrepareDemoData(name, data.path);
            if (testing::Test::HasFatalFailure()) return traces;
        }
        const std::string trace = data.File("trace.jsonl");
        EXPECT_EQ(PlayDemo(name, data.path, trace), 0);
        traces.emplace_back(trace);
    }
    return traces;
}
