/*
 * Gives the screen tests a small UI world and a screen that counts its callbacks. MakeScreen turns
 * a ScreenSpec into a registered template, and ScreenFixture builds the canvas, HUD and camera
 * that ScreenCanvas works with. Tests then add screens and call Settle to step frames until no
 * transition is running. ScreenCanvas, the dispatcher, the services and the time scale are static,
 * so the fixture clears them between tests.
 */
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/GameEventDispatcher.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Template.h"
#include "engine/Time.h"
#include "engine/UICanvas.h"
#include "engine/UIRectTransform.h"
#include "services/Services.h"
#include "ui/GeneralUI.h"
#include "ui/ScreenCanvas.h"
#include "ui/SimpleScreenCanvas.h"
#include "ui/UICameraController.h"
#include "ui/UIWidgetMaker.h"

namespace screentest {

// An eighth of a second is exact in binary, so frame times add up without rounding: two frames are
// exactly 0.25 s and four exactly 0.5 s.
constexpr float DT = 0.125f;

// A standard screen that writes down what the stack tells it.
class ProbeScreen : public SimpleScreenCanvas {
public:
    std::vector<engine::Vector2> enterDirs;
    int focused = 0, unfocused = 0, shown = 0, hidden = 0;

protected:
    // Each override records first and then calls the base class, so the screen still behaves as a
    // normal one; leaving out the base call would change what is tested.
    void OnEnter(engine::Vector2 dir) override {
        enterDirs.push_back(dir);
        SimpleScreenCanvas::OnEnter(dir);
    }
    void OnFocus() override {
        ++focused;
        SimpleScreenCanvas::OnFocus();
    }
    void OnUnfocus() override {
        ++unfocused;
        SimpleScreenCanvas::OnUnfocus();
    }
    void OnShow(bool fromEnter) override {
        ++shown;
        SimpleScreenCanvas::OnShow(fromEnter);
    }
    void OnHide(bool toExit) override {
        ++hidden;
        SimpleScreenCanvas::OnHide(toExit);
    }
};

// An aggregate, so a test names only the fields it cares about, in the order declared here.
struct ScreenSpec {
    float enter = 0.25f;
    float exit = 0.25f;
    engine::Vector2 camera;
    bool instant = false;
    bool overrides = false;
    ScreenCanvas::RequiredButtons buttons;
    // Runs last in the builder, when the screen component already has its settings.
    std::function<void(engine::GameObject&)> extra;
};

// A screen template of ProbeScreen, registered under a name of the test's own.
template <class T = ProbeScreen>
const engine::Template* MakeScreen(const std::string& name, ScreenSpec spec = {}) {
    // The spec is captured by value because the builder is kept and can run after MakeScreen has
    // returned.
    return &engine::Template::Register(name, [spec](engine::GameObject& root) {
        auto* rect = engine::RectTransform::Require(&root);
        rect->SetAnchorMin({0, 0});
        rect->SetAnchorMax({1, 1});
        auto* screen = root.AddComponent<T>();
        screen->enterDuration = spec.enter;
        screen->exitDuration = spec.exit;
        screen->cameraPosition = spec.camera;
        screen->instantMovement = spec.instant;
        screen->overrideScreens = spec.overrides;
        screen->requiredButtons = spec.buttons;
        if (spec.extra) spec.extra(root);
    });
}

// The UI layer on a bare engine: a canvas with the widget factory, the HUD and the UI camera.
class ScreenFixture : public testing::Test {
protected:
    engine::Engine engine;
    UIWidgetMaker* maker = nullptr;
    GeneralUI* hud = nullptr;
    UICameraController* camera = nullptr;

    void SetUp() override {
        // Clears what an earlier test may have left in the static stack, before anything here is
        // built.
        ScreenCanvas::ResetAll();
        engine.BuildBatch([&] {
            engine::GameObject* canvasGo = engine::GameObject::Create("Canvas");
            canvasGo->AddComponent<engine::Canvas>();
            maker = canvasGo->AddComponent<UIWidgetMaker>();
            engine::GameObject* screens = engine::GameObject::Create("Screens");
            screens->transform()->SetParent(canvasGo->transform(), false);
            maker->screenCanvasParent = engine::RectTransform::Require(screens);
            hud = engine::GameObject::Create("HUD")->AddComponent<GeneralUI>();
            camera = engine::GameObject::Create("UI Camera")->AddComponent<UICameraController>();
            // Longer than the default 0.25 s of a screen, so the camera can still be gliding when
            // Settle returns.
            camera->transitionDuration = 0.5f;
            BuildMore();
        });
    }
    void TearDown() override {
        // The objects go first, while the static state they may use still exists; the resets
        // follow.
        engine.Shutdown();
        ScreenCanvas::ResetAll();
        GameEventDispatcher::ClearAll();
        MarrowgateUtils::Services::DestroyInstance();
        engine::Time::SetTimeScale(1);
    }
    // Scene objects of a fixture of its own, made in the same batch.
    virtual void BuildMore() {}

    // Steps until no screen transition runs; the number of frames, or -1.
    int Settle(int limit = 200) {
        // A frame is stepped before the first look, so the result is at least 1, even if nothing
        // was running. The default limit is 25 s of engine time.
        for (int i = 1; i <= limit; ++i) {
            engine.Step(DT);
            if (!ScreenCanvas::InTransition()) return i;
        }
        return -1;
    }
    size_t Locks() const { return maker->lockingPanels.size(); }
};

} // namespace screentest
