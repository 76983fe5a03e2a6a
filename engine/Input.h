#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger on the screen. Positions are in pixels with the origin at the bottom left.
struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vector2 position;
    Vector2 deltaPosition;
    Vector2 rawPosition;
    float deltaTime = 0;
    int tapCount = 1;
};

// clang-format off
enum class KeyCode : int {
    None = 0,
    Escape,
    Space,
    Return,
    Backspace,
    Tab,
    LeftArrow,
    RightArrow,
    UpArrow,
    DownArrow,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    LeftShift, RightShift,
    Count
};
// clang-format on

// Name used by input scripts and logs ("escape", "space", "a", "1", "f1"); None when unknown.
KeyCode KeyCodeFromName(std::string_view name);
std::string_view KeyCodeName(KeyCode key);

// Raw input of one frame as a back end (window events or a script) reports it.
struct InputFrame {
    struct Pointer {
        int fingerId = 0;
        enum class Kind { Down, Move, Up, Cancel } kind = Kind::Down;
        Vector2 position;
    };
    std::vector<Pointer> pointers;
    std::vector<KeyCode> keysDown;
    std::vector<KeyCode> keysUp;
    int focus = -1; // 1 gained, 0 lost, -1 no change
    int pause = -1; // 1 paused (minimised), 0 resumed, -1 no change
    bool quit = false;
    bool kill = false; // the process is killed after this frame (scripts only)
    int resizeWidth = 0, resizeHeight = 0;
};

// The frame's input state: touches with their phases, keys, and the mouse as finger 0.
class Input {
public:
    static int touchCount();
    static Touch GetTouch(int index);
    static const std::vector<Touch>& touches();

    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);

    // The primary pointer (finger 0) as a mouse: button 0 only.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vector3 mousePosition();

    static bool multiTouchEnabled();
    static void SetMultiTouchEnabled(bool value);
};

class Screen {
public:
    static int width();
    static int height();
    static float dpi();
    // A request for another display resolution. The desktop window keeps the size the player
    // gives it; the last request is kept for whoever asks.
    static void SetResolution(int width, int height, bool fullScreen);
    static Vector2 requestedResolution();
};

} // namespace engine
