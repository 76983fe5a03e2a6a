#pragma once

#include <cstdint>
#include <memory>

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

    // The launch counter record, loaded or made on first use.
    Memento& memento();

protected:
    void Start() override;

private:
    engine::Routine LoadingSequence();

    std::shared_ptr<Memento> memento_;
};
