/*
 * Gives engine tests a fixed frame step and ways to observe what the engine does. Components write
 * their callbacks into a shared journal, whose order a test can then compare, while a scoped
 * capture diverts the console into lists by severity and puts the former sink back when it ends.
 */
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"

namespace enginetest {

constexpr float kDt = 1.0f / 60.0f;

// Collects what components and routines report, in order.
struct Journal {
    std::vector<std::string> lines;
    void Add(std::string s) { lines.push_back(std::move(s)); }
    void Clear() { lines.clear(); }
};

// Writes every engine callback it receives as "<tag>.<Callback>".
class Recorder : public engine::Component {
public:
    Recorder(Journal* journal, std::string tag) : journal_(journal), tag_(std::move(tag)) {}
    bool logUpdates = true;
    // Each hook runs after its callback is logged, so lines a hook adds follow that entry; an
    // empty hook is skipped.
    std::function<void()> onAwake, onStart, onUpdate, onDestroy;

protected:
    void Awake() override {
        Log("Awake");
        if (onAwake) onAwake();
    }
    void OnEnable() override { Log("OnEnable"); }
    void Start() override {
        Log("Start");
        if (onStart) onStart();
    }
    void FixedUpdate() override {
        if (logUpdates) Log("FixedUpdate");
    }
    void Update() override {
        if (logUpdates) Log("Update");
        if (onUpdate) onUpdate();
    }
    void LateUpdate() override {
        if (logUpdates) Log("LateUpdate");
    }
    void OnDisable() override { Log("OnDisable"); }
    void OnDestroy() override {
        Log("OnDestroy");
        if (onDestroy) onDestroy();
    }
    void OnApplicationFocus(bool focus) override { Log(focus ? "Focus" : "FocusLost"); }
    void OnApplicationPause(bool paused) override { Log(paused ? "Pause" : "Resume"); }
    void OnApplicationQuit() override { Log("Quit"); }

private:
    void Log(const char* what) { journal_->Add(tag_ + "." + what); }
    // Not owned: the journal must outlive the component, whose OnDisable and OnDestroy still write
    // to it.
    Journal* journal_;
    std::string tag_;
};

// Captures the engine's console for the length of a test.
class LogCapture {
public:
    LogCapture() {
        // The sink holds this object's address, so the capture must stay where it was built. Types
        // other than Error and Warning land in infos.
        previous_ = engine::Debug::SetSink([this](engine::LogType type, std::string_view msg) {
            (type == engine::LogType::Error     ? errors
             : type == engine::LogType::Warning ? warnings
                                                : infos)
                .emplace_back(msg);
        });
    }
    // Nested captures must end in reverse order for the right sink to come back.
    ~LogCapture() { engine::Debug::SetSink(std::move(previous_)); }
    std::vector<std::string> errors, warnings, infos;

private:
    engine::Debug::Sink previous_;
};

// A plain component to host routines.
class Host : public engine::Component {};

} // namespace enginetest
