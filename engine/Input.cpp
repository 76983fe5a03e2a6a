/*
 * Answers the static input and screen queries by asking the one engine for its current state, and
 * turns key names into codes and back. No answer is cached here, so it changes as soon as the
 * engine's input state does. The mouse has no state of its own: its buttons and position are
 * worked out from the touch whose finger id is 0.
 */
#include "engine/Input.h"

#include <array>
#include <cctype>
#include <string>

#include "engine/Engine.h"

namespace engine {

namespace {

// clang-format off
constexpr std::array<std::string_view, static_cast<size_t>(KeyCode::Count)> kKeyNames = {
    "none", "escape", "space", "return", "backspace", "tab", "left", "right", "up", "down",
    "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p", "q", "r",
    "s", "t", "u", "v", "w", "x", "y", "z",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9", "f10", "f11", "f12",
    "leftshift", "rightshift"};
// clang-format on

size_t KeyIndex(KeyCode key) { return static_cast<size_t>(key); }

} // namespace

// Case doesn't matter. Two names are aliases outside the table: "back" means Escape, not
// Backspace, and "enter" means Return.
KeyCode KeyCodeFromName(std::string_view name) {
    std::string lower(name);
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (lower == "back" || lower == "esc") return KeyCode::Escape;
    if (lower == "enter") return KeyCode::Return;
    // The position in the table is the code's value, so kKeyNames must keep the order of KeyCode:
    // "space" sits at 2, the value of KeyCode::Space.
    for (size_t i = 1; i < kKeyNames.size(); ++i)
        if (kKeyNames[i] == lower) return static_cast<KeyCode>(i);
    return KeyCode::None;
}

std::string_view KeyCodeName(KeyCode key) {
    size_t i = KeyIndex(key);
    // A negative code becomes a huge index in the cast, so this one test catches it as well.
    return i < kKeyNames.size() ? kKeyNames[i] : "none";
}

int Input::touchCount() { return static_cast<int>(touches().size()); }

Touch Input::GetTouch(int index) {
    const auto& t = touches();
    if (index < 0 || index >= static_cast<int>(t.size())) return Touch{};
    return t[static_cast<size_t>(index)];
}

const std::vector<Touch>& Input::touches() { return Engine::Get().input().touches(); }

bool Input::GetKey(KeyCode key) { return Engine::Get().input().held(key); }
bool Input::GetKeyDown(KeyCode key) { return Engine::Get().input().pressed(key); }
bool Input::GetKeyUp(KeyCode key) { return Engine::Get().input().released(key); }

namespace {
// The pointer leads into the engine's own touch list, so use it at once and don't keep it: it
// dangles when the list changes.
const Touch* Primary() {
    for (const Touch& t : Input::touches())
        if (t.fingerId == 0) return &t;
    return nullptr;
}
} // namespace

bool Input::GetMouseButton(int button) {
    const Touch* t = Primary();
    // On the frame the finger lifts, this is already false while GetMouseButtonUp is true.
    return button == 0 && t != nullptr && t->phase != TouchPhase::Ended &&
           t->phase != TouchPhase::Canceled;
}
bool Input::GetMouseButtonDown(int button) {
    const Touch* t = Primary();
    return button == 0 && t != nullptr && t->phase == TouchPhase::Began;
}
bool Input::GetMouseButtonUp(int button) {
    const Touch* t = Primary();
    return button == 0 && t != nullptr &&
           (t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled);
}
Vector3 Input::mousePosition() {
    const Touch* t = Primary();
    // An ended touch is still listed for its last frame, so the release point can be read together
    // with GetMouseButtonUp.
    return t != nullptr ? Vector3(t->position.x, t->position.y, 0) : Vector3{};
}

bool Input::multiTouchEnabled() { return Engine::Get().input().multiTouch(); }
void Input::SetMultiTouchEnabled(bool value) { Engine::Get().input().SetMultiTouch(value); }

// The drawable area is the screen: it follows window resizes at once.
int Screen::width() { return Engine::Get().renderBackend().width(); }
int Screen::height() { return Engine::Get().renderBackend().height(); }
float Screen::dpi() { return 96.0f; }

void Screen::SetResolution(int width, int height, bool /*fullScreen*/) {
    Engine::Get().application().requestedResolution = {static_cast<float>(width),
                                                       static_cast<float>(height)};
}

Vector2 Screen::requestedResolution() { return Engine::Get().application().requestedResolution; }

} // namespace engine
