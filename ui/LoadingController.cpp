/*
 * Drives start-up as one routine: it polls the hub, then hub and store together, counts the
 * session, holds the screen for its minimum time, starts a transition and loads the next scene.
 * While either poll waits, a check compares the elapsed real time with a limit and reports once
 * what is missing. The routine touches the session record only after both have answered ready,
 * because memento() goes to the hub's storage.
 */
#include "ui/LoadingController.h"

#include "engine/Application.h"
#include "engine/Time.h"
#include "engine/Trace.h"
#include "monetisation/Analytics.h"
#include "monetisation/Store.h"
#include "services/IPersistentStorage.h"
#include "services/Log.h"
#include "services/SavedBounds.h"
#include "services/Services.h"
#include "ui/UIWidgetMaker.h"

using MarrowgateUtils::Log;
using MarrowgateUtils::Services;

LoadingController::Memento& LoadingController::memento() {
    if (memento_ == nullptr) {
        auto& storage = Services::GetInstance().GetPersistentStorage();
        // A missing record and one of another version are treated alike: a fresh record, with its
        // counter at 0, is registered under the key.
        if (!storage.HasKey(SAVE_KEY) || storage.GetKeyVersion(SAVE_KEY) != SAVE_VERSION) {
            memento_ = std::make_shared<Memento>();
            storage.Register(SAVE_KEY, memento_, SAVE_VERSION, false);
        } else {
            memento_ = storage.Load<Memento>(SAVE_KEY, false);
            memento_->sessionsCounter = MarrowgateUtils::BoundSaved(
                "session count", memento_->sessionsCounter, 0, MarrowgateUtils::MAX_SAVED_COUNT);
        }
    }
    return *memento_;
}

bool LoadingController::DefaultHubReady() { return Services::GetInstance().InitReady(); }

bool LoadingController::DefaultStoreReady() {
    Services& services = Services::GetInstance();
    return services.GetStore() != nullptr && services.GetStore()->IsReady();
}

void LoadingController::Start() {
    engine::Application::SetTargetFrameRate(60);
    startedAt_ = engine::Time::realtimeSinceStartup();
    StartRoutine(LoadingSequence());
}

std::string LoadingController::NotReady() const {
    std::string names;
    auto add = [&names](const char* name) {
        // With both missing the result is "service hub, store"; with one missing it is that name
        // alone, without a comma.
        names += names.empty() ? name : std::string(", ") + name;
    };
    if (!hubReady()) add("service hub");
    if (!storeReady()) add("store");
    return names;
}

void LoadingController::CheckSlowStartup() {
    // The polls come about every 0.1 s, so the report is made at the first one at or after 30 s.
    // slowReported_ then stays set and keeps later polls quiet.
    if (slowReported_ || engine::Time::realtimeSinceStartup() - startedAt_ < SLOW_STARTUP_TIME)
        return;
    slowReported_ = true;
    startupSlow_ = true;
    const std::string waiting = NotReady();
    Log::w("LoadingController: start-up is taking longer than it should; not ready yet: {0}",
           waiting);
    engine::Trace::Emit("StartupSlow", {{"waiting", waiting}});
}

engine::Routine LoadingController::LoadingSequence() {
    Services& services = Services::GetInstance();
    while (!hubReady()) {
        CheckSlowStartup();
        co_await engine::WaitForSeconds(0.1f);
    }

    if (auto* analytics = services.GetAnalytics()) analytics->EnterScreen("Loading", "Loading");
    // The minimum time counts from here and not from startedAt_, so the wait for the hub is not
    // part of it.
    float shownSince = engine::Time::realtimeSinceStartup();

    // The hub is asked again along with the store: both must be ready in the same check.
    while (!(hubReady() && storeReady())) {
        CheckSlowStartup();
        co_await engine::WaitForSeconds(0.1f);
    }
    startupSlow_ = false;

    memento().sessionsCounter += 1;

    float shown = engine::Time::realtimeSinceStartup() - shownSince;
    // With the default of 5 s, a store that took 2 s leaves 3 s to wait; one that took 6 s leaves
    // none.
    if (shown < minimunLoadingScreenTime) {
        co_await engine::WaitForSeconds(minimunLoadingScreenTime - shown);
    }

    if (UIWidgetMaker* widgets = UIWidgetMaker::Instance()) widgets->MakeTransition();
    co_await engine::WaitForSeconds(0.5f);
    // Named, not a temporary of the co_await: the routine is destroyed mid-wait by the very
    // load it waits for.
    std::shared_ptr<engine::AsyncOperation> operation = services.LoadSceneAsync(SCENE_TO_LOAD);
    while (operation != nullptr && !operation->isDone()) co_await engine::NextFrame{};
}
