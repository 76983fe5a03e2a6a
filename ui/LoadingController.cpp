#include "ui/LoadingController.h"

#include "engine/Application.h"
#include "engine/Time.h"
#include "monetisation/Analytics.h"
#include "monetisation/Store.h"
#include "services/IPersistentStorage.h"
#include "services/Services.h"
#include "ui/UIWidgetMaker.h"

using MarrowgateUtils::Services;

LoadingController::Memento& LoadingController::memento() {
    if (memento_ == nullptr) {
        auto& storage = Services::GetInstance().GetPersistentStorage();
        if (!storage.HasKey(SAVE_KEY) || storage.GetKeyVersion(SAVE_KEY) != SAVE_VERSION) {
            memento_ = std::make_shared<Memento>();
            storage.Register(SAVE_KEY, memento_, SAVE_VERSION, false);
        } else {
            memento_ = storage.Load<Memento>(SAVE_KEY, false);
        }
    }
    return *memento_;
}

void LoadingController::Start() {
    engine::Application::SetTargetFrameRate(60);
    StartRoutine(LoadingSequence());
}

engine::Routine LoadingController::LoadingSequence() {
    Services& services = Services::GetInstance();
    while (!services.InitReady()) co_await engine::WaitForSeconds(0.1f);

    if (auto* analytics = services.GetAnalytics()) analytics->EnterScreen("Loading", "Loading");
    float shownSince = engine::Time::realtimeSinceStartup();

    auto storeReady = [&services] {
        return services.GetStore() != nullptr && services.GetStore()->IsReady();
    };
    while (!(services.AllInitReady() && storeReady())) co_await engine::WaitForSeconds(0.1f);

    memento().sessionsCounter += 1;

    float shown = engine::Time::realtimeSinceStartup() - shownSince;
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
