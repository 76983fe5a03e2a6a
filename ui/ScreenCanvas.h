#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {
class CanvasGroup;
class Template;
} // namespace engine

// How the HUD shows the tower height.
enum class HeightMode : int32_t { None = 0, Partial = 1, Best = 2 };

// A full-screen page of the interface, made from a screen template, and the static screen stack
// of the whole application. Entries and exits take time; each one holds one screen lock of the
// widget factory while it runs, and when the last running one ends the switch completes: the
// new screen gets the focus and one queued screen starts its own entry.
class ScreenCanvas : public engine::Component {
public:
    // The HUD parts a screen wants while it is the top one.
    struct RequiredButtons {
        bool back = false;
        bool config = false;
        bool store = false;
        bool fusion = false;
        bool progress = false;
        bool nextUnlock = false;
        bool nextUnlockDetailed = false;
        HeightMode height = HeightMode::None;
        bool pause = false;
        bool currency = false;
        bool specialOffer = false;
    };

    static constexpr const char* MENU_GROUP_MAIN = "menu";

    // Editor data of the screen template.
    std::string screenFocusWiseState;
    engine::Event<> onGoBack;
    RequiredButtons requiredButtons;
    engine::Vector2 cameraPosition;
    bool instantMovement = false;
    bool overrideScreens = false;

    // Pushes a screen made from the template (queued while a switch runs) and returns it. The
    // focused screen's own template gives that screen back; none, the template of the screen
    // switched to, or the last one asked for while adds wait give none.
    static ScreenCanvas* AddScreen(const engine::Template* newScreen);
    // Leaves the current screen for the one below it; asked for during a switch, once that
    // switch has completed. Always true.
    static bool RemoveScreen();
    static ScreenCanvas* GetCurrentScreenCanvas() { return currentScreen.get(); }
    static ScreenCanvas* GetNextScreenCanvas() { return nextScreen.get(); }
    static const engine::Template* GetCurrentScreenCanvasPrefab();
    // The topmost stacked screen of kind T.
    template <class T>
    static T* GetScreenOfType() {
        for (auto it = screensStack.rbegin(); it != screensStack.rend(); ++it) {
            if (T* t = dynamic_cast<T*>(it->get())) return t;
        }
        return nullptr;
    }
    static bool InTransition() { return onTransition > 0; }
    // Shows or hides the current screen without a transition (dialogs over it).
    static void Show(bool state);
    // Forgets every screen; the screens themselves go with their scene.
    static void ResetAll();

    static inline int32_t onTransition = 0;
    static inline engine::Ref<ScreenCanvas> currentScreen;
    static inline engine::Ref<ScreenCanvas> nextScreen;
    static inline const engine::Template* lastScreenPrefab = nullptr;
    static inline std::vector<engine::Ref<ScreenCanvas>> screensStack;
    static inline std::deque<engine::Ref<ScreenCanvas>> screensToAdd;

    // Applies this screen's HUD parts and sends the UI camera to its place.
    void UpdateGeneralUI();
    void GoBack();

    bool IsVisible() const { return isVisible_; }
    const engine::Template* prefab() const { return prefab_; }
    bool entering() const { return entering_; }
    bool exiting() const { return exiting_; }
    engine::CanvasGroup* canvasGroup();

protected:
    ScreenCanvas();

    // Every concrete screen calls FinishedEntering once its entry is over.
    virtual void OnEnter(engine::Vector2 transitionDir) = 0;
    virtual void OnShow(bool fromEnter) = 0;
    virtual void OnFocus() = 0;
    virtual void OnUnfocus() = 0;
    virtual void OnHide(bool toExit) = 0;
    // Every concrete screen calls FinishedExiting once its exit is over.
    virtual void OnExit(engine::Vector2 transitionDir) = 0;
    virtual void OnGoingBack() {}

    void FinishedEntering();
    void FinishedExiting();

private:
    static ScreenCanvas* InstanciateScreen(const engine::Template* screenTemplate);
    static void InternalAddScreen(ScreenCanvas* screen);
    static void RemoveAll();
    static void FinishTransitionCheck();
    static void EndSwitchScreen();
    static void SetInput(engine::CanvasGroup* group, bool on);

    void ScreenCanvasEnter(engine::Vector2 dir, bool instant);
    void ScreenCanvasExit(engine::Vector2 dir);
    void ScreenCanvasShow(bool fromEnter);
    void ScreenCanvasHide(bool toExit);
    void ScreenCanvasFocus();
    void ScreenCanvasUnfocus();

    engine::Ref<engine::CanvasGroup> canvasGroup_;
    const engine::Template* prefab_ = nullptr;
    bool isVisible_ = false;
    bool entering_ = false;
    bool exiting_ = false;
};
