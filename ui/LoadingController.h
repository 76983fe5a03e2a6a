#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Routine.h"

// Runs the loading scene: waits for the service hub and the store, keeps the loading screen up
// for a minimum time, counts the launch and then loads the game scene.
class LoadingController : public engine::Component {
public:
    static constexpr const char* SAVE_KEY = "LOADINGCONTROLLER";
    static constexpr int32_t SAVE_VERSION = 0;
    static constexpr const char* SCENE_TO_LOAD = "Game";

    struct Memento {
        static constexpr const char* RECORD_NAME = "Memento";
        int32_t sessionsCounter = 0;
        bool showTermsAndConditions = true;
        template <class V>
        void Visit(V& v) {
            v("sessionsCounter", sessionsCounter);
            v("showTermsAndConditions", showTermsAndConditions);
        }
    };

    float minimunLoadingScreenTime = 5;
    // Real seconds from the loading scene's start after which a start-up still waiting for the
    // hub or the store is reported as slow.
    static constexpr float SLOW_STARTUP_TIME = 30;

    // What the loading waits for: the hub's start-up and the store. The hub's own answers unless
    // a test stands in for them.
    std::function<bool()> hubReady = DefaultHubReady;
    std::function<bool()> storeReady = DefaultStoreReady;

    // The launch counter record, loaded or made on first use.
    Memento& memento();
    // Start-up has been waiting longer than it should and is still waiting.
    bool startupSlow() const { return startupSlow_; }

protected:
    void Start() override;

private:
    static bool DefaultHubReady();
    static bool DefaultStoreReady();
    engine::Routine LoadingSequence();
    // Reports, once, what start-up is still waiting for when it has taken too long.
    void CheckSlowStartup();
    // The services not ready yet, by name, comma-separated.
    std::string NotReady() const;

    std::shared_ptr<Memento> memento_;
    float startedAt_ = 0;
    bool slowReported_ = false;
    bool startupSlow_ = false;
};
